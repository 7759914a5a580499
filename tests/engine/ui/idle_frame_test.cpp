#include <gtest/gtest.h>

#include "engine/image/material.h"
#include "engine/image/sprite.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "ui_world.h"

namespace engine::testing {
namespace {

// A screen that does not change is not drawn again; every kind of change that shows is drawn.
class IdleFrameTest : public UiWorld {
 protected:
  uint64_t DrawnAfterRender() {
    UiSystem::Render();
    return UiSystem::frameVersion();
  }
  // Renders, and tells whether the frame changed since the previous render.
  bool Redrawn() {
    uint64_t before = UiSystem::frameVersion();
    return DrawnAfterRender() != before;
  }
};

TEST_F(IdleFrameTest, OnlyVisibleChangesRedraw) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* image = MakeImage("Box", canvas, {200, 100});
  auto* label = MakeRect("Label", canvas, {400, 100}, {0, 300})->gameObject().AddComponent<Text>();
  label->text = "Hello";
  label->fontSize = 40;
  auto texture = std::make_shared<Texture>(4, 4, Color32{255, 0, 0, 255});
  auto* raw = MakeRect("Raw", canvas, {100, 100}, {0, -300})->gameObject().AddComponent<RawImage>();
  raw->texture = texture;

  DrawnAfterRender();
  EXPECT_FALSE(Redrawn()) << "nothing changed";

  image->color = Color(0, 1, 0, 1);
  EXPECT_TRUE(Redrawn()) << "colour";
  EXPECT_FALSE(Redrawn());

  label->text = "Hellö";
  EXPECT_TRUE(Redrawn()) << "text";

  image->gameObject().GetComponent<RectTransform>()->sizeDelta = {300, 100};
  EXPECT_TRUE(Redrawn()) << "size";

  image->gameObject().GetComponent<RectTransform>()->anchoredPosition = {10, 0};
  EXPECT_TRUE(Redrawn()) << "position";

  texture->SetPixel(0, 0, {0, 0, 255, 255});
  texture->Apply();
  EXPECT_TRUE(Redrawn()) << "applied pixels";

  raw->material = Material::Create("Pixelate");
  raw->material->SetFloat("_PixelCountU", 1);
  Redrawn();  // a new material version is drawn, although half-set pixelation looks the same
  EXPECT_FALSE(Redrawn()) << "the material settled";
  raw->material->SetFloat("_PixelCountV", 1);  // one cell: the blue corner texel goes
  EXPECT_TRUE(Redrawn()) << "material parameter";

  image->gameObject().SetActive(false);
  EXPECT_TRUE(Redrawn()) << "hidden";
  EXPECT_FALSE(Redrawn());
}

TEST_F(IdleFrameTest, ATextureInReusedMemoryStillRedraws) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* raw = MakeRect("Raw", canvas, {100, 100})->gameObject().AddComponent<RawImage>();
  raw->texture = std::make_shared<Texture>(4, 4, Color32{255, 0, 0, 255});
  DrawnAfterRender();
  // A new picture may land where the old one was freed; its version still differs.
  raw->texture.reset();
  raw->texture = std::make_shared<Texture>(4, 4, Color32{0, 255, 0, 255});
  EXPECT_TRUE(Redrawn());
  EXPECT_EQ(UiSystem::frame().GetPixel(270, 480), (Color32{0, 255, 0, 255}));
}

TEST_F(IdleFrameTest, LiveParticlesKeepDrawing) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* ps = MakeRect("Fx", canvas, {10, 10})->gameObject().AddComponent<ParticleSystem>();
  const uint64_t before = DrawnAfterRender();
  ps->Emit(20);
  Frames();
  EXPECT_NE(UiSystem::frameVersion(), before);
}

}  // namespace
}  // namespace engine::testing

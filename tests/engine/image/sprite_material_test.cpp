/*
 * Checks that a new sprite covers its whole texture with a centred pivot, and that an instantiated
 * material keeps its own property values apart from the material it was made from.
 */
#include <gtest/gtest.h>

#include "engine/image/material.h"
#include "engine/image/sprite.h"

namespace engine {
namespace {

TEST(SpriteTest, CreateCoversTheWholeTexture) {
  auto texture = std::make_shared<Texture>(64, 32);
  auto sprite = Sprite::Create(texture);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture, texture);
  EXPECT_EQ(sprite->rect, (Rect{0, 0, 64, 32}));
  EXPECT_EQ(sprite->pivot, (Vector2{0.5f, 0.5f}));
  EXPECT_FALSE(Sprite::Create(nullptr));
}

TEST(MaterialTest, InstanceChangesStayOnTheInstance) {
  auto shared = Material::Create("Pixelate");
  shared->SetFloat("_PixelSize", 8);
  auto mask = std::make_shared<Texture>(4, 4);
  shared->SetTexture("_Mask", mask);
  auto instance = shared->Instantiate();
  instance->SetFloat("_PixelSize", 2);
  // A null set on the instance reads back as null there; it does not fall through to the shared
  // material's mask.
  instance->SetTexture("_Mask", nullptr);
  EXPECT_EQ(shared->GetFloat("_PixelSize"), 8);
  EXPECT_EQ(instance->GetFloat("_PixelSize"), 2);
  EXPECT_EQ(shared->GetTexture("_Mask"), mask);
  EXPECT_EQ(instance->GetTexture("_Mask"), nullptr);
  EXPECT_EQ(instance->shader, "Pixelate");
  EXPECT_FALSE(shared->HasFloat("_Other"));
  EXPECT_EQ(shared->GetFloat("_Other", 3), 3);
  // Only growth of the version is required, so a set may raise it by more than one.
  const uint64_t version = shared->version();
  shared->SetColor("_Tint", Color::Black());
  EXPECT_GT(shared->version(), version);
  EXPECT_EQ(shared->GetColor("_Tint"), Color::Black());
}

}  // namespace
}  // namespace engine

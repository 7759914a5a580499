/*
 * Exercises 2D point queries, collider transforms and camera conversion on objects built in code.
 * Each test starts from a reset engine and a 1080 by 1920 screen, because colliders and the main
 * camera are found through static engine state that would otherwise carry over.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/world/box_collider_2d.h"
#include "engine/world/camera.h"
#include "engine/world/physics_2d.h"

namespace engine {
namespace {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Screen::SetSize(1080, 1920);
  }
  void TearDown() override { Engine::Reset(); }

  static BoxCollider2D* Box(const char* name, Vector2 at, Vector2 size, int layer = 0, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().localPosition = at;
    o->layer = layer;
    auto* c = o->AddComponent<BoxCollider2D>();
    c->size = size;
    return c;
  }
};

TEST_F(WorldTest, PointQueriesFindTheFirstColliderOnTheLayer) {
  // The plank covers x 75 to 125 and y 90 to 110, so (110, 105) lies in both boxes while (130,
  // 105) lies only in the cover. The mask argument has one bit per layer.
  BoxCollider2D* plank = Box("plank", {100, 100}, {50, 20}, 8);
  BoxCollider2D* cover = Box("cover", {100, 100}, {200, 200}, 0);
  EXPECT_EQ(Physics2D::OverlapPoint({110, 105}), plank);
  EXPECT_EQ(Physics2D::OverlapPoint({110, 105}, 1 << 0), cover);
  EXPECT_EQ(Physics2D::OverlapPoint({130, 105}, 1 << 8), nullptr);  // just past the plank's edge
  EXPECT_EQ(Physics2D::OverlapPointAll({100, 100}).size(), 2u);

  plank->gameObject().SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({110, 105}, 1 << 8), nullptr);
  cover->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({110, 105}), nullptr);
}

TEST_F(WorldTest, CollidersTurnAndScaleWithTheirParents) {
  GameObject* board = GameObject::Create("board");
  board->transform().localPosition = {500, 500, 0};
  board->transform().localRotation = 90;
  board->transform().localScale = {2, 2, 1};
  // The centre is 10 + 5 = 15 along the board, doubled to 30 and turned onto +y. The half sizes
  // double to 40 and 10, so the box covers x 490 to 510 and y 490 to 570.
  BoxCollider2D* c = Box("plank", {10, 0}, {40, 10}, 0, board);
  c->offset = {5, 0};
  // Local (15, 0) lands at world (500, 530); the long side now runs along world y.
  EXPECT_TRUE(c->OverlapPoint({500, 530}));
  EXPECT_TRUE(c->OverlapPoint({500, 565}));
  EXPECT_FALSE(c->OverlapPoint({540, 530}));
}

TEST_F(WorldTest, TheDefaultCameraMatchesScreenPixelsAndASizedOneScales) {
  GameObject* o = GameObject::Create("Main Camera");
  o->SetTag("MainCamera");
  auto* cam = o->AddComponent<Camera>();
  EXPECT_EQ(Camera::main, cam);
  // Screen y runs down and world y runs up, so 1900 becomes 1920 - 1900 = 20.
  Vector3 w = cam->ScreenToWorldPoint({100, 1900, 0});
  EXPECT_FLOAT_EQ(w.x, 100);
  EXPECT_FLOAT_EQ(w.y, 20);

  cam->orthographicSize = 5;  // 10 world units over 1920 pixels, centred on the camera
  Vector3 centre = cam->ScreenToWorldPoint({540, 960, 0});
  EXPECT_NEAR(centre.x, 0, 1e-4);
  EXPECT_NEAR(centre.y, 0, 1e-4);
  // Screen y 0 is the top edge, half the view height above the camera, hence +5.
  Vector3 top = cam->ScreenToWorldPoint({540, 0, 0});
  EXPECT_NEAR(top.y, 5, 1e-4);
  Vector3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint({12, 34, 0}));
  EXPECT_NEAR(back.x, 12, 1e-3);
  EXPECT_NEAR(back.y, 34, 1e-3);
}

}  // namespace
}  // namespace engine

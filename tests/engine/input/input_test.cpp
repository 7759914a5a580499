/*
 * Drives the static input state through a headless loop: a test pushes raw key, pointer or wheel
 * events, runs one frame, then reads what that frame reports. Pushed events stay queued until the
 * frame runs, so a query made between the push and the frame still sees the old state. The state
 * outlives a single test, which is why the fixture resets it on both sides.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Input::Install();
    Input::Reset();
  }
  void TearDown() override { Input::Reset(); }
  void Frame() { loop.RunFrames(1); }
  HeadlessLoop loop;
};

TEST_F(InputTest, KeysGoDownForOneFrameAndStayHeldUntilReleased) {
  Input::PushKey(KeyCode::Escape, true);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "queued events wait for the next frame";
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::anyKey());
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "the back key fires once per press";
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::anyKeyDown());
  Input::PushKey(KeyCode::Escape, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::anyKey());

  // A scripted key tap (down and up queued together) still reads as pressed in its frame.
  Input::PushKey(KeyCode::Escape, true);
  Input::PushKey(KeyCode::Escape, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, FingersReportPhasesPositionsAndTheWheel) {
  Input::PushPointerDown(0, 10, 20);
  Input::PushPointerDown(3, 100, 200);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // Index and finger id are separate: the second touch sits at index 1 but carries id 3.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::anyKeyDown()) << "a tap counts as any key";
  EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));

  Input::PushPointerMove(0, 15, 30);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is measured from the previous frame's position: (15, 30) minus (10, 20) gives (5,
  // 10).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 10));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  Input::PushPointerUp(0, 15, 30);
  Input::PushWheel(0, -1);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -1));
  // The release and the wheel make two events in push order, so index 1 is the wheel, which was
  // pushed without a position of its own.
  ASSERT_EQ(Input::pointerEvents().size(), 2u);
  EXPECT_EQ(Input::pointerEvents()[1].position, Vector2(15, 30)) << "the wheel acts where the mouse is";

  Frame();
  EXPECT_EQ(Input::touchCount(), 1) << "a released finger is gone the frame after";
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
  // Finger 3 was never lifted, so it still counts as a held key until the reset drops it.
  EXPECT_TRUE(Input::anyKey());
  Input::Reset();
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, HoverMovesOfTheMouseAreNoTouch) {
  // No press came before this move, so it changes the mouse position and starts no touch.
  Input::PushPointerMove(0, 50, 60);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::anyKey());
  EXPECT_EQ(Input::mousePosition(), Vector2(50, 60));
}

}  // namespace
}  // namespace engine

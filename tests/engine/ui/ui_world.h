#pragma once
// A small UI world for the tests: a 540 x 960 screen, canvases scaled from the 1080 x 1920 reference
// (one canvas unit = half a pixel), the UI installed, and helpers that build rects, images and buttons
// the way game code does.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/frame.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_automation.h"
#include "engine/ui/ui_system.h"

namespace engine::testing {

class UiWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Input::Reset();
    EventSystem::Reset();
    Screen::SetSize(540, 960);
    UiSystem::Install();
    UiSystem::backgroundColor = Color::Black();
  }
  void TearDown() override {
    Engine::Reset();
    Input::Reset();
    EventSystem::Reset();
  }

  static GameObject* MakeCanvas(const std::string& name, int sorting_order = 0) {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<Canvas>()->sortingOrder = sorting_order;
    o->AddComponent<CanvasScaler>();  // 1080 x 1920 reference, half match
    return o;
  }
  // A rect of `size` units whose pivot sits `position` units from the parent's centre.
  static RectTransform* MakeRect(const std::string& name, GameObject* parent, Vector2 size, Vector2 position = {}) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return rt;
  }
  static Image* MakeImage(const std::string& name, GameObject* parent, Vector2 size, Vector2 position = {},
                          Color color = Color::White()) {
    auto* image = MakeRect(name, parent, size, position)->gameObject().AddComponent<Image>();
    image->color = color;
    return image;
  }
  // An image with a button that counts its clicks.
  Button* MakeButton(const std::string& name, GameObject* parent, Vector2 size, Vector2 position = {}) {
    Image* image = MakeImage(name, parent, size, position);
    auto* button = image->gameObject().AddComponent<Button>();
    button->onClick.AddListener([this, name] { clicks[name]++; });
    return button;
  }

  void Frames(int n = 1) { loop.RunFrames(n); }
  void Tap(Vector2 screen) {
    UiAutomation::TapAt(screen);
    Frames();
  }
  static const Frame& Rendered() {
    UiSystem::Render();
    return UiSystem::frame();
  }

  HeadlessLoop loop;
  std::map<std::string, int> clicks;
};

inline bool Near(Color32 c, Color32 want, int tolerance = 3) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  return d(c.r, want.r) <= tolerance && d(c.g, want.g) <= tolerance && d(c.b, want.b) <= tolerance &&
         d(c.a, want.a) <= tolerance;
}

inline void ExpectRect(const Rect& got, const Rect& want, float tolerance = 0.01f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.width, want.width, tolerance);
  EXPECT_NEAR(got.height, want.height, tolerance);
}

}  // namespace engine::testing

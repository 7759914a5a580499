/*
 * Tests the factor by which a canvas is scaled to the screen, first as plain arithmetic and then
 * through a loaded scene. The first test calls ComputeScaleFactor on a bare scaler with a table of
 * screen sizes. The others build a canvas from JSON, which needs the UI components registered
 * beforehand, and check either the laid-out rectangles or the mode the scaler ended up with.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/register_ui_components.h"
#include "ui_world.h"

namespace engine::testing {
namespace {

using Mode = CanvasScaler::ScreenMatchMode;

struct ScaleCase {
  const char* name;
  Mode mode;
  float match;
  int width, height;
  float scale;
};

TEST(CanvasScaler, TheScaleFollowsTheScreenMatchMode) {
  // The scaler's reference is left at its default, and the expected values take it to be
  // 1080x1920. Expand uses the smaller of the two ratios and Shrink the larger. For the 1536x2048
  // tablet these are 2048 / 1920, about 1.067, and 1536 / 1080, about 1.422. In the match mode, 0
  // means width only and 1 height only.
  const ScaleCase cases[] = {
      // Phones of 9:16 and longer: Expand is the width match they were laid out with.
      {"expand, reference phone", Mode::Expand, 0, 1080, 1920, 1.0f},
      {"expand, long phone", Mode::Expand, 0, 1080, 2340, 1.0f},
      {"expand, small phone", Mode::Expand, 0, 720, 1280, 720.0f / 1080.0f},
      // Squarer screens: the height decides, so the whole reference stays on screen.
      {"expand, 3:4 tablet", Mode::Expand, 0, 1536, 2048, 2048.0f / 1920.0f},
      {"expand, landscape", Mode::Expand, 0, 1920, 1080, 1080.0f / 1920.0f},
      {"shrink, 3:4 tablet", Mode::Shrink, 0, 1536, 2048, 1536.0f / 1080.0f},
      {"shrink, long phone", Mode::Shrink, 0, 1080, 2340, 2340.0f / 1920.0f},
      // The blend ignores its own setting in the other modes and keeps it in its own.
      {"expand ignores match", Mode::Expand, 1, 1536, 2048, 2048.0f / 1920.0f},
      {"width match, tablet", Mode::MatchWidthOrHeight, 0, 1536, 2048, 1536.0f / 1080.0f},
      {"height match, tablet", Mode::MatchWidthOrHeight, 1, 1536, 2048, 2048.0f / 1920.0f},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasScaler scaler;
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.width, c.height), c.scale, 1e-5f);
  }
}

class CanvasScalerWorld : public UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    // Must happen before a scene is built, since the loader finds component types by their
    // registered names.
    RegisterUiComponents();
  }
};

// A portrait column the size of the reference, centred: it must lie on screen whatever the shape.
TEST_F(CanvasScalerWorld, AnExpandingCanvasFromAFileKeepsTheReferenceColumnOnScreen) {
  LogCapture log;
  SceneFile::Build(SceneFile::Json::parse(R"({"objects": [
    {"name": "Canvas", "components": [
      {"type": "Canvas"},
      {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "screenMatchMode": "Expand",
                                          "matchWidthOrHeight": 0}}],
     "children": [
      {"name": "column", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [1080, 1920]}}]},
      {"name": "fill", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]}]}]})"),
                   "canvas.json");
  // Proves that every field was accepted; a refused one would leave a default and the checks below
  // would test another setup.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // From the reference shape to longer, squarer and landscape ones. At 1000x1000 the scale is 1000
  // / 1920, about 0.521, so the column is 562.5 wide and 1000 high, with 218.75 free on either
  // side.
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{1536, 2048}, std::pair{1920, 1080},
                      std::pair{1000, 1000}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::SetSize(w, h);
    // Has to follow the size change, because the rectangles read below come from the layout.
    UiSystem::Layout();
    const Rect column = UiAutomation::ScreenRect(*UiAutomation::Find("Canvas/column"));
    // Half a pixel of slack on each edge absorbs float rounding in the scale.
    EXPECT_GE(column.x, -0.5f);
    EXPECT_GE(column.y, -0.5f);
    EXPECT_LE(column.x + column.width, w + 0.5f);
    EXPECT_LE(column.y + column.height, h + 0.5f);
    // One axis is filled exactly, and the stretched child still covers the whole screen.
    EXPECT_TRUE(std::abs(column.width - w) < 0.5f || std::abs(column.height - h) < 0.5f);
    const Rect fill = UiAutomation::ScreenRect(*UiAutomation::Find("Canvas/fill"));
    EXPECT_NEAR(fill.width, w, 0.5f);
    EXPECT_NEAR(fill.height, h, 0.5f);
  }
}

TEST_F(CanvasScalerWorld, AnUnknownMatchModeWarnsAndKeepsTheWidthMatch) {
  LogCapture log;
  // "Fit" is not a mode. The other field is valid and sets the blend to width, so the resulting
  // scale is known.
  auto roots = SceneFile::Build(SceneFile::Json::parse(R"({"objects": [
    {"name": "Canvas", "components": [
      {"type": "Canvas"},
      {"type": "CanvasScaler", "fields": {"screenMatchMode": "Fit", "matchWidthOrHeight": 0}}]}]})"),
                                "canvas.json");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_TRUE(log.Contains("screenMatchMode", LogLevel::Warning));
  auto* scaler = roots[0]->GetComponent<CanvasScaler>();
  EXPECT_EQ(scaler->screenMatchMode, Mode::MatchWidthOrHeight);
  // 1.422 is the width ratio. Expand would give 1.067 on this screen, so the value also shows that
  // the scaler did not slip into that mode.
  EXPECT_NEAR(scaler->ComputeScaleFactor(1536, 2048), 1536.0f / 1080.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::testing

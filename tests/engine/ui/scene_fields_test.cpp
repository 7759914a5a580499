/*
 * Builds UI scenes from JSON text and checks that what the text says ends up in live components.
 * The fixture points the engine at a temporary assets folder with one small sprite; scene tests
 * then go from Build, through lookups by object path, to component fields, screen rectangles,
 * taps, pixels or captured log lines. Where log lines are checked, the capture starts before
 * Build, since bad fields are reported while the scene is built. The template and theme tests
 * write their own JSON into the same folder first. Resource and template caches outlive a single
 * test, so they are cleared around use.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../io/temp_folder.h"
#include "engine/core/log.h"
#include "engine/image/material.h"
#include "engine/io/paths.h"
#include "engine/io/resource_store.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_or_vertical_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/mask.h"
#include "engine/ui/register_ui_components.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_zone.h"
#include "ui_world.h"

namespace engine::testing {
namespace {

// Adds file-backed resources to UiWorld. The picture saved as resources/ui/box.png is what scenes
// call "ui/box", without the resources folder or the extension.
class SceneFieldsTest : public UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    RegisterUiComponents();
    std::filesystem::create_directories(assets / "resources/ui");
    // Both the size and the colour matter later: one test expects a sprite width of 4 and a tinted
    // blue pixel.
    Frame box(4, 2, {0, 0, 255, 255});
    // A failed save is fatal here, so GoogleTest skips the test body but still runs TearDown.
    ASSERT_TRUE(box.SavePng(assets / "resources/ui/box.png"));
    Paths::SetAssetsPath(assets.path());
    // An entry cached by an earlier test under the same name could otherwise be served in place of
    // the file in this test's folder.
    Resources::ClearCache();
  }
  void TearDown() override {
    // The engine is reset while the assets path is still set; the cache goes last, so nothing
    // loaded from this folder reaches the next test.
    UiWorld::TearDown();
    Paths::SetAssetsPath("");
    Resources::ClearCache();
  }
  // Returns the top-level objects only; children hang below them. "menu.json" is just the name
  // given to the text for messages, and the bad-values test looks for it in the log.
  static std::vector<GameObject*> Build(const char* text) {
    return SceneFile::Build(SceneFile::Json::parse(text), "menu.json");
  }
  // GoogleTest makes a new fixture for each test and destroys it after TearDown, so the folder
  // object exists before SetUp writes to it and outlasts the cleanup.
  TempFolder assets;
};

TEST_F(SceneFieldsTest, EveryUiComponentTypeCanBeNamedInAFile) {
  // EXPECT rather than ASSERT lets one run list all the names that are not registered.
  for (const char* name : {"RectTransform", "Canvas", "CanvasScaler", "CanvasGroup", "EmptyGraphic", "Image", "RawImage",
                           "Text", "Button", "HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup",
                           "LayoutElement", "ContentSizeFitter", "ScrollRect", "EventTrigger", "TouchZone", "Mask",
                           "RectMask2D"})
    EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
}

TEST_F(SceneFieldsTest, AMenuFromAFileIsLaidOutDrawnAndTappable) {
  // Has to exist before Build, or warnings raised during the build would be missed.
  LogCapture log;
  auto roots = Build(R"({"objects": [
    {"name": "Canvas", "components": [
      {"type": "Canvas", "fields": {"sortingOrder": 3}},
      {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}}],
     "children": [
      {"name": "Menu", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "VerticalLayoutGroup", "fields": {"spacing": 20, "padding": {"top": 100}, "childAlignment": "UpperCenter",
                                                   "childForceExpandWidth": false, "childForceExpandHeight": false}}],
       "children": [
        {"name": "play", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [400, 120]}},
          {"type": "Image", "fields": {"sprite": "ui/box", "color": "#FF8080", "preserveAspect": true,
                                       "material": {"shader": "Pixelate", "floats": {"_PixelCountU": 8}}}},
          {"type": "Button", "fields": {"transition": "None", "targetGraphic": "Canvas/Menu/play/label",
                                        "pressedColor": [0.5, 0.5, 0.5, 1]}},
          {"type": "TouchZone", "fields": {"width": 600, "height": 300}}],
         "children": [{"name": "label", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Text", "fields": {"text": "Play", "fontSize": 48, "alignment": "MiddleCenter", "fontStyle": "Bold",
                                      "resizeTextForBestFit": true, "resizeTextMaxSize": 70, "raycastTarget": false}}]}]},
        {"name": "Grid", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [440, 100]}},
          {"type": "GridLayoutGroup", "fields": {"cellSize": [100, 100], "spacing": [10, 10], "startCorner": "UpperRight",
                                                 "constraint": "FixedRowCount", "constraintCount": 1,
                                                 "padding": [0, 0, 0, 0]}},
          {"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": false}},
          {"type": "ContentSizeFitter", "fields": {"horizontalFit": "PreferredSize"}}],
         "children": [{"name": "a", "components": [{"type": "RectTransform"}]},
                      {"name": "b", "components": [{"type": "RectTransform"},
                                                   {"type": "LayoutElement", "fields": {"ignoreLayout": true}}]},
                      {"name": "c", "components": [{"type": "RectTransform"}]}]}]}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  // The streamed text is evaluated only if the check fails, and then at least one line was logged,
  // so index 0 exists.
  EXPECT_FALSE(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error)) << log.lines()[0].text;

  GameObject* play = UiAutomation::Find("Canvas/Menu/play");
  ASSERT_NE(play, nullptr);
  auto* button = play->GetComponent<Button>();
  EXPECT_EQ(button->transition, Button::Transition::None);
  // The button names a child that comes later in the file, so the path can only be resolved once
  // that child has been created.
  EXPECT_EQ(button->targetGraphic.get(), play->Find("label")->GetComponent<Text>());
  // Colours come in two spellings in this scene: four numbers here, a hex string for the image's
  // tint.
  EXPECT_EQ(button->colors.pressedColor, Color(0.5f, 0.5f, 0.5f, 1));
  auto* image = play->GetComponent<Image>();
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->rect.width, 4);
  // The material is written inline as a shader name with its float values, not as a resource path.
  ASSERT_TRUE(image->material);
  EXPECT_EQ(image->material->shader, "Pixelate");
  EXPECT_EQ(image->material->GetFloat("_PixelCountU"), 8);
  auto* text = play->Find("label")->GetComponent<Text>();
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  // The file has no "bold" key: the fontStyle name "Bold" sets this flag.
  EXPECT_TRUE(text->bold);
  EXPECT_EQ(text->resizeTextMaxSize, 70);
  EXPECT_FALSE(text->raycastTarget);
  // The zone is an object of its own with its own rect, so it can be 600 x 300 while the button's
  // rect stays 400 x 120.
  EXPECT_EQ(play->GetComponent<TouchZone>()->zone()->GetComponent<RectTransform>()->sizeDelta, Vector2(600, 300));

  // Laid out by the column: 100 units from the top, centred; 1080-wide reference, matched on width.
  ExpectRect(UiAutomation::ScreenRect(*play), {170, 50, 200, 60});
  auto* grid = UiAutomation::Find("Canvas/Menu/Grid")->GetComponent<GridLayoutGroup>();
  EXPECT_EQ(grid->startCorner, GridLayoutGroup::Corner::UpperRight);
  Frames();
  // One row with a and c gives 100 + 10 + 100 = 210, replacing the 440 in the file. Counting b as
  // well would give 320.
  EXPECT_EQ(grid->GetComponent<RectTransform>()->sizeDelta.x, 210) << "fitted to two cells; b ignores layout";
  // The CanvasGroup sits on Grid and not on a, so the answer has to come from an ancestor.
  EXPECT_FALSE(CanvasGroup::InteractableAt(*UiAutomation::Find("Canvas/Menu/Grid/a")));

  int taps = 0;
  // Captures a local by reference, so the button must not be clicked after the test body ends.
  button->onClick.AddListener([&taps] { ++taps; });
  ASSERT_TRUE(UiAutomation::Tap("Canvas/Menu/play"));
  Frames();
  EXPECT_EQ(taps, 1);
  // The pixel is the middle of the button: 170 + 200 / 2 = 270 and 50 + 60 / 2 = 80. Blue 255
  // times the tint's 0x80 / 255 gives 128, while red and green stay 0.
  EXPECT_TRUE(Near(UiSystem::frame().GetPixel(270, 80), {0, 0, 128, 255}, 1)) << "the blue box sprite, tinted";
}

TEST_F(SceneFieldsTest, ScrollListAndTriggerPathsResolveToTheirObjects) {
  auto roots = Build(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "List", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [500, 500]}},
        {"type": "EmptyGraphic"},
        {"type": "RectMask2D"},
        {"type": "ScrollRect", "fields": {"content": "Canvas/List/Content", "viewport": "Canvas/List",
                                          "horizontal": false, "movementType": "Clamped", "scrollSensitivity": 25}}],
       "children": [{"name": "Content", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [500, 3000]}}]}]},
      {"name": "Hit", "components": [
        {"type": "RectTransform"}, {"type": "EmptyGraphic"},
        {"type": "EventTrigger", "fields": {"target": "Canvas/List", "events": ["Scroll", "Drag"]}}]}]}]})");
  auto* scroll = UiAutomation::Find("Canvas/List")->GetComponent<ScrollRect>();
  // Object paths in the file are turned into the component type the field holds, here the
  // RectTransform of the named object.
  EXPECT_EQ(scroll->content.get(), UiAutomation::Find("Canvas/List/Content")->GetComponent<RectTransform>());
  // A path may also lead back to the object that carries the component.
  EXPECT_EQ(scroll->viewport.get(), UiAutomation::Find("Canvas/List")->GetComponent<RectTransform>());
  EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);
  EXPECT_EQ(scroll->scrollSensitivity, 25);
  auto* trigger = UiAutomation::Find("Canvas/Hit")->GetComponent<EventTrigger>();
  // Each name in "events" becomes its own entry, in file order, and all share the one "target".
  // The check is fatal because the next lines index the list.
  ASSERT_EQ(trigger->triggers.size(), 2u);
  EXPECT_EQ(trigger->triggers[0].eventID, EventTriggerType::Scroll);
  EXPECT_EQ(trigger->triggers[1].forwardTo.get(), UiAutomation::Find("Canvas/List"));
}

TEST_F(SceneFieldsTest, BadValuesAreReportedOnceAndKeepTheirDefaults) {
  LogCapture log;
  // Nearly every field here has the wrong type, an unknown enum name or a missing resource; only
  // the text "Hi" is meant to be accepted.
  Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "title", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": "wide"}},
      {"type": "Text", "fields": {"alignment": "Middle", "fontSize": "big", "text": "Hi"}},
      {"type": "Button", "fields": {"transition": "Sprite", "targetGraphic": "Canvas/nowhere"}},
      {"type": "Image", "fields": {"sprite": "ui/missing", "material": 7}},
      {"type": "HorizontalLayoutGroup", "fields": {"padding": [1, 2]}}]}]}]})");
  GameObject* title = UiAutomation::Find("Canvas/title");
  ASSERT_NE(title, nullptr);
  // A refused value leaves the field as the component was created, here 100 x 100.
  EXPECT_EQ(title->GetComponent<RectTransform>()->sizeDelta, Vector2(100, 100));
  auto* text = title->GetComponent<Text>();
  EXPECT_EQ(text->alignment, TextAnchor::UpperLeft);
  EXPECT_EQ(text->fontSize, 14);
  // One bad field does not stop the others: this one is set although alignment and fontSize beside
  // it were refused.
  EXPECT_EQ(text->text, "Hi");
  EXPECT_EQ(title->GetComponent<Button>()->transition, Button::Transition::ColorTint);
  EXPECT_FALSE(title->GetComponent<Image>()->sprite);
  EXPECT_FALSE(title->GetComponent<Image>()->material);
  // Two numbers are refused for padding; the menu scene above uses four numbers or named sides.
  for (const char* fragment : {"sizeDelta", "\"Middle\"", "fontSize", "\"Sprite\"", "ui/missing", "material", "padding"})
    EXPECT_TRUE(log.Contains(fragment)) << fragment;
  // Holds for every captured line, so an unrelated message logged before this point would fail the
  // test as well. The frame below runs after the check.
  for (const LogLine& line : log.lines()) EXPECT_NE(line.text.find("menu.json"), std::string::npos) << line.text;
  Frames();  // and the screen still draws
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A UI template copied at a world position stays there once it has woken and been laid out.
TEST_F(SceneFieldsTest, ATemplateCopiedAtAPositionStaysThere) {
  std::filesystem::create_directories(assets / "resources/~PREFABS");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(assets / "resources/~PREFABS/Puff.json")
      << R"({"name": "Puff", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [40, 40]}}]})";
  // Makes "Puff" come from the file just written, whatever an earlier test left cached.
  Templates::ClearCache();
  GameObject* canvas = MakeCanvas("Canvas");
  Frames(1);  // the canvas is in place, as in a running scene
  GameObject* copy = Templates::Instantiate("Puff", canvas, Vector3(123, 456, 0), 0);
  ASSERT_NE(copy, nullptr);
  Frames(2);
  EXPECT_NEAR(copy->transform().position().x, 123, 0.01);
  EXPECT_NEAR(copy->transform().position().y, 456, 0.01);
  Templates::ClearCache();
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Fields written "@name" take the shared theme's value; a name the theme lacks, or an entry of the
// wrong kind, keeps the field's default with one warning, and texts stay as written.
TEST_F(SceneFieldsTest, ThemeNamesStandForTheSharedColoursAndSizes) {
  // "radius" stands in both groups on purpose, and "broken" is no valid colour; the expected
  // warnings depend on both.
  std::ofstream(assets / "resources/Theme.json") << R"({
    "colors": {"control": "#2E4A7D", "depth": [0, 0, 0, 0.5], "broken": "blue", "radius": "#FFFFFF"},
    "sizes": {"radius": 26, "offset": [0, -8], "title": 74}})";
  Templates::ClearCache();
  // Complaints about the theme's own entries are expected in this capture, so the theme must not
  // be read before this line.
  LogCapture log;
  Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "play", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [300, 100]}},
      {"type": "Image", "fields": {"color": "@control", "cornerRadius": "@radius", "shadowColor": "@depth",
                                   "shadowOffset": "@offset", "shadowSoftness": "@nowhere"}},
      {"type": "Button", "fields": {"pressedScale": "@broken"}}],
     "children": [{"name": "Text", "components": [
      {"type": "RectTransform"}, {"type": "Text", "fields": {"text": "@control", "fontSize": "@title"}}]}]}]}]})");
  GameObject* play = UiAutomation::Find("Canvas/play");
  ASSERT_NE(play, nullptr);
  auto* image = play->GetComponent<Image>();
  // Hex pairs are scaled to 0..1: 0x2E is 46, so red is about 0.18, and 0x7D is 125, so blue is
  // about 0.49.
  EXPECT_NEAR(image->color.r, 0x2E / 255.0f, 1e-4);
  EXPECT_NEAR(image->color.b, 0x7D / 255.0f, 1e-4);
  EXPECT_EQ(image->cornerRadius, 0);  // the first of a name written twice is a colour
  EXPECT_EQ(image->shadowColor.a, 0.5f);
  // An entry under "sizes" can be a single number or a pair.
  EXPECT_EQ(image->shadowOffset, Vector2(0, -8));
  EXPECT_EQ(image->shadowSoftness, 0);
  EXPECT_EQ(play->GetComponent<Button>()->pressedScale, 1);
  auto* text = UiAutomation::Find("Canvas/play/Text")->GetComponent<Text>();
  // "control" does exist in the theme, so this shows that a text is not looked up at all.
  EXPECT_EQ(text->text, "@control");
  EXPECT_EQ(text->fontSize, 74);
  EXPECT_TRUE(log.Contains("has no \"nowhere\"", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("\"broken\" in \"colors\" is not a colour", LogLevel::Warning));
  // The same name gives two different warnings: this one for the double entry, the next for using
  // a colour as cornerRadius.
  EXPECT_TRUE(log.Contains("\"radius\" is used twice", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("the theme's \"radius\" is not a number", LogLevel::Warning));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  Templates::ClearCache();
}

}  // namespace
}  // namespace engine::testing

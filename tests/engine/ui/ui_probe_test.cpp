// UiProbe against small canvases: what the scan reports must be what a finger and the eye meet.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/text.h"
#include "engine/ui/ui_probe.h"
#include "ui_world.h"

namespace engine::testing {
namespace {

// Adds a text builder and a filter over scan results to UiWorld.
class UiProbeTest : public UiWorld {
 protected:
  static Text* MakeText(const std::string& name, GameObject* parent, Vector2 size, const std::string& text, int fontSize) {
    auto* t = MakeRect(name, parent, size)->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
  }
  // Keeps the scan's order, so the tests that compare whole lists also fix the order of the
  // findings.
  static std::vector<std::string> Found(const LayoutScan& scan, const std::string& kind) {
    std::vector<std::string> out;
    for (const LayoutFinding& f : scan.findings)
      if (f.kind == kind) out.push_back(f.path);
    return out;
  }
};

TEST_F(UiProbeTest, ReportsAControlWhoseCentreAnotherTargetTakesButNotOneUnderAPopupShade) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeButton("confirm", canvas, {300, 120}, {0, -400});
  // Spans -520 to -320 vertically and -100 to 100 across, so it holds the confirm button's centre
  // at (0, -400).
  MakeButton("hints", canvas, {200, 200}, {0, -420});  // drawn later, over the confirm button's centre
  MakeButton("menu", canvas, {200, 100}, {-300, 800});
  MakeImage("corner", canvas, {80, 80}, {-230, 780});  // over a corner of the menu button only
  Frames();
  const LayoutScan scan = UiProbe::Scan();
  const auto covered = Found(scan, "covered");
  // Any overlap counts as covered: the corner image starts at x = -270 and the menu button ends at
  // -200, yet the menu's centre at -300 stays free, as the checks below show.
  EXPECT_EQ(covered, (std::vector<std::string>{"Canvas/confirm", "Canvas/menu"}));
  EXPECT_FALSE(UiProbe::CentreReaches(*GameObject::FindGlobal("Canvas/confirm")));
  EXPECT_TRUE(UiProbe::CentreReaches(*GameObject::FindGlobal("Canvas/menu")));
  EXPECT_EQ(UiProbe::TopmostAt(UiAutomation::ScreenCenter("Canvas/confirm").value()), GameObject::FindGlobal("Canvas/hints"));

  // A popup's shade over the whole screen puts everything under it out of reach by design.
  GameObject* popup = MakeCanvas("Popup", 5);
  // At 4000 units a side it exceeds the 1080 x 1920 canvas, and sorting order 5 puts it above the
  // first canvas. The earlier overlaps are still there but no longer reported.
  MakeImage("Shade", popup, {4000, 4000}, {}, Color(0, 0, 0, 0.5f));
  MakeButton("ok", popup, {300, 120});
  Frames();
  EXPECT_TRUE(Found(UiProbe::Scan(), "covered").empty());
}

TEST_F(UiProbeTest, ReportsControlsAndTextsPartlyOffTheScreenButNotThoseParkedWhollyOff) {
  GameObject* canvas = MakeCanvas("Canvas");
  // Reaches from 350 to 650 while the screen ends at 540, so 110 units are cut off.
  MakeButton("edge", canvas, {300, 120}, {500, 0});     // half past the right edge
  MakeButton("parked", canvas, {300, 120}, {3000, 0});  // a panel waiting off the screen
  // The box reaches from 905 to 1005 and the screen ends at 960, so the top 45 units are off.
  MakeText("caption", canvas, {400, 100}, "Hello", 40)->gameObject().GetComponent<RectTransform>()->anchoredPosition = {0, 955};
  Frames();
  EXPECT_EQ(Found(UiProbe::Scan(), "off-screen"), (std::vector<std::string>{"Canvas/edge", "Canvas/caption"}));
}

TEST_F(UiProbeTest, TellsWhyATextDoesNotFitItsBox) {
  GameObject* canvas = MakeCanvas("Canvas");
  struct Case {
    const char* name;
    std::string text;
    Vector2 box;
    HorizontalWrapMode horizontal;
    VerticalWrapMode vertical;
    const char* problem;  // the start of the answer; "" = it fits
  };
  // The same six words in the same box get two answers: with Truncate lines are lost, with
  // Overflow they are drawn beyond the box. A number split over lines counts as cut even with
  // Overflow.
  const Case cases[] = {
      {"a number fits", "9999", {300, 100}, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, ""},
      {"a number breaks over lines", "123456", {150, 200}, HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, "cut: \"123456\""},
      {"words wrap onto more lines than the box holds", "one two three four five six", {200, 60}, HorizontalWrapMode::Wrap,
       VerticalWrapMode::Truncate, "cut: 1 of"},
      {"words wrap past the box", "one two three four five six", {200, 60}, HorizontalWrapMode::Wrap,
       VerticalWrapMode::Overflow, "wraps past its box"},
      {"one line wider than its box", "LEVEL COMPLETE", {150, 100}, HorizontalWrapMode::Overflow,
       VerticalWrapMode::Overflow, "overflows its box"},
      {"wrapped words that fit", "one two", {200, 200}, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text* t = MakeText(c.name, canvas, c.box, c.text, 40);
    t->horizontalOverflow = c.horizontal;
    t->verticalOverflow = c.vertical;
    // The text has to be laid out with its new settings before it is judged.
    Frames();
    const auto problem = UiProbe::TextProblem(*t);
    if (*c.problem == 0) {
      EXPECT_FALSE(problem) << *problem;
    } else {
      ASSERT_TRUE(problem);
      // rfind with position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(problem->rfind(c.problem, 0), 0u) << *problem;
    }
    // All cases share the canvas centre, so a finished text is taken away before the next is
    // measured.
    t->gameObject().SetActive(false);
  }
}

TEST_F(UiProbeTest, ReportsANumberRunningIntoTheIconBesideIt) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* coins = &MakeRect("Coins", canvas, {400, 120})->gameObject();
  MakeImage("icon", coins, {100, 100}, {-150, 0});
  Text* count = MakeText("count", coins, {300, 120}, "99", 60);
  // The count's box spans -150 to 150 and the icon -200 to -100, so the boxes overlap from the
  // start. "99" still passes because its glyphs stay at the right; the icon begins 250 units from
  // that edge.
  count->alignment = TextAnchor::MiddleRight;
  Frames();
  EXPECT_TRUE(Found(UiProbe::Scan(), "text").empty());
  count->text = "9999999";  // right-aligned, so it grows leftwards over the icon
  Frames();
  const LayoutScan scan = UiProbe::Scan();
  ASSERT_EQ(Found(scan, "text"), (std::vector<std::string>{"Canvas/Coins/count"}));
  // The fatal check above ensures there is a finding. Reading the first one relies on no other
  // kind being reported before it.
  EXPECT_NE(scan.findings.front().detail.find("runs into Canvas/Coins/icon"), std::string::npos) << scan.findings.front().detail;
}

}  // namespace
}  // namespace engine::testing

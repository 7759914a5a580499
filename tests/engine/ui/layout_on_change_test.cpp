/*
 * Builds one small UI tree, changes something in it, and checks that the next frame shows what a
 * full layout would give and that frames with nothing to place run no layout. The fixture holds a
 * row whose group and size fitter depend on its children, plus a loose image outside the row. The
 * checks compare screen corners and differences in the engine-wide layout and frame counters, so a
 * counter has to be read before the change it measures.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/image/sprite.h"
#include "engine/image/texture.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text.h"
#include "ui_world.h"

namespace engine::testing {
namespace {

// The UI lays out only in frames where something it reads changed. These tests hold it to the
// from-scratch layout: whatever the change, the frame after it shows what a full pass would give.
class LayoutOnChangeTest : public UiWorld {
 protected:
  // The children take their widths from different sources: text, sprite and layout element. The
  // group sets those widths and the fitter sizes the row to them, so a change in one child can
  // move its neighbours and resize the row.
  void SetUp() override {
    UiWorld::SetUp();
    canvas = MakeCanvas("Canvas");
    row = MakeRect("Row", canvas, {100, 100}, {0, -200});
    group = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    group->childControlWidth = true;
    group->childForceExpandWidth = false;
    row->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    label = MakeRect("Label", &row->gameObject(), {10, 100})->gameObject().AddComponent<Text>();
    label->text = "Hi";
    label->fontSize = 40;
    picture = MakeImage("Picture", &row->gameObject(), {10, 100});
    picture->sprite = Sprite::Create(std::make_shared<Texture>(60, 60, Color32{255, 0, 0, 255}));
    fixed = MakeRect("Fixed", &row->gameObject(), {10, 100})->gameObject().AddComponent<LayoutElement>();
    fixed->preferredWidth = 50;
    loose = MakeImage("Loose", canvas, {100, 100}, {0, 300});
    // Lets the tree settle, so that layouts still owed for building it are not counted against the
    // change under test.
    Frames(3);
  }

  // Every rect's screen corners, as drawn.
  std::vector<float> Corners() const {
    std::vector<float> out;
    for (GameObject* o : GameObject::AllObjects(true))
      if (auto* rt = o->GetComponent<RectTransform>())
        for (Vector2 p : rt->GetWorldCorners()) out.insert(out.end(), {p.x, p.y});
    return out;
  }

 public:  // the change cases reach these through the fixture
  GameObject* canvas = nullptr;
  RectTransform* row = nullptr;
  HorizontalLayoutGroup* group = nullptr;
  Text* label = nullptr;
  Image* picture = nullptr;
  LayoutElement* fixed = nullptr;
  Image* loose = nullptr;
};

struct ChangeCase {
  const char* what;
  // The fixture comes in as an argument because SetUp builds new objects for each case; a
  // component pointer captured when the list was made would belong to an earlier tree.
  std::function<void(LayoutOnChangeTest&)> change;
};

TEST_F(LayoutOnChangeTest, EveryKindOfChangeShowsInTheNextFrame) {
  auto rect = [](Component* c) { return c->GetComponent<RectTransform>(); };
  const std::vector<ChangeCase> cases = {
      {"anchored position", [&](auto& t) { rect(t.loose)->anchoredPosition = {40, 300}; }},
      {"size", [&](auto& t) { rect(t.loose)->sizeDelta = {200, 50}; }},
      {"anchors", [&](auto& t) { rect(t.loose)->anchorMin = rect(t.loose)->anchorMax = {0, 0}; }},
      {"pivot", [&](auto& t) { rect(t.loose)->pivot = {0, 1}; }},
      {"transform moved by code", [](auto& t) { t.loose->transform().localPosition.x += 40; }},
      {"text", [](auto& t) { t.label->text = "Hello there"; }},
      {"font size", [](auto& t) { t.label->fontSize = 60; }},
      {"sprite", [](auto& t) {
         t.picture->sprite = Sprite::Create(std::make_shared<Texture>(120, 60, Color32{0, 0, 255, 255}));
       }},
      {"child switched off", [](auto& t) { t.fixed->gameObject().SetActive(false); }},
      {"child order", [](auto& t) { t.fixed->gameObject().SetAsFirstSibling(); }},
      {"child joins the group", [](auto& t) { t.loose->gameObject().SetParent(&t.row->gameObject()); }},
      {"layout group spacing", [](auto& t) { t.group->spacing = 40; }},
      {"layout group switched off", [&](auto& t) {
         // While the group is on it sets the label's width itself, so the 300 set below can last
         // only with the group off. It also gives the case something to show.
         t.group->SetEnabled(false);
         rect(t.label)->sizeDelta.x = 300;
       }},
      {"layout element", [](auto& t) { t.fixed->preferredWidth = 90; }},
      {"screen size", [](auto&) { Screen::SetSize(700, 960); }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already run SetUp once and runs TearDown once more at the end, so each
    // case tears down first and then builds, which keeps the calls paired.
    TearDown();
    SetUp();
    const std::vector<float> before = Corners();
    const uint64_t layouts = UiSystem::layoutCount();
    c.change(*this);
    Frames();
    const std::vector<float> shown = Corners();
    EXPECT_GT(UiSystem::layoutCount(), layouts);
    EXPECT_NE(shown, before) << "the case changes nothing on the screen";
    // Two forced passes, since a layout that settles only on the second would still look right
    // after the first. The corners are compared as exact floats.
    UiSystem::Layout();
    UiSystem::Layout();
    EXPECT_EQ(Corners(), shown) << "a full layout moves what the frame showed";
  }
  Screen::SetSize(540, 960);
}

TEST_F(LayoutOnChangeTest, AFrameWithNothingToPlaceDoesNoLayout) {
  const uint64_t layouts = UiSystem::layoutCount();
  Frames(5);
  EXPECT_EQ(UiSystem::layoutCount(), layouts) << "idle";

  const uint64_t version = UiSystem::frameVersion();
  loose->color = Color(0, 1, 0, 1);
  label->color = Color(1, 0, 0, 1);
  Frames();
  EXPECT_NE(UiSystem::frameVersion(), version) << "a new colour is drawn";
  EXPECT_EQ(UiSystem::layoutCount(), layouts) << "without laying anything out";

  // A tile flying across the screen is laid out once in each frame it moves, and not after it lands.
  for (int i = 0; i < 5; ++i) {
    loose->transform().localPosition.y -= 30;
    Frames();
  }
  // Exactly one layout for each moving frame: a second pass within a frame fails here just as a
  // missed one does.
  EXPECT_EQ(UiSystem::layoutCount(), layouts + 5);
  Frames(3);
  EXPECT_EQ(UiSystem::layoutCount(), layouts + 5);
}

TEST_F(LayoutOnChangeTest, AMarkedLayoutRunsOnceEvenWithNothingChanged) {
  const uint64_t layouts = UiSystem::layoutCount();
  UiSystem::MarkLayoutDirty();
  Frames(3);
  // The first frame uses up the mark; if it stayed set, three frames would add 3.
  EXPECT_EQ(UiSystem::layoutCount(), layouts + 1);
}

}  // namespace
}  // namespace engine::testing

/*
 * Drives pointer input through real frames and checks which object receives it: taps, presses,
 * drags, hover, the wheel and scrolling lists. Input is pushed first and takes effect when a frame
 * runs; the handlers then count clicks or record events, which the checks read. Input positions
 * are screen pixels with y down, while rects are placed in canvas units with y up, two units to a
 * pixel. Clicks are counted by button name and add up within a test, so later expectations include
 * the earlier clicks.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/touch_zone.h"
#include "ui_world.h"

namespace engine::testing {
namespace {

const Vector2 kCentre{270, 480};

class PointerTest : public UiWorld {};

// The setup changes one thing about the overlay that covers the button; the count is then 0 if the
// overlay still takes the tap and 1 if the button gets it.
struct BlockCase {
  const char* name;
  std::function<void(GameObject* menu, GameObject* popup_canvas, Image* overlay)> setup;
  int clicks;
};

TEST_F(PointerTest, TapsGoToTheTopmostRaycastTarget) {
  const BlockCase cases[] = {
      {"overlay on a higher canvas blocks", [](GameObject*, GameObject*, Image*) {}, 0},
      {"overlay that is no raycast target", [](GameObject*, GameObject*, Image* o) { o->raycastTarget = false; }, 1},
      {"overlay under a group that lets taps through",
       [](GameObject*, GameObject* c, Image*) { c->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 1},
      {"overlay switched off", [](GameObject*, GameObject*, Image* o) { o->gameObject().SetActive(false); }, 1},
      {"overlay's graphic disabled", [](GameObject*, GameObject*, Image* o) { o->SetEnabled(false); }, 1},
      {"overlay's canvas sorts below", [](GameObject*, GameObject* c, Image*) { c->GetComponent<Canvas>()->sortingOrder = -1; }, 1},
      {"overlay as a later sibling on the same canvas",
       [](GameObject* menu, GameObject* c, Image* o) {
         // With both on the same canvas, sibling order alone decides. The popup canvas is then
         // switched off because the overlay no longer belongs to it.
         o->gameObject().SetParent(menu);
         c->SetActive(false);
       },
       0},
      {"overlay as an earlier sibling on the same canvas",
       [](GameObject* menu, GameObject* c, Image* o) {
         o->gameObject().SetParent(menu);
         o->gameObject().SetAsFirstSibling();
         c->SetActive(false);
       },
       1},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    EventSystem::Reset();
    // The counts are kept by name outside the object tree, so they are cleared by hand along with
    // the engine and the event system.
    clicks.clear();
    GameObject* menu = MakeCanvas("Menu", 0);
    MakeButton("play", menu, {300, 200});
    GameObject* popup = MakeCanvas("Popup", 5);
    // Half transparent and larger than the 1080 x 1920 canvas: what shows through it still cannot
    // be tapped, because blocking depends on raycastTarget and not on the colour.
    Image* overlay = MakeImage("Blocker", popup, {2000, 3000}, {}, Color(0, 0, 0, 0.5f));
    c.setup(menu, popup, overlay);
    Tap(kCentre);
    EXPECT_EQ(clicks["play"], c.clicks);
  }
}

TEST_F(PointerTest, AutomationTapGoesThroughTheInputAndIsBlockedLikeAFinger) {
  GameObject* menu = MakeCanvas("Canvas");
  GameObject* panel = &MakeRect("Menu", menu, {1080, 1920})->gameObject();
  MakeButton("play", panel, {300, 120}, {0, -400});
  Frames();
  EXPECT_TRUE(UiAutomation::Tap("Canvas/Menu/play"));
  EXPECT_EQ(clicks["play"], 0) << "a tap takes effect in the next frame";
  Frames();
  EXPECT_EQ(clicks["play"], 1);

  // The size of 300 x 120 units is 150 x 60 px. An offset of -400 units puts the centre 200 px
  // below the middle, at y 680, so the top is 650.
  ExpectRect(*UiAutomation::ScreenRect("Canvas/Menu/play"), {195, 650, 150, 60});
  EXPECT_FALSE(UiAutomation::Tap("Canvas/Menu/missing"));
  EXPECT_FALSE(UiAutomation::ScreenRect("Canvas/Menu/missing"));

  GameObject* popup = MakeCanvas("Popup", 10);
  MakeImage("Shade", popup, {1080, 1920});
  EXPECT_FALSE(UiAutomation::IsTappable(*UiAutomation::Find("Canvas/Menu/play")));
  // True means that the button was found and a tap was sent at it, not that the button received
  // it; IsTappable is the call that notices the cover.
  EXPECT_TRUE(UiAutomation::Tap("Canvas/Menu/play"));
  Frames();
  EXPECT_EQ(clicks["play"], 1) << "the shade on top takes the tap";

  popup->SetActive(false);
  EXPECT_TRUE(UiAutomation::IsTappable(*UiAutomation::Find("play")));
  UiAutomation::Find("play")->SetActive(false);
  EXPECT_FALSE(UiAutomation::Tap("play"));
}

TEST_F(PointerTest, ButtonClicksOnlyWhenPressedAndReleasedOnItWhileInteractable) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* play = MakeButton("play", canvas, {300, 200});
  MakeButton("other", canvas, {300, 200}, {0, 600});
  // The other button sits 600 units up, which is 300 px, so its y is 480 - 300 = 180.
  const Vector2 other{270, 180};

  Input::PushPointerDown(0, kCentre.x, kCentre.y);
  Frames();
  EXPECT_TRUE(play->pressed());
  EXPECT_EQ(play->GetComponent<Image>()->stateTint(), play->colors.pressedColor);
  Input::PushPointerUp(0, kCentre.x, kCentre.y);
  Frames();
  EXPECT_EQ(clicks["play"], 1) << "press and release in different frames";
  EXPECT_FALSE(play->pressed());

  // Press, move and release all arrive within one frame, so their order has to be kept. The click
  // needs both ends on the same button, and here neither button has both.
  Input::PushPointerDown(0, kCentre.x, kCentre.y);
  Input::PushPointerMove(0, other.x, other.y);
  Input::PushPointerUp(0, other.x, other.y);
  Frames();
  EXPECT_EQ(clicks["play"], 1) << "released elsewhere";
  EXPECT_EQ(clicks["other"], 0) << "not pressed there";

  play->interactable = false;
  Tap(kCentre);
  EXPECT_EQ(clicks["play"], 1);
  EXPECT_EQ(play->GetComponent<Image>()->stateTint(), play->colors.disabledColor);

  // The button's own flag is restored first, so that the group on the canvas is the only thing
  // left to forbid the click.
  play->interactable = true;
  canvas->AddComponent<CanvasGroup>()->interactable = false;
  Tap(kCentre);
  EXPECT_EQ(clicks["play"], 1) << "a group above forbids interaction";
  EXPECT_FALSE(play->IsInteractable());
}

// Records what it is sent, with the positions the handler saw.
struct DragProbe : Component, IBeginDragHandler, IDragHandler, IEndDragHandler, IPointerDownHandler {
  std::vector<std::string> events;
  Vector2 press, end;
  void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
  void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(PointerEventData&) override {
    // Folds a run of drag events into one entry, so the expected list does not depend on the
    // number of steps. It reads the last entry, so some event must have been recorded before the
    // first drag.
    if (events.back() != "drag") events.push_back("drag");
  }
  void OnEndDrag(PointerEventData& e) override {
    events.push_back("end");
    press = e.pressPosition;
    end = e.position;
  }
};

TEST_F(PointerTest, DragsReportPressAndCurrentPositionAndCancelTheClick) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* play = MakeButton("play", canvas, {600, 600});
  auto* probe = canvas->AddComponent<DragProbe>();

  // Ten steps of 10 px each, so the first step already passes the drag threshold.
  UiAutomation::Drag(kCentre, {270, 380}, 10);
  Frames();
  // The probe also handles presses, yet no "down" is listed: a press stops at the nearest handler,
  // which is the button.
  EXPECT_EQ(probe->events, (std::vector<std::string>{"begin", "drag", "end"}))
      << "the button takes the press; the drag bubbles to the canvas";
  EXPECT_EQ(probe->press, kCentre);
  EXPECT_EQ(probe->end, Vector2(270, 380));
  EXPECT_EQ(clicks["play"], 0) << "a drag is no click";
  EXPECT_FALSE(play->pressed()) << "the button was told the press is over";

  // Below the threshold (10 units = 5 pixels here) a wobble still clicks.
  UiAutomation::Drag(kCentre, {273, 483}, 3);
  Frames();
  // The wobble is 3 px right and 3 px down, about 4.2 px in all. The count of 1 comes from this
  // press alone, since the drag before it gave none.
  EXPECT_EQ(clicks["play"], 1);
}

TEST_F(PointerTest, EventTriggerForwardsAndLetsOtherEventsBubble) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeButton("play", canvas, {300, 300});
  GameObject* icon = &MakeImage("icon", UiAutomation::Find("play"), {100, 100})->gameObject();
  auto* trigger = icon->AddComponent<EventTrigger>();
  int scrolls = 0;
  // The listener keeps a reference to the local counter, so no wheel event may reach the trigger
  // after this test body returns.
  trigger->AddListener(EventTriggerType::Scroll, [&scrolls](PointerEventData&) { ++scrolls; });

  Tap(kCentre);
  EXPECT_EQ(clicks["play"], 1) << "the trigger listens to the wheel only, so press and click reach the button";
  // A wheel event carries steps and no position. The tap just before left the pointer at the
  // centre, over the icon.
  Input::PushWheel(0, 1);
  Frames();
  EXPECT_EQ(scrolls, 1);

  // A separate object forwarding to the button, like an enlarged hit area.
  GameObject* proxy = &MakeImage("proxy", canvas, {200, 200}, {0, 600})->gameObject();
  auto* forward = proxy->AddComponent<EventTrigger>();
  // The button needs the press and the release for its pressed state and the click for its action,
  // so all three are forwarded.
  for (auto type : {EventTriggerType::PointerDown, EventTriggerType::PointerUp, EventTriggerType::PointerClick})
    forward->AddForward(type, UiAutomation::Find("play"));
  Tap({270, 180});
  EXPECT_EQ(clicks["play"], 2);
}

TEST_F(PointerTest, TouchZoneWidensTheTappableArea) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* hint = MakeButton("hint", canvas, {100, 100});
  auto* zone = hint->gameObject().AddComponent<TouchZone>();
  zone->width = 300;
  zone->height = 200;
  ASSERT_NE(hint->gameObject().Find("Button Hit Zone"), nullptr);
  Frames();  // sizes set after AddComponent reach the zone before the next frame's taps

  // The button reaches 25 px to each side of the centre and the zone 75 px, so 60 px to the right
  // hits the zone alone.
  Tap({270 + 60, 480});  // outside the 50 px button, inside the 150 px zone
  EXPECT_EQ(clicks["hint"], 1);
  EXPECT_TRUE(hint->pressed() == false);
  // The point is 55 px below the centre and just misses the zone, so the count stays at 1.
  Tap({270, 480 + 55});  // the zone is 200 units = 100 px high: 50 px each side of the centre
  EXPECT_EQ(clicks["hint"], 1);
  Tap(kCentre);
  EXPECT_EQ(clicks["hint"], 2);

  hint->interactable = false;
  Tap({270 + 60, 480});
  EXPECT_EQ(clicks["hint"], 2) << "the zone forwards to the button, which decides";
}

struct HoverProbe : Component, IPointerEnterHandler, IPointerExitHandler {
  // Counts calls rather than keeping a flag, so an extra exit and enter between the button and its
  // label would show up.
  int enters = 0, exits = 0;
  void OnPointerEnter(PointerEventData&) override { ++enters; }
  void OnPointerExit(PointerEventData&) override { ++exits; }
};

TEST_F(PointerTest, EnterAndExitFollowTheMouseAndEachFinger) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* play = MakeButton("play", canvas, {300, 200});
  MakeImage("label", &play->gameObject(), {100, 50});
  auto* probe = play->gameObject().AddComponent<HoverProbe>();

  // The button spans x 195 to 345 px and its label 245 to 295, so 200 is over the picture alone
  // and 270 is over the label.
  Input::PushPointerMove(0, 200, 480);  // the button's picture
  Frames();
  Input::PushPointerMove(0, 270, 480);  // its label: still the same handler
  Frames();
  EXPECT_EQ(probe->enters, 1);
  EXPECT_EQ(probe->exits, 0);
  Input::PushPointerMove(0, 270, 900);
  Frames();
  EXPECT_EQ(probe->exits, 1);

  // Pointer 4 is separate from the mouse, which was pointer 0 and has already left. Press and lift
  // fall within one frame and still give one enter and one exit.
  UiAutomation::TapAt(kCentre, 4);  // a finger enters on its press and leaves when it lifts
  Frames();
  EXPECT_EQ(probe->enters, 2);
  EXPECT_EQ(probe->exits, 2);
}

class ScrollTest : public UiWorld {
 protected:
  // The view is 800 units high and the content 2000, so the list can scroll by 1200. The content
  // hangs from the top edge of the view, so its anchored y is 0 at the top and grows as the list
  // moves up.
  void SetUp() override {
    UiWorld::SetUp();
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* view = MakeRect("List", canvas, {1080, 800});
    view->gameObject().AddComponent<Image>();
    view->gameObject().AddComponent<RectMask2D>();
    scroll = view->gameObject().AddComponent<ScrollRect>();
    // The width of 0 is added to the span between the horizontal anchors set below, so the content
    // becomes as wide as the view.
    content = MakeRect("Content", &view->gameObject(), {0, 2000});
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    scroll->content = content;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    for (auto [name, y] : {std::pair{"item0", -50.0f}, std::pair{"item9", -1950.0f}}) {
      auto* row = MakeButton(name, &content->gameObject(), {400, 100}, {0, y})->GetComponent<RectTransform>();
      // The offsets now count from the top of the content: item0 covers 0 to 100 units and item9
      // covers 1900 to 2000, the very end.
      row->anchorMin = row->anchorMax = {0.5f, 1};
    }
    Frames();
  }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DraggingMovesTheListAndStopsAtItsEnds) {
  // The list spans y 280..680 px. Up by 200 px in 20 steps: the drag begins at the first step (10 px).
  UiAutomation::Drag({270, 600}, {270, 400}, 20);
  Frames();
  // The step that begins the drag does not move the list, so 19 steps of 10 px remain: 190 px, or
  // 380 units.
  EXPECT_NEAR(content->anchoredPosition.y, 2 * 190, 0.01f);
  EXPECT_EQ(clicks["item0"], 0);

  // This asks for more than 1000 units while 1200 - 380 = 820 are left, so the end of the list has
  // to stop it.
  UiAutomation::Drag({270, 650}, {270, 100}, 20);
  Frames();
  EXPECT_NEAR(content->anchoredPosition.y, 1200, 0.01f) << "clamped: the last row rests at the bottom";
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);

  Tap({270, 680 - 25});  // the last row, now inside the view
  EXPECT_EQ(clicks["item9"], 1);
}

TEST_F(ScrollTest, RowsOutsideTheMaskTakeNoTaps) {
  // item9 then lies 900..1000 units below the top of the 800-unit list: off the list, still on the
  // screen below it, where the mask hides it.
  content->anchoredPosition = {0, 1000};
  Frames();
  Rect row = UiAutomation::ScreenRect(*UiAutomation::Find("item9"));
  // Both checks guard the test itself: the row must be below the list and still on the screen, or
  // a missing click would say nothing about the mask.
  ASSERT_GT(row.y, 680);
  ASSERT_LT(row.y + row.height, 960);
  Tap(row.center());
  EXPECT_EQ(clicks["item9"], 0);
}

TEST_F(ScrollTest, WheelScrollsUnderTheMouse) {
  Input::PushPointerMove(0, 270, 480);
  Input::PushWheel(0, -2);  // two steps down
  Frames();
  // The sensitivity is in canvas units for one wheel step, and turning down moves the content up.
  EXPECT_NEAR(content->anchoredPosition.y, 2 * scroll->scrollSensitivity, 0.01f);
  Input::PushWheel(0, 5);
  Frames();
  EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f) << "clamped at the top";

  Input::PushPointerMove(0, 270, 900);  // off the list
  Input::PushWheel(0, -2);
  Frames();
  EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f);
}

TEST_F(ScrollTest, FlickKeepsMovingAndElasticListSpringsBack) {
  scroll->movementType = ScrollRect::MovementType::Elastic;
  // A flick: 30 px per frame for five frames, released while moving.
  Input::PushPointerDown(0, 270, 650);
  Frames();
  // Each move gets its own frame, which gives the list a speed to carry on with. The last move
  // ends at 500, where the release also happens, so letting go adds no distance.
  for (int i = 1; i <= 5; ++i) {
    Input::PushPointerMove(0, 270, 650 - 30.0f * i);
    Frames();
  }
  Input::PushPointerUp(0, 270, 500);
  Frames();
  float released = content->anchoredPosition.y;
  Frames(10);
  EXPECT_GT(content->anchoredPosition.y, released + 20) << "inertia carries the list on";

  // Pulled past the top, it springs back once let go.
  scroll->StopMovement();
  // Back to the top, where the normalized position is 1. The leftover speed is stopped first, or
  // it would mix with the pull that follows.
  scroll->SetVerticalNormalizedPosition(1);
  UiAutomation::Drag({270, 300}, {270, 600}, 10);
  Frames();
  EXPECT_LT(content->anchoredPosition.y, -10) << "elastic: the drag pulls it past the end";
  // The spring needs time rather than input, so the loop runs on for two seconds before the list
  // is expected within one unit of the top.
  loop.RunSeconds(2);
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1);
}

}  // namespace
}  // namespace engine::testing

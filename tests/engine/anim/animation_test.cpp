/*
 * Plays clips and animator controllers on real objects, one fixed time step after another, and
 * checks what they do to the object's look. The fixture's tests write JSON files into a temporary
 * folder, AnimationLibrary reads them by name, and Animation, Animator or ClipPlayer applies them
 * while the headless loop advances the clock. Files must be written before the first call that
 * asks for their name. Many checks follow a call with no frame between, because starting a clip
 * writes its first key at once. The last test leaves the temporary folder out and runs the shipped
 * clips.
 */
#include <gtest/gtest.h>

#include <string>

#include "../io/temp_folder.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/anim/register_anim_components.h"
#include "engine/ui/register_ui_components.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The test framework builds a new fixture for each test, so the folder and the loop are never
// shared and clip names can be reused between tests.
class AnimTest : public ::testing::Test {
 protected:
  // The members are built before this runs, so the folder already has a path to hand over. The
  // reset clears engine state that a previous test may have left.
  void SetUp() override {
    Engine::Reset();
    Log::SetQuiet(true);
    AnimationLibrary::SetFolder(folder.path());
  }
  // Runs before the members are destroyed, so the objects are dropped and the library is pointed
  // elsewhere while the folder still exists.
  void TearDown() override {
    Engine::Reset();
    AnimationLibrary::SetFolder("");
    Log::SetQuiet(false);
  }
  // The file name without its extension is the name that Play and SetBool use: Clip("Grow", ...)
  // writes clips/Grow.json.
  void Clip(const std::string& name, const std::string& json) { folder.Write("clips/" + name + ".json", json); }
  void Controller(const std::string& name, const std::string& json) {
    folder.Write("controllers/" + name + ".json", json);
  }
  // A UI button-like object: rect, white image, scale 1.
  static GameObject* Widget(const char* name = "widget") {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<RectTransform>();
    o->AddComponent<Image>();
    return o;
  }
  // Widget adds no CanvasGroup, so a missing one counts as fully opaque, and a reading other than
  // 1 shows that a clip brought the group in.
  static float Alpha(GameObject* o) {
    auto* g = o->GetComponent<CanvasGroup>();
    return g ? g->alpha : 1.0f;
  }
  // Frames of 1/60 s; the clock starts with the first one.
  void Frames(int n) { loop.RunFrames(n); }

  testing::TempFolder folder;
  // With this step, n frames last n/60 s; the frame counts in the tests are chosen from that.
  HeadlessLoop loop{1.0 / 60.0};
};

TEST_F(AnimTest, AClipTweensAlphaAndScaleAndEndsOnItsLastKey) {
  // A key is a time in seconds followed by a value. The alpha track names no easing and runs in a
  // straight line, so the two tracks differ at half time.
  Clip("Grow", R"({"tracks": [
    {"property": "alpha", "keys": [[0, 0], [0.5, 1]]},
    {"property": "scale", "easing": "easeIn", "keys": [[0, [1, 1]], [0.5, [2, 3]]]}]})");
  GameObject* o = Widget();
  auto* anim = o->AddComponent<Animation>();
  Frames(1);
  ASSERT_TRUE(anim->Play("Grow"));
  EXPECT_FLOAT_EQ(Alpha(o), 0);  // the first frame is written at once, not a frame late
  EXPECT_TRUE(anim->isPlaying());

  Frames(15);  // 0.25 s
  // Half of 0.5 s gives alpha 0.5. One frame moves it by about 0.033, more than the tolerance, so
  // being a frame early or late fails.
  EXPECT_NEAR(Alpha(o), 0.5f, 0.02f);
  EXPECT_NEAR(o->transform().localScale.x, 1.25f, 0.03f);  // ease-in: a quarter of the way at half time
  // y has twice the distance of x to cover: from 1 to 3, a quarter of the way is 1.5.
  EXPECT_NEAR(o->transform().localScale.y, 1.5f, 0.05f);

  // 45 frames make 0.75 s, well past the end. The values are then compared exactly, because the
  // last key itself must be written and not a sample close to it.
  Frames(30);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(Alpha(o), 1);
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 2);
  EXPECT_FLOAT_EQ(o->transform().localScale.y, 3);
}

TEST_F(AnimTest, ALoopingClipWrapsAroundAndKeepsPlaying) {
  Clip("Spin", R"({"loop": true, "tracks": [{"property": "rotation", "keys": [[0, 0], [0.5, 90]]}]})");
  GameObject* o = Widget();
  // A start angle other than 0 tells an offset apart from an absolute angle: 0.25 s into the
  // second cycle the track gives 45, so 55 is expected.
  o->transform().localRotation = 10;
  auto* anim = o->AddComponent<Animation>();
  anim->clip = "Spin";
  anim->Play();
  Frames(45);  // 0.75 s: half way through the second cycle
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_NEAR(o->transform().localRotation, 10 + 45, 1.0f);  // an offset from the rotation at start
  // 30 frames are 0.5 s, one full cycle, so the angle must be the same again. A base taken anew at
  // each wrap would have moved on by 90.
  Frames(30);
  EXPECT_NEAR(o->transform().localRotation, 10 + 45, 1.0f);
}

TEST_F(AnimTest, PlayAutomaticallyStartsTheDefaultClipEachTimeTheObjectIsEnabled) {
  Clip("Show", R"({"tracks": [{"property": "alpha", "keys": [[0, 0], [0.2, 1]]}]})");
  GameObject* o = Widget();
  // Switched off first, so that clip and playAutomatically are set by the time the component is
  // enabled.
  o->SetActive(false);
  auto* anim = o->AddComponent<Animation>();
  anim->clip = "Show";
  anim->playAutomatically = true;
  o->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("Show"));
  Frames(20);
  EXPECT_FLOAT_EQ(Alpha(o), 1);
  o->SetActive(false);
  o->SetActive(true);
  // No frame has run since the object was enabled, so the 0 shows that the clip restarted and
  // wrote its first key right away.
  EXPECT_FLOAT_EQ(Alpha(o), 0);
}

TEST_F(AnimTest, InterruptedShakesNeverDrift) {
  Clip("Shake", R"({"tracks": [{"property": "position", "keys": [[0, [0, 0]], [0.1, [30, 10]], [0.2, [0, 0]]]},
                               {"property": "rotation", "keys": [[0, 0], [0.1, 15], [0.2, 0]]}]})");
  GameObject* o = Widget();
  // A rest position away from the origin shows both a clip that writes absolute positions and one
  // that fails to return.
  o->GetComponent<RectTransform>()->anchoredPosition = {100, 200};
  auto* anim = o->AddComponent<Animation>();
  // Four frames are 0.067 s, when the shake stands about (20, 6.7) from rest and turned by 10. If
  // a replay took that as its new rest, the error would grow with every pass.
  for (int i = 0; i < 5; ++i) {
    anim->Play("Shake");
    Frames(4);  // cut off while displaced
  }
  Frames(20);
  EXPECT_EQ(o->GetComponent<RectTransform>()->anchoredPosition, Vector2(100, 200));
  EXPECT_FLOAT_EQ(o->transform().localRotation, 0);
}

TEST_F(AnimTest, ImplicitBoolsPlayTheirClipAndFalseReturnsToRest) {
  // With no controller set, a bool's name is also the name of its state and of the clip it plays.
  Clip("isLoop", R"({"loop": true, "tracks": [{"property": "scale", "relative": true,
                     "keys": [[0, [1, 1]], [0.5, [2, 2]], [1, [1, 1]]]}]})");
  // A clip with a single key at 0 works as a switch: it sets the colour at once and holds it for
  // as long as the state lasts.
  Clip("ClickedFalse", R"({"tracks": [{"property": "color", "keys": [[0, [1, 0, 0, 1]]]}]})");
  GameObject* o = Widget();
  auto* image = o->GetComponent<Image>();
  // Not the white that Widget starts with, so the later check shows the colour put back is the
  // object's own and not a default.
  image->color = Color(0.5f, 0.5f, 1, 1);
  auto* animator = o->AddComponent<Animator>();
  Frames(1);

  animator->SetBool("isLoop", true);
  Frames(15);
  EXPECT_EQ(animator->currentState(), "isLoop");
  EXPECT_GT(o->transform().localScale.x, 1.2f);

  // isLoop is still true at this point: with two bools raised, the one raised last takes over.
  animator->SetBool("ClickedFalse", true);
  Frames(1);
  EXPECT_EQ(animator->currentState(), "ClickedFalse");
  EXPECT_EQ(image->color, Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 1);  // the pulse is put back when its state is left

  animator->SetBool("ClickedFalse", false);  // back to the bool still raised
  Frames(1);
  EXPECT_EQ(animator->currentState(), "isLoop");
  EXPECT_EQ(image->color, Color(0.5f, 0.5f, 1, 1));

  animator->SetBool("isLoop", false);
  Frames(1);
  EXPECT_EQ(animator->currentState(), "");
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 1);
  // Asking for a bool that was never set gives false.
  EXPECT_TRUE(animator->GetBool("ClickedFalse") == false && animator->GetBool("never set") == false);
}

TEST_F(AnimTest, ANonLoopingBoolClipHoldsItsLastFrameWhileTheBoolStaysTrue) {
  Clip("WrongHide", R"({"tracks": [{"property": "alpha", "keys": [[0, 1], [0.2, 0]]}]})");
  GameObject* o = Widget();
  auto* animator = o->AddComponent<Animator>();
  animator->SetBool("WrongHide", true);
  // 30 frames are 0.5 s for a 0.2 s clip. The state outlasts the playing: the clip is over, but
  // its last key stays in force until the bool falls.
  Frames(30);
  EXPECT_FLOAT_EQ(Alpha(o), 0);
  EXPECT_TRUE(animator->IsInState("WrongHide"));
  animator->SetBool("WrongHide", true);  // raising it again does not replay it
  Frames(1);
  EXPECT_FLOAT_EQ(Alpha(o), 0);
}

TEST_F(AnimTest, PlayEntersAStateByNameAndRestartsIt) {
  Clip("coinDrag", R"({"tracks": [{"property": "scale", "keys": [[0, [1, 1]], [0.1, [2, 2]], [0.2, [1, 1]]]}]})");
  GameObject* o = Widget();
  auto* animator = o->AddComponent<Animator>();
  animator->Play("coinDrag");
  // Six frames are 0.1 s, exactly the middle key, where the scale peaks at 2.
  Frames(6);
  EXPECT_NEAR(o->transform().localScale.x, 2, 0.05f);
  // Unlike raising a bool again, Play on the current state starts it over, and the first key is
  // back before another frame runs.
  animator->Play("coinDrag");
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 1);
  Frames(20);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_TRUE(animator->IsInState("coinDrag"));
}

TEST_F(AnimTest, AControllerFileDrivesStatesByBoolsAndByClipEnd) {
  Clip("Press", R"({"tracks": [{"property": "scale", "keys": [[0, [1, 1]], [0.1, [0.9, 0.9]]]}]})");
  Clip("Bounce", R"({"tracks": [{"property": "rotation", "keys": [[0, 0], [0.1, 20], [0.2, 0]]}]})");
  // Rest has no clip and so shows the object as it is. A bare string such as "Bounce" is a state
  // whose clip has the same name. Pressed and Rest wait for the bool; Bounce leaves by itself when
  // its clip ends.
  Controller("Button", R"({"defaultState": "Rest",
    "states": [{"name": "Rest", "clip": ""}, {"name": "Pressed", "clip": "Press"}, "Bounce"],
    "transitions": [{"from": "Rest", "to": "Pressed", "when": {"isPressed": true}},
                    {"from": "Pressed", "to": "Bounce", "when": {"isPressed": false}},
                    {"from": "Bounce", "to": "Rest", "atEnd": true}]})");
  GameObject* o = Widget();
  auto* animator = o->AddComponent<Animator>();
  animator->controllerName = "Button";
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Rest"));
  ASSERT_NE(animator->controller(), nullptr);

  animator->SetBool("isPressed", true);
  // Ten frames are 0.167 s, past the 0.1 s clip. Pressed has no way out at its end, so it holds
  // 0.9 until the bool changes.
  Frames(10);
  EXPECT_TRUE(animator->IsInState("Pressed"));
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 0.9f);

  animator->SetBool("isPressed", false);
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Bounce"));
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 1);  // Bounce does not drive scale: the rest look is back
  // Bounce lasts 0.2 s, so 20 frames carry it past its end and through the atEnd transition.
  Frames(20);
  EXPECT_TRUE(animator->IsInState("Rest"));
  EXPECT_FLOAT_EQ(o->transform().localRotation, 0);
}

TEST_F(AnimTest, ActiveTracksSwitchChildrenOnAtTheirKey) {
  // The panel appears at 0.2 s, the moment the width is 0. The path is relative to the object that
  // plays the clip.
  Clip("Flip", R"({"tracks": [{"property": "scale", "keys": [[0, [1, 1]], [0.2, [0, 1]], [0.4, [1, 1]]]},
                              {"path": "Back/Panel", "property": "active", "keys": [[0, 0], [0.2, 1]]}]})");
  GameObject* o = Widget("popup");
  // Both children start active, so finding the panel off straight after Play proves that the key
  // at 0 was applied.
  GameObject* back = GameObject::Create("Back", o);
  GameObject* panel = GameObject::Create("Panel", back);
  auto* anim = o->AddComponent<Animation>();
  anim->Play("Flip");
  EXPECT_FALSE(panel->activeSelf());
  // At 0.1 s the width is about 0.5, but the panel is still off: an active track holds its last
  // value until the next key instead of blending from 0 to 1.
  Frames(6);
  EXPECT_LT(o->transform().localScale.x, 0.6f);
  EXPECT_FALSE(panel->activeSelf());
  Frames(8);
  EXPECT_TRUE(panel->activeSelf());
  Frames(20);
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 1);
}

TEST_F(AnimTest, MissingOrBrokenFilesGiveOneLineAndLeaveTheObjectAlone) {
  Clip("Broken", "{ not json");
  Clip("Backwards", R"({"tracks": [{"property": "alpha", "keys": [[0.5, 1], [0.1, 0]]}]})");
  Clip("Unknown", R"({"tracks": [{"property": "wobble", "keys": [[0, 1]]}]})");
  Controller("Bad", R"({"states": [], "transitions": 3})");
  // Numbers no float holds are refused, never converted.
  Clip("HugeValue", R"({"tracks": [{"property": "alpha", "keys": [[0, 1e300]]}]})");
  // This key uses the object form, with t for the time and v for the value, in place of the usual
  // pair. 1e300 is valid JSON and fits a double, but is far above the largest float, about 3.4e38.
  Clip("HugeTime", R"({"tracks": [{"property": "alpha", "keys": [{"t": 1e300, "v": 1}]}]})");
  Clip("HugeSpeed", R"({"speed": 1e300, "tracks": [{"property": "alpha", "keys": [[0, 0.5]]}]})");
  Clip("HugeLength", R"({"length": -1e300, "tracks": [{"property": "alpha", "keys": [[0, 0.5]]}]})");
  struct Case {
    const char* clip;
    const char* fragment;
  };
  for (Case c : {Case{"Nope", "not found: Nope"}, Case{"Broken", "not valid JSON"},
                 Case{"Backwards", "keys must be in time order"}, Case{"Unknown", "unknown property \"wobble\""},
                 Case{"../../etc/passwd", "name refused"}, Case{"HugeValue", "does not fit its property"},
                 Case{"HugeTime", "a key's time must be a number of 0 or more"},
                 Case{"HugeSpeed", "HugeSpeed.json ignored: \"speed\" must be a positive number"},
                 Case{"HugeLength", "\"length\" must be 0 or more"}}) {
    SCOPED_TRACE(c.clip);
    // A new capture for each case starts the count at zero, so one case's warning cannot be taken
    // for another's.
    LogCapture log;
    GameObject* o = Widget();
    auto* anim = o->AddComponent<Animation>();
    auto* animator = o->AddComponent<Animator>();
    // Two plays and a bool on a second component all ask for the same bad clip, yet one line is
    // expected. A failure must be remembered by name, or a game that retries would fill the log.
    EXPECT_FALSE(anim->Play(c.clip));
    EXPECT_FALSE(anim->Play(c.clip));
    animator->SetBool(c.clip, true);
    Frames(2);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(c.fragment, LogLevel::Warning));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(Alpha(o), 1);
  }

  {
    Clip("Typo", R"({"lop": true, "tracks": [{"property": "alpha", "keys": [[0, 0.5]]}]})");
    LogCapture log;
    GameObject* o = Widget();
    EXPECT_TRUE(o->AddComponent<Animation>()->Play("Typo"));  // a misspelt key is named, the clip still plays
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("unknown key \"lop\""));
    // Read with no frame in between: the only key sits at 0 and is written by Play itself.
    EXPECT_FLOAT_EQ(Alpha(o), 0.5f);
  }

  // A valid clip with an unusual value: the widget rests at 1, so 0.25 shows that the bool found
  // the clip by name after the controller was refused. Racing has a state called Fade as well, but
  // one bad speed rejects the whole controller.
  Clip("Fade", R"({"tracks": [{"property": "alpha", "keys": [[0, 0.25]]}]})");
  Controller("Racing", R"({"states": [{"name": "Fade", "speed": 1e300}]})");
  for (auto [controller, fragment] : {std::pair{"Bad", "\"states\" must be a non-empty list"},
                                      std::pair{"Racing", "state \"Fade\": \"speed\" must be a positive number"}}) {
    SCOPED_TRACE(controller);
    LogCapture log;
    GameObject* o = Widget();
    auto* animator = o->AddComponent<Animator>();
    animator->controllerName = controller;
    animator->SetBool("Fade", true);  // a controller that cannot be read leaves the clip-name behaviour
    Frames(2);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(fragment));
    EXPECT_FLOAT_EQ(Alpha(o), 0.25f);
  }
}

TEST_F(AnimTest, SceneFilesSetUpBothComponents) {
  // Scene files name components by type, so the types must be registered before Build. The other
  // tests add components directly in code and do not need this.
  RegisterUiComponents();  // the Image the first clip fades
  RegisterAnimComponents();
  Clip("Show", R"({"tracks": [{"property": "graphicAlpha", "keys": [[0, 0], [0.1, 1]]}]})");
  Clip("Tilt", R"({"tracks": [{"property": "rotation", "keys": [[0, 0], [0.1, 30]]}]})");
  // The controller is written inside the scene instead of in a file of its own. Its transition
  // names no from state and is taken here out of Idle.
  auto doc = nlohmann::ordered_json::parse(R"({"objects": [
    {"name": "a", "components": [
      {"type": "Image"},
      {"type": "Animation", "fields": {"clips": ["Show", "Hide"], "playAutomatically": true}}]},
    {"name": "b", "components": [
      {"type": "Animator", "fields": {"controller": {
         "states": [{"name": "Idle", "clip": ""}, {"name": "On", "clip": "Tilt"}],
         "transitions": [{"to": "On", "when": {"tilted": true}}]}}}]}]})");
  auto roots = SceneFile::Build(doc, "test.json");
  ASSERT_EQ(roots.size(), 2u);
  auto* anim = roots[0]->GetComponent<Animation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->clip, "Show");  // the first listed clip is the default
  EXPECT_TRUE(anim->IsPlaying("Show"));
  auto* animator = roots[1]->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->controller(), nullptr);
  // There is no defaultState, so the first listed state is entered, and that has happened before
  // any frame runs.
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->SetBool("tilted", true);
  Frames(10);
  EXPECT_FLOAT_EQ(roots[1]->transform().localRotation, 30);
}

// Every name the game triggers has a shipped clip that visibly changes the object it runs on.
TEST(ShippedClips, EveryGameNameLoadsAndChangesWhatThePlayerSees) {
  // This test does not use the fixture, so it resets the engine and sets the library folder
  // itself. The capture opens after that and stays open for all names, so a warning from any one
  // clip fails the final count.
  Engine::Reset();
  AnimationLibrary::SetFolder("");
  LogCapture log;
  for (const char* name : {"FadeIn", "FadeOut", "coinDrag", "WrongHide", "isLoop", "ClickedRight", "ClickedFalse",
                           "Right", "WrongOnStart", "hand", "adFlip", "IAP_foldout", "IAP_remove", "AdsConsentFlip",
                           "isLooping", "isPressed", "winPopup1", "winPopup2", "confirmed", "PictureFlyIn"}) {
    SCOPED_TRACE(name);
    auto clip = AnimationLibrary::FindClip(name);
    ASSERT_NE(clip, nullptr);
    GameObject* o = GameObject::Create(name);
    o->AddComponent<RectTransform>();
    o->AddComponent<Image>();
    // The parts of the screens that clips reach by path, parents before children.
    const std::vector<std::string> parts = {"ADcanvas", "IAPbuttons", "Panel", "Panel/Front", "Panel/Question",
                                            "Panel/confirm", "Panel/confirm/check"};
    for (const std::string& part : parts) {
      // For "Panel/confirm/check" the parent is "Panel/confirm" and the name is "check". With no
      // slash, rfind gives npos, and npos + 1 wraps to 0, so the whole string becomes the name.
      const size_t slash = part.rfind('/');
      GameObject* parent = slash == std::string::npos ? o : o->Find(part.substr(0, slash));
      GameObject* c = GameObject::Create(part.substr(slash + 1), parent);
      c->AddComponent<RectTransform>();
      c->AddComponent<Image>();
      // Panel is already hidden when its children are looked up, so Find has to reach inactive
      // objects as well.
      c->SetActive(part.find('/') != std::string::npos);  // top-level parts start hidden, as on screen
    }
    // Flattens the visible properties of the object and its parts into one list. The order is the
    // same on each call, so two lists can be compared directly, and a change on any part counts.
    auto look = [o, &parts] {
      std::vector<float> v;
      std::vector<GameObject*> targets = {o};
      for (const std::string& part : parts) targets.push_back(o->Find(part));
      for (GameObject* t : targets) {
        for (auto p : {AnimProperty::Alpha, AnimProperty::Color, AnimProperty::Scale, AnimProperty::Position,
                       AnimProperty::Rotation, AnimProperty::Active})
          for (float f : ReadAnimProperty(*t, p)) v.push_back(f);
      }
      return v;
    };
    // Taken before Play, because Play already writes the first key and a clip that only sets a
    // value would otherwise seem to change nothing.
    auto before = look();
    ClipPlayer player;
    player.Play(clip, *o, false);
    bool changed = look() != before;
    // Looks after every step and stops at the first difference, since a clip that returns to rest
    // would look unchanged at its end. The extra 0.1 s, about six steps, gets past the last key
    // despite rounding and gives a clip of zero length some steps too.
    for (float t = 0; t < clip->length + 0.1f && !changed; t += 1.0f / 60) {
      player.Advance(1.0f / 60);
      changed = look() != before;
    }
    EXPECT_TRUE(changed);
  }
  EXPECT_EQ(log.lines().size(), 0u);
  Engine::Reset();
}

}  // namespace
}  // namespace engine

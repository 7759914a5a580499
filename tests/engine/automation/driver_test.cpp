// The driver against a small scene built in code: taps through the real input path, paths with
// indices, drags, keys, application events, the dump and scripts.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/driver.h"
#include "engine/automation/state_dump.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/image/png_codec.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "support/expected_errors.h"

namespace engine {
namespace {

// Counts clicks by key rather than by object name, because the three list items share the name
// "Item". It is global, so SetUp clears it for each test.
std::map<std::string, int> clicks;

// Records the drag events that reach an object. travel is measured from the press position when
// the drag ends, so it gives the whole distance however many OnDrag calls came between.
struct DragRecorder : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
  const char* TypeName() const override { return "DragRecorder"; }
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData& e) override { moved = moved + e.delta; }
  void OnEndDrag(PointerEventData& e) override {
    ++ends;
    travel = e.position - e.pressPosition;
  }
  int begins = 0, ends = 0;
  Vector2 moved, travel;
};

// Writes down keys and application events as words in the order they arrive, so a test can compare
// one list. Keys are polled in Update with GetKeyDown, which holds for the frame of the press, so
// one press gives one entry. Escape is noted as "back".
struct AppRecorder : Component {
  const char* TypeName() const override { return "AppRecorder"; }
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape)) events.push_back("back");
    if (Input::GetKeyDown(KeyCode::Q)) events.push_back("q");
  }
  void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { events.push_back(focused ? "focus" : "blur"); }
  void OnApplicationQuit() override { events.push_back("quit"); }
  std::vector<std::string> events;
};

// Size and position are in canvas units, which BuildMenu shows at half size: 200 units are 100
// pixels. The Image draws the rectangle and also lets it take a tap, which is all CoverPopup has
// to block the button below it.
GameObject* Rect(const std::string& name, GameObject* parent, Vector2 size, Vector2 position, Color color) {
  GameObject* o = GameObject::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->anchoredPosition = position;
  o->AddComponent<Image>()->color = color;
  return o;
}

GameObject* ButtonAt(const std::string& name, const std::string& key, GameObject* parent, Vector2 position) {
  GameObject* o = Rect(name, parent, {200, 120}, position, Color(0.2f, 0.8f, 0.2f));
  // The key is captured by value because the listener outlives this call.
  o->AddComponent<Button>()->onClick.AddListener([key] { clicks[key]++; });
  return o;
}

// Screen 540x960 showing the 1080x1920 canvas at half size.
void BuildMenu() {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>();
  ButtonAt("play", "play", canvas, {0, 400});
  GameObject* list = Rect("List", canvas, {900, 200}, {0, 0}, Color(0.1f, 0.1f, 0.1f));
  // The items sit at x = -300, 0 and 300. At 200 units wide they leave gaps of 100 and fit in the
  // 900 of the list, so each can be tapped on its own.
  for (int i = 0; i < 3; ++i) ButtonAt("Item", "item" + std::to_string(i), list, {-300.0f + 300 * i, 0});
  Rect("Pad", canvas, {600, 300}, {0, -500}, Color(0.3f, 0.3f, 0.6f))->AddComponent<DragRecorder>();
  // Shares the centre of "play" and is larger, so it hides the button completely once shown. It
  // spans y from 200 to 600 and leaves the list, from -100 to 100, free. It is created after the
  // button so that it lies on top.
  GameObject* cover = Rect("CoverPopup", canvas, {1000, 400}, {0, 400}, Color(0.9f, 0.1f, 0.1f));
  cover->SetActive(false);
  GameObject::Create("Listener")->AddComponent<AppRecorder>();
}

// Starts each test from the freshly loaded menu scene with a driver that prints into a string.
// Tests steer through the driver and check the clicks, the recorders or the printed lines.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Engine::Reset();
    Input::Install();
    Input::Reset();
    EventSystem::Reset();
    UiSystem::Install();
    Screen::SetSize(540, 960);
    clicks.clear();
    // The build list has to be in place before LoadSceneNow(0), which finds BuildMenu through its
    // index. Scene 1 holds one plain object, for tests that need to leave the menu.
    SceneManager::SetBuildList({{"menu", BuildMenu}, {"other", [] { GameObject::Create("Empty"); }}});
    driver = std::make_unique<Driver>(out);
    SceneManager::LoadSceneNow(0);
    // One frame runs, so that tests meet a scene that has already been through an update.
    driver->Frames(1);
  }
  void TearDown() override {
    // The driver goes first, while the engine it works on is still set up.
    driver.reset();
    Engine::Reset();
    Input::Reset();
    EventSystem::Reset();
  }
  // Dereferences the search result unchecked, so it may be called only while the menu scene, which
  // holds the recorder, is loaded.
  AppRecorder& app() { return *GameObject::FindObjectOfType<AppRecorder>(); }
  // Splits what was printed since the stream was last emptied. getline gives no extra empty line
  // after the final newline, so the count equals the number of lines printed.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Declared before the driver that writes to it, so it is destroyed after it.
  std::ostringstream out;
  std::unique_ptr<Driver> driver;
};

TEST_F(DriverTest, TapGoesThroughInputSoAPopupOnTopTakesIt) {
  ASSERT_TRUE(driver->Tap("play"));
  EXPECT_EQ(clicks["play"], 1);
  // A bare name and a longer path lead to the same button.
  ASSERT_TRUE(driver->Tap("Canvas/play"));
  EXPECT_EQ(clicks["play"], 2);

  // The popup is inactive, so it is looked up through its active parent.
  GameObject::FindGlobal("Canvas")->Find("CoverPopup")->SetActive(true);
  LogCapture log;
  EXPECT_TRUE(driver->Tap("play"));  // the tap is made; the popup is what it hits
  EXPECT_EQ(clicks["play"], 2);
  EXPECT_TRUE(log.Contains("Canvas/CoverPopup takes the tap"));

  // `find` and `layout` say so too, from the same answer the tap was given.
  out.str("");
  ASSERT_TRUE(driver->RunScript("find play\nlayout\n"));
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["reaches"], false);
  const auto findings = nlohmann::json::parse(lines[1])["layout"]["findings"];
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings[0]["path"], "Canvas/play");
  EXPECT_EQ(findings[0]["detail"], "Canvas/CoverPopup takes a tap at its centre");
}

TEST_F(DriverTest, PathsEndWithThePatternAndIndicesPickSameNamedChildren) {
  // A path may start below the root, and the index counts from 0 among children of the same name:
  // Item[2] is the third.
  ASSERT_TRUE(driver->Tap("List/Item[2]"));
  ASSERT_TRUE(driver->Tap("Item[0]"));
  EXPECT_EQ(clicks["item2"], 1);
  EXPECT_EQ(clicks["item0"], 1);
  EXPECT_EQ(clicks["item1"], 0);

  struct Case {
    const char* path;
    const char* error;
  };
  // Covers an ambiguous name, an index past the last item (valid ones are 0 to 2), a wrong parent,
  // an object that is only inactive, and two malformed paths. Each text need only be part of the
  // reported error.
  const Case failures[] = {
      {"Item", "3 active objects match \"Item\": Canvas/List/Item, Canvas/List/Item, Canvas/List/Item"},
      {"Item[3]", "no active object matches \"Item[3]\"; active ones named so: Canvas/List/Item"},
      {"Menu/play", "no active object matches \"Menu/play\"; active ones named so: Canvas/play"},
      {"CoverPopup", "no active object matches \"CoverPopup\" (only inactive ones)"},
      {"List//Item", "is not a path"},
      {"Item[x]", "is not a path"},
  };
  for (const Case& c : failures) {
    auto result = driver->Tap(c.path);
    EXPECT_FALSE(result) << c.path;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.path << ": " << result.error;
  }
  // Still the two taps from the start: no failed tap clicked an item.
  EXPECT_EQ(clicks["item0"] + clicks["item1"] + clicks["item2"], 2);
}

TEST_F(DriverTest, DragMovesByTheGivenPixelsOverSeveralFrames) {
  const int before = Time::frameCount();
  ASSERT_TRUE(driver->Drag("Pad", 200, -120));
  auto* pad = GameObject::FindObjectOfType<DragRecorder>();
  EXPECT_EQ(pad->begins, 1);
  EXPECT_EQ(pad->ends, 1);
  // Distances are screen pixels, not canvas units. Although the canvas is shown at half size, 200
  // and -120 arrive unchanged.
  EXPECT_NEAR(pad->travel.x, 200, 0.01);
  EXPECT_NEAR(pad->travel.y, -120, 0.01);
  EXPECT_GT(Time::frameCount() - before, 5);  // spread over frames, as a finger moves
  EXPECT_FALSE(driver->Drag("Nowhere", 10, 10));
}

TEST_F(DriverTest, KeysAndApplicationEventsReachComponents) {
  ASSERT_TRUE(driver->RunScript("key escape\nkey q\napp pause\napp resume\napp focus-lost\napp focus-gained\n"));
  // "app focus-lost" arrives as OnApplicationFocus(false), which the recorder notes as "blur".
  EXPECT_EQ(app().events, (std::vector<std::string>{"back", "q", "pause", "resume", "blur", "focus"}));

  LogCapture log;
  // A script cut short by its own quit still counts as a success, although the tap is never made.
  ASSERT_TRUE(driver->RunScript("app quit\ntap play\n"));
  EXPECT_TRUE(driver->quitRequested());
  EXPECT_EQ(app().events.back(), "quit");
  EXPECT_EQ(clicks["play"], 0);  // nothing runs after quit
  EXPECT_TRUE(log.Contains("the rest of the script is skipped"));
}

TEST_F(DriverTest, TheGameQuittingEndsTheScriptButLeavesTheQuitCallToTheApp) {
  const int before = Time::frameCount();
  ASSERT_TRUE(driver->RunScript("frames 2\nkey q\n"));
  // Quits from outside the script, as game code would, so the next script finds the request
  // already made.
  Engine::Quit();
  ASSERT_TRUE(driver->RunScript("frames 50\ntap play\n"));
  // The first script uses up only a few frames, so a total below 10 shows that "frames 50" was cut
  // short.
  EXPECT_LT(Time::frameCount() - before, 10);
  EXPECT_TRUE(driver->quitRequested());
  EXPECT_FALSE(driver->quitSent());  // the app still owes OnApplicationQuit, where the game saves
  EXPECT_EQ(clicks["play"], 0);
}

TEST_F(DriverTest, DumpNamesTheSceneAndThePopupsAndKeepsItsOwnKeys) {
  // This name collides with a key the driver writes itself. The driver's value has to win, so the
  // dump shows 0 and not "overridden", while "coins" is free and comes through.
  int id = StateDump::Register("scene", [] { return nlohmann::ordered_json("overridden"); });
  int coins = StateDump::Register("coins", [] { return nlohmann::ordered_json(42); });
  auto dump = driver->Dump();
  EXPECT_EQ(dump["scene"], 0);
  EXPECT_EQ(dump["sceneName"], "menu");
  EXPECT_EQ(dump["coins"], 42);
  EXPECT_EQ(dump["popups"], nlohmann::ordered_json::array());

  // Named popups of the scene count once shown; anything copied under a canvas after the load counts.
  GameObject::FindGlobal("Canvas")->Find("CoverPopup")->SetActive(true);
  GameObject* canvas = GameObject::FindGlobal("Canvas");
  Rect("Firework", canvas, {10, 10}, {}, Color::White());
  // CoverPopup counts because it is now shown, Firework because it was made under the canvas after
  // the load, although its name says nothing of a popup.
  EXPECT_EQ(driver->Dump()["popups"], (nlohmann::ordered_json{"CoverPopup", "Firework"}));

  SceneManager::LoadScene(1);
  // LoadScene only asks for the change; the frame lets it happen before the dump is read.
  driver->Frames(1);
  dump = driver->Dump();
  EXPECT_EQ(dump["scene"], 1);
  EXPECT_EQ(dump["sceneName"], "other");
  EXPECT_EQ(dump["popups"], nlohmann::ordered_json::array());
  // TearDown does not call StateDump, so the test removes its own entries. Otherwise they could
  // turn up in later dumps.
  StateDump::Unregister(id);
  StateDump::Unregister(coins);
}

TEST_F(DriverTest, ScriptExpectationsFailWithTheLine) {
  int coins = StateDump::Register("coins", [] { return nlohmann::ordered_json(200); });
  int list = StateDump::Register("list", [] { return nlohmann::ordered_json{{"names", {"a", "b"}}}; });
  // An expected string may be written bare or in quotes. A number in the dotted path indexes an
  // array, so list.names.1 is "b", and [] stands for an empty array.
  EXPECT_TRUE(driver->RunScript("expect coins 200\nexpect sceneName menu\nexpect sceneName \"menu\"\n"
                                "expect list.names.1 b\nexpect popups []\n"));
  struct Case {
    const char* script;
    const char* error;
  };
  // Errors begin with the script's name and the line, counted from 1. A quoted "200" is a string
  // and does not equal the number 200, and names.2 lies past the end of a two-element array.
  const Case failures[] = {
      {"frames 1\nexpect coins 150\n", "play.txt:2: expect coins 150: expected 150, the dump has 200"},
      {"expect list.names.2 a\n", "play.txt:1: expect list.names.2 a: the dump has no list.names.2"},
      {"expect coins \"200\"\n", "expected \"200\", the dump has 200"},
      {"frames 1\ntap Item\nframes 1\n", "play.txt:2: tap Item: 3 active objects match"},
      {"frames 1\nbogus\n", "play.txt:2: unknown command"},
      // An index past 64 bits threw out of the walk and ended the game.
      {"expect popups.99999999999999999999 1\n", "the dump has no popups.99999999999999999999"},
      // Invalid UTF-8 is shown replaced; dump() threw on it.
      {"expect sceneName \xff\n", "expected \"\xEF\xBF\xBD\", the dump has \"menu\""},
  };
  for (const Case& c : failures) {
    auto result = driver->RunScript(c.script, "play.txt");
    EXPECT_FALSE(result) << c.script;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
  StateDump::Unregister(coins);
  StateDump::Unregister(list);
}

TEST_F(DriverTest, FindTreeAndDumpPrintOneLineEach) {
  ASSERT_TRUE(driver->RunScript("find play\nfind CoverPopup\nfind Item\nfind Ghost\ndump\ntree List\n"));
  auto lines = Lines();
  // Four finds and the dump give five lines; the tree of List adds its own line and one for each
  // of three items.
  ASSERT_EQ(lines.size(), 9u);
  // The keys depend on the match: one active object has a path and "reaches", one inactive object
  // has a path only, and several matches or none have neither.
  EXPECT_EQ(lines[0], R"({"find":"play","exists":true,"active":true,"count":1,"path":"Canvas/play","reaches":true})");
  EXPECT_EQ(lines[1], R"({"find":"CoverPopup","exists":true,"active":false,"count":1,"path":"Canvas/CoverPopup"})");
  EXPECT_EQ(lines[2], R"({"find":"Item","exists":true,"active":true,"count":3})");
  EXPECT_EQ(lines[3], R"({"find":"Ghost","exists":false,"active":false,"count":0})");
  auto dump = nlohmann::json::parse(lines[4]);
  EXPECT_EQ(dump["sceneName"], "menu");
  EXPECT_EQ(lines[5], "List");
  EXPECT_EQ(lines[6], "  Item[0]");
  EXPECT_EQ(lines[8], "  Item[2]");

  out.str("");
  ASSERT_TRUE(driver->RunScript("find \xff\n"));
  // The byte 0xFF is not valid UTF-8. It comes out as U+FFFD, encoded EF BF BD, so the line stays
  // valid JSON.
  EXPECT_EQ(Lines(), std::vector<std::string>{"{\"find\":\"\xEF\xBF\xBD\",\"exists\":false,\"active\":false,\"count\":0}"});
}

// What a player can press now, each by a path the driver takes back: same-named items by index, the
// drag pad, and nothing a popup covers.
TEST_F(DriverTest, TappableListsWhatATapCanReachByPathsTapAccepts) {
  auto listed = [&] {
    out.str("");
    EXPECT_TRUE(driver->RunScript("tappable\n"));
    std::vector<std::string> paths;
    const nlohmann::json line = nlohmann::json::parse(Lines().at(0));
    for (const auto& t : line["tappable"]) paths.push_back(t["path"]);
    return paths;
  };
  // Only the items carry an index, since their plain path would be ambiguous. Each listed path can
  // go straight back into a tap, as the next step does.
  EXPECT_EQ(listed(), (std::vector<std::string>{"Canvas/play", "Canvas/List/Item[0]", "Canvas/List/Item[1]",
                                                "Canvas/List/Item[2]", "Canvas/Pad"}));
  ASSERT_TRUE(driver->RunScript("tap Canvas/List/Item[1]\n"));
  EXPECT_EQ(clicks["item1"], 1);

  GameObject::FindGlobal("Canvas")->Find("CoverPopup")->SetActive(true);
  driver->Frames(1);
  std::vector<std::string> covered = listed();
  EXPECT_EQ(std::count(covered.begin(), covered.end(), "Canvas/play"), 0);
}

TEST_F(DriverTest, ScreenshotIsTheDrawnFrame) {
  // Both scopes have to be open before the failing screenshot below, which logs these errors on
  // purpose.
  test_support::ExpectedErrors expected_faults{"Could not write"};  // the faults this test injects
  test_support::ExpectedErrors expected{"Could not save picture"};
  // The process id keeps test processes that run side by side from writing the same file.
  auto file = std::filesystem::temp_directory_path() / ("stellapix-driver-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(driver->RunScript("screenshot " + file.string() + "\n"));
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = DecodePng(bytes);
  // The parent of this path is a regular file, so nothing can be written there. It has to run
  // before the file is removed.
  EXPECT_FALSE(driver->Screenshot(file.string() + "/under-a-file.png"));
  // Removed before the assertions, so a failed one does not leave the picture behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width(), 540);
  ASSERT_EQ(picture->height(), 960);
  // play sits 400 units (200 px) above the centre; textures keep the bottom row first.
  Color32 green = picture->GetPixel(270, 480 + 200);
  // The button's colour is (0.2, 0.8, 0.2), about 51, 204 and 51 in bytes. The limits leave room
  // for rounding and blending but still tell it from the background and the red popup.
  EXPECT_GT(green.g, 150);
  EXPECT_LT(green.r, 100);
}

TEST_F(DriverTest, WaitCountsGameTime) {
  Time::SetTimeScale(0.5f);
  const double start = Time::time();
  const int frames = Time::frameCount();
  driver->Wait(1.0);
  EXPECT_NEAR(Time::time() - start, 1.0, 1.0 / 60);
  // At half speed one game second takes two real ones, which is 120 frames at 60 per second, give
  // or take one.
  EXPECT_NEAR(Time::frameCount() - frames, 120, 1);

  // Stopped time does not hang a script.
  Time::SetTimeScale(0);
  LogCapture log;
  // At scale 0 the game clock would never reach the target, so Wait has to give up by itself and
  // say so.
  driver->Wait(0.5);
  EXPECT_TRUE(log.Contains("game time hardly moves", LogLevel::Warning));
  // The scale is global, so it is put back for the tests that follow.
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace engine

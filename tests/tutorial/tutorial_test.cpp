// Tutorial pointers in the real level scene, with the bundled content and settings: each level kind
// shows its pointer on its first level, with the table's text, beside the control and on the screen;
// once per install, also after the game is started again; the delay, the dropped second request, the
// first second that ignores taps, the cool-down, a level left before its pointer appeared, and the
// game with the tutorial switched off.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/scenario_runner.h"
#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "hints/description_button.h"
#include "engine/input/input.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "play/letter.h"
#include "play/letter_field.h"
#include "play/level_manager.h"
#include "play/open_category.h"
#include "play/ui_manager.h"
#include "tutorial/education.h"
#include "support/expected_errors.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// A data folder that outlives one run of the game, so a second run finds the first one's settings.
class Install {
 public:
  Install() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("stellapix-tutorial-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Install() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// The bundled content without one template: links to everything else.
class ContentWithout {
 public:
  explicit ContentWithout(const std::string& templateName) {
    const fs::path assets = fs::path(STELLAPIX_SOURCE_DIR) / "assets";
    const fs::path prefabs = fs::path("resources") / "~PREFABS";
    root_.Link(assets, {"resources"});
    fs::create_directories(root_.at() / prefabs);
    for (const auto& e : fs::directory_iterator(assets / "resources"))
      if (e.path().filename() != "~PREFABS") fs::create_symlink(e.path(), root_.at() / "resources" / e.path().filename());
    for (const auto& e : fs::directory_iterator(assets / prefabs))
      if (e.path().filename() != templateName + ".json") fs::create_symlink(e.path(), root_.at() / prefabs / e.path().filename());
  }
  std::string path() const { return root_.path(); }

 private:
  struct Folder : Install {
    fs::path at() const { return path(); }
    void Link(const fs::path& from, std::initializer_list<const char*> except) {
      for (const auto& e : fs::directory_iterator(from)) {
        bool skip = false;
        for (const char* name : except) skip = skip || e.path().filename() == name;
        if (!skip) fs::create_symlink(e.path(), at() / e.path().filename());
      }
    }
  } root_;
};

// One run of the game on an install, optionally with the start settings changed.
class Game {
 public:
  explicit Game(const Install& install, const std::function<void(DataManager&)>& configure = {},
                const std::string& assets = "")
      : runner_(Options(install, assets)) {
    if (configure) configure(*DataManager::Instance);
  }

  bool Open(const std::string& category) {
    if (!OpenCategory(category)) return false;
    driver().Frames(1);  // the scene change, so the old board's state is not read as the new one's
    for (int i = 0; i < 300 && LevelManager::isPaused; ++i) driver().Frames(1);
    return UIManager::current != nullptr;
  }
  engine::Driver& driver() { return runner_.driver(); }
  Json Tutorial() const { return runner_.Dump()["tutorial"]; }
  Json Pointers() const { return Tutorial()["pointers"]; }

  // Presses and releases a key: the tutorial takes any held key as a tap, and a key touches no control.
  void PressKey() {
    engine::Input::PushKey(engine::KeyCode::Space, true);
    driver().Frames(1);
    engine::Input::PushKey(engine::KeyCode::Space, false);
    driver().Frames(1);
  }

  // Fills the answer row with tiles in tray order (a wrong answer unless the tray happens to spell it).
  void FillRowWrong() {
    UIManager* board = UIManager::current;
    ASSERT_NE(board, nullptr);
    const std::string answer = LevelManager::rightAnswerNoSpaces;
    std::string placed;
    for (Letter* tile : board->letterList) {
      if (placed.size() == board->letterFieldsList.size()) break;
      // Skip a tile that would finish the right answer by chance.
      const std::string letter = tile->textField->text;
      if (placed.size() + 1 == answer.size() && placed + letter == answer) continue;
      TapObject(tile->gameObject());
      placed += letter;
    }
    driver().Frames(2);
  }

  void Solve() {
    UIManager* board = UIManager::current;
    ASSERT_NE(board, nullptr);
    board->UseHint(2);
    driver().Frames(2);
  }

  void TapObject(engine::GameObject& object) {
    const engine::Vector2 c = engine::RectTransformUtility::ScreenCenter(object);
    engine::Input::PushPointerDown(0, c.x, c.y);
    driver().Frames(1);
    engine::Input::PushPointerUp(0, c.x, c.y);
    driver().Frames(1);
  }

 private:
  static ScenarioRunner::Options Options(const Install& install, const std::string& assets) {
    ScenarioRunner::Options o;
    o.data = install.path();
    o.assets = assets;
    return o;
  }
  ScenarioRunner runner_;
};

// Screen boxes are [x, y, width, height], top-left origin.
bool Overlap(const Json& a, const Json& b) {
  const float ax = a[0], ay = a[1], aw = a[2], ah = a[3];
  const float bx = b[0], by = b[1], bw = b[2], bh = b[3];
  return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

bool OnScreen(const Json& box, float width = 1080, float height = 1920) {
  const float x = box[0], y = box[1], w = box[2], h = box[3];
  return x >= 0 && y >= 0 && x + w <= width && y + h <= height;
}

// The arrow's tip looks at the target: the target's centre lies within 30 degrees of where it points.
bool PointsAt(const Json& pointer, const Json& target) {
  const float degrees = pointer["rotation"];
  const float rad = degrees * 3.14159265f / 180.0f;
  const float dx = -std::sin(rad), dy = -std::cos(rad);  // screen y grows downwards
  const float ax = pointer["arrow"][0].get<float>() + pointer["arrow"][2].get<float>() / 2;
  const float ay = pointer["arrow"][1].get<float>() + pointer["arrow"][3].get<float>() / 2;
  const float tx = target[0].get<float>() + target[2].get<float>() / 2 - ax;
  const float ty = target[1].get<float>() + target[3].get<float>() / 2 - ay;
  const float length = std::hypot(tx, ty);
  return length > 0 && (tx * dx + ty * dy) / length > std::cos(30 * 3.14159265f / 180.0f);
}

Json BoxOf(const std::string& path) {
  engine::GameObject* o = engine::GameObject::FindGlobal(path);
  EXPECT_NE(o, nullptr) << path;
  if (!o) return Json::array({0, 0, 0, 0});
  const engine::Rect r = engine::RectTransformUtility::ScreenBounds(*o);
  return {r.x, r.y, r.width, r.height};
}

struct KindCase {
  const char* category;
  const char* topic;
  const char* target;   // object the pointer is for
  double delay;         // seconds from the level being ready to the pointer
  const char* text;     // the English table's text
  bool aiming = false;  // planks levels point only at the aim button, in the aiming variant
};

const KindCase kKinds[] = {
    {"Food", "education_pixelate_button", "Canvas/pixelateButton", 1.7, "Tap here to make the picture sharper."},
    {"Vehicles", "education_erasure", "Canvas/border/taskImage", 1.0, "Rub the picture to scratch off the cover."},
    {"Sports", "education_aim_button", "Canvas/aimButton", 1.7, "Tap here to aim, then shoot a plank.", true},
    {"Flags", "education_bet", "Canvas/BetBox/betBut", 0.5, "Choose a bet and confirm it. Guess right to win double!"},
};

TEST(TutorialPointers, EachLevelKindShowsItsPointerOnItsFirstLevelOncePerInstall) {
  for (const KindCase& kind : kKinds) {
    SCOPED_TRACE(kind.category);
    Install install;
    {
      Game game(install, [&kind](DataManager& d) { d.isMovingAimType = kind.aiming; });
      ASSERT_TRUE(game.Open(kind.category));
      // Requests are made while the level is built, so the delay counts from about now.
      EXPECT_TRUE(game.Tutorial()["showing"].get<bool>());
      EXPECT_TRUE(game.Pointers().empty());
      game.driver().Wait(kind.delay + 0.3);
      Json pointers = game.Pointers();
      ASSERT_EQ(pointers.size(), 1u);
      const Json& p = pointers[0];
      EXPECT_EQ(p["topic"], kind.topic);
      EXPECT_EQ(p["text"], kind.text);
      EXPECT_EQ(game.Tutorial()["shown"], Json::array({kind.topic}));
      const Json target = BoxOf(kind.target);
      EXPECT_FALSE(Overlap(p["arrow"], target)) << p.dump() << " target " << target.dump();
      EXPECT_FALSE(Overlap(p["textBox"], target)) << p.dump() << " target " << target.dump();
      EXPECT_FALSE(Overlap(p["arrow"], p["textBox"])) << p.dump();
      EXPECT_TRUE(OnScreen(p["arrow"])) << p.dump();
      EXPECT_TRUE(OnScreen(p["textBox"])) << p.dump();
      EXPECT_TRUE(PointsAt(p, target)) << p.dump() << " target " << target.dump();
    }
    {
      Game again(install, [&kind](DataManager& d) { d.isMovingAimType = kind.aiming; });
      EXPECT_EQ(again.Tutorial()["shown"], Json::array({kind.topic}));
      ASSERT_TRUE(again.Open(kind.category));
      again.driver().Wait(kind.delay + 1.0);
      EXPECT_TRUE(again.Pointers().empty());
      EXPECT_FALSE(again.Tutorial()["showing"].get<bool>());
    }
  }
}

TEST(TutorialPointers, AWrongFullAnswerPointsAtTheHintsAfterTwoSecondsAndOnlyOnce) {
  Install install;
  {
    Game game(install);
    ASSERT_TRUE(game.Open("Animals"));
    EXPECT_TRUE(game.Pointers().empty());
    game.FillRowWrong();
    EXPECT_TRUE(game.Tutorial()["showing"].get<bool>());
    game.driver().Wait(1.7);
    EXPECT_TRUE(game.Pointers().empty());
    game.driver().Wait(0.4);
    Json pointers = game.Pointers();
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0]["topic"], "education_hints");
    EXPECT_EQ(pointers[0]["text"], "Stuck? Tap here for a hint.");
    const Json button = BoxOf("Canvas/hintsButton");
    EXPECT_FALSE(Overlap(pointers[0]["arrow"], button));
    EXPECT_FALSE(Overlap(pointers[0]["textBox"], button));
    EXPECT_TRUE(OnScreen(pointers[0]["textBox"])) << pointers[0].dump();
    EXPECT_TRUE(PointsAt(pointers[0], button)) << pointers[0].dump();

    // The row stays full and wrong: the check asks again every frame, and nothing new appears.
    game.driver().Wait(2.5);
    EXPECT_EQ(game.Pointers().size(), 1u);
    game.PressKey();
    game.driver().Wait(3.0);
    EXPECT_TRUE(game.Pointers().empty());
  }
  {
    Game again(install);
    ASSERT_TRUE(again.Open("Animals"));
    again.FillRowWrong();
    again.driver().Wait(3.0);
    EXPECT_TRUE(again.Pointers().empty());
    EXPECT_EQ(again.Tutorial()["shown"], Json::array({"education_hints"}));
  }
}

TEST(TutorialPointers, TapsInTheFirstSecondAreIgnoredAndACoolDownFollowsTheDismissal) {
  Install install;
  Game game(install);
  ASSERT_TRUE(game.Open("Food"));
  game.driver().Wait(1.8);
  ASSERT_EQ(game.Pointers().size(), 1u);
  EXPECT_FALSE(game.Pointers()[0]["dismissable"].get<bool>());
  game.PressKey();
  ASSERT_EQ(game.Pointers().size(), 1u);
  EXPECT_TRUE(game.Tutorial()["showing"].get<bool>());

  game.driver().Wait(1.0);
  EXPECT_TRUE(game.Pointers()[0]["dismissable"].get<bool>());
  // A tap whose press and release both fall between two frames: the pointer never sees it held.
  const engine::Vector2 spot{10, 10};
  engine::Input::PushPointerDown(0, spot.x, spot.y);
  engine::Input::PushPointerUp(0, spot.x, spot.y);
  game.driver().Frames(1);
  EXPECT_TRUE(game.Pointers().empty());
  EXPECT_EQ(engine::GameObject::FindGlobal("EducationTextField"), nullptr);
  Json state = game.Tutorial();
  EXPECT_FALSE(state["showing"].get<bool>());
  EXPECT_TRUE(state["timerSet"].get<bool>());

  // During the cool-down a request is dropped, not queued; after it, a request is taken.
  Education* educ = LevelManager::educ;
  ASSERT_NE(educ, nullptr);
  engine::Transform* target = &UIManager::current->hintsButton->transform();
  educ->Try(ElementType::education_hints, target);
  EXPECT_FALSE(game.Tutorial()["showing"].get<bool>());
  game.driver().Wait(1.1);
  EXPECT_FALSE(game.Tutorial()["timerSet"].get<bool>());
  EXPECT_TRUE(game.Pointers().empty());
  educ->Try(ElementType::education_hints, target);
  EXPECT_TRUE(game.Tutorial()["showing"].get<bool>());
}

TEST(TutorialPointers, ASecondRequestDuringTheDelayIsDroppedAndItsTopicStaysUnshown) {
  Install install;
  Game game(install);
  ASSERT_TRUE(game.Open("Food"));  // the pixelate pointer is waiting its 1.7 s
  LevelManager::TryToEducate(ElementType::education_hints, &UIManager::current->hintsButton->transform());
  game.driver().Wait(2.5);
  Json pointers = game.Pointers();
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_EQ(pointers[0]["topic"], "education_pixelate_button");
  EXPECT_EQ(engine::StoredSettings::GetInt("education_hints", -1), -1);
}

TEST(TutorialPointers, ALevelLeftBeforeItsPointerAppearedShowsItNextTime) {
  Install install;
  Game game(install);
  ASSERT_TRUE(game.Open("Food"));
  game.driver().Wait(0.5);
  ASSERT_TRUE(game.Tutorial()["showing"].get<bool>());
  ASSERT_TRUE(game.Open("Vehicles"));  // the level scene again, before the 1.7 s passed
  game.driver().Wait(1.5);
  Json pointers = game.Pointers();
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_EQ(pointers[0]["topic"], "education_erasure");
  EXPECT_EQ(game.Tutorial()["shown"], Json::array({"education_erasure"}));

  ASSERT_TRUE(game.Open("Food"));  // left with a pointer on screen: the next level is not blocked
  game.driver().Wait(2.0);
  pointers = game.Pointers();
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_EQ(pointers[0]["topic"], "education_pixelate_button");
}

TEST(TutorialPointers, TheDescriptionPointerIsDrawnAboveTheWinPopup) {
  Install install;
  Game game(install);
  ASSERT_TRUE(game.Open("Animals"));
  game.Solve();
  Json pointers;
  for (int i = 0; i < 600 && pointers.empty(); ++i) {
    game.driver().Frames(1);
    pointers = game.Pointers();
  }
  game.driver().Frames(1);  // the explanation fills its label when it starts
  pointers = game.Pointers();
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_EQ(pointers[0]["topic"], "education_description");
  EXPECT_EQ(pointers[0]["text"], "Tap here to learn more about this picture.");
  const Json& p = pointers[0];
  EXPECT_TRUE(OnScreen(p["textBox"])) << p.dump();
  ASSERT_NE(engine::GameObject::FindObjectOfType<DescriptionButton>(), nullptr);
  const Json target = BoxOf(engine::GameObject::FindObjectOfType<DescriptionButton>()->gameObject().Path());
  EXPECT_TRUE(PointsAt(p, target)) << p.dump() << " target " << target.dump();
  EXPECT_FALSE(Overlap(p["arrow"], target)) << p.dump();
  EXPECT_FALSE(Overlap(p["textBox"], target)) << p.dump();
  // The popup's continue button sits right above the description button: the pointer goes beside it
  // rather than over the button that the dismissing tap would press.
  const Json next = BoxOf("Canvas/WinPopup/Buttons/continueButton");
  EXPECT_FALSE(Overlap(p["arrow"], next)) << p.dump() << " continue " << next.dump();
  EXPECT_FALSE(Overlap(p["textBox"], next)) << p.dump() << " continue " << next.dump();
  for (const char* name : {"EducationArrow", "EducationTextField"}) {
    engine::GameObject* o = engine::GameObject::FindGlobal(name);
    ASSERT_NE(o, nullptr) << name;
    auto* canvas = o->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr) << name;
    EXPECT_TRUE(canvas->overrideSorting) << name;
    EXPECT_EQ(canvas->sortingOrder, 7) << name;
  }
}

TEST(TutorialPointers, SwitchedOffNoPointerAppearsAndNothingIsStored) {
  Install install;
  Game game(install, [](DataManager& d) { d.enableEducation = false; });
  ASSERT_TRUE(game.Open("Food"));
  game.driver().Wait(2.5);
  ASSERT_TRUE(game.Open("Animals"));
  game.FillRowWrong();
  game.driver().Wait(2.5);
  Json state = game.Tutorial();
  EXPECT_FALSE(state["enabled"].get<bool>());
  EXPECT_FALSE(state["showing"].get<bool>());
  EXPECT_TRUE(state["pointers"].empty());
  EXPECT_TRUE(state["shown"].empty());
  EXPECT_EQ(engine::GameObject::FindObjectOfType<Education>(true), nullptr);
}

TEST(TutorialPointers, AMissingTemplateIsReportedOnceAndTheLevelPlaysOn) {
  Install install;
  ContentWithout content("EducationArrow");
  test_support::ExpectedErrors expected{"Template not found: EducationArrow"};
  engine::LogCapture log;
  Game game(install, {}, content.path());
  ASSERT_TRUE(game.Open("Animals"));
  game.FillRowWrong();
  game.driver().Wait(5.0);  // the row stays wrong: the pointer is asked for every frame
  int reported = 0;
  for (const engine::LogLine& line : log.lines())
    reported += line.text.find("Template not found: EducationArrow") != std::string::npos;
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(game.Pointers().empty());
  EXPECT_TRUE(game.Tutorial()["shown"].empty());
  EXPECT_FALSE(game.Tutorial()["showing"].get<bool>());
  game.driver().Tap("Canvas/clear/clearButton");
  game.driver().Frames(2);
  EXPECT_TRUE(UIManager::current->letterFieldsList.front()->isEmpty);
}

TEST(TutorialPointers, WithoutClearButtonsTheFirstPlacedTilePointsAtTheAnswerRow) {
  Install install;
  Game game(install, [](DataManager& d) { d.removeCleaningButtons = true; });
  ASSERT_TRUE(game.Open("Animals"));
  game.driver().Wait(1.5);
  EXPECT_TRUE(game.Pointers().empty());
  game.TapObject(UIManager::current->letterList.front()->gameObject());
  game.driver().Wait(1.1);
  Json pointers = game.Pointers();
  ASSERT_EQ(pointers.size(), 1u);
  const Json& p = pointers[0];
  EXPECT_EQ(p["topic"], "education_clear");
  EXPECT_EQ(p["text"], "Tap here to clear all letters.");
  const Json row = BoxOf("Canvas/answer/lettersFields");
  EXPECT_TRUE(PointsAt(p, row)) << p.dump() << " row " << row.dump();
  EXPECT_FALSE(Overlap(p["arrow"], row)) << p.dump() << " row " << row.dump();
  EXPECT_FALSE(Overlap(p["textBox"], row)) << p.dump() << " row " << row.dump();
  EXPECT_TRUE(OnScreen(p["textBox"])) << p.dump();
}

}  // namespace

// A pointer explains a control the player can reach now: a popup opening over it, or its control going
// away, takes it off at once, even within the first second when taps are otherwise ignored.
struct GoneCase {
  const char* category;
  double delay;
  std::vector<const char*> taps;  // what the player taps right after the pointer appears
  bool openHints = false;         // the hint popup opens without a tap, which would dismiss the pointer anyway
};

TEST(TutorialPointers, APointerClosesWhenAPopupOpensOverItOrItsControlGoes) {
  const GoneCase cases[] = {
      {"Food", 1.7, {}, true},
      {"Flags", 0.5, {"Canvas/BetBox/bet1", "Canvas/BetBox/betBut"}},    // the bet box goes with the bet
  };
  for (const GoneCase& c : cases) {
    SCOPED_TRACE(c.category);
    Install install;
    Game game(install);
    ASSERT_TRUE(game.Open(c.category));
    game.driver().Wait(c.delay + 0.3);
    ASSERT_EQ(game.Pointers().size(), 1u);
    for (const char* path : c.taps) {
      engine::GameObject* o = engine::GameObject::FindGlobal(path);
      ASSERT_NE(o, nullptr) << path;
      game.TapObject(*o);
    }
    if (c.openHints) UIManager::current->hintsPopup->gameObject().SetActive(true);
    game.driver().Frames(2);
    EXPECT_TRUE(game.Pointers().empty()) << game.Pointers().dump();
    EXPECT_FALSE(game.Tutorial()["showing"].get<bool>());
  }
}

TEST(TutorialPointers, TheErasureArrowLeavesTheAnswerFieldsUncovered) {
  Install install;
  Game game(install);
  ASSERT_TRUE(game.Open("Vehicles"));
  game.driver().Wait(1.3);
  const Json pointers = game.Pointers();
  ASSERT_EQ(pointers.size(), 1u);
  ASSERT_FALSE(UIManager::current->letterFieldsList.empty());
  for (LetterField* field : UIManager::current->letterFieldsList) {
    const engine::Rect r = engine::RectTransformUtility::ScreenBounds(field->gameObject());
    const Json box = {r.x, r.y, r.width, r.height};
    EXPECT_FALSE(Overlap(pointers[0]["arrow"], box)) << pointers[0].dump() << " field " << box.dump();
  }
  EXPECT_TRUE(PointsAt(pointers[0], BoxOf("Canvas/border/taskImage"))) << pointers[0].dump();
}

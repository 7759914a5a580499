// Flags, the multiple-choice category, played from the main menu with the advertising banner shown at
// the bottom of the screen and at the top: every tap lands on the centre of the control the player
// means, and nothing covers it, the banner least of all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenario_runner.h"
#include "engine/automation/object_path.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_automation.h"
#include "engine/ui/ui_system.h"
#include "menus/directory_popup.h"
#include "../../support/content_copy.h"

using Json = nlohmann::ordered_json;

namespace {

class BannerPlay {
 public:
  explicit BannerPlay(ScenarioRunner& game) : game_(game) {}

  // Waits (in frames, at most `seconds` of game time) until `done` holds.
  bool Until(const std::function<bool(const Json&)>& done, double seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds * 60 / 5); ++i) {
      if (done(game_.Dump())) return true;
      game_.driver().Frames(5);
    }
    return done(game_.Dump());
  }

  // A tap at the centre of the one active object `path` names, after checking that nothing lies on
  // top of it there: the tap reaches the control itself.
  void Tap(const std::string& path) {
    std::string error;
    engine::GameObject* object = engine::ObjectPath::FindUnique(path, &error);
    ASSERT_NE(object, nullptr) << error;
    Tap(*object);
  }
  void Tap(engine::GameObject& object) {
    engine::UiSystem::Layout();
    const engine::Vector2 centre = engine::UiAutomation::ScreenRect(object).center();
    engine::GameObject* top = engine::UiAutomation::TopmostAt(centre);
    ASSERT_TRUE(engine::UiAutomation::IsTappable(object))
        << object.Path() << " is covered at its centre by " << (top ? top->Path() : std::string("nothing"));
    game_.driver().TapAt(centre.x, centre.y);
    game_.driver().Frames(2);
  }

  bool BannerShown() {
    engine::GameObject* strip = engine::UiAutomation::Find("Strip");
    return strip != nullptr;
  }

  // Bets the smallest amount, waits for the answers and taps the right one; then continues.
  void PlayChoiceLevel(int level) {
    SCOPED_TRACE("Flags level " + std::to_string(level));
    ASSERT_TRUE(Until([](const Json& d) { return d["sceneName"] == "level" && d["isPaused"] == false; }));
    ASSERT_EQ(game_.Dump()["infoTosave"]["currentLevel"], level);
    EXPECT_TRUE(BannerShown()) << "the level shows no banner";
    ASSERT_TRUE(Until([](const Json& d) { return !d["choice"]["betBox"].empty(); }));
    ASSERT_NO_FATAL_FAILURE(Tap("BetBox/bet1"));
    ASSERT_NO_FATAL_FAILURE(Tap("BetBox/betBut"));
    ASSERT_TRUE(Until([](const Json& d) {
      const Json& answers = d["choice"]["answers"];
      if (answers.empty() || d["isPaused"] != false) return false;
      for (const Json& a : answers)
        if (a["shown"] != true) return false;
      return true;
    })) << game_.Dump()["choice"].dump();
    const Json choice = game_.Dump()["choice"];
    std::string right;
    for (const Json& a : choice["answers"])
      if (a["label"] == choice["rightAnswer"]) right = a["path"];
    ASSERT_FALSE(right.empty()) << choice.dump();
    for (const Json& a : choice["answers"]) {
      // Every answer must be reachable, not only the right one.
      const std::string path = a["path"];
      engine::GameObject* button = engine::GameObject::FindGlobal(path);
      ASSERT_NE(button, nullptr) << path;
      EXPECT_TRUE(engine::UiAutomation::IsTappable(*button)) << path << " is covered";
    }
    const int coins = game_.Dump()["coins"];
    ASSERT_NO_FATAL_FAILURE(Tap(right));
    ASSERT_TRUE(Until([](const Json& d) { return d["levelCompleted"] == true; }));
    ASSERT_TRUE(Until([](const Json& d) { return d["winPopup"]["active"] == true; }));
    game_.driver().Wait(1.5);  // the popup flies in
    EXPECT_GT(game_.Dump()["coins"].get<int>(), coins);
    ASSERT_NO_FATAL_FAILURE(Tap("continueButton"));
  }

  void PlayFlagsFromTheMenu() {
    if (game_.driver().Find("Field/english")["active"] == true) {
      ASSERT_NO_FATAL_FAILURE(Tap("Field/english"));
      game_.driver().Frames(10);
    }
    // The consent dialog of a first start: the first confirm stores the choice, the second closes it.
    game_.driver().Wait(1);
    for (int i = 0; i < 2 && game_.driver().Find("GDPR_dialog")["active"] == true; ++i) {
      ASSERT_NO_FATAL_FAILURE(Tap("GDPR_dialog/confirm"));
      game_.driver().Wait(1);
    }
    ASSERT_NO_FATAL_FAILURE(Tap("play"));
    game_.driver().Frames(10);
    // Flags stands in the list, or in its group ("Puzzles") when the list shows groups.
    if (!Shown("Flags", false)) {
      engine::GameObject* group = Shown("Puzzles", true);
      ASSERT_NE(group, nullptr) << "neither Flags nor its group in the category list";
      ASSERT_NO_FATAL_FAILURE(Tap(*group));
      game_.driver().Frames(10);
    }
    engine::GameObject* flags = Shown("Flags", false);
    ASSERT_NE(flags, nullptr);
    // Further down the list: the player scrolls until it is in view.
    for (int i = 0; i < 12 && !engine::UiAutomation::IsTappable(*flags); ++i) {
      ASSERT_TRUE(game_.driver().Drag("Viewport", 0, -300));
      game_.driver().Wait(0.5);
    }
    ASSERT_NO_FATAL_FAILURE(Tap(*flags));
    for (int level = 1; level <= 3; ++level) ASSERT_NO_FATAL_FAILURE(PlayChoiceLevel(level));
    ASSERT_TRUE(Until([](const Json& d) { return d["sceneName"] == "level" && d["infoTosave"]["currentLevel"] == 4; }));
  }

  static engine::GameObject* Shown(const std::string& name, bool group) {
    auto* popup = engine::GameObject::FindObjectOfType<DirectoryPopup>();
    if (!popup) return nullptr;
    for (const auto& shown : popup->shown())
      if (shown.name == name && shown.group == group && shown.button && shown.button->activeInHierarchy())
        return shown.button.get();
    return nullptr;
  }

 private:
  ScenarioRunner& game_;
};

TEST(BannerPlay, FlagsLevelsOneToThreeWithTheBannerAtTheBottom) {
  ScenarioRunner game;
  BannerPlay play(game);
  ASSERT_NO_FATAL_FAILURE(play.PlayFlagsFromTheMenu());
}

TEST(BannerPlay, FlagsLevelsOneToThreeWithTheBannerOnTop) {
  test_support::ContentCopy content("top-banner");
  content.Replace("scenes/start_services.json", R"("bannerOnTop": false)", R"("bannerOnTop": true)");
  ScenarioRunner::Options options;
  options.assets = content.path();
  ScenarioRunner game(options);
  BannerPlay play(game);
  ASSERT_NO_FATAL_FAILURE(play.PlayFlagsFromTheMenu());
}

// A wrong answer loses the bet: the popup that follows says so, in both popups' headers, and a won
// level keeps "level complete". The simplified popup comes from the same content with its setting on.
TEST(BannerPlay, ALostLevelsPopupSaysTheAnswerWasWrong) {
  for (bool simplified : {false, true}) {
    SCOPED_TRACE(simplified ? "simplified popup" : "full popup");
    test_support::ContentCopy content("lost-level");
    if (simplified)
      content.Replace("scenes/start_services.json", R"("simplifiedWinPopup": false)", R"("simplifiedWinPopup": true)");
    ScenarioRunner::Options options;
    options.assets = content.path();
    options.category = "Flags";
    ScenarioRunner game(options);
    BannerPlay play(game);
    ASSERT_TRUE(play.Until([](const Json& d) { return !d["choice"]["betBox"].empty(); }));
    ASSERT_NO_FATAL_FAILURE(play.Tap("BetBox/bet1"));
    ASSERT_NO_FATAL_FAILURE(play.Tap("BetBox/betBut"));
    ASSERT_TRUE(play.Until([](const Json& d) {
      return d["isPaused"] == false && !d["choice"]["wrongAnswers"].empty();
    }));
    const Json choice = game.Dump()["choice"];
    std::string wrong;
    for (const Json& a : choice["answers"])
      if (a["label"] != choice["rightAnswer"]) wrong = a["path"];
    ASSERT_NO_FATAL_FAILURE(play.Tap(wrong));
    game.driver().Wait(4);
    const char* header = simplified ? "SimpleWinPopup/Panel/Header/Title" : "WinPopup/Header";
    std::string error;
    engine::GameObject* title = engine::ObjectPath::FindUnique(header, &error);
    ASSERT_NE(title, nullptr) << error << " " << game.Dump()["popups"].dump();
    EXPECT_EQ(title->GetComponent<engine::Text>()->text, "WRONG ANSWER!");
  }
}

double Luminance(const engine::Color& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double Contrast(const engine::Color& a, const engine::Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Before the bet the three multiple-choice hints cannot be bought: their buttons say so by looking
// faded, and their labels stay readable on the faded button (white on pale grey could not be read).
TEST(BannerPlay, UnavailableChoiceHintsLookOffAndStayReadable) {
  ScenarioRunner::Options options;
  options.category = "Flags";
  ScenarioRunner game(options);
  BannerPlay play(game);
  ASSERT_TRUE(play.Until([](const Json& d) { return !d["choice"]["betBox"].empty(); }));
  ASSERT_NO_FATAL_FAILURE(play.Tap("hintsButton"));
  game.driver().Wait(1.5);
  int checked = 0;
  for (const char* name : {"hint0", "hint1", "hint2"}) {  // hints 6, 7 and 8 on this level
    SCOPED_TRACE(name);
    engine::GameObject* hint = engine::UiAutomation::Find(name);
    if (!hint) continue;
    auto* button = hint->GetComponent<engine::Button>();
    auto* image = hint->GetComponent<engine::Image>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(button->interactable);
    EXPECT_LT(image->color.a, 0.9f) << "an unavailable hint looks like an available one";
    // What the label is drawn on: the faded button over the first opaque picture under it.
    engine::Color under = engine::Color::White();
    for (engine::GameObject* p = hint->parent(); p; p = p->parent())
      if (auto* back = p->GetComponent<engine::Image>(); back && back->enabled() && back->color.a > 0.99f) {
        under = back->color;
        break;
      }
    const float a = image->color.a;
    const engine::Color seen(image->color.r * a + under.r * (1 - a), image->color.g * a + under.g * (1 - a),
                             image->color.b * a + under.b * (1 - a), 1);
    for (engine::Text* label : hint->GetComponentsInChildren<engine::Text>()) {
      if (label->text.empty() || label->gameObject().parent() != hint) continue;
      EXPECT_GE(Contrast(label->color, seen), 3.0) << label->gameObject().Path() << " \"" << label->text << "\"";
      ++checked;
    }
  }
  EXPECT_GT(checked, 0) << "no multiple-choice hint label found";
}

}  // namespace

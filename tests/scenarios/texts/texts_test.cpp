// What the player reads, through the real game: every screen in Spanish shows no English (the service
// stand-ins' too), a table
// that lacks a named text falls back to the English with a validator warning, and the back key on the
// main menu asks whether to quit.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/scenario_runner.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/text/unicode.h"
#include "engine/ui/text.h"
#include "../../support/content_copy.h"
#include "validator.h"

namespace {

std::string Table(const std::string& assets, const std::string& lang) {
  return engine::ReadFile(assets + "/streaming/" + lang + ".json").value_or("");
}

// Every English text of the tables that Spanish says differently, as written and in upper case.
std::set<std::string> EnglishOnly() {
  const std::string assets = STELLAPIX_SOURCE_DIR "/assets";
  auto values = [&](const std::string& lang) {
    std::set<std::string> out;
    auto table = engine::ParseJson(Table(assets, lang));
    if (!table) return out;
    for (const auto& item : (*table)["gameItems"]) out.insert(item["value"].get<std::string>());
    for (const auto& [name, value] : (*table)["texts"].items()) out.insert(value.get<std::string>());
    return out;
  };
  const std::set<std::string> spanish = values("spanish");
  std::set<std::string> out;
  for (const std::string& text : values("english"))
    if (!spanish.contains(text)) {
      out.insert(text);
      out.insert(engine::ToUpper(text));
    }
  return out;
}

// The texts the player sees under `path`, English ones first in the message.
std::vector<std::string> EnglishUnder(const std::string& path) {
  static const std::set<std::string> english = EnglishOnly();
  std::vector<std::string> found;
  engine::GameObject* root = engine::GameObject::FindGlobal(path);
  EXPECT_NE(root, nullptr) << path;
  if (!root) return found;
  for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(false))
    if (english.contains(text->text)) found.push_back(text->gameObject().Path() + ": " + text->text);
  return found;
}

// By path from its root, also when hidden.
engine::GameObject* Lookup(const std::string& path) {
  const size_t slash = path.find('/');
  engine::GameObject* root = engine::GameObject::FindGlobal(path.substr(0, slash));
  return root && slash != std::string::npos ? root->Find(path.substr(slash + 1)) : root;
}

std::string TextOf(const std::string& path) {
  engine::GameObject* o = Lookup(path);
  auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
  return text ? text->text : "<none>";
}

void Choose(ScenarioRunner& game, const std::string& lang) {
  ASSERT_TRUE(game.driver().Tap("Field/" + lang));
  game.driver().Frames(10);
  ASSERT_EQ(game.Dump()["language"], lang);
}

void Show(ScenarioRunner& game, const std::string& path) {
  engine::GameObject* o = Lookup(path);
  ASSERT_NE(o, nullptr) << path;
  o->SetActive(true);
  game.driver().Frames(2);
}

TEST(Texts, SpanishScreensShowNoEnglish) {
  ScenarioRunner game;
  Choose(game, "spanish");
  game.driver().Frames(5);
  EXPECT_EQ(EnglishUnder("Canvas"), std::vector<std::string>{});
  EXPECT_EQ(TextOf("Canvas/music/Label"), "Música");
  EXPECT_EQ(TextOf("Canvas/buttons/exit/Text"), "NUESTRA WEB");

  ASSERT_TRUE(game.driver().Tap("Canvas/language"));
  game.driver().Frames(2);
  EXPECT_EQ(TextOf("Canvas/LanguagePopup/panel/title"), "IDIOMA");
  EXPECT_EQ(TextOf("Canvas/LanguagePopup/panel/Scroll/Viewport/Field/spanish/Text"), "Español");
  EXPECT_TRUE(game.driver().Find("Field/spanish/Current")["active"]);
  EXPECT_FALSE(game.driver().Find("Field/english/Current")["active"]);
  game.driver().Key(engine::KeyCode::Escape);

  for (const char* panel : {"PromoCanvas/moreGamesPanel", "PromoCanvas/promotionPanel"}) {
    SCOPED_TRACE(panel);
    Show(game, panel);
    EXPECT_EQ(EnglishUnder(panel), std::vector<std::string>{});
    Lookup(panel)->SetActive(false);
  }
  EXPECT_EQ(TextOf("PromoCanvas/promotionPanel/frame/closePromotion/Text"), "MÁS TARDE");

  ASSERT_TRUE(game.Run("tap play\nframes 5\ntap Content/DirectoryButton[0]\nwait 2\nexpect scene 1\n"));
  Show(game, "Canvas/MenuPopup");
  EXPECT_EQ(EnglishUnder("Canvas/MenuPopup"), std::vector<std::string>{});
  EXPECT_EQ(TextOf("Canvas/MenuPopup/panel/music/Text"), "Música");
}

// The stand-ins for the phone's services draw their own words over the game: the banner, a rewarded
// video, the store's sheet and the notification left behind all speak the player's language.
TEST(Texts, TheServiceStandInsSpeakThePlayersLanguage) {
  ScenarioRunner game;
  Choose(game, "spanish");
  ASSERT_TRUE(game.Run("app focus-lost\nframes 2\n"));
  const auto scheduled = game.Dump()["notifications"]["scheduled"];
  ASSERT_FALSE(scheduled.empty());
  EXPECT_EQ(scheduled.back()["title"], "Tu próxima imagen te espera");
  ASSERT_TRUE(game.Run("app focus-gained\nframes 2\n"));

  ASSERT_TRUE(game.Run("tap play\nframes 5\ntap Content/DirectoryButton[0]\nwait 2\nexpect scene 1\n"));
  engine::Driver& driver = game.driver();
  ASSERT_TRUE(driver.Find("AdBanner")["active"]);
  EXPECT_EQ(EnglishUnder("AdBanner"), std::vector<std::string>{});
  EXPECT_EQ(TextOf("AdBanner/Strip/Label"), "Caza Estelar: juega gratis");
  EXPECT_EQ(TextOf("AdBanner/Strip/Badge/Text"), "Publi");

  ASSERT_TRUE(game.Run("tap hintsButton\nwait 0.6\ntap watchAd\nwait 0.6\ntap adButton\nframes 60\n"));
  ASSERT_TRUE(driver.Find("AdOverlay")["active"]);
  EXPECT_EQ(EnglishUnder("AdOverlay"), std::vector<std::string>{});
  EXPECT_EQ(TextOf("AdOverlay/Panel/Title"), "Anuncio");
  EXPECT_EQ(TextOf("AdOverlay/Panel/skip/Text"), "Saltar (sin recompensa)");
  EXPECT_EQ(TextOf("AdOverlay/Panel/Countdown").rfind("Recompensa en ", 0), 0u) << TextOf("AdOverlay/Panel/Countdown");
  for (const char* label : {"AdOverlay/Panel/Title", "AdOverlay/Panel/Kind", "AdOverlay/Panel/Art/Text", "AdOverlay/Panel/skip/Text"}) {
    EXPECT_TRUE(driver.Find(label)["fits"]) << label;
  }
  ASSERT_TRUE(game.Run("tap AdOverlay/Panel/skip\nwait 1\n"));

  if (!game.Dump()["hintPopup"]["active"].get<bool>()) {
    ASSERT_TRUE(game.Run("tap hintsButton\nwait 0.6\n"));
  }
  ASSERT_TRUE(game.Run("tap IAPbutton\nwait 0.6\ntap IAPbuttons/pack1\nwait 0.6\n"));
  ASSERT_TRUE(driver.Find("StoreSheet")["active"]);
  EXPECT_EQ(EnglishUnder("StoreSheet"), std::vector<std::string>{});
  EXPECT_EQ(TextOf("StoreSheet/Sheet/Buy/Text"), "Comprar");
  EXPECT_EQ(TextOf("StoreSheet/Sheet/Store"), "Tienda");
  EXPECT_NE(TextOf("StoreSheet/Sheet/Title").find(" monedas"), std::string::npos) << TextOf("StoreSheet/Sheet/Title");
}

TEST(Texts, ATableWithoutANamedTextShowsTheEnglishAndTheValidatorSaysSo) {
  test_support::ContentCopy content("no-quit-question");
  content.Replace("streaming/spanish.json", "\"quit_question\": \"¿Salir del juego?\",", "");
  const content::Report report = content::Validate(content.path());
  EXPECT_TRUE(report.Has("texts", "the named text quit_question is missing")) << report.ToText();

  ScenarioRunner::Options options;
  options.assets = content.path();
  ScenarioRunner game(options);
  Choose(game, "spanish");
  game.driver().Key(engine::KeyCode::Escape);
  EXPECT_EQ(TextOf("Canvas/QuitPopup/Panel/Title"), "Quit the game?");
  EXPECT_EQ(TextOf("Canvas/QuitPopup/Panel/quit/Text"), "Salir");
}

// A pack of more languages than the chooser's panel holds: the list scrolls, every row takes its tap
// once scrolled to, and the chooser marks the language in use.
TEST(Texts, TheLanguageChooserScrollsToEveryLanguage) {
  test_support::ContentCopy content("many-languages");
  std::string names = "\"english\", \"spanish\"";
  const std::string english = Table(content.path(), "english");
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "tongue" + std::to_string(n);
    names += ", \"" + name + "\"";
    std::string table = english;
    const std::string own = "\"language_name\": \"English\"";
    table.replace(table.find(own), own.size(), "\"language_name\": \"Tongue " + std::to_string(n) + "\"");
    engine::WriteFileAtomic(content.path() + "/streaming/" + name + ".json", table);
    std::filesystem::copy_file(content.path() + "/resources/english.png", content.path() + "/resources/" + name + ".png");
  }
  content.Replace("scenes/start_services.json", "\"english\",\n       \"spanish\"", names);
  ScenarioRunner::Options options;
  options.assets = content.path();
  ScenarioRunner game(options);
  engine::Driver& driver = game.driver();
  driver.Frames(5);
  ASSERT_TRUE(driver.Find("Field/english")["reaches"]);
  ASSERT_FALSE(driver.Find("Field/tongue9")["reaches"]) << "the last row fits without scrolling; the fixture needs more";

  for (int drags = 0; drags < 10 && !driver.Find("Field/tongue9")["reaches"]; ++drags)
    ASSERT_TRUE(driver.Drag("LanguagePopup/panel/Scroll", 0, -300));
  ASSERT_TRUE(driver.Find("Field/tongue9")["reaches"]);
  EXPECT_FALSE(driver.Find("Field/english")["reaches"]) << "a row scrolled out of the list still takes taps";
  Choose(game, "tongue9");

  // Reopened from the menu, in the chosen language: its row carries the mark, scrolled to or not.
  ASSERT_TRUE(driver.Tap("Canvas/language"));
  driver.Frames(2);
  EXPECT_EQ(TextOf("Canvas/LanguagePopup/panel/Scroll/Viewport/Field/tongue9/Text"), "Tongue 9");
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(driver.Find("Field/tongue" + std::to_string(n) + "/Current")["active"], n == 9) << n;
  EXPECT_FALSE(driver.Find("Field/english/Current")["active"]);
  for (int drags = 0; drags < 10 && !driver.Find("Field/tongue5")["reaches"]; ++drags)
    ASSERT_TRUE(driver.Drag("LanguagePopup/panel/Scroll", 0, -150));
  Choose(game, "tongue5");
}

TEST(Texts, TheBackKeyOnTheMainMenuAsksWhetherToQuit) {
  ScenarioRunner game;
  engine::Driver& driver = game.driver();
  // The first start's language chooser takes the back key for itself.
  ASSERT_TRUE(driver.Find("Field/english")["active"]);
  driver.Key(engine::KeyCode::Escape);
  EXPECT_FALSE(driver.Find("Field/english")["active"]);
  EXPECT_FALSE(driver.Find("QuitPopup")["exists"]);
  driver.Key(engine::KeyCode::Escape);
  ASSERT_TRUE(driver.Find("QuitPopup")["active"]);
  EXPECT_EQ(game.Dump()["popups"], nlohmann::ordered_json::array({"QuitPopup"}));
  driver.Key(engine::KeyCode::Escape);  // the back key again closes it
  EXPECT_FALSE(driver.Find("QuitPopup")["exists"]);

  driver.Key(engine::KeyCode::Escape);
  ASSERT_TRUE(driver.Tap("QuitPopup/Panel/stay"));
  driver.Frames(2);
  EXPECT_FALSE(driver.Find("QuitPopup")["exists"]);
  EXPECT_FALSE(engine::Engine::quitRequested());

  // With the category list open the back key closes the list, not the game.
  ASSERT_TRUE(game.Run("tap play\nframes 3\nkey escape\nframes 2\n"));
  EXPECT_FALSE(driver.Find("QuitPopup")["exists"]);
  EXPECT_TRUE(driver.Find("Canvas/buttons/play")["active"]);

  driver.Key(engine::KeyCode::Escape);
  ASSERT_TRUE(driver.Tap("QuitPopup/Panel/quit"));
  // The same request as the window's close: both backends then tell every component, which save.
  EXPECT_TRUE(engine::Engine::quitRequested());
}

}  // namespace

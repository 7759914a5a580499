/*
 * Boots a small content world and checks what the data layer does with its settings, language
 * chooser, cloud saves and state dump. Each test follows one path: stored settings and extra scene
 * objects are put in place, Boot builds the scene and hands back the DataManager, then taps, keys
 * or direct calls drive it while frames run. Results are read both from live objects and from the
 * save file, so a change that reaches only one of them is noticed. The stored language and the
 * extra objects have to be set before Boot, because the tests judge the scene that Boot builds
 * from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_world.h"
#include "data/data_dump.h"
#include "data/gp_saves_button.h"
#include "data/language_popup.h"
#include "data/save_popup.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/automation/state_dump.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/io/file_util.h"
#include "engine/io/resource_store.h"
#include "engine/text/unicode.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/expected_errors.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Json = nlohmann::ordered_json;

// Streams every captured line into a failed count check, so the failure shows the messages
// themselves and not just a number. An empty log gives an empty string.
std::string Joined(const LogCapture& log) {
  std::string out;
  for (const auto& line : log.lines()) out += line.text + "\n";
  return out;
}

// The JSON library turns a braced list into an object when each element is a pair that starts with
// a string, and into an array otherwise. That is why the component lists in this file are spelled
// Json::array: the intent stays explicit even with a single element.
Json Rect(std::vector<float> size, std::vector<float> pos = {0, 0}) {
  return {{"type", "RectTransform"}, {"fields", {{"sizeDelta", size}, {"anchoredPosition", pos}}}};
}

// The chooser as a menu holds it: a dimmed overlay, a panel, and a column that receives the buttons.
Json LanguagePopupObject() {
  // Built from the inside out: each value is copied into its parent, so a later change to field or
  // panel would not reach the finished popup.
  Json field = {{"name", "Field"},
                {"components", Json::array({Rect({780, 700}, {0, -60}),
                                            {{"type", "VerticalLayoutGroup"},
                                             {"fields", {{"spacing", 30}, {"childControlWidth", true},
                                                         {"childForceExpandWidth", true}, {"childControlHeight", false},
                                                         {"childForceExpandHeight", false},
                                                         {"childAlignment", "UpperCenter"}}}}})}};
  Json panel = {{"name", "panel"},
                {"components", Json::array({Rect({860, 900}), {{"type", "Image"}, {"fields", {{"color", "#14203A"}}}}})},
                {"children", Json::array({field})}};
  // The root starts inactive, so finding it open after boot proves that code opened it. The field
  // path is written from the scene root, which means the popup works only under an object named
  // Canvas and breaks if panel or Field is renamed.
  return {{"name", "LanguagePopup"},
          {"active", false},
          {"components",
           Json::array({{{"type", "RectTransform"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
                        {{"type", "Image"}, {"fields", {{"color", "#000000B4"}}}},
                        {{"type", "LanguagePopup"}, {"fields", {{"field", "Canvas/LanguagePopup/panel/Field"}}}}})},
          {"children", Json::array({panel})}};
}

TEST(StartContentTest, TheServicesFileBootsWithItsSettingsAndSoundsAndNoComplaints) {
  ContentWorld world;
  engine::StoredSettings::SetString("language", "english");
  // Capturing starts before Boot so that its lines are included, and both counts are checked
  // before the test asks for a sound that does not exist.
  LogCapture log;
  DataManager* data = world.Boot();
  ASSERT_TRUE(data);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0) << Joined(log);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Joined(log);

  EXPECT_EQ(data->Languages, (std::vector<std::string>{"english", "spanish"}));
  EXPECT_EQ(data->fullLettersCount, 14);
  EXPECT_EQ(data->solveTaskCost, 60);
  EXPECT_EQ(data->coins, 200);
  EXPECT_EQ(data->colors.size(), 6u);
  EXPECT_EQ(data->adsSettings->ProductIDConsumable2, "com.quellmor.stellapix.pack2");
  EXPECT_EQ(data->adsSettings->price1, "0.99");
  EXPECT_TRUE(data->adsSettings->sharing);
  EXPECT_TRUE(data->isLocalizedTextReady);
  EXPECT_EQ(data->levelsData.size(), 11u);

  MusicManager* sound = MusicManager::instance;
  ASSERT_TRUE(sound);
  for (const char* name : {"blup", "wrong", "delete", "start", "coins", "trill", "error", "pixelate", "startAim",
                           "shot", "miss", "finish", "loose", "firework", "menus"})
    EXPECT_TRUE(sound->soundsBag.count(name)) << name;
  EXPECT_TRUE(world.mixer().WasPlayed("theme"));
  data->EarnCoins(5, true);
  EXPECT_TRUE(world.mixer().WasPlayed("coins"));

  // One known and one unknown name go in together: the unknown one gets no entry in the bag and
  // does not stop the other from being added.
  sound->AddNewSounds({"chime", "nothing-here"});
  EXPECT_TRUE(sound->soundsBag.count("chime"));
  EXPECT_FALSE(sound->soundsBag.count("nothing-here"));
  sound->PlaySound("chime");
  EXPECT_TRUE(world.mixer().WasPlayed("chime"));
}

TEST(StartContentTest, SettingsOutsideTheirRangeAreClampedWithAWarningNamingThem) {
  // The given value is kept as Json so that whole numbers and fractions reach the scene as
  // written, while expected is a double so that one comparison serves every setting.
  struct RangeCase {
    const char* key;
    Json given;
    double expected;
  };
  // Each row gives a value just past or far past one end and the end it must land on:
  // fullLettersCount 40 comes down to 30, coinsMultiplayer 1 goes up to 2.
  const std::vector<RangeCase> cases = {
      {"fullLettersCount", 40, 30}, {"coinsMultiplayer", 1, 2}, {"pixelateFirst", 200, 100},
      {"pixelateSecond", 4, 5},     {"pixelateThird", 101, 100}, {"finalImage", 0, 5},
      {"animationSpeed", 0.5, 1},   {"penSpeed", 0.9, 0.5},     {"gridSize", 11, 10},
      {"aimSpeed", 1, 2},
  };
  ContentWorld world;
  // The DataManager under test is the handwritten one pushed below, so the services file is left
  // out.
  world.with_services = false;
  // The bad entry sits between two good ones, to show that only it is dropped and the order of the
  // rest is kept. startCoins is text where a number belongs.
  Json fields = {{"Languages", {"english", "../../etc", "spanish"}}, {"startCoins", "lots"}};
  for (const auto& c : cases) fields[c.key] = c.given;
  world.extra_objects.push_back({{"name", "DataManager"}, {"components", Json::array({{{"type", "DataManager"}, {"fields", fields}}})}});
  engine::StoredSettings::SetString("language", "english");
  LogCapture log;
  DataManager* data = world.Boot();
  ASSERT_TRUE(data);
  // Reads the settings back under the keys used in the cases. The lookup throws for a key that is
  // absent here, so a new case needs a line in both tables.
  const std::map<std::string, double> values = {
      {"fullLettersCount", data->fullLettersCount}, {"coinsMultiplayer", data->coinsMultiplayer},
      {"pixelateFirst", data->pixelateFirst},       {"pixelateSecond", data->pixelateSecond},
      {"pixelateThird", data->pixelateThird},       {"finalImage", data->finalImage},
      {"animationSpeed", data->animationSpeed},     {"penSpeed", data->penSpeed},
      {"gridSize", data->gridSize},                 {"aimSpeed", data->aimSpeed}};
  for (const auto& c : cases) {
    EXPECT_NEAR(values.at(c.key), c.expected, 1e-6) << c.key;
    EXPECT_TRUE(log.Contains(std::string("DataManager.") + c.key, LogLevel::Warning)) << c.key;
  }
  // The loop looks only for the setting's name; this checks the whole wording once, with the
  // value, the range and the replacement.
  EXPECT_TRUE(log.Contains("DataManager.animationSpeed 0.5 is outside 1..10; using 1", LogLevel::Warning));
  EXPECT_EQ(data->Languages, (std::vector<std::string>{"english", "spanish"}));
  EXPECT_TRUE(log.Contains("../../etc", LogLevel::Warning));
  EXPECT_EQ(data->startCoins, 0);  // a wrong type keeps the default
  EXPECT_TRUE(log.Contains("startCoins", LogLevel::Warning));
  // Settings the file leaves out keep their defaults without a word.
  EXPECT_EQ(data->addSecondLineAfterXLetters, 12);
  EXPECT_EQ(data->unlockedAtStart, 2);
  EXPECT_FALSE(log.Contains("unlockedAtStart"));
}

TEST(StartContentTest, TheChooserOffersEachLanguageWithItsFlagAndSwitchesOnATap) {
  ContentWorld world;
  world.extra_objects.push_back(ContentWorld::Canvas(Json::array({LanguagePopupObject()})));
  DataManager* data = world.Boot();
  ASSERT_TRUE(data);
  engine::GameObject* popup = engine::GameObject::FindGlobal("Canvas/LanguagePopup");
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->activeSelf());  // two languages and none stored yet
  world.loop.RunFrames(1);

  // Each language by the name its own table gives it; the one in use carries the mark.
  for (auto [name, shown] : {std::pair{"english", "English"}, std::pair{"spanish", "Español"}}) {
    // Buttons are named by language key and not by the text shown, so the path ends in spanish
    // while the label reads Español.
    engine::GameObject* button = engine::UiAutomation::Find(std::string("Canvas/LanguagePopup/panel/Field/") + name);
    ASSERT_TRUE(button) << name;
    EXPECT_EQ(button->Find("Text")->GetComponent<engine::Text>()->text, shown);
    // No language is stored, yet english carries the mark as the one in use. Wrapping the name in
    // std::string compares the characters, not two pointers.
    EXPECT_EQ(button->Find("Current")->activeSelf(), std::string(name) == "english");
    auto* flag = button->Find("Flag")->GetComponent<engine::Image>();
    ASSERT_TRUE(flag->sprite) << name;
    EXPECT_EQ(flag->sprite->name, name);
  }
  auto record = MakeLevelInfo("Animals", 3);
  // A fresh record has 0 here already, so without the 2 the reset checked after the switch would
  // prove nothing.
  record->lettersOppened = 2;
  data->SaveGameState(record);

  // The tap destroys this popup. The Ref turns false when that happens, while the raw pointer
  // would dangle, so popup is not used past this point.
  engine::Ref<engine::GameObject> old_popup(popup);
  ASSERT_TRUE(world.Tap("Canvas/LanguagePopup/panel/Field/spanish"));
  EXPECT_TRUE(world.mixer().WasPlayed("delete"));
  EXPECT_EQ(engine::StoredSettings::GetString("language"), "spanish");
  // A second SaveManager on the same path shows that the reset reached the file and not just the
  // running game.
  EXPECT_EQ(SaveManager(data->path).GetDirectoryState("Animals")->lettersOppened, 0);
  EXPECT_EQ(data->GetLocalizedValue(ElementType::play_button), "Jugar");
  // The DataManager outlives the rebuilt scene, which is what keeps the data pointer usable after
  // the tap.
  EXPECT_EQ(DataManager::Instance, data);
  // The scene was built again; with a language stored the new chooser stays closed.
  EXPECT_FALSE(old_popup);
  // The argument includes inactive objects; the new chooser is closed and would not be found
  // without it.
  auto* rebuilt_popup = engine::GameObject::FindObjectOfType<LanguagePopup>(true);
  ASSERT_TRUE(rebuilt_popup);
  engine::GameObject* rebuilt = &rebuilt_popup->gameObject();
  EXPECT_FALSE(rebuilt->activeSelf());

  rebuilt->SetActive(true);
  world.loop.RunFrames(1);
  // The key stays down for one whole frame so that the chooser can see it. The release follows so
  // that it is not left held.
  engine::Input::PushKey(engine::KeyCode::Escape, true);
  world.loop.RunFrames(1);
  engine::Input::PushKey(engine::KeyCode::Escape, false);
  EXPECT_FALSE(rebuilt->activeSelf());
}

TEST(StartContentTest, ACloudCopyThatIsAheadIsOfferedAndTakenOnYes) {
  ContentWorld world;
  engine::StoredSettings::SetString("language", "english");
  world.extra_objects.push_back(ContentWorld::Canvas(Json::array()));
  DataManager* data = world.Boot();
  data->SaveGameState(MakeLevelInfo("Animals", 4));
  // The raw file text is kept, so even a rewrite with other formatting would count as a change.
  const std::string before = *engine::ReadFile(data->path);

  // The cloud copy has more coins and a Food record, but its Animals level is 2 against the local
  // 4. Accepting it takes the record whole: Animals drops to 2 instead of keeping the higher
  // level.
  data->CheckIsPopupNeeded(R"({"coinsCount":900,"ads":false,"levelsInfo":[{"directoryName":"Food","currentLevel":5},)"
                           R"({"directoryName":"Animals","currentLevel":2}]})");
  world.loop.RunFrames(1);
  auto* popup = engine::GameObject::FindObjectOfType<SavePopup>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->gameObject().parent(), engine::GameObject::FindWithTag("main_canvas"));
  EXPECT_EQ(popup->coins->text, "900");
  EXPECT_EQ(popup->info->text, "Food 5\nAnimals 2\n");
  EXPECT_EQ(*engine::ReadFile(data->path), before);  // nothing written while the player decides

  ASSERT_TRUE(world.Tap("Canvas/SavePopup/Panel/yes"));
  SaveManager stored(data->path);
  EXPECT_EQ(stored.GetCoins(), 900);
  EXPECT_FALSE(stored.GetAds());
  EXPECT_EQ(stored.GetDirectoryState("Animals")->currentLevel, 2);
  EXPECT_EQ(stored.GetDirectoryState("Food")->currentLevel, 5);
  EXPECT_EQ(data->coins, 900);
  EXPECT_FALSE(engine::GameObject::FindObjectOfType<SavePopup>());  // the start scene was loaded again
}

TEST(StartContentTest, NoOnTheCloudOfferKeepsTheLocalRecord) {
  ContentWorld world;
  engine::StoredSettings::SetString("language", "english");
  world.extra_objects.push_back(ContentWorld::Canvas(Json::array()));
  DataManager* data = world.Boot();
  data->SaveGameState(MakeLevelInfo("Animals", 1));
  const std::string before = *engine::ReadFile(data->path);
  // Here the cloud has fewer coins, 5 against 200, but a higher Animals level, 7 against 1. The
  // offer still appears, since the tap on no needs it.
  data->CheckIsPopupNeeded(R"({"coinsCount":5,"ads":true,"levelsInfo":[{"directoryName":"Animals","currentLevel":7}]})");
  world.loop.RunFrames(1);
  ASSERT_TRUE(world.Tap("Canvas/SavePopup/Panel/no"));
  EXPECT_FALSE(engine::GameObject::FindObjectOfType<SavePopup>());
  EXPECT_EQ(*engine::ReadFile(data->path), before);
  EXPECT_EQ(data->saveInstance->GetDirectoryState("Animals")->currentLevel, 1);
  EXPECT_EQ(data->coins, 200);

  // Declared before the call, so that it covers the error the unreadable copy is expected to log.
  test_support::ExpectedErrors expected{"is not a save record"};
  LogCapture log;
  data->CheckIsPopupNeeded("{not json");  // a broken cloud copy offers nothing
  world.loop.RunFrames(1);
  EXPECT_FALSE(engine::GameObject::FindObjectOfType<SavePopup>());
}

TEST(StartContentTest, TheCloudButtonPulsesUntilSignedIn) {
  ContentWorld world;
  engine::StoredSettings::SetString("language", "english");
  world.extra_objects.push_back(ContentWorld::Canvas(Json::array()));
  world.Boot();
  // The flag is static and outlives this world, so it is set before the button exists and put back
  // at the end for the tests that follow.
  GpSavesButton::authenticated = false;
  engine::GameObject* button = engine::Templates::Instantiate("GP_button", engine::GameObject::FindGlobal("Canvas"));
  ASSERT_TRUE(button);
  world.loop.RunFrames(2);
  EXPECT_TRUE(button->GetComponent<engine::Animation>()->isPlaying());
  EXPECT_LT(button->GetComponent<engine::Image>()->color.a, 1.0f);

  GpSavesButton::authenticated = true;
  // Switching the button off and on makes it look at the changed flag. Stopping has to undo the
  // pulse as well, so alpha is expected back at exactly 1.
  button->SetActive(false);
  button->SetActive(true);
  world.loop.RunFrames(1);
  EXPECT_FALSE(button->GetComponent<engine::Animation>()->isPlaying());
  EXPECT_FLOAT_EQ(button->GetComponent<engine::Image>()->color.a, 1.0f);
  GpSavesButton::authenticated = false;
}

TEST(StartContentTest, TheDumpShowsCoinsLanguageUnlockedCategoriesAndTheRecord) {
  ContentWorld world;
  engine::StoredSettings::SetString("language", "spanish");
  EXPECT_TRUE(DataDumpSections().empty());  // before boot
  DataManager* data = world.Boot();
  data->SaveGameState(MakeLevelInfo("Sports", 3));
  // Makes Food the current directory although the record saved above is for Sports, so the dump
  // cannot mix up the two. Food is also absent from the unlocked list below.
  data->GetData("Food");
  RegisterDataDump();  // done by the registration already; a second call adds nothing
  Json dump = engine::StateDump::Build();
  EXPECT_EQ(dump["coins"], 200);
  EXPECT_EQ(dump["currentDir"], "Food");
  EXPECT_EQ(dump["language"], "spanish");
  EXPECT_EQ(dump["isLocalizedTextReady"], true);
  EXPECT_EQ(dump["unlockedDirs"], Json({"Animals", "FruitVeg", "Sports"}));
  // Compared as text, which checks the key order too, since ordered_json keeps it. Only the
  // directory and level were given; the other fields show what a new record holds.
  EXPECT_EQ(dump["saveData"].dump(),
            R"({"coinsCount":200,"ads":true,"levelsInfo":[{"directoryName":"Sports","currentLevel":3,"lettersOppened":0,)"
            R"("isLettersRemoved":false,"openedPictures":0,"openedPlanks":[],"maskPath":"","disclosedAnswers":[],)"
            R"("chanseUsed":false,"levelBet":0}]})");
}

}  // namespace

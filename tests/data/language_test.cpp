/*
 * Checks how DataManager picks, loads and remembers a language, and how LanguagePopup and
 * LocalizedText follow it. The outcome is steered by the configured language list, the stored
 * "language" setting and the tables in the content folder, mostly arranged before Boot. A shipped
 * table is copied to the languages folder beside the save file, and its contents supply the texts,
 * the level catalogue and the random letters. Tests of failing loads declare the error they expect
 * and then look at what the service kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/data_manager.h"
#include "data/language_popup.h"
#include "data/localized_text.h"
#include "data_test_world.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/text/unicode.h"
#include "engine/ui/text.h"
#include "support/expected_errors.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() {
    world.configure = [](DataManager& d) { d.Languages = {"english", "spanish"}; };
  }
  DataTestWorld world;
};

TEST_F(LanguageTest, FirstStartWithTwoLanguagesShowsThePopupAndLoadsEnglish) {
  DataManager* data = world.Boot();
  ASSERT_TRUE(world.Popup());
  EXPECT_TRUE(world.Popup()->gameObject().activeSelf());
  // English is loaded without being stored, so the choice stays open until the player makes one.
  EXPECT_FALSE(engine::StoredSettings::HasKey("language"));
  EXPECT_EQ(data->GetLocalizedValue(ElementType::play_button), "Play");
  EXPECT_EQ(data->levelsData.size(), 5u);
  EXPECT_EQ(data->randomLetters, (std::vector<char32_t>{U'a', U'b', U'c'}));
  EXPECT_EQ(data->subCategories.size(), 1u);
}

TEST_F(LanguageTest, ChoosingSpanishResetsOnlyRevealedLettersAndReloadsTheScene) {
  DataManager* data = world.Boot();
  auto info = MakeLevelInfo("Animals", 2);
  info->lettersOppened = 2;
  info->isLettersRemoved = true;
  info->disclosedAnswers = {"Tiger"};
  info->levelBet = 50;
  data->SaveGameState(info);
  // The Ref turns false once its object is destroyed, so it can be tested after the reload, when a
  // plain pointer would dangle.
  engine::Ref<engine::GameObject> old_popup(&world.Popup()->gameObject());

  world.Popup()->ChangeLanguage("spanish");
  EXPECT_EQ(engine::StoredSettings::GetString("language"), "spanish");
  EXPECT_EQ(data->GetLocalizedValue(ElementType::play_button), "Jugar");
  EXPECT_EQ(data->levelsData[0].localizedName, "Animales");
  EXPECT_EQ(data->randomLetters, (std::vector<char32_t>{U'a', U'ñ', U'o'}));
  // The service keeps this very record, not a copy, so the reset shows through info as well; the
  // checks after it read the file.
  EXPECT_EQ(info->lettersOppened, 0);
  auto stored = SaveManager(data->path).GetDirectoryState("Animals");
  EXPECT_EQ(stored->lettersOppened, 0);
  EXPECT_TRUE(stored->isLettersRemoved);
  EXPECT_EQ(stored->disclosedAnswers, (std::vector<std::string>{"Tiger"}));
  EXPECT_EQ(stored->levelBet, 50);

  // The texts change at once inside ChangeLanguage, but the scene is built again only when the
  // next frame runs.
  world.loop.RunFrames(1);
  EXPECT_FALSE(old_popup);  // the start scene was built again
  EXPECT_EQ(DataManager::Instance, data);
}

TEST_F(LanguageTest, ChoosingTheStoredLanguageOnlyHidesThePopup) {
  engine::StoredSettings::SetString("language", "english");
  DataManager* data = world.Boot();
  LanguagePopup* popup = world.Popup();
  EXPECT_FALSE(popup->gameObject().activeSelf());
  // A stored language keeps the popup closed at boot, so it is opened by hand here.
  popup->gameObject().SetActive(true);
  data->SaveGameState(MakeLevelInfo("Animals", 1));
  auto before = *engine::ReadFile(data->path);
  // This change is in memory only. A save would alter the file and a hint reset would bring the
  // value back to 0, so the two checks at the end rule out both.
  data->saveInstance->GetDirectoryState("Animals")->lettersOppened = 1;

  popup->ChangeLanguage("english");
  EXPECT_FALSE(popup->gameObject().activeSelf());
  world.loop.RunFrames(1);
  EXPECT_EQ(world.Popup(), popup);  // no reload
  EXPECT_EQ(*engine::ReadFile(data->path), before);
  EXPECT_EQ(data->saveInstance->GetDirectoryState("Animals")->lettersOppened, 1);
}

// The stored english is not in the list, so the only language on offer replaces it and the popup
// has nothing to ask.
TEST_F(LanguageTest, ASingleLanguageIsStoredAtEveryBoot) {
  world.configure = [](DataManager& d) { d.Languages = {"spanish"}; };
  engine::StoredSettings::SetString("language", "english");
  DataManager* data = world.Boot();
  EXPECT_EQ(engine::StoredSettings::GetString("language"), "spanish");
  EXPECT_EQ(data->GetLocalizedValue(ElementType::play_button), "Jugar");
  EXPECT_FALSE(world.Popup()->gameObject().activeSelf());
}

TEST_F(LanguageTest, AWorkingCopyThatDiffersIsReplacedByTheShippedTable) {
  // A copy from before working copies had their own folder moves there once, then is refreshed.
  ASSERT_TRUE(engine::WriteFileAtomic(world.DataFile("english.json"), R"({"gameItems":[{"key":0,"value":"Old"}]})"));
  DataManager* data = world.Boot();
  EXPECT_EQ(data->GetLocalizedValue(ElementType::play_button), "Play");
  EXPECT_FALSE(engine::FileExists(world.DataFile("english.json")));
  // Comparing the whole files shows that the old copy was replaced rather than merged with the
  // shipped one.
  EXPECT_EQ(*engine::ReadFile(world.DataFile("languages/english.json")), *engine::ReadFile(world.ShippedTable("english.json")));
}

// A language named like one of the game's own files used to write its table over that file: "saves"
// wiped the player's progress.
TEST_F(LanguageTest, ALanguageNamedLikeAGameFileLeavesThatFileAlone) {
  world.configure = [](DataManager& d) { d.Languages = {"english", "saves", "settings"}; };
  // Real tables under these names make the two loads succeed; otherwise they would stop at a
  // missing file and never reach the step that writes a copy.
  for (const char* name : {"saves.json", "settings.json"})
    std::filesystem::copy_file(world.ShippedTable("english.json"), world.ShippedTable(name));
  DataManager* data = world.Boot();
  data->EarnCoins(321, false);
  data->ResetHintsOnLanguageChange();  // writes the save file
  engine::StoredSettings::SetInt("marker", 1);
  ASSERT_TRUE(engine::StoredSettings::Save());
  // Both files are read after they have been given contents of their own, so a table written over
  // either would show as a difference.
  const std::string saves = *engine::ReadFile(world.DataFile("saves.json"));
  const std::string settings = *engine::ReadFile(world.DataFile("settings.json"));
  for (const char* language : {"saves", "settings"}) {
    data->LoadLocalizedText(language);
    EXPECT_TRUE(data->isLocalizedTextReady) << language;
  }
  // Saving once more brings out any setting the loads may have changed, and the file still has to
  // match.
  engine::StoredSettings::Save();
  EXPECT_EQ(*engine::ReadFile(world.DataFile("saves.json")), saves);
  EXPECT_EQ(*engine::ReadFile(world.DataFile("settings.json")), settings);
  EXPECT_TRUE(engine::FileExists(world.DataFile("languages/saves.json")));
}

TEST_F(LanguageTest, MissingKeysShowNoValueAndLabelsCanBeUpperCase) {
  world.with_language_popup = false;
  DataManager* data = world.Boot();
  EXPECT_EQ(data->GetLocalizedValue(ElementType::insta_btn), "no value");

  auto* object = engine::GameObject::Create("Label");
  object->AddComponent<engine::Text>();
  auto* localized = object->AddComponent<LocalizedText>();
  // The key and the flag are set after AddComponent and still count, because the label text is
  // checked only after a frame has run.
  localized->key = ElementType::locked_text;
  localized->isToUpperNeeded = true;
  auto* missing = engine::GameObject::Create("Missing");
  missing->AddComponent<engine::Text>();
  auto* missing_text = missing->AddComponent<LocalizedText>();
  missing_text->key = ElementType::insta_btn;
  missing_text->isToUpperNeeded = true;
  world.loop.RunFrames(1);
  EXPECT_EQ(object->GetComponent<engine::Text>()->text, "LOCKED");
  EXPECT_EQ(missing->GetComponent<engine::Text>()->text, "NO VALUE");
}

TEST_F(LanguageTest, UpperCaseFollowsTheCurrentCulture) {
  DataManager* data = world.Boot();
  // Writing straight into the loaded texts gives the test a phrase with several small i letters,
  // whatever the table holds.
  data->localizedText[ElementType::bet] = "bir kilit";
  const std::string before = engine::CurrentCulture();
  // Turkish turns i into the dotted capital İ, so "bir kilit" becomes "BİR KİLİT"; the usual rules
  // would give "BIR KILIT".
  engine::SetCurrentCulture("tr");
  auto* object = engine::GameObject::Create("Label");
  object->AddComponent<engine::Text>();
  auto* localized = object->AddComponent<LocalizedText>();
  localized->key = ElementType::bet;
  localized->isToUpperNeeded = true;
  world.loop.RunFrames(1);
  // The culture is shared by the whole process, so it is put back before the check and later tests
  // see the former one.
  engine::SetCurrentCulture(before);
  EXPECT_EQ(object->GetComponent<engine::Text>()->text, "BİR KİLİT");
}

TEST_F(LanguageTest, AnUnreadableTableLeavesThePreviousCatalogueAndNoTexts) {
  DataManager* data = world.Boot();
  // The table is damaged only after boot, so the English texts and catalogue are already loaded
  // when the Spanish load fails.
  ASSERT_TRUE(engine::WriteFileAtomic(world.ShippedTable("spanish.json"), "{\"tasksData\": [ oops"));
  test_support::ExpectedErrors expected{"cannot be parsed"};
  LogCapture log;
  data->LoadLocalizedText("spanish");
  EXPECT_TRUE(log.Contains("spanish.json cannot be parsed", LogLevel::Error));
  EXPECT_FALSE(data->isLocalizedTextReady);
  EXPECT_EQ(data->GetLocalizedValue(ElementType::play_button), "no value");
  EXPECT_EQ(data->levelsData.size(), 5u);  // english catalogue stays
  // The language that could not be read is not remembered; the setting names the first in the
  // list.
  EXPECT_EQ(engine::StoredSettings::GetString("language"), "english");
}

TEST_F(LanguageTest, NoTableAnywhereFallsBackToTheFirstLanguage) {
  world.configure = [](DataManager& d) { d.Languages = {"spanish", "english"}; };
  engine::StoredSettings::SetString("language", "english");
  // The table goes before the first boot, so there is no working copy in the new data folder to
  // fall back on either.
  std::filesystem::remove(world.ShippedTable("english.json"));
  test_support::ExpectedErrors expected{"was not found"};
  LogCapture log;
  DataManager* data = world.Boot();
  EXPECT_FALSE(data->isLocalizedTextReady);
  EXPECT_TRUE(data->levelsData.empty());
  // The fallback changes only the setting: this boot ends without texts or levels, and spanish,
  // first in the list, is left for the next load.
  EXPECT_EQ(engine::StoredSettings::GetString("language"), "spanish");
  EXPECT_TRUE(log.Contains("english.json was not found", LogLevel::Error));
}

TEST_F(LanguageTest, ANameOutsideTheLanguageListNeverFormsAPath) {
  // The stored name is compared with the configured list before it is used. A name outside it is
  // reported, and the setting goes back to english, the first entry.
  engine::StoredSettings::SetString("language", "../../etc/passwd");
  test_support::ExpectedErrors expected{"is not one of the shipped languages"};
  LogCapture log;
  DataManager* data = world.Boot();
  EXPECT_TRUE(log.Contains("is not one of the shipped languages", LogLevel::Error));
  EXPECT_FALSE(data->isLocalizedTextReady);
  EXPECT_EQ(engine::StoredSettings::GetString("language"), "english");
  data->Reload();  // the next boot reads the first shipped language
  EXPECT_TRUE(data->isLocalizedTextReady);
}

}  // namespace

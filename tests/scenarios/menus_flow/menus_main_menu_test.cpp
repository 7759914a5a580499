// The main menu through the real start scene: panels, toggles, language button, links, the return
// after a finished category and the debug reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_automation.h"
#include "engine/ui/ui_internal.h"
#include "menus/main_menu_manager.h"
#include "menus_world.h"

namespace {

// Boots the real start scene and checks which panels show, what each button does and what ends up
// in the stored settings. The tests tap by scene path and then read the scene, the recorded
// sounds, the opened links or the saved values. Whatever the menu reads while starting, such as
// the languages or a stored switch, has to be set before Boot. The last test sends pointer presses
// and releases separately, to see buttons while they are held.
TEST(MenusMainMenu, StartsOnTheMainButtonsAndPausesTheLevelGate) {
  MenusWorld world;
  // Opens the gate first, so that finding it closed after Boot proves that the menu closed it.
  LevelManager::isPaused = false;
  world.Boot();
  EXPECT_TRUE(LevelManager::isPaused);
  EXPECT_TRUE(world.Active("Canvas/buttons/play"));
  EXPECT_TRUE(world.Active("Canvas/socialpanel"));
  EXPECT_FALSE(world.Active("Canvas/directories"));
  EXPECT_FALSE(world.Active("Canvas/aboutTransform"));
  EXPECT_FALSE(world.Active("Canvas/language"));  // one language only
  EXPECT_FALSE(world.Active("Canvas/gdpr"));
}

TEST(MenusMainMenu, TheLanguageButtonAppearsWithTwoLanguagesAndOpensTheChooser) {
  MenusWorld world;
  world.configure = [](DataManager& d) { d.Languages = {"english", "spanish"}; };
  engine::StoredSettings::SetString("language", "english");  // not a first start: the chooser waits
  world.Boot();
  ASSERT_TRUE(world.Active("Canvas/language"));
  // The chooser must start closed, or the tap below would prove nothing.
  ASSERT_FALSE(world.Active("Canvas/LanguagePopup"));
  world.mixer().Clear();
  world.Tap("Canvas/language");
  EXPECT_TRUE(world.Active("Canvas/LanguagePopup"));
  EXPECT_TRUE(world.mixer().WasPlayed("blup"));
}

TEST(MenusMainMenu, MusicToggleDimsItsButtonAndWritesMusic) {
  MenusWorld world;
  // Stored before Boot, so the dimmed button shows that the menu draws its toggles from the saved
  // value.
  engine::StoredSettings::SetInt("Music", 0);
  world.Boot();
  EXPECT_NEAR(world.Alpha("Canvas/music"), 0.5f, 1e-5);
  EXPECT_NEAR(world.Alpha("Canvas/sounds"), 1.0f, 1e-5);
  world.Tap("Canvas/music");
  EXPECT_NEAR(world.Alpha("Canvas/music"), 1.0f, 1e-5);
  EXPECT_EQ(engine::StoredSettings::GetInt("Music", -1), 1);
  // The running music manager has to follow the tap too, not only the saved value.
  EXPECT_TRUE(MusicManager::instance->isMusic);
  world.Tap("Canvas/music");
  EXPECT_NEAR(world.Alpha("Canvas/music"), 0.5f, 1e-5);
  EXPECT_EQ(engine::StoredSettings::GetInt("Music", -1), 0);
  // Sounds was not stored by this test and started at full strength, so the first tap switches it
  // off and writes 0.
  world.Tap("Canvas/sounds");
  EXPECT_NEAR(world.Alpha("Canvas/sounds"), 0.5f, 1e-5);
  EXPECT_EQ(engine::StoredSettings::GetInt("Sounds", -1), 0);
}

TEST(MenusMainMenu, AboutOpensAndClosesWithItsButtonOrTheBackKey) {
  MenusWorld world;
  world.Boot();
  world.Tap("Canvas/buttons/about");
  EXPECT_TRUE(world.Active("Canvas/aboutTransform"));
  world.Tap("Canvas/aboutTransform/panel/aboutClose");
  EXPECT_FALSE(world.Active("Canvas/aboutTransform"));
  world.Tap("Canvas/buttons/about");
  // The back key closes only the about panel; the main buttons behind it stay.
  world.Key(engine::KeyCode::Escape);
  EXPECT_FALSE(world.Active("Canvas/aboutTransform"));
  EXPECT_TRUE(world.Active("Canvas/buttons/play"));
}

TEST(MenusMainMenu, ExitOpensTheMakersGamesPage) {
  MenusWorld world;
  world.Boot();
  world.Tap("Canvas/buttons/exit");
  // An ASSERT, because the next line reads the first entry, which an empty list does not have.
  ASSERT_EQ(world.browser->opened.size(), 1u);
  EXPECT_EQ(world.browser->opened[0], "https://quellmor.example/games");
}

TEST(MenusMainMenu, BackFromTheCategoryListShowsTheMainButtons) {
  MenusWorld world;
  world.Boot();
  world.OpenCategories();
  EXPECT_TRUE(world.Active("Canvas/directories"));
  EXPECT_FALSE(world.Active("Canvas/buttons"));
  EXPECT_FALSE(world.Active("Canvas/socialpanel"));
  world.Tap("Canvas/directories/back");
  EXPECT_FALSE(world.Active("Canvas/directories"));
  EXPECT_TRUE(world.Active("Canvas/buttons"));
  // Shown again, the list is the one built the first time.
  world.OpenCategories();
  // Building the list a second time on top of the first would give 22 entries.
  EXPECT_EQ(world.Browser()["categories"].size(), 11u);
}

TEST(MenusMainMenu, AfterAFinishedCategoryTheMenuOpensOnTheCategoryList) {
  MenusWorld world;
  world.Boot();
  // Sets by hand the flag that marks a completed category, so no level has to be played before the
  // scene is loaded again.
  DataManager::Instance->isCategoryCompleted = true;
  engine::SceneManager::LoadScene(0);
  world.loop.RunFrames(4);
  // The flag counts for one return only. Left set, it would send every later visit to the menu to
  // the category list.
  EXPECT_FALSE(DataManager::Instance->isCategoryCompleted);
  EXPECT_TRUE(world.Active("Canvas/directories"));
  EXPECT_FALSE(world.Active("Canvas/buttons"));
  EXPECT_TRUE(world.Browser()["built"].get<bool>());
}

TEST(MenusMainMenu, ClearSavedDataDeletesOnlyTheSaveFile) {
  MenusWorld world;
  world.Boot();
  // Writes the save file first, so that there is something to delete.
  DataManager::Instance->saveInstance->Save(DataManager::Instance->path);
  ASSERT_TRUE(std::filesystem::exists(world.DataFile("saves.json")));
  engine::StoredSettings::SetInt("Music", 0);
  MainMenuManager::ClearSavedData();
  EXPECT_FALSE(std::filesystem::exists(world.DataFile("saves.json")));
  // The fallback is 1, so a lost Music key would read as 1 and fail; only the stored 0 passes.
  EXPECT_EQ(engine::StoredSettings::GetInt("Music", 1), 0);
  MainMenuManager::ClearSavedData();  // nothing left to delete is fine
}

TEST(MenusMainMenu, TheDebugButtonResetsEverythingAndReopensTheMenu) {
  MenusWorld world;
  world.configure = [](DataManager& d) { d.debugButton = true; };
  world.Boot();
  DataManager& data = *DataManager::Instance;
  MenusWorld::SetProgress(data, "Animals", 7);
  // Saved to disk as well, so the reset has to deal with the file and not just the progress in
  // memory.
  data.saveInstance->Save(data.path);
  engine::StoredSettings::SetInt("Sounds", 0);
  ASSERT_TRUE(world.Active("DebugButton"));
  world.Tap("DebugButton");
  world.loop.RunFrames(3);
  EXPECT_FALSE(engine::StoredSettings::HasKey("Sounds"));
  // Asks Instance again instead of using the earlier reference, since the menu has been reopened
  // in between. Level 1 is the state of a category not yet played.
  EXPECT_EQ(DataManager::Instance->GetData("Animals").savedData->currentLevel, 1);
  EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0);
}

}  // namespace

namespace {

// Held, the main menu's Play sinks through its "isPressed" animation and every other button draws
// smaller; released, both are back as they were, and the release still plays.
TEST(MenusMainMenu, HeldButtonsRespondAndComeBackWhenReleased) {
  MenusWorld world;
  world.Boot();
  engine::GameObject* play = engine::UiAutomation::Find("Canvas/buttons/play");
  engine::GameObject* about = engine::UiAutomation::Find("Canvas/buttons/about");
  ASSERT_NE(play, nullptr);
  ASSERT_NE(about, nullptr);
  // Combines the press effect with the object's screen matrix and takes the horizontal scale,
  // which stands for the width of an unrotated button.
  auto drawn_width = [](const engine::GameObject& o) {
    return (engine::Button::PressTransform(o) * engine::priv::LocalToScreenMatrix(o)).a;
  };
  const float about_width = drawn_width(*about);

  const engine::Vector2 at = *engine::UiAutomation::ScreenCenter("Canvas/buttons/about");
  // Pushes only the press, since a full tap would be over before the held state could be measured.
  engine::Input::PushPointerDown(0, at.x, at.y);
  world.loop.RunFrames(2);
  // The margin of one percent keeps rounding from passing as a press effect.
  EXPECT_LT(drawn_width(*about), about_width * 0.99f);
  engine::Input::PushPointerUp(0, at.x, at.y);
  world.loop.RunFrames(2);
  EXPECT_FLOAT_EQ(drawn_width(*about), about_width);
  EXPECT_TRUE(world.Active("Canvas/aboutTransform"));
  // The release opened the about panel, so it is closed before Play gets its turn.
  world.Key(engine::KeyCode::Escape);

  const engine::Vector2 centre = *engine::UiAutomation::ScreenCenter("Canvas/buttons/play");
  engine::Input::PushPointerDown(0, centre.x, centre.y);
  // Play moves by an animation that takes time, so it gets ten frames where the other button
  // needed two. Its own localScale changes, and so it is read directly.
  world.loop.RunFrames(10);
  EXPECT_LT(play->transform().localScale.x, 0.95f);
  engine::Input::PushPointerUp(0, centre.x, centre.y);
  world.loop.RunFrames(10);
  EXPECT_TRUE(world.Active("Canvas/directories"));
  // The tap hid the menu before the button could rise again; back on the menu it stands at rest.
  world.Key(engine::KeyCode::Escape);
  world.loop.RunFrames(10);
  ASSERT_TRUE(world.Active("Canvas/buttons/play"));
  EXPECT_FLOAT_EQ(play->transform().localScale.x, 1.0f);
}

}  // namespace

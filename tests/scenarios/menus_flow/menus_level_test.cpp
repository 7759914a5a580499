// The menu pieces of the level scene: the pause menu, the screen layout figures, and the way back to
// the category list after a category's last level.
#include <gtest/gtest.h>

#include "engine/ui/canvas_scaler.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/core/screen.h"
#include "engine/ui/text.h"
#include "menus/resolution_solver.h"
#include "menus_world.h"

namespace {

// Plays through the menus into a real level and checks the pause menu, the layout figures and the
// return to the category list. The shared helper boots the world, stores the progress, taps the
// category and waits until the level is running, so configure hooks and stored settings must be in
// place before it is called. Its ASSERTs end only the helper, which is why callers wrap it in
// ASSERT_NO_FATAL_FAILURE. The layout tests then compare the dumped figures with the grid and
// canvas that use them.
void OpenLevel(MenusWorld& world, const std::string& dir, int level) {
  world.Boot();
  MenusWorld::SetProgress(*DataManager::Instance, dir, level);
  world.OpenCategories();
  world.Tap(*world.ButtonOf(dir));
  // Waits until the pause gate is lifted and the level's UI exists. The limit of 300 frames turns
  // a level that never starts into a failed check below instead of an endless loop.
  for (int i = 0; i < 300 && (LevelManager::isPaused || !UIManager::current); ++i) world.loop.RunFrames(1);
  ASSERT_EQ(engine::SceneManager::activeSceneIndex(), 1);
  ASSERT_FALSE(LevelManager::isPaused);
}

// Leaves the pause menu by the back key, by continue and by home. The first two must lift the
// pause again.
TEST(MenusLevel, ThePauseMenuPausesAndTheBackKeyResumes) {
  MenusWorld world;
  ASSERT_NO_FATAL_FAILURE(OpenLevel(world, "Animals", 2));
  world.mixer().Clear();
  world.Tap("Canvas/TopBar/menuButton");
  EXPECT_TRUE(world.Active("Canvas/MenuPopup"));
  EXPECT_TRUE(LevelManager::isPaused);
  EXPECT_TRUE(world.mixer().WasPlayed("menus"));

  world.Key(engine::KeyCode::Escape);
  EXPECT_FALSE(world.Active("Canvas/MenuPopup"));
  EXPECT_FALSE(LevelManager::isPaused);

  world.Tap("Canvas/TopBar/menuButton");
  world.Tap("Canvas/MenuPopup/panel/continue");
  EXPECT_FALSE(world.Active("Canvas/MenuPopup"));
  EXPECT_FALSE(LevelManager::isPaused);

  world.Tap("Canvas/TopBar/menuButton");
  world.Tap("Canvas/MenuPopup/panel/exit");
  // Exit only opens a page. The popup stays usable, as the tap on home that follows goes through
  // the same panel.
  ASSERT_EQ(world.browser->opened.size(), 1u);
  EXPECT_EQ(world.browser->opened[0], "https://quellmor.example/games");

  world.Tap("Canvas/MenuPopup/panel/home");
  world.loop.RunFrames(3);
  EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0);
  // The level was paused when left, and the main menu must keep the gate closed.
  EXPECT_TRUE(LevelManager::isPaused);
  EXPECT_TRUE(world.Active("Canvas/buttons/play"));
}

TEST(MenusLevel, ThePauseMenuTogglesShowTheStoredSwitches) {
  MenusWorld world;
  // Stored before the level opens, so the toggles have to pick up the saved value and not a
  // default.
  engine::StoredSettings::SetInt("Sounds", 0);
  ASSERT_NO_FATAL_FAILURE(OpenLevel(world, "Animals", 1));
  world.Tap("Canvas/TopBar/menuButton");
  // Off reads plainly: the button and its caption faded, and the caption struck through.
  auto caption = [](const std::string& button) {
    engine::GameObject* o = engine::GameObject::FindGlobal(button + "/Text");
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? text->color.a : -1.0f;
  };
  EXPECT_NEAR(world.Alpha("Canvas/MenuPopup/panel/sounds"), 0.5f, 1e-5);
  EXPECT_LT(caption("Canvas/MenuPopup/panel/sounds"), 0.5f);
  EXPECT_TRUE(world.Active("Canvas/MenuPopup/panel/sounds/Off"));
  EXPECT_NEAR(world.Alpha("Canvas/MenuPopup/panel/music"), 1.0f, 1e-5);
  EXPECT_NEAR(caption("Canvas/MenuPopup/panel/music"), 1.0f, 1e-5);
  EXPECT_FALSE(world.Active("Canvas/MenuPopup/panel/music/Off"));
  // Turning the switch on must undo all three signs at once: the faded button, the faded caption
  // and the strike.
  world.Tap("Canvas/MenuPopup/panel/sounds");
  EXPECT_NEAR(world.Alpha("Canvas/MenuPopup/panel/sounds"), 1.0f, 1e-5);
  EXPECT_NEAR(caption("Canvas/MenuPopup/panel/sounds"), 1.0f, 1e-5);
  EXPECT_FALSE(world.Active("Canvas/MenuPopup/panel/sounds/Off"));
  // The fallback of -1 tells a key that was never written from a stored 0 or 1.
  EXPECT_EQ(engine::StoredSettings::GetInt("Sounds", -1), 1);
}

TEST(MenusLevel, TheMenuWarnsWhenItsCharacterIsMissing) {
  MenusWorld world;
  world.configure = [](DataManager& d) { d.disableCharacters = true; };
  ASSERT_NO_FATAL_FAILURE(OpenLevel(world, "Animals", 1));
  // Starts capturing once the level is open, so the warning found must come from opening the menu.
  engine::LogCapture log;
  world.Tap("Canvas/TopBar/menuButton");
  EXPECT_TRUE(log.Contains("Character not founded", engine::LogLevel::Warning));
  // A missing character costs only a warning: the popup still opens and the level still pauses.
  EXPECT_TRUE(world.Active("Canvas/MenuPopup"));
  EXPECT_TRUE(LevelManager::isPaused);
}

// One screen to try: the window size and thirdRow go in, and the remaining fields are the figures
// expected to come out.
struct LayoutCase {
  int width, height;
  bool thirdRow;
  // On tall phones canvasWidth equals the window's height, such as 2340 for 1080x2340; squarer and
  // landscape windows get 1920.
  int canvasWidth, sizeX;
  bool longScreen;
  float cellHeight;
  int rows;
};

class MenusLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MenusLayout, LetterCellsFollowTheScreenAndTheLetterCount) {
  const LayoutCase c = GetParam();
  MenusWorld world(c.width, c.height);
  // The hook holds c by reference. That works because c is declared before the world and lives
  // until the test ends.
  world.configure = [&c](DataManager& d) {
    d.fullLettersCount = 14;
    d.isThirdRowRequired = c.thirdRow;
  };
  ASSERT_NO_FATAL_FAILURE(OpenLevel(world, "Animals", 1));
  auto layout = world.Dump()["layout"];
  EXPECT_EQ(layout["canvasWidth"], c.canvasWidth);
  EXPECT_EQ(layout["sizeX"], c.sizeX);
  EXPECT_EQ(layout["ratio2"].get<bool>(), c.longScreen);
  auto* grid = engine::GameObject::FindGlobal("Canvas/letters")->GetComponent<engine::GridLayoutGroup>();
  // The dumped figure alone would not show that it was applied, so the grid's own cell is compared
  // as well.
  EXPECT_FLOAT_EQ(grid->cellSize.x, static_cast<float>(c.sizeX));
  EXPECT_FLOAT_EQ(grid->cellSize.y, c.cellHeight);
  EXPECT_EQ(grid->constraintCount, c.rows);
  auto* scaler = engine::GameObject::FindGlobal("Canvas")->GetComponent<engine::CanvasScaler>();
  // Long screens scale against a taller reference, 2040 instead of 1920.
  EXPECT_FLOAT_EQ(scaler->referenceResolution.y, c.longScreen ? 2040.0f : 1920.0f);
  // Nothing waits for a banner: none is ready without an advertising controller.
  EXPECT_FLOAT_EQ(ResolutionSolver::shift.y, 0.0f);
}

// A height of twice the width already counts as long: 2160 / 1080 is 2.0, while 1920 / 1080 is
// about 1.78 and does not. A third row makes cells 1.5 times as wide, 138 against 92, and keeps
// the total height, as 3 * 100 equals 2 * 150.
INSTANTIATE_TEST_SUITE_P(Screens, MenusLayout,
                         ::testing::Values(LayoutCase{1080, 1920, false, 1920, 92, false, 150, 2},
                                           LayoutCase{1080, 2340, false, 2340, 80, true, 150, 2},
                                           LayoutCase{1080, 2160, false, 2160, 87, true, 150, 2},
                                           LayoutCase{1080, 1920, true, 1920, 138, false, 100, 3},
                                           // Squarer screens and landscape windows: sized as the 16:9 phone.
                                           LayoutCase{1536, 2048, false, 1920, 92, false, 150, 2},
                                           LayoutCase{1920, 1080, false, 1920, 92, false, 150, 2},
                                           LayoutCase{1200, 1600, true, 1920, 138, false, 100, 3}));

// A window resized while the level is open gets the figures of its new shape, and the long-screen
// change is made once, not again on every long shape: back at the first shape all is as it was.
TEST(MenusLevel, TheLayoutFiguresFollowAResizedWindow) {
  MenusWorld world(1080, 2340);
  world.configure = [](DataManager& d) { d.fullLettersCount = 14; };
  ASSERT_NO_FATAL_FAILURE(OpenLevel(world, "Animals", 1));
  auto* scaler = engine::GameObject::FindGlobal("Canvas")->GetComponent<engine::CanvasScaler>();
  auto* grid = engine::GameObject::FindGlobal("Canvas/letters")->GetComponent<engine::GridLayoutGroup>();
  // Looks the object up on each call, so every step reads the current height of the win picture's
  // parent.
  auto holder = [] {
    return engine::GameObject::FindGameObjectsWithTag("winImage").front()->parent()->GetComponent<engine::RectTransform>()->sizeDelta.y;
  };
  const float longHolder = holder();
  // The holderGrowth figure is measured from the height at the start, not from the step before.
  struct Step {
    int width, height, sizeX;
    float reference, holderGrowth;
  };
  // Two long shapes follow each other on purpose. If the long-screen change were applied again for
  // the second, the holder would no longer be at its starting height and the expected growth of 0
  // would fail.
  for (const Step& step : {Step{1080, 1920, 92, 1920, 92}, Step{1080, 2160, 87, 2040, 0}, Step{1080, 2340, 80, 2040, 0},
                           Step{1920, 1080, 92, 1920, 92}}) {
    SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height));
    engine::Screen::SetSize(step.width, step.height);
    // Gives the layout time to notice the new size before its figures are read.
    world.loop.RunFrames(2);
    EXPECT_EQ(world.Dump()["layout"]["sizeX"], step.sizeX);
    EXPECT_FLOAT_EQ(grid->cellSize.x, static_cast<float>(step.sizeX));
    EXPECT_FLOAT_EQ(grid->cellSize.y, 150.0f);
    EXPECT_FLOAT_EQ(scaler->referenceResolution.y, step.reference);
    EXPECT_FLOAT_EQ(holder() - longHolder, step.holderGrowth);
  }
}

TEST(MenusLevel, TheWinPictureHolderIsShorterOnLongScreens) {
  std::vector<float> heights;
  for (int height : {1920, 2340}) {
    // Built inside the loop, so the first world is gone before the second one starts with the
    // other height.
    MenusWorld world(1080, height);
    ASSERT_NO_FATAL_FAILURE(OpenLevel(world, "Animals", 1));
    auto tagged = engine::GameObject::FindGameObjectsWithTag("winImage");
    ASSERT_FALSE(tagged.empty());
    heights.push_back(tagged.front()->parent()->GetComponent<engine::RectTransform>()->sizeDelta.y);
  }
  // The first height is from the 1920 screen, the second from the 2340 one. The difference is the
  // same 92 that a resize between the shapes has to produce.
  EXPECT_FLOAT_EQ(heights[0] - heights[1], 92.0f);
}

TEST(MenusLevel, FinishingACategoryReturnsToTheCategoryList) {
  MenusWorld world;
  DataManager* data = nullptr;
  world.Boot();
  data = DataManager::Instance;
  const int levels = MenusWorld::Levels(*data, "Animals");
  // Progress equal to the level count leaves the last level to play, so the tap opens it. One more
  // would mean finished and lead to the gallery.
  MenusWorld::SetProgress(*data, "Animals", levels);
  world.OpenCategories();
  world.Tap(*world.ButtonOf("Animals"));
  for (int i = 0; i < 300 && (LevelManager::isPaused || !UIManager::current); ++i) world.loop.RunFrames(1);
  ASSERT_EQ(engine::SceneManager::activeSceneIndex(), 1);
  // Wins the level without entering letters; the loop below waits for the win popup that has to
  // follow.
  UIManager::current->UseHint(2);
  for (int i = 0; i < 600 && !world.Active("Canvas/WinPopup/Buttons/continueButton"); ++i) world.loop.RunFrames(1);
  ASSERT_TRUE(world.Active("Canvas/WinPopup/Buttons/continueButton"));
  world.loop.RunSeconds(2);  // the popup slides in before it takes taps
  world.Tap("Canvas/WinPopup/Buttons/continueButton");
  for (int i = 0; i < 120 && engine::SceneManager::activeSceneIndex() != 0; ++i) world.loop.RunFrames(1);
  // The scene index changes before the menu has settled, so a few more frames pass before the
  // panels are checked.
  world.loop.RunFrames(4);
  ASSERT_EQ(engine::SceneManager::activeSceneIndex(), 0);
  EXPECT_TRUE(world.Active("Canvas/directories"));
  EXPECT_FALSE(world.Active("Canvas/buttons"));
  // The win must have moved the stored progress past the last level, so the count reads as
  // complete.
  EXPECT_EQ(world.Category("Animals")["progress"], std::to_string(levels) + "/" + std::to_string(levels));
}

}  // namespace

// The category browser through the real start scene: order, locks and unlocking, taps on open,
// locked and finished categories, the gallery, and groups with the back action.
#include <gtest/gtest.h>

#include <cmath>

#include "app/scenario_runner.h"
#include "engine/image/material.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_automation.h"
#include "menus/directory_popup.h"
#include "menus/gallery.h"
#include "menus_world.h"
#include "support/content_copy.h"
#include "support/expected_errors.h"

namespace {

// Drives the category browser with simulated taps and keys and checks the outcome from two sides:
// the JSON state dumped for the browser and gallery, and the live scene objects such as buttons,
// images and rects. The order of the steps matters: settings go into the configure hook before
// Boot, and progress is written after Boot but before OpenCategories, so that the list is filled
// from it. The last test runs a written scenario on an altered copy of the content instead.
const std::vector<std::string> kShippedOrder = {"Animals", "FruitVeg",  "Food",    "Vehicles", "Sports", "Riddles",
                                                "Flags",   "FourPics", "Objects", "Nature",   "Instruments"};

// Keeps the list's own order, so comparing the result with a vector checks order as well as
// membership. Each entry needs a "name" string, because indexing a const JSON object does not add
// a missing key.
std::vector<std::string> Names(const nlohmann::ordered_json& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e["name"]);
  return out;
}

TEST(MenusBrowser, FirstStartOpensOnlyTheFirstCategoriesInOrder) {
  MenusWorld world;
  world.configure = [](DataManager& d) {
    d.enableLevelLocking = true;
    d.unlockedAtStart = 2;
  };
  world.Boot();
  EXPECT_FALSE(world.Active("Canvas/directories"));
  world.OpenCategories();

  auto browser = world.Browser();
  // The checks below read the list entry by entry and would pass on an empty one, so a browser
  // that was never built ends the test here.
  ASSERT_TRUE(browser["built"].get<bool>());
  EXPECT_EQ(browser["currentState"], "main");
  EXPECT_EQ(Names(browser["categories"]), kShippedOrder);
  for (const auto& c : browser["categories"]) {
    // With unlockedAtStart at 2, the first two names of the shipped order are the open ones; the
    // other nine must report LOCKED in place of a count.
    const bool open = c["name"] == "Animals" || c["name"] == "FruitVeg";
    EXPECT_EQ(c["locked"].get<bool>(), !open) << c["name"];
    EXPECT_EQ(c["progress"], open ? "0/20" : "LOCKED") << c["name"];
    // Nothing played yet: the category's own icon, or else its first picture (blurred, see below).
    const bool has_icon = c["name"] == "Flags" || c["name"] == "Riddles";
    // The doubled backslash is one character in the string, so Flags expects Flags\icon and Food
    // expects Food\1.
    EXPECT_EQ(c["picture"], c["name"].get<std::string>() + (has_icon ? "\\icon" : "\\1")) << c["name"];
    EXPECT_TRUE(c["shown"].get<bool>());
    engine::GameObject* button = world.ButtonOf(c["name"].get<std::string>());
    EXPECT_EQ(button->Find("Lock")->activeSelf(), !open) << c["name"];
    EXPECT_FALSE(button->Find("Done")->activeSelf()) << c["name"];
  }
  EXPECT_EQ(world.Category("Animals")["title"], "ANIMALS");
  // Locked buttons are dimmed by 0.4 from the template's opaque background.
  EXPECT_NEAR(world.ButtonOf("Food")->GetComponent<engine::Image>()->color.a, 0.6f, 1e-5);
  EXPECT_NEAR(world.ButtonOf("Animals")->GetComponent<engine::Image>()->color.a, 1.0f, 1e-5);
  // The scroll content is as tall as the buttons shown.
  auto* content = engine::GameObject::FindObjectOfType<DirectoryPopup>()->GetComponent<engine::RectTransform>();
  // Every category is shown, so the height is 250 for each of the 11 buttons, 2750 in all, with no
  // spacing added between them.
  EXPECT_FLOAT_EQ(content->sizeDelta.y, 250.0f * kShippedOrder.size());
}

// Runs the same setup with one and with both open categories finished. Finishing Animals alone
// must unlock nothing; finishing FruitVeg too must open the next two, as unlockStep is 2.
TEST(MenusBrowser, UnlocksTheNextCategoryOnlyWhenEveryOpenOneIsFinished) {
  for (bool both_finished : {false, true}) {
    SCOPED_TRACE(both_finished);
    MenusWorld world;
    world.configure = [](DataManager& d) {
      d.enableLevelLocking = true;
      d.unlockedAtStart = 2;
      d.unlockStep = 2;
    };
    world.Boot();
    DataManager& data = *DataManager::Instance;
    // The stored level is the next one to play, so 21 in a category of 20 levels means finished.
    MenusWorld::SetProgress(data, "Animals", 21);
    MenusWorld::SetProgress(data, "FruitVeg", both_finished ? 21 : 5);
    world.OpenCategories();

    EXPECT_EQ(world.Category("Animals")["progress"], "20/20");
    // A finished category shows its last solved picture, here number 20.
    EXPECT_EQ(world.Category("Animals")["picture"], "Animals\\20");
    EXPECT_TRUE(world.ButtonOf("Animals")->Find("Done")->activeSelf());
    EXPECT_EQ(world.ButtonOf("FruitVeg")->Find("Done")->activeSelf(), both_finished);
    // Stored level 5 means four are solved, hence 4/20; stored level 21 gives 20/20.
    EXPECT_EQ(world.Category("FruitVeg")["progress"], both_finished ? "20/20" : "4/20");
    EXPECT_EQ(world.Category("Food")["locked"].get<bool>(), !both_finished);
    EXPECT_EQ(world.Category("Vehicles")["locked"].get<bool>(), !both_finished);
    // Sports is fifth in the order. Two categories open at the start plus one step of two reach
    // only as far as the fourth, so it stays locked in both runs.
    EXPECT_TRUE(world.Category("Sports")["locked"].get<bool>());
    if (both_finished) {
      EXPECT_EQ(world.Category("Food")["progress"], "0/15");
    }
  }
}

// An unplayed category's first picture is an answer: it is shown in a few flat squares and darkened,
// and a played one shows its last solved picture as it is. With the look switched off in the scene,
// every unplayed category shows the default picture.
TEST(MenusBrowser, UnplayedPicturesGiveNothingAwayAndTheDefaultStaysWhenSwitchedOff) {
  for (bool thumbnails : {true, false}) {
    SCOPED_TRACE(thumbnails);
    MenusWorld world;
    world.Boot();
    // The panel has not been opened yet, hence the lookup with true. The switch must be set before
    // OpenCategories, which fills in the pictures.
    auto* browser = engine::GameObject::FindObjectOfType<DirectoryPopup>(true);
    ASSERT_NE(browser, nullptr);
    browser->unplayedThumbnails = thumbnails;
    MenusWorld::SetProgress(*DataManager::Instance, "FruitVeg", 3);
    world.OpenCategories();
    auto* unplayed = world.ButtonOf("Food")->Find("Image")->GetComponent<engine::Image>();
    auto* played = world.ButtonOf("FruitVeg")->Find("Image")->GetComponent<engine::Image>();
    // Stored level 3 means level 2 was the last one solved, so its picture is the one shown.
    EXPECT_EQ(world.Category("FruitVeg")["picture"], "FruitVeg\\2");
    EXPECT_FALSE(played->material);
    if (thumbnails) {
      EXPECT_EQ(world.Category("Food")["picture"], "Food\\1");
      ASSERT_TRUE(unplayed->material);
      // The fallback of 0 makes a material without this property fail here instead of slipping
      // through the upper limit below.
      EXPECT_GT(unplayed->material->GetFloat("_PixelCountU", 0), 0);
      EXPECT_LE(unplayed->material->GetFloat("_PixelCountU", 0), 8);
      // Plain white adds up to 3, so a sum below 2 proves that the picture is tinted darker.
      EXPECT_LT(unplayed->color.r + unplayed->color.g + unplayed->color.b, 2.0f);
    } else {
      // The default picture is reported with a forward slash, unlike a category's own icon, which
      // has a backslash. The two spellings tell a fallback from the real icon of Riddles.
      EXPECT_EQ(world.Category("Food")["picture"], "Riddles/icon");
      EXPECT_FALSE(unplayed->material);
    }
  }
}

TEST(MenusBrowser, ALockedTapOnlyPlaysWrong) {
  MenusWorld world;
  // Leaves unlockedAtStart at its default; the test relies on Food, third in the order, being
  // locked under it.
  world.configure = [](DataManager& d) { d.enableLevelLocking = true; };
  world.Boot();
  world.OpenCategories();
  // Drops the sounds made while opening the list, so that the count below covers the tap alone.
  world.mixer().Clear();
  // Taken as a copy, so that a change of currentDir by the tap would show up in the comparison.
  const std::string dir_before = DataManager::Instance->currentDir;
  world.Tap(*world.ButtonOf("Food"));
  world.loop.RunFrames(2);
  EXPECT_TRUE(world.mixer().WasPlayed("wrong"));
  // Exactly one sound: the refusal must not be mixed with the ordinary click.
  EXPECT_EQ(world.mixer().played().size(), 1u);
  EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0);
  EXPECT_EQ(DataManager::Instance->currentDir, dir_before);
  EXPECT_EQ(engine::GameObject::FindObjectOfType<Gallery>(), nullptr);
}

TEST(MenusBrowser, AnUnfinishedTapPlaysItsNextLevel) {
  MenusWorld world;
  world.Boot();
  MenusWorld::SetProgress(*DataManager::Instance, "FruitVeg", 3);
  world.OpenCategories();
  world.Tap(*world.ButtonOf("FruitVeg"));
  world.loop.RunFrames(2);
  EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 1);
  EXPECT_EQ(DataManager::Instance->currentDir, "FruitVeg");
  // The level set before the tap must come back unchanged: opening a category neither restarts nor
  // advances it.
  EXPECT_EQ(DataManager::Instance->GetData().savedData->currentLevel, 3);
}

// An arrow that leads nowhere is faded and takes no tap; both stand beside the picture, not on it.
void ExpectArrows(bool left, bool right) {
  engine::GameObject* picture = engine::UiAutomation::Find("Canvas/Gallery/Panel/Picture");
  // A failed ASSERT leaves only this helper; the calling test carries on with its next step.
  ASSERT_NE(picture, nullptr);
  const engine::Rect p = engine::UiAutomation::ScreenRect(*picture);
  for (auto [path, available] : {std::pair{"Canvas/Gallery/Panel/arrowLeft", left}, std::pair{"Canvas/Gallery/Panel/arrowRight", right}}) {
    engine::GameObject* arrow = engine::UiAutomation::Find(path);
    ASSERT_NE(arrow, nullptr) << path;
    EXPECT_EQ(arrow->GetComponent<engine::Button>()->IsInteractable(), available) << path;
    // Compares two booleans, so an available arrow that is faded fails just as an unavailable one
    // at full strength does.
    EXPECT_EQ(engine::CanvasGroup::AlphaAt(*arrow) < 0.5f, !available) << path;
    const engine::Rect a = engine::UiAutomation::ScreenRect(*arrow);
    // The arrow must end at or before the picture's left edge, or start at or after its right
    // edge. For a picture from x 100 to 300, an arrow ending at 100 passes and one ending at 101
    // fails.
    EXPECT_TRUE(a.x + a.width <= p.x || p.x + p.width <= a.x) << path << " lies on the picture";
  }
}

TEST(MenusBrowser, AFinishedCategoryOpensTheGalleryWhoseArrowsStopSilently) {
  MenusWorld world;
  world.Boot();
  DataManager& data = *DataManager::Instance;
  const int levels = MenusWorld::Levels(data, "Instruments");
  // One past the last level marks the category as finished. The count is read from the data, so
  // the test holds for any number of levels that leaves room to page.
  MenusWorld::SetProgress(data, "Instruments", levels + 1);
  world.OpenCategories();
  EXPECT_EQ(world.Category("Instruments")["progress"], std::to_string(levels) + "/" + std::to_string(levels));
  // Instruments comes last; scroll it into view before tapping it like a player would.
  engine::GameObject* button = world.ButtonOf("Instruments");
  auto* scroll = engine::GameObject::FindObjectOfType<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  // Zero is the bottom of the list. The frame that follows lets the scroll position take effect
  // before the tap looks up where the button is.
  scroll->SetVerticalNormalizedPosition(0);
  world.loop.RunFrames(1);
  world.Tap(*button);

  auto gallery = world.Dump()["gallery"];
  ASSERT_TRUE(gallery.is_object());
  EXPECT_EQ(gallery["dirName"], "Instruments");
  // The counter starts at 0, while the number shown and the picture name start at 1.
  EXPECT_EQ(gallery["counter"], 0);
  EXPECT_EQ(gallery["number"], "1");
  EXPECT_EQ(gallery["picture"], "Instruments\\1");
  EXPECT_EQ(gallery["reward"].get<std::string>().front(), '+');

  ExpectArrows(false, true);
  world.mixer().Clear();
  // At the first picture the left arrow must do nothing at all: no step, no wrap to the end and no
  // sound.
  world.Tap("Canvas/Gallery/Panel/arrowLeft");
  EXPECT_EQ(world.Dump()["gallery"]["counter"], 0);
  EXPECT_EQ(world.mixer().played().size(), 0u);

  // Takes levels - 1 steps to the last picture. With 5 levels that is four taps: both arrows are
  // checked after the first three, and the fourth lands on the end, where the right one is off.
  for (int i = 1; i < levels; ++i) {
    world.Tap("Canvas/Gallery/Panel/arrowRight");
    if (i < levels - 1) ExpectArrows(true, true);
  }
  ExpectArrows(true, false);
  EXPECT_EQ(world.Dump()["gallery"]["counter"], levels - 1);
  EXPECT_EQ(world.mixer().PlayCount("blup"), levels - 1);
  // One more tap at the end must neither move the counter nor add a sound to the levels - 1
  // already played.
  world.Tap("Canvas/Gallery/Panel/arrowRight");
  EXPECT_EQ(world.Dump()["gallery"]["counter"], levels - 1);
  EXPECT_EQ(world.mixer().PlayCount("blup"), levels - 1);
  EXPECT_EQ(world.Dump()["gallery"]["number"], std::to_string(levels));

  // The back key closes the gallery and leaves the category list open.
  world.Key(engine::KeyCode::Escape);
  // The dump has a gallery entry only while the gallery is open, so the missing key is the sign
  // that it closed.
  EXPECT_FALSE(world.Dump().contains("gallery"));
  EXPECT_TRUE(world.Active("Canvas/directories"));
}

TEST(MenusBrowser, TheGalleryBackButtonClosesIt) {
  MenusWorld world;
  world.Boot();
  MenusWorld::SetProgress(*DataManager::Instance, "Animals", 21);
  world.OpenCategories();
  world.Tap(*world.ButtonOf("Animals"));
  // The back button sits inside the gallery, so without an open gallery the next tap would have no
  // meaning.
  ASSERT_TRUE(world.Active("Canvas/Gallery"));
  world.Tap("Canvas/Gallery/Panel/back");
  EXPECT_FALSE(world.Active("Canvas/Gallery"));
}

// In text-only mode a finished category shows its icon instead of a last solved picture, and a tap
// on it is answered like a tap on a locked one.
TEST(MenusBrowser, FinishedTextOnlyCategoriesShowTheirIconAndRefuseTheGallery) {
  MenusWorld world;
  world.configure = [](DataManager& d) { d.onlyText = true; };
  world.Boot();
  DataManager& data = *DataManager::Instance;
  MenusWorld::SetProgress(data, "Riddles", MenusWorld::Levels(data, "Riddles") + 1);
  world.OpenCategories();
  EXPECT_EQ(world.Category("Riddles")["picture"], "Riddles\\icon");
  world.mixer().Clear();
  world.Tap(*world.ButtonOf("Riddles"));
  EXPECT_TRUE(world.mixer().WasPlayed("wrong"));
  EXPECT_FALSE(world.Active("Canvas/Gallery"));
}

TEST(MenusBrowser, GroupsListFirstAndBackReturnsToThemThenClosesThePanel) {
  MenusWorld world;
  world.configure = [](DataManager& d) { d.enableSubcategories = true; };
  world.Boot();
  DataManager& data = *DataManager::Instance;
  MenusWorld::SetProgress(data, "FruitVeg", 21);  // listed by two groups
  SubCategories empty;
  empty.iconName = "Groups/missing";
  empty.localizedTitle = "Empty";
  empty.subcategories = {};
  // Appended before the list is opened, so it becomes the fifth and last group and is found at
  // index 4 below.
  data.subCategories.push_back(empty);
  test_support::ExpectedErrors expected{"No sprite (Groups/missing)"};
  // Must exist before OpenCategories, since the missing icon is reported while the groups are
  // being filled in.
  engine::LogCapture log;
  world.OpenCategories();

  auto browser = world.Browser();
  EXPECT_EQ(browser["currentState"], "main");
  // In the main state the categories are still in the list, only hidden; the groups stand in their
  // place.
  for (const auto& c : browser["categories"]) EXPECT_FALSE(c["shown"].get<bool>()) << c["name"];
  ASSERT_EQ(browser["groups"].size(), 5u);
  EXPECT_EQ(Names(browser["groups"]), (std::vector<std::string>{"Nature", "Food", "Things", "Puzzles", "Empty"}));
  // A group counts finished categories, not levels. FruitVeg is the only finished one and belongs
  // to both groups, giving 1/3 here and 1/2 in the next.
  EXPECT_EQ(browser["groups"][0]["progress"], "1/3");
  EXPECT_EQ(browser["groups"][1]["progress"], "1/2");
  EXPECT_EQ(browser["groups"][0]["picture"], "Groups/nature");
  // A group without categories shows 0/0 and an empty bar; its missing icon falls back to the default.
  EXPECT_EQ(browser["groups"][4]["progress"], "0/0");
  EXPECT_EQ(browser["groups"][4]["picture"], "Riddles/icon");
  EXPECT_TRUE(log.Contains("No sprite (Groups/missing) founded in Resources", engine::LogLevel::Error));
  auto* empty_bar = world.ButtonOf("Empty", true)->Find("Bar/ProgressBar")->GetComponent<engine::RectTransform>();
  // Food names both a group and a category; the second argument selects the group's button.
  auto* full_bar = world.ButtonOf("Food", true)->Find("Bar/ProgressBar")->GetComponent<engine::RectTransform>();
  EXPECT_FLOAT_EQ(empty_bar->anchoredPosition.x, -560.0f);
  // Food stands at 1/2, so its bar is halfway in from the empty position: -560 * (1 - 0.5) = -280.
  // The 0/0 group must land exactly on the empty position.
  EXPECT_FLOAT_EQ(full_bar->anchoredPosition.x, -280.0f);

  world.mixer().Clear();
  world.Tap(*world.ButtonOf("Food", true));
  EXPECT_TRUE(world.mixer().WasPlayed("blup"));
  browser = world.Browser();
  // Inside a group the state carries the group's name, and only that group's categories are shown.
  EXPECT_EQ(browser["currentState"], "Food");
  std::vector<std::string> shown;
  for (const auto& c : browser["categories"])
    if (c["shown"].get<bool>()) shown.push_back(c["name"]);
  EXPECT_EQ(shown, (std::vector<std::string>{"FruitVeg", "Food"}));
  for (const auto& g : browser["groups"]) EXPECT_FALSE(g["shown"].get<bool>());
  auto* content = engine::GameObject::FindObjectOfType<DirectoryPopup>()->GetComponent<engine::RectTransform>();
  // The content shrinks to the two buttons shown, 2 * 250.
  EXPECT_FLOAT_EQ(content->sizeDelta.y, 500.0f);

  world.Tap("Canvas/directories/back");
  EXPECT_EQ(world.Browser()["currentState"], "main");
  EXPECT_TRUE(world.Active("Canvas/directories"));
  EXPECT_TRUE(world.Browser()["groups"][0]["shown"].get<bool>());

  // Back from inside a group only returned to the groups; from the groups the next back closes the
  // whole panel and brings the main buttons back.
  world.Key(engine::KeyCode::Escape);
  EXPECT_FALSE(world.Active("Canvas/directories"));
  EXPECT_TRUE(world.Active("Canvas/buttons"));
  EXPECT_TRUE(world.Active("Canvas/socialpanel"));
}

// The browser reads its button height from the button template as the game maker left it: a number
// no float holds is named with the template and key, and the list fills all the same.
TEST(MenusBrowser, AButtonTemplateHeightNoFloatHoldsIsNamedAndTheListStillFills) {
  test_support::ContentCopy content("huge-button-height");
  // The text to replace includes the line breaks and indents of the template, so it has to match
  // the JSON layout exactly. A double holds 1e300, but a float ends near 3.4e38.
  content.Replace("resources/~PREFABS/DirectoryButton.json", "\"sizeDelta\": [\n     1000,\n     250\n    ]",
                  "\"sizeDelta\": [\n     1000,\n     1e300\n    ]");
  engine::LogCapture log;
  ScenarioRunner::Options options;
  // The runner takes its assets from the altered copy, so the shipped template stays as it is.
  options.assets = content.path();
  ScenarioRunner game(options);
  ASSERT_TRUE(game.Run("tap Field/english\nwait 1\ntap play\nframes 5\n"));
  EXPECT_TRUE(log.Contains("Template ~PREFABS/DirectoryButton: \"sizeDelta\" height 1e+300 is not a number",
                           engine::LogLevel::Warning));
  auto* popup = engine::GameObject::FindObjectOfType<DirectoryPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->shown().empty());
  // The content height comes from the button height, so an unfiltered value would turn up here as
  // infinity.
  EXPECT_TRUE(std::isfinite(popup->GetComponent<engine::RectTransform>()->sizeDelta.y));
}

}  // namespace

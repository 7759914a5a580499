// The hint popup on the real level scene: prices, buying, hint 1 once per level, coin checks, closing,
// and the multiple-choice states on their own.
#include <gtest/gtest.h>

#include "data/localized_text.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hints/hint_popup.h"
#include "hints_world.h"
#include "play/letter.h"
#include "play/letter_field.h"

namespace {

class HintPopupTest : public ::testing::Test {
 protected:
  // Replaces the catalogue with a single Animals category. The default answers have three letters,
  // which the expected prices in the tests depend on.
  DataManager* BootCats(std::vector<TestLevel> levels = {{"cat"}, {"dog"}}) {
    return world.Boot({{"Animals", std::move(levels)}});
  }
  HintPopup* Popup() { return engine::GameObject::FindObjectOfType<HintPopup>(true); }
  nlohmann::ordered_json PopupDump() { return world.Dump()["hintPopup"]; }
  // Adds each isLocked flag as 0 or 1. A revealed letter locks its field, so the count shows how
  // many reveals took effect. It reads UIManager::current, so a level must be open.
  int LockedFields() {
    int n = 0;
    for (LetterField* f : UIManager::current->letterFieldsList) n += f->isLocked;
    return n;
  }
  HintsWorld world;
};

TEST_F(HintPopupTest, ShowsPricesPausesTheBoardAndHidesTheShopUntilItExists) {
  BootCats();
  ASSERT_NE(world.Open("Animals"), nullptr);
  // Sounds played while the level opened are dropped, so "menus" below can only come from opening
  // the popup.
  world.mixer().Clear();
  world.OpenHints();

  auto dump = PopupDump();
  ASSERT_TRUE(dump["active"].get<bool>());
  EXPECT_TRUE(LevelManager::isPaused);
  EXPECT_TRUE(world.mixer().WasPlayed("menus"));
  // solveTaskCost 50 on a three-letter answer: reveal ceil(50*2.5/3), remove ceil(50/1.8), solve 50.
  EXPECT_EQ(dump["buttons"][0]["cost"], "42");
  // 50 / 1.8 is about 27.8 and rounds up to 28, just as 125 / 3, about 41.7, rounds up to 42 for
  // the reveal.
  EXPECT_EQ(dump["buttons"][1]["cost"], "28");
  EXPECT_EQ(dump["buttons"][2]["cost"], "50");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(dump["buttons"][i]["interactable"].get<bool>()) << i;
  // Buttons 3 to 6 belong to the coin shop, which stays hidden as long as no purchase hook is set.
  for (int i = 3; i < 7; ++i) EXPECT_FALSE(dump["buttons"][i]["shown"].get<bool>()) << i;
  EXPECT_FALSE(engine::GameObject::FindGlobal("Canvas/HintsPopup/IAPbutton"));
}

TEST_F(HintPopupTest, RemoveLettersIsSoldOncePerLevelAlsoAfterTheLevelIsReopened) {
  DataManager* data = BootCats();
  world.Open("Animals");
  world.OpenHints();
  world.Tap("Canvas/HintsPopup/Panel/hint1");

  EXPECT_EQ(data->coins, 200 - 28);
  EXPECT_FALSE(PopupDump()["active"].get<bool>());
  EXPECT_FALSE(LevelManager::isPaused);
  // This flag is in the level's saved record, which is how the sale is still known when the level
  // is built again below.
  EXPECT_TRUE(LevelManager::infoTosave->isLettersRemoved);

  world.OpenHints();
  EXPECT_FALSE(PopupDump()["buttons"][1]["interactable"].get<bool>());
  // The second tap must change nothing: a repeated sale would leave 200 - 56 = 144 coins.
  world.Tap("Canvas/HintsPopup/Panel/hint1");
  EXPECT_EQ(data->coins, 200 - 28);
  EXPECT_TRUE(PopupDump()["active"].get<bool>()) << "a disabled hint does not close the popup";

  world.BackKey();
  world.Open("Animals");  // the same level, built afresh from the saved record
  world.OpenHints();
  EXPECT_FALSE(PopupDump()["buttons"][1]["interactable"].get<bool>());
  // Only the letter removal is used up; revealing a letter is still on offer.
  EXPECT_TRUE(PopupDump()["buttons"][0]["interactable"].get<bool>());
}

TEST_F(HintPopupTest, CoinCheckAtThePriceBoundary) {
  struct Case {
    int coins;
    bool sold;
  };
  // The reveal costs 42 here, so the cases are the exact price, which leaves 0 coins, one coin
  // short, and an empty purse.
  for (Case c : {Case{42, true}, Case{41, false}, Case{0, false}}) {
    SCOPED_TRACE(c.coins);
    const std::string category = "Animals" + std::to_string(c.coins);  // a fresh record per case
    DataManager* data = world.Boot({{category, {{"cat"}}}});
    world.Open(category);
    // Set after the level is open and before the popup opens, so both the popup and the purchase
    // see this amount.
    data->coins = c.coins;
    world.OpenHints();
    // Cleared after the popup has opened, so that "wrong" can only come from the refused tap.
    world.mixer().Clear();
    world.Tap("Canvas/HintsPopup/Panel/hint0");

    EXPECT_EQ(data->coins, c.sold ? 0 : c.coins);
    EXPECT_EQ(LockedFields(), c.sold ? 1 : 0);
    EXPECT_EQ(LevelManager::infoTosave->lettersOppened, c.sold ? 1 : 0);
    EXPECT_EQ(PopupDump()["active"].get<bool>(), !c.sold);
    EXPECT_EQ(world.mixer().WasPlayed("wrong"), !c.sold);
    world.BackKey();
  }
}

TEST_F(HintPopupTest, BackKeyAndBackgroundTapClose) {
  BootCats();
  world.Open("Animals");
  world.OpenHints();
  world.BackKey();
  EXPECT_FALSE(PopupDump()["active"].get<bool>());
  EXPECT_FALSE(LevelManager::isPaused);

  world.OpenHints();
  world.Tap("Canvas/HintsPopup/Panel/Header");  // the panel keeps the tap
  EXPECT_TRUE(PopupDump()["active"].get<bool>());
  // Press and release each get a frame of their own, so the event routing sees a complete tap.
  engine::Input::PushPointerDown(0, 20, 1900);  // the shaded background near the bottom corner
  world.loop.RunFrames(1);
  engine::Input::PushPointerUp(0, 20, 1900);
  world.loop.RunFrames(1);
  EXPECT_FALSE(PopupDump()["active"].get<bool>());
  EXPECT_FALSE(LevelManager::isPaused);
}

TEST_F(HintPopupTest, ReopenAfterPriceChangeRefreshesWithoutWiringTwice) {
  DataManager* data = BootCats({{"cat"}});
  world.Open("Animals");
  world.OpenHints();
  world.BackKey();

  // The price changes while the popup is closed. needRestart asks the next opening to set the
  // popup up again, and the popup clears the flag once it has done so.
  LevelManager::hintsCost[0] = 7;
  HintPopup::needRestart = true;
  world.OpenHints();
  EXPECT_FALSE(HintPopup::needRestart);
  EXPECT_EQ(PopupDump()["buttons"][0]["cost"], "7");
  // If setting up again added a second click handler, this one tap would pay twice and leave 186
  // coins instead of 193.
  world.Tap("Canvas/HintsPopup/Panel/hint0");
  EXPECT_EQ(data->coins, 200 - 7) << "one purchase, one payment";
  EXPECT_EQ(LockedFields(), 1);
}

TEST_F(HintPopupTest, HiddenCharacterAndMissingCharacter) {
  // Must be set before BootCats, because the start scene applies configure while it is being
  // built.
  world.configure = [](DataManager& d) { d.disableCharacters = true; };
  BootCats();
  world.Open("Animals");
  world.OpenHints();
  engine::GameObject* man = Popup()->gameObject().Find("HintMan");
  ASSERT_NE(man, nullptr);
  EXPECT_FALSE(man->activeSelf());
  world.BackKey();

  engine::GameObject::Destroy(man);
  // Running a frame lets the destruction take effect before the popup is opened again and looks
  // for the character.
  world.loop.RunFrames(1);
  engine::LogCapture log;
  world.OpenHints();
  EXPECT_TRUE(log.Contains("Character not founded", engine::LogLevel::Warning));
  EXPECT_TRUE(PopupDump()["active"].get<bool>());
}

TEST_F(HintPopupTest, CoinPacksWhenAPurchaseControllerIsThere) {
  struct Case {
    std::string pack2, pack3;
    bool console;
    bool foldOut;           // IAPbutton opens the fold-out instead of buying
    bool third;
    std::string price1;
  };
  // Without a second pack the shop button buys pack 1 at once; with one it opens the fold-out, and
  // a third pack adds one more button. The price 0.99 gets " $" appended unless prices come from
  // the console.
  for (const Case& c : {Case{"", "", false, false, false, ""}, Case{"p2", "", false, true, false, "0.99 $"},
                        Case{"p2", "p3", true, true, true, "0.99"}}) {
    SCOPED_TRACE(c.pack2 + c.pack3);
    std::vector<int> bought;
    // The hook has to be there before the popup opens, as its presence is what makes the shop
    // appear.
    HintPopup::buyConsumable = [&bought](int pack) { bought.push_back(pack); };
    DataManager* data = BootCats();
    data->adsSettings->ProductIDConsumable2 = c.pack2;
    data->adsSettings->ProductIDConsumable3 = c.pack3;
    data->adsSettings->takePricesFromConsole = c.console;
    data->adsSettings->price1 = "0.99";
    world.Open("Animals");
    world.OpenHints();
    HintPopup* popup = Popup();
    ASSERT_TRUE(popup->IAPbutton->gameObject().activeInHierarchy());
    EXPECT_EQ(popup->buttons[6]->gameObject().activeSelf(), c.third);

    auto* tint = popup->IAPbutton->GetComponent<engine::Image>();
    // The untouched colour is kept so the test can check both the 0.2 added to red while the
    // fold-out is open and its exact return on closing.
    float red = tint->color.r;
    world.Tap("Canvas/HintsPopup/IAPbutton");
    if (!c.foldOut) {
      EXPECT_EQ(bought, std::vector<int>{1});
    } else {
      EXPECT_TRUE(bought.empty());
      EXPECT_TRUE(popup->foldOut);
      EXPECT_NEAR(tint->color.r, red + 0.2f, 1e-5);
      EXPECT_EQ(popup->buttons[4]->GetComponentInChildren<engine::Text>()->text, c.price1);
      world.Tap("Canvas/HintsPopup/IAPbuttons/pack2");
      EXPECT_EQ(bought, std::vector<int>{2});
      world.BackKey();  // closing folds the panel back in
      EXPECT_FALSE(popup->foldOut);
      EXPECT_NEAR(tint->color.r, red, 1e-5);
      EXPECT_FALSE(popup->IAPbuttons->gameObject().activeSelf());
    }
    // The hook refers to this round's bought list, so it must not outlast the round.
    HintPopup::ResetStatics();
  }
}

TEST_F(HintPopupTest, ShareButtonHandsTheShotToTheBoard) {
  DataManager* data = BootCats();
  // Switched on before the level and its popup open, so the popup finds the setting when it
  // prepares its share button.
  data->adsSettings->sharing = true;
  world.Open("Animals");
  world.OpenHints();
  HintPopup* popup = Popup();
  ASSERT_NE(popup->share, nullptr);
  EXPECT_EQ(popup->share->gameObject().GetSiblingIndex(), 0);
  world.Tap("Canvas/HintsPopup/Share");  // reachable: it sits clear of the panel
  EXPECT_FALSE(popup->gameObject().activeSelf());
  EXPECT_FALSE(data->isSharing) << "the board picked the request up";
  EXPECT_TRUE(LevelManager::isPaused) << "and holds the board while the shot is taken";
}

// The multiple-choice states need only the popup and the saved record.
class ChoicePopupTest : public ::testing::Test {
 protected:
  // The world member is constructed before SetUp runs and resets the LevelManager statics, so the
  // game type and record are set here, and before the scene that holds the popup is loaded. The
  // build list replaces the one the world registered.
  void SetUp() override {
    LevelManager::type = GameType::ChoseAnAnswer;
    LevelManager::infoTosave = MakeLevelInfo("Quiz", 1);
    engine::SceneManager::SetBuildList({{"level", [] {
                                           auto* canvas = engine::GameObject::Create("Canvas");
                                           canvas->AddComponent<engine::Canvas>();
                                           popup = engine::Templates::Instantiate("HintPopup", canvas);
                                           // Kept inactive so that each Show call is what enables
                                           // it.
                                           popup->SetActive(false);
                                         }}});
    engine::SceneManager::LoadSceneNow(0);
  }
  // Enables the popup for one frame, reads whether the three hint buttons can be pressed, then
  // disables it. The same object is used for each call, so button states left by one case are
  // still there when the next begins.
  std::vector<bool> Show() {
    popup->SetActive(true);
    world.loop.RunFrames(1);
    std::vector<bool> open;
    for (int i = 0; i < 3; ++i) open.push_back(popup->GetComponent<HintPopup>()->buttons[i]->interactable);
    popup->SetActive(false);
    return open;
  }
  HintsWorld world;  // registrations and a clean engine; its own scenes are not used
  // Static because the scene builder lambda captures nothing and still has to hand the object to
  // the tests. Each SetUp overwrites it.
  static inline engine::GameObject* popup = nullptr;
};

TEST_F(ChoicePopupTest, ButtonsFollowTheBetAndTheAnswersAlreadyRemoved) {
  struct Case {
    int bet;
    bool chanse;
    std::vector<std::string> disclosed;
    std::vector<bool> open;
  };
  // No bet, or a chance already used, closes all three buttons. One disclosed answer leaves only
  // the first open, and two close that as well. The order matters, as the last case has to follow
  // one that closed everything.
  const std::vector<Case> cases = {
      {0, false, {}, {false, false, false}},
      {50, true, {}, {false, false, false}},
      {50, false, {}, {true, true, true}},
      {50, false, {"pear"}, {true, false, false}},
      {50, false, {"pear", "plum"}, {false, false, false}},
      {50, false, {}, {true, true, true}},  // back from "all closed": enabling restores the buttons
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    LevelManager::infoTosave->levelBet = cases[i].bet;
    LevelManager::infoTosave->chanseUsed = cases[i].chanse;
    LevelManager::infoTosave->disclosedAnswers = cases[i].disclosed;
    EXPECT_EQ(Show(), cases[i].open);
  }
  // The popup is inactive again by now, but its components can still be read through the kept
  // pointer.
  auto* label = popup->GetComponent<HintPopup>()->buttons[0]->gameObject().Find("Text");
  ASSERT_NE(label, nullptr);
  auto* localized = label->GetComponent<LocalizedText>();
  ASSERT_NE(localized, nullptr);
  EXPECT_EQ(localized->key, ElementType::disclose_answer_1);
}

}  // namespace

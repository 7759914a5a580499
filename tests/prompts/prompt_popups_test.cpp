// The between-levels prompts through the real level scene and their shipped templates: each button's
// effect on coins, stored keys, links and the popup itself.
#include <gtest/gtest.h>

#include "../play/play_world.h"
#include "engine/ui/ui_automation.h"
#include "platform/browser/browser.h"
#include "prompts/prompt_popup.h"
#include "prompts/register_prompts_components.h"

namespace {

// One row of the table that lets a single test body run over the six popups. The pointers to
// members name the DataManager fields that switch a popup on, space it out and give its link; the
// last three strings are button names under the popup's Panel.
struct Prompt {
  const char* name;
  const char* key;
  bool DataManager::*enabled;
  int DataManager::*interval;
  std::string DataManager::*link;
  const char* later;
  const char* never;
  const char* action;
};

// Tests pick rows by index, for instance 3 for the quiz and 5 for Insta, so a new row belongs at
// the end. The link numbers don't follow the row order: the quiz uses appUrl6, while Merch and
// Insta use appUrl4 and appUrl5.
const Prompt kPrompts[] = {
    {"RatePopup", "rate", &DataManager::isRatePopupNeeded, &DataManager::afterEeachLevel, &DataManager::appUrl,
     "later", "never", "rate"},
    {"WordsPopup", "promo_words", &DataManager::isWordsPopupNeeded, &DataManager::wordsafterEeachLevel,
     &DataManager::appUrl2, "later2", "never2", "words_btn"},
    {"StacksPopup", "promo_stacks", &DataManager::isStacksPopupNeeded, &DataManager::stacksafterEeachLevel,
     &DataManager::appUrl3, "later3", "never3", "stacks_btn"},
    {"GeneralQuizPopup", "promo_generalquiz", &DataManager::isGeneralQuizPopupNeeded,
     &DataManager::generalquizafterEeachLevel, &DataManager::appUrl6, "later6", "never6", "generalquiz_btn"},
    {"MerchPopup", "promo_merch", &DataManager::isMerchPopupNeeded, &DataManager::merchafterEeachLevel,
     &DataManager::appUrl4, "later4", "never4", "merch_btn"},
    {"InstaPopup", "promo_instagram", &DataManager::isInstaPopupNeeded, &DataManager::instaafterEeachLevel,
     &DataManager::appUrl5, "later5", "never5", "insta_btn"},
};

// Ends in the row's own key, so a popup that opened another one's link would fail the comparison.
std::string LinkOf(const Prompt& p) { return std::string("https://example.org/") + p.key; }

class PromptPopups : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<platform::RecordingBrowser>();
    // The raw pointer is taken before the move hands ownership to Browser; it is good only until
    // TearDown installs null.
    browser = recorder.get();
    platform::Browser::Install(std::move(recorder));
  }
  void TearDown() override { platform::Browser::Install(nullptr); }

  // Every popup in `on` due after each level, each with a link of its own; opens level `level`.
  DataManager* OpenWith(std::initializer_list<const Prompt*> on, int level = 2) {
    // The list is copied into a vector because configure stays in `world` after this call, when
    // the initializer list's own array is gone. The Prompt pointers stay good, as they point into
    // kPrompts.
    world.configure = [on = std::vector<const Prompt*>(on)](DataManager& d) {
      for (const Prompt* p : on) {
        d.*(p->enabled) = true;
        d.*(p->interval) = 1;
        d.*(p->link) = LinkOf(*p);
      }
    };
    // Ends the earlier run but leaves stored settings alone, which is how a second OpenWith can
    // show that an answer lasts. DataManager and popup pointers from before this call must not be
    // used again.
    engine::Engine::Reset();
    DataManager* data = world.Boot({{"Animals", {"cat", "dog", "cow", "hen"}}});
    LevelInfoRef record = data->GetData("Animals").savedData;
    // The level has to be saved before the category opens. With an interval of 1, both level 2 and
    // level 3 make the popups due.
    record->currentLevel = level;
    data->SaveGameState(record);
    world.Open("Animals");
    return data;
  }
  void Tap(const Prompt& p, const char* button) { world.Tap(std::string("Canvas/") + p.name + "/Panel/" + button); }
  std::vector<std::string> Open() const {
    // The dump needs a name of its own: looping straight over a part of the returned temporary
    // would leave the reference dangling.
    const nlohmann::ordered_json dump = world.Dump();
    std::vector<std::string> names;
    for (const auto& n : dump["prompts"]["open"]) names.push_back(n.get<std::string>());
    return names;
  }

  PlayWorld world;
  platform::RecordingBrowser* browser = nullptr;
};

TEST_F(PromptPopups, TheActionPaysOnceOpensItsOwnLinkAndNeverAsksAgain) {
  for (const Prompt& p : kPrompts) {
    SCOPED_TRACE(p.name);
    DataManager* data = OpenWith({&p});
    ASSERT_EQ(Open(), std::vector<std::string>{p.name});
    auto* popup = engine::GameObject::FindGlobal(std::string("Canvas/") + p.name)->GetComponent<PromptPopup>();
    EXPECT_EQ(popup->appUrl, LinkOf(p));  // the board handed over the same link
    // The template wires every button by its own field name.
    EXPECT_EQ(popup->later, engine::GameObject::FindGlobal(std::string("Canvas/") + p.name + "/Panel/" + p.later)
                                ->GetComponent<engine::Button>());
    EXPECT_EQ(popup->never, engine::GameObject::FindGlobal(std::string("Canvas/") + p.name + "/Panel/" + p.never)
                                ->GetComponent<engine::Button>());
    // The balance is read after the popup opens, so the difference of 250 comes from the action
    // button alone.
    const int coins = data->coins;
    world.mixer().Clear();
    browser->opened.clear();

    Tap(p, p.action);
    EXPECT_EQ(data->coins, coins + 250);
    EXPECT_EQ(world.mixer().PlayCount("coins"), 1);
    EXPECT_EQ(browser->opened, std::vector<std::string>{LinkOf(p)});
    EXPECT_EQ(engine::StoredSettings::GetInt(p.key, 0), 1);
    EXPECT_TRUE(Open().empty());
    EXPECT_TRUE(world.Dump()["prompts"]["promptPopup"].is_null());

    OpenWith({&p}, 3);  // due again by its interval, but answered
    EXPECT_TRUE(Open().empty());
    // Clears the answer just stored, so the next row starts with no keys from this one.
    engine::StoredSettings::DeleteAll();
  }
}

TEST_F(PromptPopups, NeverOnTheQuizPromptSilencesOnlyThatOne) {
  const Prompt& rate = kPrompts[0];
  const Prompt& quiz = kPrompts[3];
  DataManager* data = OpenWith({&rate, &quiz});
  // The list runs from the bottom popup to the top one, so the order is part of the check.
  ASSERT_EQ(Open(), (std::vector<std::string>{"RatePopup", "GeneralQuizPopup"}));
  EXPECT_EQ(world.Dump()["prompts"]["promptPopup"], "GeneralQuizPopup");  // the later one is on top
  const int coins = data->coins;

  Tap(quiz, quiz.never);
  EXPECT_EQ(engine::StoredSettings::GetInt("promo_generalquiz", 0), 1);
  EXPECT_FALSE(engine::StoredSettings::HasKey("rate"));
  EXPECT_EQ(data->coins, coins);
  EXPECT_TRUE(browser->opened.empty());
  EXPECT_EQ(Open(), std::vector<std::string>{"RatePopup"});

  // Both are due again at level 3, but the quiz key is now 1, so only the rate popup, which has no
  // stored answer, returns.
  OpenWith({&rate, &quiz}, 3);
  EXPECT_EQ(Open(), std::vector<std::string>{"RatePopup"});
}

TEST_F(PromptPopups, LaterAndTheBackKeyCloseWithoutAnswering) {
  const Prompt& words = kPrompts[1];
  const Prompt& merch = kPrompts[4];
  DataManager* data = OpenWith({&words, &merch});
  const int coins = data->coins;
  // Merch is the top popup, so closing it leaves Words as the one the Escape key must reach.
  Tap(merch, merch.later);
  EXPECT_EQ(Open(), std::vector<std::string>{"WordsPopup"});
  // Press and release get a frame each, so the key counts as a single stroke and is not left held
  // for the next run.
  engine::Input::PushKey(engine::KeyCode::Escape, true);
  world.loop.RunFrames(1);
  engine::Input::PushKey(engine::KeyCode::Escape, false);
  world.loop.RunFrames(1);
  EXPECT_TRUE(Open().empty());
  // Closing stores nothing, not even a 0, and that is why both popups come back at level 3.
  EXPECT_FALSE(engine::StoredSettings::HasKey("promo_words"));
  EXPECT_FALSE(engine::StoredSettings::HasKey("promo_merch"));
  EXPECT_EQ(data->coins, coins);

  OpenWith({&words, &merch}, 3);
  EXPECT_EQ(Open(), (std::vector<std::string>{"WordsPopup", "MerchPopup"}));
}

TEST_F(PromptPopups, TapsInTheFrameThePopupClosesAreIgnored) {
  const Prompt& insta = kPrompts[5];
  DataManager* data = OpenWith({&insta});
  const int coins = data->coins;
  auto* popup = engine::GameObject::FindObjectOfType<InstaPopup>();
  ASSERT_NE(popup, nullptr);
  // The object goes only at the end of the frame, so these all reach live buttons.
  popup->later->Press();
  popup->action->Press();
  popup->never->Press();
  world.loop.RunFrames(1);
  EXPECT_EQ(data->coins, coins);
  EXPECT_FALSE(engine::StoredSettings::HasKey("promo_instagram"));
  EXPECT_TRUE(browser->opened.empty());

  data = OpenWith({&insta}, 3);  // a fresh boot: the old service is gone
  // Read again from the new DataManager, as the earlier balance belongs to the run that has ended.
  const int before = data->coins;
  popup = engine::GameObject::FindObjectOfType<InstaPopup>();
  ASSERT_NE(popup, nullptr);
  popup->action->Press();
  // The second press falls in the same frame as the first, so the gain must be 250 and not 500,
  // with one link opened.
  popup->action->Press();
  world.loop.RunFrames(1);
  EXPECT_EQ(data->coins, before + 250);
  EXPECT_EQ(browser->opened.size(), 1u);
}

}  // namespace

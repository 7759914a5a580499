// The consent dialog and popup through the real start scene and their shipped templates: marks,
// the consent switch, confirmation, and what reaches the advertising controller's hook.
#include <gtest/gtest.h>

#include "../scenarios/menus_flow/menus_world.h"
#include "data/language_popup.h"
#include "engine/anim/animator.h"
#include "play/level_hooks.h"
#include "prompts/gdpr_dialog.h"
#include "prompts/gdpr_popup.h"
#include "prompts/register_prompts_components.h"

namespace {

// The tint expected on the Image of the answer in force; the other answer is expected to be plain
// white.
const engine::Color kMarked(1, 0.5f, 0.5f, 1);

// SetUp only prepares the world and leaves Boot to each test, so a test can put keys such as
// "gdpr" or "confirmed" in the stored settings before the start scene reads them.
class Consent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook outlives the fixture and the lambda below captures `this`, so the old hook is kept
    // for TearDown to put back; otherwise a later call would write into a destroyed `requests`.
    saved_hook_ = play_hooks::consentChanged;
    play_hooks::consentChanged = [this](bool nonpersonalized) { requests.push_back(nonpersonalized); };
    world.configure = [](DataManager& d) { d.adsSettings->GDPRconsent = true; };
  }
  void TearDown() override { play_hooks::consentChanged = saved_hook_; }

  // Takes a fresh dump and returns it by value, so a result read before a tap doesn't follow the
  // change; call it again after each step.
  nlohmann::ordered_json State() const { return world.Dump()["prompts"]; }
  engine::Color ColorOf(const std::string& path) const {
    return engine::GameObject::FindGlobal(path)->GetComponent<engine::Image>()->color;
  }

  MenusWorld world;
  std::vector<bool> requests;  // each re-request of ads, with its non-personalised flag

 private:
  std::function<void(bool)> saved_hook_;
};

const char* kDialogYes = "Canvas/GDPR_dialog/Panel/Choice/yes";
const char* kDialogNo = "Canvas/GDPR_dialog/Panel/Choice/no";
const char* kConfirm = "Canvas/GDPR_dialog/Panel/confirm";

TEST_F(Consent, TheDialogMarksTheChoiceInForceAndSwitchesOnlyOnTheOtherButton) {
  world.Boot();
  ASSERT_TRUE(world.Active("Canvas/GDPR_dialog"));
  EXPECT_EQ(State()["consentDialog"]["marked"], "yes");  // nothing stored: personalised

  world.Tap(kDialogYes);  // already in force
  // The missing key is what matters here: a read with a default could not tell "nothing written"
  // from a stored 0.
  EXPECT_FALSE(engine::StoredSettings::HasKey("gdpr"));
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(State()["consentDialog"]["marked"], "yes");

  world.Tap(kDialogNo);
  // 1 stands for non-personalised ads and 0 for personalised. The default of -1 makes a missing
  // key fail here as well as in the check for 0 further down.
  EXPECT_EQ(engine::StoredSettings::GetInt("gdpr", -1), 1);
  EXPECT_TRUE(DataManager::Instance->adsSettings->nonpersonalizedAds);
  EXPECT_EQ(requests, std::vector<bool>{true});
  EXPECT_EQ(ColorOf(kDialogNo), kMarked);
  EXPECT_EQ(ColorOf(kDialogYes), engine::Color::White());

  world.Tap(kDialogNo);  // now in force
  // The second tap on "no" adds no request, so the taps yes, no, no, yes leave just {true, false}.
  EXPECT_EQ(requests.size(), 1u);
  world.Tap(kDialogYes);
  EXPECT_EQ(engine::StoredSettings::GetInt("gdpr", -1), 0);
  EXPECT_FALSE(DataManager::Instance->adsSettings->nonpersonalizedAds);
  EXPECT_EQ(requests, (std::vector<bool>{true, false}));
  EXPECT_EQ(State()["consentDialog"]["marked"], "yes");
  EXPECT_TRUE(world.Active("Canvas/GDPR_dialog"));  // choosing does not close it
}

TEST_F(Consent, ConfirmStoresAtTheFirstTapClosesAtTheSecondAndTheDialogStaysAway) {
  world.Boot();
  // Sounds from the boot are dropped, so the counts of 1 and then 2 come from the two confirm taps
  // alone.
  world.mixer().Clear();
  world.Tap(kConfirm);
  EXPECT_EQ(engine::StoredSettings::GetInt("confirmed", 0), 1);
  EXPECT_TRUE(State()["consentDialog"]["isConfirmed"]);
  EXPECT_TRUE(engine::GameObject::FindGlobal("Canvas/GDPR_dialog")->GetComponent<engine::Animator>()->GetBool("confirmed"));
  // Gives the animator time to act on its "confirmed" flag before the check mark is looked for.
  world.loop.RunFrames(30);
  EXPECT_TRUE(world.Active("Canvas/GDPR_dialog/Panel/confirm/check"));  // the flag shows on screen
  EXPECT_EQ(world.mixer().PlayCount("menus"), 1);

  world.Tap(kConfirm);
  EXPECT_FALSE(world.Active("Canvas/GDPR_dialog"));
  EXPECT_EQ(world.mixer().PlayCount("menus"), 2);
  EXPECT_TRUE(requests.empty());  // confirming keeps the choice

  // Stored settings outlive a boot, so the "confirmed" key from the first tap is what keeps the
  // dialog away; the dump then holds null in place of a dialog object.
  world.Boot();
  EXPECT_FALSE(world.Active("Canvas/GDPR_dialog"));
  EXPECT_TRUE(State()["consentDialog"].is_null());
}

TEST_F(Consent, AStoredNonPersonalisedChoiceIsMarkedOnNo) {
  // Must be stored before Boot, as the mark is checked straight after the dialog opens, with no
  // tap in between.
  engine::StoredSettings::SetInt("gdpr", 1);
  world.Boot();
  EXPECT_EQ(State()["consentDialog"]["marked"], "no");
  EXPECT_EQ(ColorOf(kDialogNo), kMarked);
}

TEST_F(Consent, LearnMoreOpensThePolicyLink) {
  world.Boot();
  world.Tap("Canvas/GDPR_dialog/Panel/learnMore");
  EXPECT_EQ(world.browser->opened, std::vector<std::string>{DataManager::Instance->adsSettings->policyLink});
}

TEST_F(Consent, ThePopupTurnsOverToTheQuestionSwitchesAndClosesWithBack) {
  // "confirmed" keeps the start dialog from covering the menu, and "gdpr" at 1 makes "no" the
  // first mark, so the later tap on "yes" is a real switch.
  engine::StoredSettings::SetInt("confirmed", 1);
  engine::StoredSettings::SetInt("gdpr", 1);
  world.Boot();
  ASSERT_FALSE(world.Active("Canvas/GDPR_dialog"));
  // Two objects differ only in case: "Canvas/gdpr" is the menu button and "Canvas/GDPR" the popup
  // it opens.
  world.Tap("Canvas/gdpr");
  ASSERT_TRUE(world.Active("Canvas/GDPR"));
  EXPECT_EQ(State()["consentPopup"]["side"], "front");

  world.Tap("Canvas/GDPR/Panel/Front/ads");
  // The turn takes several frames; the front side is expected to be inactive once it is over.
  world.loop.RunFrames(40);
  EXPECT_EQ(State()["consentPopup"]["side"], "question");
  EXPECT_FALSE(world.Active("Canvas/GDPR/Panel/Front"));
  EXPECT_EQ(State()["consentPopup"]["marked"], "no");

  world.Tap("Canvas/GDPR/Panel/Question/Choice/yes");
  EXPECT_EQ(engine::StoredSettings::GetInt("gdpr", -1), 0);
  EXPECT_EQ(requests, std::vector<bool>{false});
  EXPECT_EQ(State()["consentPopup"]["marked"], "yes");

  world.mixer().Clear();
  world.Tap("Canvas/GDPR/Panel/back");
  EXPECT_FALSE(world.Active("Canvas/GDPR"));
  EXPECT_TRUE(world.mixer().WasPlayed("blup"));
  EXPECT_FALSE(State()["nonpersonalizedAds"]);
}

// A first start of a game with two languages and consent on: the language chooser is up.
void BootFirstStartWithTwoLanguages(MenusWorld& world) {
  // Replaces the fixture's whole configure function, so GDPRconsent has to be switched on again
  // here.
  world.configure = [](DataManager& d) {
    d.adsSettings->GDPRconsent = true;
    d.Languages = {"english", "spanish"};
  };
  world.Boot();
}

// At the first start the language chooser comes first; the dialog is read in the chosen language.
TEST_F(Consent, AtTheFirstStartTheDialogWaitsUntilALanguageIsChosen) {
  BootFirstStartWithTwoLanguages(world);
  ASSERT_TRUE(world.Active("Canvas/LanguagePopup"));
  world.loop.RunFrames(30);
  // Stricter than an inactive check: while the chooser is up, the dialog object must not exist at
  // all.
  EXPECT_EQ(engine::GameObject::FindGlobal("Canvas/GDPR_dialog"), nullptr);

  // The choice stores the language and reloads the menu.
  engine::StoredSettings::SetString("language", "spanish");
  // Two languages are still configured, so it is the stored language that keeps the chooser from
  // coming back.
  world.Boot();
  EXPECT_FALSE(world.Active("Canvas/LanguagePopup"));
  EXPECT_TRUE(world.Active("Canvas/GDPR_dialog"));
}

TEST_F(Consent, AChooserPutAwayWithoutAChoiceLetsTheDialogThrough) {
  BootFirstStartWithTwoLanguages(world);
  ASSERT_TRUE(world.Active("Canvas/LanguagePopup"));
  world.Key(engine::KeyCode::Escape);
  // No language is stored and nothing is booted again: closing the chooser is enough for the
  // dialog to appear within two frames.
  world.loop.RunFrames(2);
  EXPECT_FALSE(world.Active("Canvas/LanguagePopup"));
  EXPECT_TRUE(world.Active("Canvas/GDPR_dialog"));
}

}  // namespace

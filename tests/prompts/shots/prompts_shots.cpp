// prompts-shots: pictures of the prompt popups and the consent screens for a person to look at, not a
// test. Run by hand: PROMPTS_SHOTS=<folder> build/ci/bin/prompts-shots
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../scenarios/menus_flow/menus_world.h"
#include "engine/render/frame.h"
#include "engine/ui/button.h"

namespace {

// Draws the UI as it stands, without advancing a frame, so callers run enough frames first for
// animations to settle. The folder variable must be set: a null getenv result cannot become a
// std::string, which is why the test checks it before anything else. A failed save returns from
// this helper only; the test is marked failed but carries on with the next picture.
void Shot(const std::string& file) {
  engine::UiSystem::Render();
  const std::string path = std::string(std::getenv("PROMPTS_SHOTS")) + "/" + file;
  ASSERT_TRUE(engine::UiSystem::frame().SavePng(path)) << path;
}

TEST(PromptsScreenshots, EveryPopupAndBothConsentScreens) {
  ASSERT_NE(std::getenv("PROMPTS_SHOTS"), nullptr) << "usage: PROMPTS_SHOTS=<folder> prompts-shots";
  for (const char* language : {"english", "spanish"}) {
    MenusWorld world;
    world.configure = [](DataManager& d) {
      d.adsSettings->GDPRconsent = true;
      d.Languages = {"english", "spanish"};
    };
    engine::StoredSettings::SetString("language", language);
    world.Boot();
    world.loop.RunFrames(30);
    const std::string lang = language;
    Shot("consent-dialog-" + lang + ".png");
    world.Tap("Canvas/GDPR_dialog/Panel/Choice/no");
    world.Tap("Canvas/GDPR_dialog/Panel/confirm");
    world.loop.RunFrames(30);
    Shot("consent-dialog-confirmed-" + lang + ".png");
    // The first confirm left the dialog open with the choice made; this second one closes it,
    // uncovering the button tapped next.
    world.Tap("Canvas/GDPR_dialog/Panel/confirm");
    world.Tap("Canvas/gdpr");
    world.loop.RunFrames(30);
    Shot("consent-popup-" + lang + ".png");
    world.Tap("Canvas/GDPR/Panel/Front/ads");
    // Five frames catch the panel in mid-turn; the 30 after that picture let it come to rest on
    // the question.
    world.loop.RunFrames(5);
    Shot("consent-popup-flipping-" + lang + ".png");
    world.loop.RunFrames(30);
    Shot("consent-popup-question-" + lang + ".png");
    world.Tap("Canvas/GDPR/Panel/back");

    for (const char* name : {"RatePopup", "WordsPopup", "StacksPopup", "GeneralQuizPopup", "MerchPopup", "InstaPopup"}) {
      engine::GameObject* popup = engine::Templates::Instantiate(name, engine::GameObject::FindGlobal("Canvas"));
      ASSERT_NE(popup, nullptr) << name;
      world.loop.RunFrames(30);
      Shot(std::string(name) + "-" + lang + ".png");
      engine::GameObject::Destroy(popup);
      // Destroy is followed by one frame, so the old popup is gone before the next is instantiated
      // on the same Canvas.
      world.loop.RunFrames(1);
    }
  }
  // Two prompts due on the same level, as the level screen opens them.
  MenusWorld world;
  world.configure = [](DataManager& d) {
    d.isRatePopupNeeded = d.isInstaPopupNeeded = true;
    // An interval of 1 makes both prompts due together.
    d.afterEeachLevel = d.instaafterEeachLevel = 1;
  };
  world.Boot();
  MenusWorld::SetProgress(*DataManager::Instance, "Animals", 2);
  world.OpenCategories();
  world.Tap(*world.ButtonOf("Animals"));
  world.loop.RunFrames(120);
  Shot("level-with-prompts.png");
}

}  // namespace

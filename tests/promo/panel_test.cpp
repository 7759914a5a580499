// The main menu side's actions and the promotion panel: what the player's taps change and open.
#include <gtest/gtest.h>

#include <fstream>

#include "promo/dev_panel_manager.h"
#include "promo/dev_promotion_manager.h"
#include "promo_world.h"

namespace {

using engine::StoredSettings;

// A started world plus a promotion panel built by hand, with four promoted games to show.
struct PromotionWorld {
  PromoWorld world;
  Dev_PromotionManager* promotion = nullptr;
  engine::Text* name = nullptr;
  engine::Image* icon = nullptr;

  PromotionWorld() {
    world.listUrl = "";
    world.Start();
    auto* root = engine::GameObject::Create("Promotion");
    promotion = root->AddComponent<Dev_PromotionManager>();
    promotion->promotionPanel = engine::GameObject::Create("promotionPanel", root);
    name = engine::GameObject::Create("appName", promotion->promotionPanel)->AddComponent<engine::Text>();
    icon = engine::GameObject::Create("icon", promotion->promotionPanel)->AddComponent<engine::Image>();
    promotion->appNameUIText = name;
    promotion->appIconSprite = icon;
    // The three lists run in parallel: index i holds the picture, name and link of the same game,
    // so they must grow together.
    for (int i = 0; i < 4; ++i) {
      promotion->listOfGameSprites.push_back(
          engine::Sprite::Create(std::make_shared<engine::Texture>(2, 2, PromoWorld::ColourOf(i))));
      promotion->listOfGameNames.push_back("Promoted " + std::to_string(i));
      promotion->listOfGameLinks.push_back(PromoWorld::Link(100 + i));
    }
    // Hidden from the start, so a test that finds the panel active knows a check opened it.
    promotion->promotionPanel->SetActive(false);
    world.loop.RunFrames(1);
  }
};

TEST(PromotionPanel, ShowsEachPromotedGameOnceOnTheFifthNinthThirteenthAndSeventeenthCheck) {
  PromotionWorld p;
  std::vector<int> shown_at;
  // The panel opens at the fifth check and every fourth after it, showing entry (call - 5) / 4:
  // call 13 gives entry 2. Call 21 would be next, but the four games are used up by then.
  for (int call = 1; call <= 24; ++call) {
    p.promotion->CheckPromotions();
    if (p.promotion->promotionPanel->activeSelf()) {
      shown_at.push_back(call);
      const int entry = static_cast<int>(shown_at.size()) - 1;
      EXPECT_EQ(p.name->text, "Promoted " + std::to_string(entry));
      EXPECT_EQ(p.promotion->appUrl, PromoWorld::Link(100 + entry));
      EXPECT_EQ(p.icon->sprite->texture->GetPixel(0, 0), PromoWorld::ColourOf(entry));
      // Without closing it, the panel would still be active at the next call and be counted as
      // shown again.
      p.promotion->ClosePromotionPanel();
    }
  }
  EXPECT_EQ(shown_at, (std::vector<int>{5, 9, 13, 17}));
  // The stored count goes up with each check, also with those that show nothing and those after
  // the last game.
  EXPECT_EQ(StoredSettings::GetInt("VM_PromotionPopup", 0), 24);
}

TEST(PromotionPanel, FollowingThePromotionCreditsOnceAndOpensTheLinkASecondLater) {
  PromotionWorld p;
  // Four checks already counted make the next one the fifth, which shows entry 0 with link 100.
  StoredSettings::SetInt("VM_PromotionPopup", 4);
  p.promotion->CheckPromotions();
  ASSERT_TRUE(p.promotion->promotionPanel->activeSelf());

  p.promotion->OpenLinkAndGetCredit();
  EXPECT_FALSE(p.promotion->promotionPanel->activeSelf());
  EXPECT_EQ(StoredSettings::GetInt("VM_PromotionReward", 0), 1);
  // The panel closes and the reward is stored at once, but the link waits on the game loop:
  // nothing at 0.9 seconds, opened by 1.1.
  p.world.loop.RunSeconds(0.9);
  EXPECT_TRUE(p.world.browser->opened.empty());
  p.world.loop.RunSeconds(0.2);
  EXPECT_EQ(p.world.browser->opened, (std::vector<std::string>{PromoWorld::Link(100)}));

  StoredSettings::SetInt("VM_PromotionReward", 7);  // only an unset reward is written
  p.promotion->OpenLinkAndGetCredit();
  EXPECT_EQ(StoredSettings::GetInt("VM_PromotionReward", 0), 7);
}

TEST(MoreGamesMenu, ResetKeepsTheModuleKeysAndTheLanguageAndDropsProgress) {
  PromoWorld world;
  world.listUrl = "";
  world.Start();
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the reset has to delete it.
  std::ofstream(world.folder.File("saves.json")) << "41";
  for (const char* key : {"rate", "promo_words", "promo_stacks", "promo_generalquiz", "promo_merch", "promo_instagram"})
    StoredSettings::SetInt(key, 1);
  StoredSettings::SetInt("VM_GDPR", 1);
  StoredSettings::SetString("language", "spanish");

  world.menu()->ResetGameData();
  EXPECT_FALSE(std::filesystem::exists(world.folder.File("saves.json")));
  for (const char* key : {"rate", "promo_words", "promo_stacks", "promo_generalquiz", "promo_merch", "promo_instagram"})
    EXPECT_FALSE(StoredSettings::HasKey(key)) << key;
  EXPECT_EQ(StoredSettings::GetInt("VM_GDPR", 0), 1);
  EXPECT_EQ(StoredSettings::GetString("language"), "spanish");
  // The reset only asks for a scene load. No frame has run since, so the load is still pending
  // here.
  EXPECT_TRUE(engine::SceneManager::loadPending());
}

TEST(MoreGamesMenu, PanelsOpenAndCloseOnlyWhenPresentAndConsentIsStored) {
  PromoWorld world;
  world.listUrl = "";
  world.Start();
  world.loop.RunFrames(1);
  Dev_MainMenuManager& menu = *world.menu();
  menu.OpenMoreGamesPanel();
  EXPECT_TRUE(menu.panelOpen());
  // Opening also marks the popup as shown in the shared data; closing is only checked for hiding
  // the panel.
  EXPECT_TRUE(world.data()->moreGamesPopupShown);
  menu.CloseMoreGamesPanel();
  EXPECT_FALSE(menu.panelOpen());

  auto* consent = engine::GameObject::Create("gdprPanel");
  auto* handover = engine::GameObject::Create("panels")->AddComponent<Dev_PanelManager>();
  handover->moreGamesPanel = menu.moreGamesPanel;
  handover->gdprPanel = consent;
  // The component was added before its panels were set, so it is switched off and on again to make
  // it pass them to the menu with the fields filled.
  handover->SetEnabled(false);
  handover->SetEnabled(true);
  EXPECT_EQ(menu.gdprPanel, consent);
  menu.DeclineGDPR();
  EXPECT_FALSE(consent->activeSelf());
  // The fallback is 0 as well, so this holds whether declining stores 0 or stores nothing.
  EXPECT_EQ(StoredSettings::GetInt("VM_GDPR", 0), 0);
  // Declining has hidden the panel; it must be visible again, or the check after accepting would
  // pass without accepting doing a thing.
  consent->SetActive(true);
  menu.AcceptGDPR();
  EXPECT_FALSE(consent->activeSelf());
  EXPECT_EQ(StoredSettings::GetInt("VM_GDPR", 0), 1);

  menu.moreGamesPanel = nullptr;
  menu.resetDataPanel = nullptr;
  menu.OpenMoreGamesPanel();  // absent panels are skipped
  menu.OpenResetDataPopup();
  // No page may open for 40, and the list also shows that none of the panel calls above reached
  // the browser.
  menu.OpenGameLinkAfterImageDownload(40);
  EXPECT_TRUE(world.browser->opened.empty());
}

}  // namespace

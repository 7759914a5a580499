/*
 * Makes the promotion components loadable from scenes and reports their live state. Each reader
 * copies named scene fields into a new component, while fields it does not name keep their
 * in-class defaults. PromoDump looks the components up afresh at every call and holds no state of
 * its own, so it can run before, during or after a menu exists.
 */
#include "promo/register_promo_components.h"

#include <nlohmann/json.hpp>

#include "engine/automation/state_dump.h"
#include "engine/io/resource_store.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "promo/dev_button_manager.h"
#include "promo/dev_main_menu_manager.h"
#include "promo/dev_panel_manager.h"
#include "promo/dev_player_prefs_manager.h"
#include "promo/dev_promotion_manager.h"
#include "promo/dev_server_manager.h"

namespace {

using engine::FieldReader;

// `out` is captured by reference, so pass a field of the component being read; a local would
// dangle if the callback ran after the reader had returned.
void ObjectRef(FieldReader& f, const char* key, engine::GameObject*& out) {
  f.Object(key, [&out](engine::GameObject* o) { out = o; });
}

// Only these two fields come from the scene; the lists, counters and other flags are filled while
// the component runs.
void ReadServerManager(Dev_ServerManager& s, FieldReader& f) {
  f.Read("moreGamesTxtFileUrl", s.moreGamesTxtFileUrl);
  f.Read("disableMoreGames", s.disableMoreGames);
}

void ReadMainMenuManager(Dev_MainMenuManager& m, FieldReader& f) {
  ObjectRef(f, "moreGamesPanel", m.moreGamesPanel);
  ObjectRef(f, "gdprPanel", m.gdprPanel);
  ObjectRef(f, "resetDataPanel", m.resetDataPanel);
  f.Read("isDisabled", m.isDisabled);
  f.Read("facebookUrl", m.facebookUrl);
  f.Read("instagramUrl", m.instagramUrl);
  f.ComponentRefs("listOfMoreGamesButtons", m.listOfMoreGamesButtons);
  f.ComponentRef("openMoreGames", m.openMoreGames);
  f.ComponentRef("closeMoreGames", m.closeMoreGames);
  f.ComponentRef("facebook", m.facebook);
  f.ComponentRef("instagram", m.instagram);
  f.ComponentRef("acceptGDPR", m.acceptGDPR);
  f.ComponentRef("declineGDPR", m.declineGDPR);
  f.ComponentRef("openResetData", m.openResetData);
  f.ComponentRef("closeResetData", m.closeResetData);
  f.ComponentRef("resetData", m.resetData);
}

void ReadPromotionManager(Dev_PromotionManager& p, FieldReader& f) {
  ObjectRef(f, "promotionPanel", p.promotionPanel);
  f.ComponentRef("appNameUIText", p.appNameUIText);
  f.ComponentRef("appIconSprite", p.appIconSprite);
  f.Read("moreGamesUrl", p.moreGamesUrl);
  f.Read("fbUrl", p.fbUrl);
  f.Read("igUrl", p.igUrl);
  std::vector<std::string> pictures;
  f.Read("listOfGameSprites", pictures);
  // A picture that fails to load leaves a warning and a null entry instead of being skipped, so
  // later pictures keep their scene positions: with the second of three missing, the list is
  // first, null, third.
  for (const auto& path : pictures) {
    auto sprite = engine::Resources::LoadSprite(path);
    if (!sprite) f.Warn("no picture \"" + path + "\" for listOfGameSprites");
    p.listOfGameSprites.push_back(sprite);
  }
  f.Read("listOfGameNames", p.listOfGameNames);
  f.Read("listOfGameLinks", p.listOfGameLinks);
  f.Read("checkOnStart", p.checkOnStart);
  f.ComponentRef("getCredit", p.getCredit);
  f.ComponentRef("closePromotion", p.closePromotion);
}

void ReadPanelManager(Dev_PanelManager& p, FieldReader& f) {
  ObjectRef(f, "moreGamesPanel", p.moreGamesPanel);
  ObjectRef(f, "gdprPanel", p.gdprPanel);
}

// Gives JSON null when there is no server manager or it is already destroyed. The ordered type
// keeps the keys in the order they are added here.
nlohmann::ordered_json PromoDump() {
  auto* data = engine::GameObject::FindObjectOfType<Dev_ServerManager>(true);
  if (!data || data->destroyed()) return nullptr;
  nlohmann::ordered_json out;
  out["gamesKnown"] = data->listOfImagesUrls.size();
  // Random wins when both flags are set.
  out["mode"] = data->isRandom ? "random" : data->isStatic ? "static" : "none";
  // Three different counts: pictures of this run's list in memory, the number stored in the
  // settings, and the cached pictures actually loaded. They may differ, for example before the
  // cache has been read.
  out["downloadedPictures"] = data->downloadedCount();
  out["cachedPictures"] = engine::StoredSettings::GetInt("VM_OfflineImages", 0);
  out["offlinePictures"] = data->listOfOfflineImages.size();
  out["moreGamesPopupShown"] = data->moreGamesPopupShown;
  out["mainMenuCounter"] = data->mainMenuCounter;
  auto* menu = engine::GameObject::FindObjectOfType<Dev_MainMenuManager>(true);
  out["panelOpen"] = menu && menu->panelOpen();
  // Without a menu the "buttons" key is absent, which differs from an empty array for a menu that
  // has no buttons.
  if (menu) {
    nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
    for (engine::Button* b : menu->listOfMoreGamesButtons) {
      // A null button, or one without a manager, still gets an entry (linkIndex -1, empty url), so
      // entry n always describes button n of the panel.
      auto* manager = b ? b->GetComponent<Dev_ButtonManager>() : nullptr;
      auto* image = b ? b->GetComponent<engine::Image>() : nullptr;
      nlohmann::ordered_json e;
      e["linkIndex"] = manager ? manager->linkIndex : -1;
      e["url"] = manager ? manager->myUrl : "";
      e["picture"] = image && image->sprite != nullptr;
      buttons.push_back(std::move(e));
    }
    out["buttons"] = std::move(buttons);
  }
  if (auto* promotion = engine::GameObject::FindObjectOfType<Dev_PromotionManager>(true)) {
    // An unset panel reads as closed. Both promotion keys are left out when no promotion manager
    // is found.
    out["promotionOpen"] = promotion->promotionPanel && promotion->promotionPanel->activeSelf();
    out["promotionCounter"] = engine::StoredSettings::GetInt("VM_PromotionPopup", 0);
  }
  return out;
}

}  // namespace

void RegisterPromoComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<Dev_ServerManager>("Dev_ServerManager", ReadServerManager);
  ComponentRegistry::Register<Dev_MainMenuManager>("Dev_MainMenuManager", ReadMainMenuManager);
  ComponentRegistry::Register<Dev_PromotionManager>("Dev_PromotionManager", ReadPromotionManager);
  ComponentRegistry::Register<Dev_PanelManager>("Dev_PanelManager", ReadPanelManager);
  // These two register without a reader, so they take no fields from the scene.
  ComponentRegistry::Register<Dev_ButtonManager>("Dev_ButtonManager");
  ComponentRegistry::Register<Dev_PlayerPrefsManager>("Dev_PlayerPrefsManager");
  // A repeated call registers the component types again but adds the dump section only once.
  static bool dumped = false;
  if (!dumped) {
    dumped = true;
    engine::StateDump::Register("promo", PromoDump);
  }
}

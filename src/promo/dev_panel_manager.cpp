/*
 * On being enabled, copies its two panel pointers over the menu component's, null ones included.
 */
#include "promo/dev_panel_manager.h"

#include "promo/dev_main_menu_manager.h"

void Dev_PanelManager::OnEnable() {
  if (auto* menu = engine::GameObject::FindObjectOfType<Dev_MainMenuManager>(true)) {
    menu->moreGamesPanel = moreGamesPanel;
    menu->gdprPanel = gdprPanel;
  }
}

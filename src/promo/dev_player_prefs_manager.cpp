/*
 * Stores 0 for each missing number and an empty text for a missing VM_Path on waking; existing
 * values are kept.
 */
#include "promo/dev_player_prefs_manager.h"

#include "engine/io/stored_settings.h"

void Dev_PlayerPrefsManager::Awake() {
  using engine::StoredSettings;
  for (const char* key : {"VM_PromotionReward", "VM_DirectoryExists", "VM_Download", "VM_MoreGamesPopup",
                          "VM_PromotionPopup", "VM_GDPR", "VM_OfflineImages"})
    if (!StoredSettings::HasKey(key)) StoredSettings::SetInt(key, 0);
  if (!StoredSettings::HasKey("VM_Path")) StoredSettings::SetString("VM_Path", "");
}

/*
 * Runs the main menu's promotion panels: each start wires the buttons, may show the consent panel
 * and decides whether the more-games panel should open by itself. The lists, flags and opening
 * routine belong to the Dev_ServerManager component, so what one menu start records there is seen
 * by the next. Opening the panel, by tap or by routine, goes through OpenMoreGamesPanel, which
 * marks it as shown and has blank buttons filled. The remaining handlers open links, answer the
 * consent question or reset the progress.
 */
#include "promo/dev_main_menu_manager.h"

#include <filesystem>
#include <functional>

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/image/sprite.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "platform/browser/browser.h"
#include "platform/net/http_client.h"
#include "promo/dev_server_manager.h"

namespace {

using engine::StoredSettings;

using engine::OnClick;

void SetShown(engine::GameObject* panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

}  // namespace

void Dev_MainMenuManager::Awake() { serverManager = engine::GameObject::FindObjectOfType<Dev_ServerManager>(true); }

void Dev_MainMenuManager::Start() {
  OnClick(openMoreGames, this, [this] { OpenMoreGamesPanel(); });
  OnClick(closeMoreGames, this, [this] { CloseMoreGamesPanel(); });
  OnClick(facebook, this, [this] { OpenFacebook(); });
  OnClick(instagram, this, [this] { OpenInstagram(); });
  OnClick(acceptGDPR, this, [this] { AcceptGDPR(); });
  OnClick(declineGDPR, this, [this] { DeclineGDPR(); });
  OnClick(openResetData, this, [this] { OpenResetDataPopup(); });
  OnClick(closeResetData, this, [this] { CloseResetDataPopup(); });
  OnClick(resetData, this, [this] { ResetGameData(); });

  if (auto* found = engine::GameObject::FindObjectOfType<Dev_ServerManager>(true)) serverManager = found;
  Dev_ServerManager* data = serverManager;
  engine::Log::Info(std::string("Main Meu Started - ") + (data && data->moreGamesPopupShown ? "True" : "False"));
  if (!data) return;

  // The question is asked while VM_GDPR is 0 and the flag is unset. The flag is set only when
  // there is a panel to show, so a start without one does not use up the question.
  if (StoredSettings::GetInt("VM_GDPR", 0) == 0 && !data->gdprPopupShown && gdprPanel) {
    gdprPanel->SetActive(true);
    data->gdprPopupShown = true;
  }
  bool filler_started = false;
  const int cached = StoredSettings::GetInt("VM_OfflineImages", 0);
  // The cache must hold at least as many pictures as the list has addresses. With no list loaded
  // the size is 0, so an empty cache passes too; 12 cached against 15 addresses do not. A negative
  // count is ruled out before the cast, which would turn it into a huge number.
  if (cached >= 0 && static_cast<size_t>(cached) >= data->listOfImagesUrls.size()) {
    if (!StoredSettings::HasKey("language")) {
      engine::Log::Info("Main Menu Manager SHOW MORE GAMES POPUP  - - NOT OPENING");
      data->moreGamesPopupShown = true;
    } else if (++data->mainMenuCounter >= 2) {
      // The counter rises once per menu start that gets this far, so the first only counts and the
      // second reads the cache, and then only for lists that are still empty.
      if (data->listOfOfflineImages.empty()) data->GetOfflineImagesFromDisk(data->imagesFolder());
      if (data->listOfOfflineLinks.empty()) data->GetOfflineAppLinks();
      if (!data->moreGamesPopupShown) {
        data->StartCoroutine(data->OpenAndSetMoreGamesItemsOffline(false));
        filler_started = true;
        engine::Log::Info("Main Menu Manager SHOW MORE GAMES POPUP 1");
      }
    }
  }
  if (!data->listOfOfflineImages.empty() && !data->moreGamesPopupShown) {
    // The branch above may have started the same routine already; a second one would fill the
    // buttons twice.
    if (!filler_started) data->StartCoroutine(data->OpenAndSetMoreGamesItemsOffline(false));
    engine::Log::Info("Main Menu Manager SHOW MORE GAMES POPUP 2");
    // Set now and not left to the routine, which sets it only after its waits; a menu start in
    // between would launch another.
    data->moreGamesPopupShown = true;
  }
}

void Dev_MainMenuManager::Update() {
  if (panelOpen() && engine::Input::GetKeyDown(engine::KeyCode::Escape)) CloseMoreGamesPanel();
}

bool Dev_MainMenuManager::panelOpen() const { return moreGamesPanel && moreGamesPanel->activeSelf(); }

void Dev_MainMenuManager::OpenMoreGamesPanel() {
  // An open panel is left as it is, so the routines that open it can call this without checking
  // first.
  if (!moreGamesPanel || moreGamesPanel->activeSelf()) return;
  moreGamesPanel->SetActive(true);
  if (serverManager) {
    serverManager->moreGamesPopupShown = true;
    serverManager->FillPanelIfBlank(*this);
  }
}

void Dev_MainMenuManager::CloseMoreGamesPanel() {
  if (moreGamesPanel && moreGamesPanel->activeSelf()) moreGamesPanel->SetActive(false);
}

void Dev_MainMenuManager::OpenFacebook() { platform::Browser::Current().OpenLink(facebookUrl); }
void Dev_MainMenuManager::OpenInstagram() { platform::Browser::Current().OpenLink(instagramUrl); }

void Dev_MainMenuManager::OpenGameLinkAfterImageDownload(int bIndex) {
  // The negative index is rejected here because the casts below would make it a large positive
  // one.
  if (!platform::Reachability::IsReachable() || !serverManager || bIndex < 0) return;
  if (static_cast<size_t>(bIndex) >= listOfMoreGamesButtons.size() || !listOfMoreGamesButtons[bIndex]) return;
  auto* image = listOfMoreGamesButtons[bIndex]->GetComponent<engine::Image>();
  // A button without a picture has no game to open yet.
  if (!image || !image->sprite) return;
  if (static_cast<size_t>(bIndex) >= serverManager->listOfAppUrls.size()) return;
  platform::Browser::Current().OpenLink(serverManager->listOfAppUrls[bIndex]);
}

void Dev_MainMenuManager::AcceptGDPR() {
  SetShown(gdprPanel, false);
  StoredSettings::SetInt("VM_GDPR", 1);
}

// Declining stores nothing, so VM_GDPR keeps its value and AcceptGDPR remains the one handler here
// that sets it to 1.
void Dev_MainMenuManager::DeclineGDPR() { SetShown(gdprPanel, false); }
void Dev_MainMenuManager::OpenResetDataPopup() { SetShown(resetDataPanel, true); }
void Dev_MainMenuManager::CloseResetDataPopup() { SetShown(resetDataPanel, false); }

void Dev_MainMenuManager::ResetGameData() {
  std::error_code ec;
  // A file that does not exist is no error for this overload; the log line below is for a file
  // that is there but cannot be deleted.
  std::filesystem::remove(engine::Paths::Combine(engine::Paths::PersistentDataPath(), "saves.json"), ec);
  if (ec) engine::Log::Error("Could not delete the saved data: " + ec.message());
  // Just these keys are dropped: the chosen language and the module's VM_ settings outlive a
  // reset.
  for (const char* key : {"rate", "promo_words", "promo_stacks", "promo_generalquiz", "promo_merch", "promo_instagram"})
    if (StoredSettings::HasKey(key)) StoredSettings::DeleteKey(key);
  if (DataManager* data = DataManager::Instance) {
    data->InitLanguage();
    data->InitializeSaveData();
  }
  // Loaded last, so the menu starts again after the file, the keys and the data in memory have
  // been dealt with.
  engine::SceneManager::LoadScene(0);
}

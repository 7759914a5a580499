/*
 * Counts promotion checks in a stored setting and, on four of them, fills the panel with one
 * game's icon, name and link. A tap on the credit button then closes the panel and opens the link
 * that was filled in.
 */
#include "promo/dev_promotion_manager.h"

#include <functional>

#include "engine/core/log.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/browser/browser.h"

namespace {

// Gives a null sprite or an empty text past the end, so the three lists may differ in length.
template <class T>
T EntryOr(const std::vector<T>& list, size_t entry) {
  return entry < list.size() ? list[entry] : T{};
}

using engine::OnClick;

}  // namespace

void Dev_PromotionManager::Start() {
  OnClick(getCredit, this, [this] { OpenLinkAndGetCredit(); });
  OnClick(closePromotion, this, [this] { ClosePromotionPanel(); });
  if (checkOnStart) CheckPromotions();
}

void Dev_PromotionManager::CheckPromotions() {
  const int counter = engine::StoredSettings::GetInt("VM_PromotionPopup", 0) + 1;
  // Stored before the test below, so checks that show nothing count as well.
  engine::StoredSettings::SetInt("VM_PromotionPopup", counter);
  engine::Log::Info("Counter = " + std::to_string(counter));
  if (counter != 5 && counter != 9 && counter != 13 && counter != 17) return;
  // Maps the four counts to list positions: 5 gives 0, 9 gives 1, 13 gives 2 and 17 gives 3.
  const size_t entry = static_cast<size_t>((counter - 5) / 4);
  if (promotionPanel) promotionPanel->SetActive(true);
  if (appIconSprite) appIconSprite->sprite = EntryOr(listOfGameSprites, entry);
  appUrl = EntryOr(listOfGameLinks, entry);
  appName = EntryOr(listOfGameNames, entry);
  if (appNameUIText) appNameUIText->text = appName;
}

void Dev_PromotionManager::OpenLinkAndGetCredit() {
  if (engine::StoredSettings::GetInt("VM_PromotionReward", 0) == 0) engine::StoredSettings::SetInt("VM_PromotionReward", 1);
  StartCoroutine(OpenAfterDelay(appUrl));
  ClosePromotionPanel();
}

// The link is passed by value because appUrl may change during the wait.
engine::Routine Dev_PromotionManager::OpenAfterDelay(std::string link) {
  // Real time, so a paused game clock does not hold the link back.
  co_await engine::WaitForSecondsRealtime{1};
  platform::Browser::Current().OpenLink(link);
}

void Dev_PromotionManager::ClosePromotionPanel() {
  if (promotionPanel) promotionPanel->SetActive(false);
}

void Dev_PromotionManager::OpenMoreGames() { platform::Browser::Current().OpenLink(moreGamesUrl); }
void Dev_PromotionManager::OpenFacebook() { platform::Browser::Current().OpenLink(fbUrl); }
void Dev_PromotionManager::OpenInstagram() { platform::Browser::Current().OpenLink(igUrl); }

#include "prompts/consent_marks.h"

#include "data/data_manager.h"
#include "engine/ui/button.h"
#include "play/common.h"

namespace prompts {

bool NonpersonalizedAds() {
  const DataManager* data = DataManager::Instance;
  return data && data->adsSettings && data->adsSettings->nonpersonalizedAds;
}

void MarkCurrentChoice(engine::Button* yes, engine::Button* no) {
  Common::ChangeColor(NonpersonalizedAds() ? no : yes);
}

void WireConsentButtons(engine::Button* yes, engine::Button* no) {
  // The buttons are children of the screen that owns them, so they never outlive each other.
  if (yes) yes->onClick.AddListener([yes, no] { Common::HandleADconsent(true, yes, no); });
  if (no) no->onClick.AddListener([yes, no] { Common::HandleADconsent(false, yes, no); });
}

}  // namespace prompts

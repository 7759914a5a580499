/*
 * Start picks the text and sets the label once, so a language switch reaches it through the scene
 * reload in LanguagePopup::ChangeLanguage. Upper-casing comes last and therefore also applies to
 * the fallback texts.
 */
#include "data/localized_text.h"

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/text/unicode.h"
#include "engine/ui/text.h"

void LocalizedText::Start() {
  auto* label = GetComponent<engine::Text>();
  if (!label) {
    engine::Log::Warning("LocalizedText on " + gameObject().Path() + " has no text label beside it");
    return;
  }
  const DataManager* data = DataManager::Instance;
  std::string value = !text.empty() ? (data ? data->GetNamedText(text, label->text) : label->text)
                                    : (data ? data->GetLocalizedValue(key) : "no value");
  label->text = isToUpperNeeded ? engine::ToUpper(value) : value;
}

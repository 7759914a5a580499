/*
 * Connects the prompt popups and the two consent screens to three engine services: the component
 * registry, the level's popup-link hook and the state dump. Registration stores reader functions
 * that bind scene fields to members when a component is read. The dump provider looks the live
 * objects up afresh at each call, so it keeps no pointers between scenes.
 */
#include "prompts/register_prompts_components.h"

#include <nlohmann/json.hpp>

#include "data/data_manager.h"
#include "engine/automation/state_dump.h"
#include "engine/core/game_object.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "play/level_hooks.h"
#include "prompts/consent_marks.h"
#include "prompts/gdpr_dialog.h"
#include "prompts/gdpr_popup.h"
#include "prompts/prompt_popup.h"

namespace {

using engine::FieldReader;
using Json = nlohmann::ordered_json;

// Each popup's buttons are named after its own fields in the template ("later2", "words_btn", ...).
template <class T>
void RegisterPrompt(const char* name, const char* later, const char* never, const char* action) {
  // The lambda captures the three name pointers, not the text, so they must outlive the registry
  // entry; string literals do. For WordsPopup, the scene field "later2" fills p.later.
  engine::ComponentRegistry::Register<T>(name, [later, never, action](T& p, FieldReader& f) {
    f.ComponentRef(later, p.later);
    f.ComponentRef(never, p.never);
    f.ComponentRef(action, p.action);
    f.Read("appUrl", p.appUrl);
  });
}

// Which of the two buttons carries the selection tint, if exactly one does.
Json Marked(engine::Button* yes, engine::Button* no) {
  // A missing button or one without an image counts as untinted, so it can't be reported as the
  // choice.
  auto tinted = [](engine::Button* b) {
    auto* image = b ? b->GetComponent<engine::Image>() : nullptr;
    return image && !(image->color == engine::Color::White());
  };
  const bool y = tinted(yes), n = tinted(no);
  // Both tinted or both plain gives null: there is no single choice to report.
  if (y == n) return nullptr;
  return y ? "yes" : "no";
}

Json PromptsState() {
  Json out;
  Json open = Json::array();
  for (PromptPopup* popup : engine::GameObject::FindObjectsOfType<PromptPopup>())
    if (!popup->closed()) open.push_back(popup->TypeName());
  out["promptPopup"] = open.empty() ? Json(nullptr) : open.back();  // the last one created is on top
  out["open"] = open;
  out["nonpersonalizedAds"] = prompts::NonpersonalizedAds();
  out["gdpr"] = engine::StoredSettings::GetInt("gdpr", 0);
  out["confirmed"] = engine::StoredSettings::GetInt("confirmed", 0);
  if (auto* dialog = engine::GameObject::FindObjectOfType<GDPRdialog>())
    out["consentDialog"] = {{"isConfirmed", dialog->isConfirmed}, {"marked", Marked(dialog->yes, dialog->no)}};
  else
    out["consentDialog"] = nullptr;
  if (auto* popup = engine::GameObject::FindObjectOfType<GDPRpopup>()) {
    // The yes button decides the side: active in the hierarchy means "question"; hidden or unset
    // means "front".
    const bool asking = popup->yes && popup->yes->gameObject().activeInHierarchy();
    out["consentPopup"] = {{"side", asking ? "question" : "front"}, {"marked", Marked(popup->yes, popup->no)}};
  } else {
    out["consentPopup"] = nullptr;
  }
  return out;
}

}  // namespace

void RegisterPromptsComponents() {
  RegisterPrompt<RatePopup>("RatePopup", "later", "never", "rate");
  RegisterPrompt<WordsPopup>("WordsPopup", "later2", "never2", "words_btn");
  RegisterPrompt<StacksPopup>("StacksPopup", "later3", "never3", "stacks_btn");
  RegisterPrompt<GeneralQuizPopup>("GeneralQuizPopup", "later6", "never6", "generalquiz_btn");
  RegisterPrompt<MerchPopup>("MerchPopup", "later4", "never4", "merch_btn");
  RegisterPrompt<InstaPopup>("InstaPopup", "later5", "never5", "insta_btn");
  engine::ComponentRegistry::Register<GDPRdialog>("GDPRdialog", [](GDPRdialog& d, FieldReader& f) {
    f.ComponentRef("confirm", d.confirm);
    f.ComponentRef("yes", d.yes);
    f.ComponentRef("no", d.no);
    f.ComponentRef("learnMore", d.learnMore);
  });
  engine::ComponentRegistry::Register<GDPRpopup>("GDPRpopup", [](GDPRpopup& p, FieldReader& f) {
    f.ComponentRef("ads", p.ads);
    f.ComponentRef("yes", p.yes);
    f.ComponentRef("no", p.no);
    f.ComponentRef("back", p.back);
  });

  // The link is stored only when the object's popup has exactly the given type name; otherwise
  // appUrl keeps its value.
  play_hooks::setPopupLink = [](engine::GameObject& object, const std::string& name, const std::string& link) {
    auto* popup = object.GetComponent<PromptPopup>();
    if (popup && name == popup->TypeName()) popup->appUrl = link;
  };

  static bool dump_registered = false;  // the dump outlives scene loads; one provider per section
  // A repeated call registers the readers and sets the hook again, but stops here before adding a
  // second "prompts" provider.
  if (dump_registered) return;
  dump_registered = true;
  engine::StateDump::Register("prompts", PromptsState);
}

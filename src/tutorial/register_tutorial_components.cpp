#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/automation/state_dump.h"
#include "engine/core/game_object.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/text.h"
#include "play/level_hooks.h"
#include "play/play_dump.h"
#include "tutorial/education.h"

namespace {
using Json = nlohmann::ordered_json;

constexpr ElementType kTopics[] = {
    ElementType::education_hints,           ElementType::education_clear,      ElementType::education_erasure,
    ElementType::education_pixelate_button, ElementType::education_pixelate_image,
    ElementType::education_aim_button,      ElementType::education_aim_image,
    ElementType::education_description,     ElementType::education_bet,
};

// The pointers on screen with where they and the control they explain are in screen pixels (x, y,
// width, height, top-left origin) and the arrow's turn (degrees counter-clockwise from pointing up),
// the topics marked as shown, and the flags that gate the next request.
Json TutorialState() {
  Json shown = Json::array();
  for (ElementType topic : kTopics)
    if (engine::StoredSettings::GetInt(Education::StoredKey(topic), 0) != 0) shown.push_back(Education::StoredKey(topic));
  Json pointers = Json::array();
  for (EducationPopup* popup : engine::GameObject::FindObjectsOfType<EducationPopup>()) {
    engine::GameObject& arrow = popup->gameObject();
    if (arrow.destroyed()) continue;
    engine::GameObject* text = popup->textField.get();
    auto* label = text ? text->GetComponentInChildren<engine::Text>(true) : nullptr;
    pointers.push_back({{"topic", Education::StoredKey(popup->topic)},
                        {"text", label ? Json(label->text) : Json(nullptr)},
                        {"arrow", DumpBox(arrow)},
                        {"rotation", std::fmod(std::fmod(arrow.transform().rotation(), 360.0f) + 360.0f, 360.0f)},
                        {"textBox", text ? DumpBox(*text) : Json(nullptr)},
                        {"target", popup->target ? Json(popup->target->Path()) : Json(nullptr)},
                        {"targetBox", popup->target ? DumpBox(*popup->target) : Json(nullptr)},
                        {"dismissable", !popup->timerSet}});
  }
  // Found in the scene rather than through LevelManager::educ, which tests may point at a stand-in.
  auto* educ = engine::GameObject::FindObjectOfType<Education>();
  return {{"enabled", educ != nullptr},
          {"showing", Education::showing},
          {"timerSet", Education::timerSet},
          {"timer", educ ? Json(educ->timer) : Json(nullptr)},
          {"shown", shown},
          {"pointers", pointers}};
}

}  // namespace

void RegisterTutorialComponents() {
  engine::ComponentRegistry::Register<EducationPopup>("EducationPopup", [](EducationPopup& p, engine::FieldReader& f) {
    f.Read("timeToWait", p.timeToWait);
  });
  play_hooks::attachEducation = [](engine::GameObject& owner) { return owner.AddComponent<Education>(); };
  play_hooks::tryToEducate = [](Education* educ, ElementType type, engine::Transform* target) {
    if (educ) educ->Try(type, target);
  };
  engine::StateDump::Register("tutorial", TutorialState);
}

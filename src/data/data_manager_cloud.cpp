#include "data/data_manager.h"
#include "data/save_popup.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/canvas.h"

void DataManager::GpPopup(const std::string& saveString) {
  auto cloud = SaveManager::StringToStruct(saveString);
  if (!cloud) return;  // StringToStruct said why; nothing to offer the player
  engine::GameObject* canvas = engine::GameObject::FindWithTag("main_canvas");
  if (!canvas) {
    // Outside a canvas the popup would not be drawn at all; the first canvas still shows it.
    auto* any = engine::GameObject::FindObjectOfType<engine::Canvas>();
    canvas = any ? &any->gameObject() : nullptr;
    engine::Log::Warning(std::string("No object tagged main_canvas for the SavePopup; placed under ") +
                         (canvas ? canvas->Path() : "the scene root"));
  }
  engine::GameObject* object = engine::Templates::Instantiate("SavePopup", canvas);
  if (!object) return;
  auto* popup = object->GetComponent<SavePopup>();
  if (!popup) {
    engine::Log::Error("Template SavePopup has no SavePopup component");
    engine::GameObject::Destroy(object);
    return;
  }
  popup->Init(std::move(*cloud), [this](const DataToSave& data) { SaveFromGP(data); });
}

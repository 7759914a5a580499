/*
 * Wires a button to open the description popup and the popup's own button to destroy it.
 * ShowDescription builds the popup from its template, fills in the current level's text and then
 * keeps the opener from being used again.
 */
#include "hints/description_button.h"

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "play/common.h"
#include "play/level_manager.h"

void DescriptionButton::Start() {
  if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener([this] { ShowDescription(); });
  else engine::Log::Warning("DescriptionButton on " + gameObject().Path() + " has no button");
  LevelManager::TryToEducate(ElementType::education_description, &transform());
}

void DescriptionButton::ShowDescription() {
  if (opened) return;
  engine::Transform* parent = transform().parent();
  // The popup hangs two levels up, beside the opener's parent rather than inside it; without a
  // parent, null is passed on.
  engine::Transform* grandparent = parent ? parent->parent() : nullptr;
  engine::GameObject* popup = Common::CreateFromPrefab("Description", grandparent);
  if (!popup) return;
  // Set only once the popup exists, so a failed creation leaves the button usable for another tap.
  opened = true;
  if (DataManager::Instance && DataManager::Instance->simplifiedWinPopup)
    popup->transform().localPosition = popup->transform().localPosition + engine::Vector3(0, 500, 0);
  if (auto* button = GetComponent<engine::Button>()) button->interactable = false;
  if (auto* text = popup->GetComponentInChildren<engine::Text>(true)) text->text = LevelManager::imageDescription;
  Common::PlaySound("blup");
}

void DescriptionPopup::Start() {
  if (auto* button = GetComponent<engine::Button>())
    button->onClick.AddListener([this] { engine::GameObject::Destroy(&gameObject()); });
}

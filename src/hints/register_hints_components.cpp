/*
 * Connects the hint and win popups to two registries: component readers that fill members from
 * scene data, and dump providers that report run-time state as JSON. Each provider looks its
 * object up afresh when called and keeps no pointer, so it can outlive a scene. A section with
 * nothing to report on is JSON null, unlike one whose popup exists but is hidden. The ordered JSON
 * type keeps the keys in the order they are written here.
 */
#include "hints/register_hints_components.h"

#include <nlohmann/json.hpp>

#include "engine/automation/state_dump.h"
#include "engine/image/sprite.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hints/description_button.h"
#include "hints/hint_popup.h"
#include "hints/simple_win_popup.h"
#include "hints/win_popup.h"

namespace {
using engine::FieldReader;
using Json = nlohmann::ordered_json;

Json TextOf(engine::GameObject* object) {
  auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
  // Both branches of the conditional need one type, hence the wrapped nullptr. An empty label
  // gives "" while a missing one gives null.
  return text ? Json(text->text) : Json(nullptr);
}

Json ButtonState(engine::Button* button) {
  // An empty slot becomes null instead of being skipped, so positions in the dump match those in
  // the popup's button list.
  if (!button) return nullptr;
  engine::GameObject& o = button->gameObject();
  // Each element is a pair that starts with a string, which is what makes the JSON library build
  // an object and not an array.
  return {{"name", o.name()},
          {"shown", o.activeInHierarchy()},
          {"interactable", button->interactable},
          {"label", TextOf(o.Find("Text"))},
          {"cost", TextOf(o.Find("Image/cost"))}};
}

Json HintPopupState() {
  auto* popup = engine::GameObject::FindObjectOfType<HintPopup>(true);
  if (!popup) return nullptr;
  // Starting as an array makes a popup without buttons dump []; a default Json would stay null.
  Json buttons = Json::array();
  for (engine::Button* b : popup->buttons) buttons.push_back(ButtonState(b));
  return {{"active", popup->gameObject().activeInHierarchy()},
          {"foldOut", popup->foldOut},
          {"needRestart", HintPopup::needRestart},
          {"share", popup->share != nullptr},
          {"buttons", buttons}};
}

Json WinPopupState() {
  auto* popup = engine::GameObject::FindObjectOfType<WinPopup>(true);
  if (!popup) return nullptr;
  engine::GameObject* man = popup->gameObject().Find("WinMan");
  auto* manImage = man ? man->GetComponent<engine::Image>() : nullptr;
  // "loseCharacter" also requires loseman to be set, since two absent sprites would compare equal.
  return {{"active", popup->gameObject().activeInHierarchy()},
          {"answer", popup->answer ? Json(popup->answer->text) : Json(nullptr)},
          {"cost", popup->cost ? Json(popup->cost->text) : Json(nullptr)},
          {"character", man ? Json(man->activeInHierarchy()) : Json(nullptr)},
          {"loseCharacter", manImage && popup->loseman && manImage->sprite == popup->loseman},
          {"fireworksFired", popup->fireworksFired},
          {"continued", popup->continued}};
}

Json SimpleWinPopupState() {
  auto* popup = engine::GameObject::FindObjectOfType<SimpleWinPopup>(true);
  if (!popup) return nullptr;
  // A null button counts as not shown, so these two booleans do not tell a missing button from a
  // hidden one.
  auto shown = [](engine::Button* b) { return b && b->gameObject().activeInHierarchy(); };
  return {{"active", popup->gameObject().activeInHierarchy()},
          {"answer", popup->answer ? Json(popup->answer->text) : Json(nullptr)},
          {"cost", popup->cost ? Json(popup->cost->text) : Json(nullptr)},
          {"description", shown(popup->description)},
          {"doubleCoins", shown(popup->doubleCoins)},
          {"continued", popup->continued}};
}

// Button and popup are looked up independently, so the section is null only when neither exists.
// With just a button it reports "popup" false and "text" null.
Json DescriptionState() {
  auto* button = engine::GameObject::FindObjectOfType<DescriptionButton>(true);
  auto* popup = engine::GameObject::FindObjectOfType<DescriptionPopup>(true);
  if (!button && !popup) return nullptr;
  auto* text = popup ? popup->gameObject().GetComponentInChildren<engine::Text>(true) : nullptr;
  return {{"button", button != nullptr},
          {"opened", button && button->opened},
          {"popup", popup != nullptr},
          {"text", text ? Json(text->text) : Json(nullptr)}};
}
}  // namespace

void RegisterHintsComponents() {
  // share and foldOut are run-time state and are not read from the scene.
  engine::ComponentRegistry::Register<HintPopup>("HintPopup", [](HintPopup& p, FieldReader& f) {
    f.ComponentRefs("buttons", p.buttons);
    f.TransformRef("IAPbuttons", p.IAPbuttons);
    f.ComponentRef("IAPbutton", p.IAPbutton);
  });
  // firework, fireworksFired and continued are not read here and start from their member defaults.
  engine::ComponentRegistry::Register<WinPopup>("WinPopup", [](WinPopup& p, FieldReader& f) {
    f.ComponentRef("image", p.image);
    f.Sprite("loseman", p.loseman);
    f.Sprite("scaledCanvas", p.scaledCanvas);
    f.ComponentRef("continueButton", p.continueButton);
    f.ComponentRef("answer", p.answer);
    f.ComponentRef("cost", p.cost);
    f.TransformRef("mainTransform", p.mainTransform);
    f.TransformRef("wincanvas", p.wincanvas);
    f.TransformRef("fireworksCanvas", p.fireworksCanvas);
  });
  engine::ComponentRegistry::Register<SimpleWinPopup>("SimpleWinPopup", [](SimpleWinPopup& p, FieldReader& f) {
    f.ComponentRef("answer", p.answer);
    f.ComponentRef("cost", p.cost);
    f.ComponentRef("continueButton", p.continueButton);
    f.ComponentRef("description", p.description);
    f.ComponentRef("doubleCoins", p.doubleCoins);
  });
  // These two are registered without a reader, so no scene field reaches them through this call.
  engine::ComponentRegistry::Register<DescriptionButton>("DescriptionButton");
  engine::ComponentRegistry::Register<DescriptionPopup>("DescriptionPopup");

  static bool dumps_registered = false;  // the dump outlives scene loads; one provider per section
  // The component registrations above run on each call; from the second call on, only the dump
  // part is skipped.
  if (dumps_registered) return;
  dumps_registered = true;
  engine::StateDump::Register("hintPopup", HintPopupState);
  engine::StateDump::Register("winPopup", WinPopupState);
  engine::StateDump::Register("simpleWinPopup", SimpleWinPopupState);
  engine::StateDump::Register("description", DescriptionState);
}

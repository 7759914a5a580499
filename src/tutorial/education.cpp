#include "tutorial/education.h"

#include <algorithm>
#include <vector>

#include "data/localized_text.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/popup_watch.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "play/letter.h"
#include "play/letter_field.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"

namespace {

WorldBox BoxOf(engine::GameObject& object) {
  const engine::Vector2 p = object.transform().position().xy();
  WorldBox box{p.x, p.y, p.x, p.y};
  if (auto* rect = object.GetComponent<engine::RectTransform>()) {
    const auto corners = rect->GetWorldCorners();
    box = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const engine::Vector2& c : corners) {
      box.minX = std::min(box.minX, c.x);
      box.maxX = std::max(box.maxX, c.x);
      box.minY = std::min(box.minY, c.y);
      box.maxY = std::max(box.maxY, c.y);
    }
  }
  return box;
}

engine::Vector2 HalfSize(engine::GameObject& object) {
  const WorldBox box = BoxOf(object);
  return {box.halfWidth(), box.halfHeight()};
}

bool Related(engine::GameObject* a, engine::GameObject* b) {
  for (engine::GameObject* o = a; o; o = o->parent())
    if (o == b) return true;
  for (engine::GameObject* o = b; o; o = o->parent())
    if (o == a) return true;
  return false;
}

// What is on screen besides the target and the pointer's own parts: the buttons, and every shown text
// (answer fields, even while empty, tiles, titles), which the arrow and the explanation should rather not cover.
std::vector<WorldBox> OtherControls(engine::GameObject& target, std::initializer_list<engine::GameObject*> own) {
  std::vector<WorldBox> out;
  auto add = [&](engine::GameObject& o) {
    if (o.destroyed() || !o.activeInHierarchy() || Related(&o, &target)) return;
    for (engine::GameObject* part : own)
      if (Related(&o, part)) return;
    out.push_back(BoxOf(o));
  };
  for (engine::Button* button : engine::GameObject::FindObjectsOfType<engine::Button>()) add(button->gameObject());
  for (engine::Text* text : engine::GameObject::FindObjectsOfType<engine::Text>())
    if (text->enabled()) add(text->gameObject());
  return out;
}

// The tiles and answer fields on screen, which a pointer must leave free whatever it explains. A
// pointer at a popup's control (the win popup's description button) has the popup under it, not them.
std::vector<WorldBox> BoardRows(engine::GameObject& target) {
  std::vector<WorldBox> out;
  if (!UIManager::current) return out;
  for (engine::GameObject* open : engine::PopupWatch::OpenObjects())
    if (Related(open, &target)) return out;
  auto add = [&](engine::Component* c) {
    if (!c || c->gameObject().destroyed() || !c->gameObject().activeInHierarchy() || Related(&c->gameObject(), &target))
      return;
    out.push_back(BoxOf(c->gameObject()));
  };
  for (Letter* tile : UIManager::current->letterList) add(tile);
  for (LetterField* field : UIManager::current->letterFieldsList) add(field);
  return out;
}

void OverrideSorting(engine::GameObject& object, int order) {
  auto* canvas = object.GetComponent<engine::Canvas>();
  if (!canvas) canvas = object.AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = order;
}

}  // namespace

float Education::WorldUnit() {
  const float view = static_cast<float>(engine::Screen::height());
  return view > 0 ? view / 10.0f : 1.0f;
}

void Education::Awake() {
  using D = Direction;
  using T = TextShift;
  educationParams = {
      {ElementType::education_hints, {0.7f, 2.0f, D::up, T::right}},
      {ElementType::education_clear, {0.7f, 1.0f, D::down, T::center}},
      {ElementType::education_erasure, {0.7f, 1.0f, D::down, T::center}},
      {ElementType::education_pixelate_button, {0.7f, 1.7f, D::down, T::right}},
      {ElementType::education_pixelate_image, {1.0f, 1.7f, D::down, T::center}},
      {ElementType::education_aim_button, {0.7f, 1.7f, D::down, T::right}},
      {ElementType::education_aim_image, {1.0f, 1.7f, D::down, T::center}},
      {ElementType::education_description, {0.5f, 1.0f, D::down, T::left, 7}},
      {ElementType::education_bet, {0.6f, 0.5f, D::down, T::center}},
  };
  // Checked once here: the answer check asks for its pointer every frame, and a missing template
  // would otherwise be reported on every try.
  for (const std::string& name : {arrow, textField}) {
    if (engine::Templates::Exists(name)) continue;
    engine::Log::Error("Template not found: " + name + "; the level shows no tutorial pointers");
    usable_ = false;
  }
}

void Education::Try(ElementType type, engine::Transform* target) {
  auto params = educationParams.find(type);
  if (params == educationParams.end()) {
    engine::Log::Warning("Education: " + StoredKey(type) + " is not a tutorial topic");
    return;
  }
  if (!usable_ || !target || engine::StoredSettings::GetInt(StoredKey(type), 0) != 0 || showing || timerSet || timer != 0)
    return;
  holds_showing_ = true;
  showing = true;
  StartCoroutine(SpawnEducation(type, engine::Ref<engine::GameObject>(&target->gameObject()), params->second));
}

engine::Routine Education::SpawnEducation(ElementType type, engine::Ref<engine::GameObject> target,
                                          EducationParameters parameters) {
  co_await engine::WaitForSeconds{parameters.delay};
  if (!main && UIManager::current) main = UIManager::current->main;
  engine::GameObject* parent = main ? &main->gameObject() : nullptr;
  // A control gone during the delay (the bet box after a quick bet) leaves the topic for next time.
  if (!target || target->destroyed() || !target->activeInHierarchy() || !parent) {
    showing = holds_showing_ = false;
    co_return;
  }
  engine::GameObject* arrowObject = engine::Templates::Instantiate(arrow, parent);
  engine::GameObject* textObject = engine::Templates::Instantiate(textField, parent);
  if (!arrowObject || !textObject) {  // each already logged which template is missing
    if (arrowObject) engine::GameObject::Destroy(arrowObject);
    if (textObject) engine::GameObject::Destroy(textObject);
    showing = holds_showing_ = false;
    co_return;
  }
  // The explanation's label is filled from the table when it starts, after this.
  if (auto* label = textObject->GetComponentInChildren<LocalizedText>(true)) label->key = type;
  else engine::Log::Warning("Education: template " + textField + " has no localized text");

  auto* popup = arrowObject->GetComponent<EducationPopup>();
  if (!popup) popup = arrowObject->AddComponent<EducationPopup>();
  popup->textField = textObject;
  popup->target = target;
  popup->popupsBefore.clear();
  for (engine::GameObject* open : engine::PopupWatch::OpenObjects()) popup->popupsBefore.emplace_back(open);
  popup->topic = type;
  popup->parameters = parameters;
  popup->Place();
  if (parameters.overrideSorting != 0) {
    OverrideSorting(*arrowObject, parameters.overrideSorting);
    OverrideSorting(*textObject, parameters.overrideSorting);
  }
  engine::StoredSettings::SetInt(StoredKey(type), 1);
  engine::Log::Info("Education: showing " + StoredKey(type));
}

void Education::StartTimer() {
  showing = false;
  timerSet = true;
}

void Education::Update() {
  if (timerSet && timer < timeToWait) {
    timer += engine::Time::deltaTime();
  } else {
    timer = 0;
    timerSet = false;
  }
}

void Education::OnDestroy() {
  // The pointer belongs to this scene and goes with it; a `showing` left set would block every later
  // pointer of this run, since no arrow is left to dismiss.
  if (holds_showing_ && showing) showing = false;
  if (LevelManager::educ == this) LevelManager::educ = nullptr;
}

void Education::ResetStatics() {
  showing = false;
  timerSet = false;
}

bool EducationPopup::Outdated() const {
  engine::GameObject* explained = target.get();
  if (!explained || explained->destroyed() || !explained->activeInHierarchy()) return true;
  for (engine::GameObject* open : engine::PopupWatch::OpenObjects()) {
    if (Related(open, &gameObject()) || (textField && Related(open, textField.get()))) continue;
    const bool before = std::any_of(popupsBefore.begin(), popupsBefore.end(),
                                    [open](const engine::Ref<engine::GameObject>& r) { return r.get() == open; });
    if (!before) return true;
  }
  return false;
}

void EducationPopup::Dismiss() {
  if (auto* text = textField.get()) engine::GameObject::Destroy(text);
  engine::GameObject::Destroy(&gameObject());
  Education::StartTimer();
}

void EducationPopup::Place() {
  engine::GameObject* text = textField.get();
  engine::GameObject* explained = target.get();
  if (!text || !explained) return;
  placedWidth_ = engine::Screen::width();
  placedHeight_ = engine::Screen::height();
  // Each placing starts from the explanation's own width: a narrowing made for another layout goes.
  auto* textRect = text->GetComponent<engine::RectTransform>();
  if (textRect) {
    if (textWidth_ <= 0) textWidth_ = textRect->width();
    else textRect->SetSizeWithCurrentAnchors(0, textWidth_);
  }
  // Measured upright: an arrow turned for the last layout would measure its width as its height.
  transform().SetRotation(0);
  const engine::Vector2 textHalf = HalfSize(*text);
  const PointerPlacement place =
      PlacePointer(parameters, explained->transform().position().xy(), BoxOf(*explained), HalfSize(gameObject()),
                   textHalf, {static_cast<float>(placedWidth_), static_cast<float>(placedHeight_)},
                   Education::WorldUnit(), OtherControls(*explained, {&gameObject(), text}), BoardRows(*explained));
  // The arrow graphic points up; a half turn makes it point down from above the target.
  transform().SetPosition({place.arrow.x, place.arrow.y, 0});
  transform().SetRotation(place.arrowRotation);
  if (textRect && textHalf.x > 0 && place.textWidth < 2 * textHalf.x - 0.5f)
    textRect->SetSizeWithCurrentAnchors(0, textWidth_ * place.textWidth / (2 * textHalf.x));
  text->transform().SetPosition({place.text.x, place.text.y, 0});
  text->transform().SetRotation(0);
}

void EducationPopup::LateUpdate() {
  if (engine::Screen::width() == placedWidth_ && engine::Screen::height() == placedHeight_) return;
  if (Outdated()) return;  // Update takes it away
  // The level screen has refitted itself for the new shape in this frame's updates; the rows and the
  // target stand where that layout puts them.
  engine::UiSystem::Layout();
  Place();
}

void EducationPopup::Update() {
  if (Outdated()) {
    Dismiss();
    return;
  }
  if (timerSet) {
    timer += engine::Time::deltaTime();
    if (timer >= timeToWait) timerSet = false;
    return;
  }
  // A quick tap can go down and up between two frames: held or pressed this frame both dismiss.
  if (!engine::Input::anyKey() && !engine::Input::anyKeyDown()) return;
  Dismiss();
}

#pragma once
// The tutorial pointers of the level scene: on request, once per installation and topic, an arrow at
// a control with a localized explanation next to it; the next tap after a second removes both, and a
// second of cool-down follows before the next pointer may start. The stored int named after the topic
// ("education_hints", ...) turns 1 when its pointer appears.
#include <map>
#include <string>
#include <vector>

#include "data/element_type.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "tutorial/education_parameters.h"

namespace engine {
class GameObject;
class Transform;
}

class Education : public engine::Component {
 public:
  static inline bool showing = false;   // a pointer is waiting for its delay or on screen
  static inline bool timerSet = false;  // the cool-down after a dismissal is running

  std::string arrow = "EducationArrow";          // templates under "~PREFABS/"
  std::string textField = "EducationTextField";
  engine::Transform* main = nullptr;             // parent of the pointers: the board's main
  float timer = 0;                               // seconds of the running cool-down
  float timeToWait = 1.0f;
  std::map<ElementType, EducationParameters> educationParams;

  // Starts the topic's pointer when it was never shown, none is showing and no cool-down runs;
  // otherwise the request is dropped.
  void Try(ElementType type, engine::Transform* target);
  static void StartTimer();             // ends the current pointer and starts the cool-down
  static void ResetStatics();

  static float WorldUnit();             // a tenth of the screen's height, as a camera of half-height 5 shows it
  static std::string StoredKey(ElementType type) { return std::string(ElementTypeName(type)); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "Education"; }

 private:
  engine::Routine SpawnEducation(ElementType type, engine::Ref<engine::GameObject> target,
                                 EducationParameters parameters);
  bool holds_showing_ = false;          // this scene's pointer owns `showing`
  bool usable_ = true;                  // both templates exist
};

// On every created arrow: ignores taps for its first second, then the first held key, button or touch
// removes it and its explanation. It also goes at once when the control it explains is hidden or
// destroyed, or when a popup opens over it, since it would then explain something out of reach. A
// window resized while it is up places arrow and explanation afresh for the new layout.
class EducationPopup : public engine::Component {
 public:
  float timer = 0;
  float timeToWait = 1.0f;
  bool timerSet = true;
  engine::Ref<engine::GameObject> textField;
  engine::Ref<engine::GameObject> target;                     // the control explained
  std::vector<engine::Ref<engine::GameObject>> popupsBefore;  // open when it appeared (the win popup)
  ElementType topic = ElementType::education_hints;
  EducationParameters parameters;                             // the topic's, kept for a refit

  // Puts the arrow and the explanation next to the target as the layout on screen now allows, clear
  // of the tiles and answer fields where there is room.
  void Place();
  void Update() override;
  void LateUpdate() override;  // refits after the frame's layout when the screen's size changed
  const char* TypeName() const override { return "EducationPopup"; }

 private:
  bool Outdated() const;
  void Dismiss();
  int placedWidth_ = 0, placedHeight_ = 0;  // the screen it was placed for
  float textWidth_ = 0;                     // the explanation's own width, before any narrowing
};

void RegisterTutorialComponents();  // component readers, the level hooks and the dump

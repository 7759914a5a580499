/*
 * Tells the component registry how to fill an Animation and an Animator from their serialized
 * fields, with one reader callback for each type.
 */
#include "engine/anim/register_anim_components.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"

namespace engine {

void RegisterAnimComponents() {
  ComponentRegistry::Register<Animation>("Animation", [](Animation& a, FieldReader& f) {
    f.Read("clip", a.clip);
    f.Read("clips", a.clips);
    f.Read("playAutomatically", a.playAutomatically);
    f.Read("unscaledTime", a.unscaledTime);
    // A component that lists clips but names no default takes the first: clips of "idle" and "run"
    // with no clip give "idle".
    if (a.clip.empty() && !a.clips.empty()) a.clip = a.clips.front();
  });

  ComponentRegistry::Register<Animator>("Animator", [](Animator& a, FieldReader& f) {
    f.Read("controllerName", a.controllerName);
    f.Read("unscaledTime", a.unscaledTime);
    if (!f.Has("controller")) return;
    std::string where = "inline on " + f.owner().Path();
    // SetController is called just when parsing succeeds; otherwise the Animator keeps what it
    // had.
    if (auto parsed = AnimatorController::FromJson(f.json()["controller"], f.owner().name(), where))
      a.SetController(std::make_shared<const AnimatorController>(std::move(*parsed)));
  });
}

}  // namespace engine

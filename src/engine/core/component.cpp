/*
 * Ties a component to its object and the engine: switching it on or off sends the matching
 * activation message, and its coroutines are filed under it in the engine's scheduler.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy() && awoken_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored first, so a switch made in a batch or under an inactive object still counts
  // when Activate reads it later.
  if (Engine::activationSuspended() || !owner_ || !owner_->activeInHierarchy()) return;
  if (enabled) Engine::Activate(this);
  else Engine::Deactivate(this);
}

RoutineId Component::StartCoroutine(Routine routine) {
  if (!owner_ || !owner_->activeInHierarchy()) return 0;  // an inactive object runs no routines
  return Engine::routines().Start(this, std::move(routine));
}
void Component::StopCoroutine(RoutineId id) { Engine::routines().Stop(id); }
void Component::StopAllCoroutines() { Engine::routines().StopAll(this); }
bool Component::IsRoutineRunning(RoutineId id) const { return Engine::routines().IsRunning(id); }

}  // namespace engine

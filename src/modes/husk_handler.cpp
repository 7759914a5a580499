/*
 * Times the return of a shavings object to the erasure pool: each enabling starts a coroutine,
 * which waits zero seconds when the object has no particle system.
 */
#include "modes/husk_handler.h"

#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "modes/erasure_manager.h"

void HuskHandler::OnEnable() {
  auto* effect = gameObject().GetComponent<engine::ParticleSystem>();
  const float lifetime = effect ? effect->settings.startLifetimeMax : 0.0f;
  StartCoroutine(ReturnAfterBurst(lifetime));
}

engine::Routine HuskHandler::ReturnAfterBurst(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  ErasureManager::ReturnToPool(&gameObject());
}

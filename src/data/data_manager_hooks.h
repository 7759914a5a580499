#pragma once
// Where DataManager meets the parts of the game built on top of it (level controller, board helpers,
// purchase and advertising controllers). Those parts fill DataManager::hooks from their registration
// function; an empty hook means the part is not in this build and the call does nothing.
#include <functional>

#include "data/level_info.h"

namespace engine {
class GameObject;
}

struct DataManagerHooks {
  // Attach the purchase / advertising controller to the service's object; called once per run.
  std::function<void(engine::GameObject&)> attachPurchaseController;
  std::function<void(engine::GameObject&)> attachAdsController;
  // Subscribes a handler to the level controller's save event; returns what unsubscribes it.
  std::function<std::function<void()>(std::function<void(LevelInfoRef)>)> subscribeSaveEvent;
  std::function<int(int hint)> hintCost;               // the price of a numbered hint
  std::function<void(int coins)> refreshCoinsDisplay;  // the coin label and its animation
  std::function<void(LevelInfoRef)> setInfoTosave;     // hands a record to the level controller
};

#pragma once
// What the automation driver's `dump` prints: one JSON object made of named sections. The driver adds
// "scene", "sceneName" and "popups"; engine and game code register their own keys (named after the
// fields they show, e.g. "coins", "hintsCost"). A provider returning null is left out.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class StateDump {
 public:
  using Provider = std::function<nlohmann::ordered_json()>;
  static int Register(std::string key, Provider provider);  // returns an id for Unregister
  static void Unregister(int id);
  static nlohmann::ordered_json Build();                    // every provider's value under its key
};

}  // namespace engine

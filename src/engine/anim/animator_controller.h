#pragma once
// A small state machine as data: states that each play a clip, and transitions taken when bool
// parameters have given values (and/or when the current state's clip has finished). The file format is
// described in assets/animations/FORMAT.md.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

struct AnimatorState {
  std::string name;
  std::string clip;            // "" = a resting state that plays nothing
  float speed = 1;
};

struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

struct AnimatorTransition {
  std::string from;            // a state name, or "Any" for every state but `to`
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool atEnd = false;          // also wait until the current clip has finished
};

struct AnimatorController {
  std::string name;
  std::vector<std::string> parameters;        // bool parameters, false at start
  std::string defaultState;                   // entered on enable; the first state when absent
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // checked in order; the first that holds is taken

  const AnimatorState* FindState(std::string_view state_name) const;
  // Parses a controller; nullopt (with one log line naming `where`) when it is malformed.
  static std::optional<AnimatorController> FromJson(const Json& json, std::string_view controller_name, std::string_view where);
};

}  // namespace engine

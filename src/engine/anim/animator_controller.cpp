/*
 * Builds a controller from JSON and refuses the whole file at the first error, so the caller gets
 * either a complete, cross-checked machine or nothing. States are read before the default state
 * and the transitions, because the names used there are looked up among them through FindState.
 * Parameters may be declared up front or first appear in a condition, and both kinds end up in the
 * same list.
 */
#include "engine/anim/animator_controller.h"

#include <set>

#include "engine/core/log.h"
#include "engine/io/json_record.h"

namespace engine {

// Linear search for the first match, null for an unknown name. The pointer refers into states, so
// it holds only while the controller lives and that vector is unchanged.
const AnimatorState* AnimatorController::FindState(std::string_view state_name) const {
  for (const AnimatorState& s : states)
    if (s.name == state_name) return &s;
  return nullptr;
}

namespace {

// An absent key counts as success and leaves `out` untouched, so callers preset their default
// there. The contains check must come first, since indexing a const Json with a missing key is
// undefined.
bool ReadText(const Json& j, const char* key, std::string& out) {
  if (!j.contains(key)) return true;
  if (!j[key].is_string()) return false;
  out = j[key].get<std::string>();
  return true;
}

}  // namespace

std::optional<AnimatorController> AnimatorController::FromJson(const Json& json, std::string_view controller_name,
                                                               std::string_view where) {
  auto fail = [&](const std::string& why) -> std::optional<AnimatorController> {
    Log::Warning("Animator controller " + std::string(where) + " ignored: " + why);
    return std::nullopt;
  };
  if (!json.is_object()) return fail("not a JSON object");
  AnimatorController c;
  c.name = std::string(controller_name);

  if (json.contains("parameters")) {
    if (!json["parameters"].is_array()) return fail("\"parameters\" must be a list of names");
    for (const Json& p : json["parameters"]) {
      if (!p.is_string()) return fail("\"parameters\" must be a list of names");
      c.parameters.push_back(p.get<std::string>());
    }
  }
  if (!json.contains("states") || !json["states"].is_array() || json["states"].empty())
    return fail("\"states\" must be a non-empty list");
  std::set<std::string, std::less<>> names;
  for (const Json& s : json["states"]) {
    AnimatorState state;
    if (s.is_string()) {
      // Shorthand: a state that plays the clip of its own name.
      state.name = state.clip = s.get<std::string>();
    } else if (s.is_object()) {
      if (!ReadText(s, "name", state.name) || state.name.empty()) return fail("a state has no \"name\"");
      // Preset before "clip" is read: {"name": "idle"} plays the clip idle, while {"name": "idle",
      // "clip": ""} gives a resting state.
      state.clip = state.name;
      if (!ReadText(s, "clip", state.clip)) return fail("state \"" + state.name + "\": \"clip\" must be text");
      if (s.contains("speed")) {
        auto speed = CheckedNumber<float>(s["speed"]);
        if (!speed || *speed <= 0) return fail("state \"" + state.name + "\": \"speed\" must be a positive number");
        state.speed = *speed;
      }
    } else {
      return fail("a state must be a name or an object");
    }
    // States are referred to by name, so FindState could never reach a second one with the same
    // name.
    if (!names.insert(state.name).second) return fail("state \"" + state.name + "\" is listed twice");
    c.states.push_back(std::move(state));
  }
  if (!ReadText(json, "defaultState", c.defaultState)) return fail("\"defaultState\" must be text");
  // Covers an absent key and an empty text alike: with states idle and run, the default becomes
  // idle.
  if (c.defaultState.empty()) c.defaultState = c.states.front().name;
  if (!c.FindState(c.defaultState)) return fail("default state \"" + c.defaultState + "\" is not a state");

  if (json.contains("transitions")) {
    if (!json["transitions"].is_array()) return fail("\"transitions\" must be a list");
    for (const Json& t : json["transitions"]) {
      if (!t.is_object()) return fail("a transition is not an object");
      AnimatorTransition tr;
      tr.from = "Any";
      if (!ReadText(t, "from", tr.from) || !ReadText(t, "to", tr.to)) return fail("a transition's states must be text");
      if (tr.from != "Any" && !c.FindState(tr.from)) return fail("transition from unknown state \"" + tr.from + "\"");
      if (!c.FindState(tr.to)) return fail("transition to unknown state \"" + tr.to + "\"");
      if (t.contains("atEnd")) {
        if (!t["atEnd"].is_boolean()) return fail("a transition's \"atEnd\" must be true or false");
        tr.atEnd = t["atEnd"].get<bool>();
      }
      // "when": {"isPressed": true, "other": false}
      if (t.contains("when")) {
        if (!t["when"].is_object()) return fail("a transition's \"when\" must be an object of parameter values");
        for (const auto& [param, value] : t["when"].items()) {
          if (!value.is_boolean()) return fail("condition on \"" + param + "\" must be true or false");
          tr.conditions.push_back({param, value.get<bool>()});
          bool known = false;
          for (const std::string& p : c.parameters) known = known || p == param;
          // With parameters ["a"] and "when" {"a": true, "b": false} the list becomes ["a", "b"];
          // an undeclared name is added, not refused.
          if (!known) c.parameters.push_back(param);
        }
      }
      // With neither, the empty condition list would always hold and the transition would fire as
      // soon as its source state was evaluated.
      if (tr.conditions.empty() && !tr.atEnd) return fail("a transition needs \"when\" or \"atEnd\"");
      c.transitions.push_back(std::move(tr));
    }
  }
  return c;
}

}  // namespace engine

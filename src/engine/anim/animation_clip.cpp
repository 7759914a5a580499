/*
 * Reads animation clips from JSON and works out the values of their tracks at a given time.
 * FromJson checks the data as it builds the clip, and gives up with a warning at the first value
 * that does not fit, while unknown keys are only reported. Evaluate relies on the key order
 * enforced there: it finds the two keys around a time and blends them with ApplyEasing.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/json_record.h"

namespace engine {

// Maps progress between two keys, 0 to 1, to the share of the change applied. Values outside that
// range count as the nearer end. At t = 0.5, EaseIn gives 0.25, EaseOut 0.75 and EaseInOut 0.5.
float ApplyEasing(Easing easing, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (easing) {
    case Easing::Linear: return t;
    case Easing::EaseIn: return t * t;
    case Easing::EaseOut: return 1 - (1 - t) * (1 - t);
    case Easing::EaseInOut: return t * t * (3 - 2 * t);
    // Holds the earlier value for the whole span and jumps only when t reaches 1.
    case Easing::Step: return t < 1 ? 0.0f : 1.0f;
  }
  return t;
}

// The match is exact and case-sensitive. FromJson turns an empty result into a refusal of the
// clip, as it also does for ParseAnimProperty.
std::optional<Easing> ParseEasing(std::string_view text) {
  if (text == "linear") return Easing::Linear;
  if (text == "easeIn") return Easing::EaseIn;
  if (text == "easeOut") return Easing::EaseOut;
  if (text == "easeInOut") return Easing::EaseInOut;
  if (text == "step") return Easing::Step;
  return std::nullopt;
}

std::optional<AnimProperty> ParseAnimProperty(std::string_view text) {
  if (text == "alpha") return AnimProperty::Alpha;
  if (text == "graphicAlpha") return AnimProperty::GraphicAlpha;
  if (text == "color") return AnimProperty::Color;
  if (text == "scale") return AnimProperty::Scale;
  if (text == "position") return AnimProperty::Position;
  if (text == "rotation") return AnimProperty::Rotation;
  if (text == "active") return AnimProperty::Active;
  return std::nullopt;
}

// Tells ReadValue how many of the four floats a property needs, which decides the value forms that
// a key may use.
int AnimationTrack::Components() const {
  switch (property) {
    case AnimProperty::Scale:
    case AnimProperty::Position: return 2;
    case AnimProperty::Color: return 4;
    default: return 1;
  }
}

std::array<float, 4> AnimationTrack::Evaluate(float time) const {
  // A track without keys gives zeros. Times before the first key or after the last hold that key's
  // value; nothing is extrapolated.
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than time. The two checks above ensure that it is neither the first
  // key nor past the end, so next - 1 exists. With keys at 0, 1, 1 and 2, time 1 starts from the
  // second key at 1, which makes an instant jump.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float span = b.time - a.time;
  // With keys of value 10 at time 0 and 20 at time 2, time 0.5 gives f = 0.25 and a linear result
  // of 12.5; easeIn makes f 0.0625 and the result 10.625.
  float f = span > 0 ? (time - a.time) / span : 1.0f;
  // The easing belongs to the key being approached, not the one being left. Active ignores it and
  // steps, so on/off values are not blended.
  Easing easing = property == AnimProperty::Active ? Easing::Step : b.easing;
  f = ApplyEasing(easing, f);
  std::array<float, 4> out{};
  for (int i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
  return out;
}

namespace {

// Accepts a number, a boolean or an array, and returns false when the form does not suit the
// property. A lone number fills each component: 2 on a scale track means 2 in both directions.
bool ReadValue(const Json& v, int components, std::array<float, 4>& out) {
  out = {};
  if (v.is_number()) {
    auto number = CheckedNumber<float>(v);
    if (!number) return false;
    const float f = *number;
    for (int i = 0; i < components; ++i) out[i] = f;
    // So 0.5 gives {1, 1, 1, 0.5}, replacing the four equal values just written.
    if (components == 4) out = {1, 1, 1, f};  // a lone number on a colour track means its alpha
    return true;
  }
  if (v.is_boolean()) {
    out[0] = v.get<bool>() ? 1.0f : 0.0f;
    // On and off make sense only for properties with a single value.
    return components == 1;
  }
  // A colour may leave out its alpha and so needs three numbers; the other properties need their
  // full count. More than four is refused because out has no room for them.
  if (!v.is_array() || v.size() < static_cast<size_t>(components == 4 ? 3 : components) || v.size() > 4) return false;
  // Set before the loop, so that a fourth number overrides it: [1, 0, 0] becomes opaque {1, 0, 0,
  // 1}.
  if (components == 4) out[3] = 1;
  for (size_t i = 0; i < v.size() && i < 4; ++i) {
    auto number = CheckedNumber<float>(v[i]);
    if (!number) return false;
    out[i] = *number;
  }
  return true;
}

}  // namespace

std::optional<AnimationClip> AnimationClip::FromJson(const Json& json, std::string_view clip_name, std::string_view where) {
  // Logs the reason and returns the empty result, so each check below can report and leave in a
  // single statement.
  auto fail = [&](const std::string& why) -> std::optional<AnimationClip> {
    Log::Warning("Animation clip " + std::string(where) + " ignored: " + why);
    return std::nullopt;
  };
  if (!json.is_object()) return fail("not a JSON object");
  // A misspelt key would silently change the clip ("lop": true plays once), so it is named; "about" is
  // the file's own description for whoever edits it.
  for (const auto& [key, value] : json.items())
    if (key != "about" && key != "loop" && key != "speed" && key != "onEnd" && key != "tracks" && key != "length")
      Log::Warning("Animation clip " + std::string(where) + ": unknown key \"" + key + "\" ignored");
  AnimationClip clip;
  clip.name = std::string(clip_name);
  if (json.contains("loop")) {
    if (!json["loop"].is_boolean()) return fail("\"loop\" must be true or false");
    clip.loop = json["loop"].get<bool>();
  }
  if (json.contains("speed")) {
    auto speed = CheckedNumber<float>(json["speed"]);
    if (!speed || *speed <= 0) return fail("\"speed\" must be a positive number");
    clip.speed = *speed;
  }
  if (json.contains("onEnd")) {
    const Json& e = json["onEnd"];
    // Comparing the JSON value directly needs no type test: a number or null equals none of the
    // words and ends in the refusal.
    if (e == "none") clip.onEnd = ClipEndAction::None;
    else if (e == "deactivate") clip.onEnd = ClipEndAction::Deactivate;
    else if (e == "destroy") clip.onEnd = ClipEndAction::Destroy;
    else return fail("\"onEnd\" must be \"none\", \"deactivate\" or \"destroy\"");
  }
  if (!json.contains("tracks") || !json["tracks"].is_array()) return fail("\"tracks\" must be a list");
  // Latest key time over all tracks, which sets the shortest length the clip can have.
  float last_key = 0;
  for (const Json& t : json["tracks"]) {
    if (!t.is_object()) return fail("a track is not an object");
    for (const auto& [key, value] : t.items())
      if (key != "path" && key != "property" && key != "relative" && key != "easing" && key != "keys")
        Log::Warning("Animation clip " + std::string(where) + ": unknown track key \"" + key + "\" ignored");
    AnimationTrack track;
    if (t.contains("path")) {
      if (!t["path"].is_string()) return fail("a track's \"path\" must be text");
      track.path = t["path"].get<std::string>();
    }
    if (!t.contains("property") || !t["property"].is_string()) return fail("a track has no \"property\"");
    auto prop = ParseAnimProperty(t["property"].get<std::string>());
    if (!prop) return fail("unknown property \"" + t["property"].get<std::string>() + "\"");
    track.property = *prop;
    if (t.contains("relative")) {
      if (!t["relative"].is_boolean()) return fail("a track's \"relative\" must be true or false");
      track.relative = t["relative"].get<bool>();
    }
    // The track's easing applies to each of its keys unless a key in object form names its own.
    // The [time, value] form has no place for one.
    Easing default_easing = Easing::Linear;
    if (t.contains("easing")) {
      auto e = t["easing"].is_string() ? ParseEasing(t["easing"].get<std::string>()) : std::nullopt;
      if (!e) return fail("unknown easing in a track");
      default_easing = *e;
    }
    if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) return fail("a track has no \"keys\"");
    for (const Json& k : t["keys"]) {
      Keyframe key;
      key.easing = default_easing;
      const Json* value = nullptr;
      if (k.is_array() && k.size() == 2) {
        // The second argument is the lower limit, so negative times are refused.
        auto time = CheckedNumber<float>(k[0], 0.0f);
        if (!time) return fail("a key's time must be a number of 0 or more");
        key.time = *time;
        value = &k[1];
      } else if (k.is_object() && k.contains("t") && k.contains("v")) {
        auto time = CheckedNumber<float>(k["t"], 0.0f);
        if (!time) return fail("a key's time must be a number of 0 or more");
        key.time = *time;
        value = &k["v"];
        if (k.contains("easing")) {
          auto e = k["easing"].is_string() ? ParseEasing(k["easing"].get<std::string>()) : std::nullopt;
          if (!e) return fail("unknown easing in a key");
          key.easing = *e;
        }
      } else {
        return fail("a key must be [time, value] or {\"t\": time, \"v\": value}");
      }
      // Needs track.property to be set already, because the number of components depends on it.
      if (!ReadValue(*value, track.Components(), key.value)) return fail("a key's value does not fit its property");
      // Evaluate's binary search needs sorted keys. Equal times are allowed and serve as an
      // instant change.
      if (!track.keys.empty() && key.time < track.keys.back().time) return fail("keys must be in time order");
      track.keys.push_back(key);
    }
    last_key = std::max(last_key, track.keys.back().time);
    clip.tracks.push_back(std::move(track));
  }
  clip.length = last_key;
  if (json.contains("length")) {
    auto length = CheckedNumber<float>(json["length"], 0.0f);
    if (!length) return fail("\"length\" must be 0 or more");
    // "length" can extend the clip but not cut it short. With the last key at 2, a length of 3
    // adds a hold at the end, and a length of 1 still gives 2.
    clip.length = std::max(last_key, *length);
  }
  // Repeating needs a period above zero. This also refuses a looping clip with an empty track list
  // and no "length", whose length is 0.
  if (clip.loop && clip.length <= 0) return fail("a looping clip needs a length above 0");
  return clip;
}

}  // namespace engine

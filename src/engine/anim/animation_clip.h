#pragma once
// A clip as data: a length, a loop flag and tracks. Each track drives one property of the animated
// object or of a descendant named by a relative path ("Image/cost"), through keyframes of time, value
// and easing. The file format is described in assets/animations/FORMAT.md.
//
// Index: AnimProperty, Easing, Keyframe, AnimationTrack (Evaluate), AnimationClip (FromJson).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

enum class AnimProperty {
  Alpha,          // CanvasGroup::alpha of the target (a group is added when missing)
  GraphicAlpha,   // the alpha of the target Graphic's colour
  Color,          // the target Graphic's colour (r, g, b, a); "relative" multiplies the colour at start
  Scale,          // localScale x, y; "relative" multiplies the scale at start
  Position,       // offset (x, y) from the position at start: anchoredPosition for UI, else localPosition
  Rotation,       // offset in degrees about z from the rotation at start
  Active,         // SetActive(value > 0.5); always steps
};

enum class Easing { Linear, EaseIn, EaseOut, EaseInOut, Step };

struct Keyframe {
  float time = 0;
  std::array<float, 4> value{};   // unused components stay 0
  Easing easing = Easing::Linear; // shape of the segment that ends at this key
};

struct AnimationTrack {
  std::string path;               // "" = the animated object itself
  AnimProperty property = AnimProperty::Alpha;
  bool relative = false;
  std::vector<Keyframe> keys;     // sorted by time, at least one

  int Components() const;         // 1 (alpha, rotation, active), 2 (scale, position) or 4 (colour)
  std::array<float, 4> Evaluate(float time) const;  // held flat before the first and after the last key
};

enum class ClipEndAction { None, Deactivate, Destroy };

struct AnimationClip {
  std::string name;
  float length = 0;               // seconds; at least the last key's time
  bool loop = false;
  float speed = 1;                // playback rate
  ClipEndAction onEnd = ClipEndAction::None;  // non-looping clips only
  std::vector<AnimationTrack> tracks;

  // Parses a clip file; nullopt (with one log line naming `where`) when it is malformed.
  static std::optional<AnimationClip> FromJson(const Json& json, std::string_view clip_name, std::string_view where);
};

float ApplyEasing(Easing easing, float t);              // 0..1 → 0..1
std::optional<Easing> ParseEasing(std::string_view text);
std::optional<AnimProperty> ParseAnimProperty(std::string_view text);

}  // namespace engine

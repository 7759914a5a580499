/*
 * Applies a JSON object to particle settings and loads named presets from disk. Apply hands the
 * object to a Reader, which changes a field only when its key is present and its value fits, and
 * otherwise warns and leaves the field alone; a preset and then an effect's own values can
 * therefore be applied one over the other. The Reader notes each key it is asked about, so that
 * ReportUnknown can name the leftovers at the end. LoadParticlePreset only returns the JSON,
 * cached by name for the current folder.
 */
#include "engine/particles/particle_settings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/anim/animation_library.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/io/paths.h"

namespace engine {
namespace {

using Warn = std::function<void(const std::string&)>;

// Every number goes through the checked conversion: a float outside its range is undefined to convert.
std::optional<float> Float(const Json& j, float min = -1e9f, float max = 1e9f) { return CheckedNumber<float>(j, min, max); }

// Returns -1 for anything that is not a hex digit, which ParseColor takes as a refusal of the
// whole colour.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes three or four numbers, or "#" with six or eight hex digits; alpha is 1 when left out.
// Numbers outside 0 to 1 are clamped, so 1.5 counts as 1.
std::optional<Color> ParseColor(const Json& j) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      auto channel = Float(j[i]);
      if (!channel) return std::nullopt;
      v[i] = std::clamp(*channel, 0.0f, 1.0f);
    }
    return Color(v[0], v[1], v[2], v[3]);
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    float v[4] = {1, 1, 1, 1};
    // Each pair of digits is one channel: "#FF8000" gives 255, 128 and 0, which become 1, about
    // 0.502 and 0. A length of 7 runs the loop three times, a length of 9 four times.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(v[0], v[1], v[2], v[3]);
  }
  return std::nullopt;
}

// Reads one object key by key into fields that already hold values. It keeps references to the
// JSON and the warning function, so both must outlive it.
class Reader {
 public:
  Reader(const Json& json, const Warn& warn) : json_(json), warn_(warn) {}

  // Notes the key even when it is absent, which is what makes it known to ReportUnknown. The
  // readers call this before json_[key], because indexing a const object with a missing key is
  // undefined.
  bool Has(const char* key) {
    seen_.insert(key);
    return json_.contains(key);
  }
  void Wrong(const char* key, const char* expected) {
    warn_(std::string("particle setting \"") + key + "\" should be " + expected + "; kept its value");
  }

  void Bool(const char* key, bool& out) {
    if (!Has(key)) return;
    if (json_[key].is_boolean()) out = json_[key].get<bool>();
    else Wrong(key, "true or false");
  }
  void Number(const char* key, float& out, float min = -1e9f, float max = 1e9f) {
    if (!Has(key)) return;
    const Json& j = json_[key];
    if (auto n = Float(j, min, max)) out = *n;
    else Wrong(key, min >= 0 ? "a number of 0 or more" : "a number");
  }
  void Int(const char* key, int& out, int min, int max) {
    if (!Has(key)) return;
    const Json& j = json_[key];
    if (auto n = CheckedNumber<int>(j, min, max)) out = *n;
    else Wrong(key, "a whole number in range");
  }
  // "startSpeed": 5 or [3, 8]; also "startSpeedMin" / "startSpeedMax".
  void Range(const char* key, float& lo, float& hi, float min = -1e9f) {
    // Starts from the current limits, so giving only "startSpeedMin" leaves the other end as it
    // was.
    float a = lo, b = hi;
    if (Has(key)) {
      const Json& j = json_[key];
      std::optional<float> first = j.is_array() && j.size() == 2 ? Float(j[0], min) : std::nullopt;
      std::optional<float> second = j.is_array() && j.size() == 2 ? Float(j[1], min) : std::nullopt;
      // A single number sets both ends, which makes the value constant.
      if (auto n = Float(j, min)) {
        a = b = *n;
      } else if (first && second) {
        a = *first;
        b = *second;
      } else {
        Wrong(key, "a number or [min, max]");
      }
    }
    std::string k(key);
    // Read after the main key, so these override it: "startSpeed": [3, 8] with "startSpeedMin": 5
    // gives 5 to 8.
    Number((Keep(k + "Min")), a, min);
    Number((Keep(k + "Max")), b, min);
    // Puts the ends in order, so [8, 3] is taken as 3 to 8 and lo never exceeds hi.
    lo = std::min(a, b);
    hi = std::max(a, b);
  }
  void ColorValue(const char* key, Color& out) {
    if (!Has(key)) return;
    if (auto c = ParseColor(json_[key])) out = *c;
    else Wrong(key, "a colour [r, g, b, a] or \"#RRGGBB\"");
  }
  void Colors(const char* key, std::vector<Color>& out) {
    if (!Has(key)) return;
    const Json& j = json_[key];
    // Collected in a separate list, so one bad colour leaves the old list whole. An empty array is
    // valid and clears it.
    std::vector<Color> list;
    if (j.is_array()) {
      for (const Json& item : j) {
        auto c = ParseColor(item);
        if (!c) return Wrong(key, "a list of colours");
        list.push_back(*c);
      }
      out = std::move(list);
    } else {
      Wrong(key, "a list of colours");
    }
  }
  void Floats(const char* key, std::vector<float>& out) {
    if (!Has(key)) return;
    const Json& j = json_[key];
    std::vector<float> list;
    if (!j.is_array()) return Wrong(key, "a list of numbers");
    for (const Json& item : j) {
      // Values must be 0 or more, and as with Colors one bad item refuses the whole list.
      auto n = Float(item, 0);
      if (!n) return Wrong(key, "a list of numbers of 0 or more");
      list.push_back(*n);
    }
    out = std::move(list);
  }
  void Vec(const char* key, Vector2& out) {
    if (!Has(key)) return;
    const Json& j = json_[key];
    std::optional<float> x = j.is_array() && j.size() == 2 ? Float(j[0]) : std::nullopt;
    std::optional<float> y = j.is_array() && j.size() == 2 ? Float(j[1]) : std::nullopt;
    if (x && y) out = {*x, *y};
    else Wrong(key, "[x, y]");
  }
  void Text(const char* key, std::string& out) {
    if (!Has(key)) return;
    if (json_[key].is_string()) out = json_[key].get<std::string>();
    else Wrong(key, "text");
  }
  // Must come after all the reads: a key not yet asked about would be reported as unknown.
  void ReportUnknown() {
    if (!json_.is_object()) return;
    for (const auto& [key, value] : json_.items())
      if (!seen_.count(key)) warn_("unknown particle setting \"" + key + "\" ignored");
  }
  const Json& json() const { return json_; }

 private:
  // Set nodes do not move when others are inserted, so the returned pointer stays valid as long as
  // the Reader.
  const char* Keep(std::string key) { return keys_.insert(std::move(key)).first->c_str(); }
  const Json& json_;
  const Warn& warn_;
  std::set<std::string, std::less<>> seen_;
  std::set<std::string> keys_;
};

}  // namespace

// A new setting needs its read before ReportUnknown below, or its key is warned about. Keys left
// out keep the field's present value, so the order of several Apply calls decides which one wins.
void ParticleSettings::Apply(const Json& json, const Warn& warn) {
  if (!json.is_object()) {
    warn("particle settings should be an object of values");
    return;
  }
  Reader r(json, warn);
  r.Has("preset");  // applied by whoever loads the preset first
  r.Number("duration", duration, 0.001f, 3600);
  r.Bool("loop", loop);
  r.Bool("playOnAwake", playOnAwake);
  r.Bool("unscaledTime", unscaledTime);
  r.Int("maxParticles", maxParticles, 0, 100000);
  r.Range("startLifetime", startLifetimeMin, startLifetimeMax, 0);
  r.Range("startSpeed", startSpeedMin, startSpeedMax);
  r.Range("startSize", startSizeMin, startSizeMax, 0);
  r.Range("startRotation", startRotationMin, startRotationMax);
  r.Range("angularVelocity", angularVelocityMin, angularVelocityMax);
  r.ColorValue("startColor", startColor);
  r.Colors("startColors", startColors);
  r.Vec("gravity", gravity);
  r.Number("drag", drag, 0, 1000);
  r.Number("rateOverTime", rateOverTime, 0, 100000);
  if (r.Has("bursts")) {
    const Json& j = json["bursts"];
    std::vector<ParticleBurst> list;
    bool ok = j.is_array();
    // Stops at the first bad burst, and the old list is then kept whole. "count" is required,
    // while "time" defaults to 0: {"count": 20} is a burst of 20 at the start.
    for (size_t i = 0; ok && i < j.size(); ++i) {
      const Json& b = j[i];
      const auto count = b.is_object() && b.contains("count") ? CheckedNumber<int>(b["count"], 0, 100000) : std::nullopt;
      const auto time = b.is_object() && b.contains("time") ? Float(b["time"], 0) : std::optional<float>(0.0f);
      ok = count && time;
      if (ok) list.push_back({*time, *count});
    }
    if (ok) bursts = std::move(list);
    else r.Wrong("bursts", "a list of {\"time\": seconds, \"count\": n}");
  }
  if (r.Has("shape")) {
    static const std::map<std::string, ParticleShape, std::less<>> kShapes{
        {"Point", ParticleShape::Point}, {"Circle", ParticleShape::Circle},
        {"Cone", ParticleShape::Cone},   {"Box", ParticleShape::Box}};
    // Names match exactly, including case: "circle" is warned about and the shape stays as it was.
    auto it = json["shape"].is_string() ? kShapes.find(json["shape"].get<std::string>()) : kShapes.end();
    if (it != kShapes.end()) shape = it->second;
    else r.Wrong("shape", "\"Point\", \"Circle\", \"Cone\" or \"Box\"");
  }
  r.Number("radius", radius, 0);
  r.Number("angle", angle, 0, 180);
  r.Number("direction", direction);
  r.Vec("boxSize", boxSize);
  r.Floats("sizeOverLifetime", sizeOverLifetime);
  r.Colors("colorOverLifetime", colorOverLifetime);
  r.Bool("fadeOut", fadeOut);
  r.Text("texture", texture);
  r.ReportUnknown();
}

void ParticleSettings::Apply(const Json& json, std::string_view where) {
  std::string w(where);
  // A lambda cannot become a string_view, so this picks the overload above and not itself.
  // Capturing w by reference is fine because the warnings are made during this call.
  Apply(json, [&w](const std::string& message) { Log::Warning(w + ": " + message); });
}

std::optional<Json> LoadParticlePreset(std::string_view name) {
  // Failures are cached as empty results too, so a missing or broken preset warns once and is not
  // looked for again until the folder changes.
  static std::map<std::string, std::optional<Json>, std::less<>> cache;
  static std::string cached_folder;
  std::string folder = Paths::Combine(AnimationLibrary::Folder(), "particles");
  // Entries are keyed by name alone, so a new folder must empty the cache, or presets from the old
  // one would be returned.
  if (folder != cached_folder) {
    cache.clear();
    cached_folder = folder;
  }
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::optional<Json> result;
  // The name must be a single path part, which keeps the file inside the particles folder; the
  // path is built either way but read only when this holds.
  bool safe = !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
  std::string path = Paths::Combine(folder, std::string(name) + ".json");
  if (!safe) {
    Log::Warning("Particle preset name refused: \"" + std::string(name) + "\"");
  } else if (auto text = ReadFile(path); !text) {
    Log::Warning("Particle preset not found: " + std::string(name) + " (" + path + ")");
  } else if (auto json = ParseJson(*text); !json || !json->is_object()) {
    Log::Warning("Particle preset " + path + " ignored: not a JSON object");
  } else {
    // The json declared in the condition above is still in scope in this branch, where it is known
    // to hold an object.
    result = std::move(json);
  }
  cache.emplace(std::string(name), result);
  // Returned by value, so a caller may change its copy without altering the cached preset.
  return result;
}

}  // namespace engine

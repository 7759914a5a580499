#pragma once
// Everything that shapes a particle effect, as plain values. Scene files, templates and preset files
// (<assets>/animations/particles/<name>.json) use the member names as keys; see
// assets/animations/FORMAT.md. Distances are the system object's local units (canvas units on a canvas),
// times are seconds, angles degrees counter-clockwise (0 = right, 90 = up).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {

using Json = nlohmann::ordered_json;

enum class ParticleShape { Point, Circle, Cone, Box };

struct ParticleBurst {
  float time = 0;       // seconds into each cycle
  int count = 10;
};

struct ParticleSettings {
  float duration = 1;                  // one cycle of emission
  bool loop = false;                   // start a new cycle after each one
  bool playOnAwake = true;             // Play() whenever the component is enabled
  bool unscaledTime = false;           // ignore Time::timeScale
  int maxParticles = 200;

  float startLifetimeMin = 1, startLifetimeMax = 1;
  float startSpeedMin = 100, startSpeedMax = 100;
  float startSizeMin = 10, startSizeMax = 10;
  float startRotationMin = 0, startRotationMax = 0;
  float angularVelocityMin = 0, angularVelocityMax = 0;  // degrees per second
  Color startColor = Color::White();   // used when startColors is empty
  std::vector<Color> startColors;      // each particle picks one at random; wins over startColor
  Vector2 gravity{0, 0};               // acceleration, local units per second²
  float drag = 0;                      // fraction of the speed lost per second

  float rateOverTime = 0;              // particles per second while a cycle runs
  std::vector<ParticleBurst> bursts;

  ParticleShape shape = ParticleShape::Point;
  float radius = 0;                    // Circle, Cone: spawn within this distance of the centre
  float angle = 25;                    // Cone: half-angle of the spread around `direction`
  float direction = 90;                // Cone: the cone's axis
  Vector2 boxSize{100, 100};           // Box: spawn area centred on the object; direction = `direction`

  std::vector<float> sizeOverLifetime;   // factors spread evenly over the life (empty = constant)
  std::vector<Color> colorOverLifetime;  // multipliers spread evenly over the life (empty = white)
  bool fadeOut = false;                  // alpha falls linearly to 0 at the end of each life

  std::string texture;                 // resource picture path, "@circle" (soft dot) or "" (squares)

  // Overwrites the members named in `json`; each wrong value is reported to `warn` (or logged with
  // `where`) and the member is left as it was. Unknown keys are reported too, so typos show up.
  void Apply(const Json& json, const std::function<void(const std::string&)>& warn);
  void Apply(const Json& json, std::string_view where);
  float MaxLifetime() const { return startLifetimeMax > startLifetimeMin ? startLifetimeMax : startLifetimeMin; }
};

// Preset files by name ("fireworks", "rain", "puff", "shavings"); nullopt (logged once) when absent,
// broken or named with anything that could leave the folder.
std::optional<Json> LoadParticlePreset(std::string_view name);

}  // namespace engine

#pragma once
// A particle effect on a canvas: emits particles in bursts and/or at a rate, moves them under gravity
// and drag, fades and resizes them over their life and draws them in the UI pass, in the system
// object's local space. Uses the shared Random generator, so a seed replays the same effect.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/particles/particle_settings.h"
#include "engine/ui/canvas_drawable.h"

namespace engine {

class Texture;

struct LiveParticle {
  Vector2 position;          // local units
  Vector2 velocity;
  float age = 0, lifetime = 1;
  float size = 10;
  float rotation = 0, angularVelocity = 0;   // degrees, counter-clockwise
  Color color = Color::White();
};

class ParticleSystem : public Component, public ICanvasDrawable {
 public:
  ParticleSettings settings;

  void Play();                               // a new cycle from its start; its first bursts go off at the next step
  void Stop(bool clear = false);             // stops emitting; live particles finish unless `clear`
  void Clear();                              // removes every live particle
  void Emit(int count);                      // spawns `count` now, playing or not
  void Simulate(float dt);                   // one step as Update would take it
  bool isPlaying() const { return playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<LiveParticle>& particles() const { return particles_; }
  float time() const { return time_; }       // seconds into the current cycle
  void SetStartColor(Color color);           // one colour for every new particle (clears startColors)

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Draw(UiDrawContext& context) override;
  engine::ICanvasDrawable* canvasDrawable() override { return this; }
  bool AppendDrawKey(std::string& key) const override { return particles_.empty(); }  // nothing drawn
  const char* TypeName() const override { return "ParticleSystem"; }

 private:
  void Spawn();
  void EmitBetween(float from, float to);
  const Texture* ResolveTexture();

  std::vector<LiveParticle> particles_;
  float time_ = 0;
  float rate_debt_ = 0;
  bool playing_ = false;
  bool opening_pending_ = false;            // the bursts at time 0 of a cycle begun by Play()
  std::shared_ptr<Texture> texture_;
  std::string texture_path_;
  bool texture_resolved_ = false;
};

}  // namespace engine

/*
 * Steps and draws the particles of one effect. Update feeds frame time to Simulate, which first
 * ages, moves and removes the living particles, then walks the cycle clock and hands each stretch
 * of time to EmitBetween, which turns bursts and rate into Spawn calls. Spawn takes its random
 * start values from the shared generator, so the order of those draws decides what a seed replays.
 * Draw leaves the particles as they are: it works out colour and size from age and hands
 * screen-space quads to the renderer.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/image/texture.h"
#include "engine/io/resource_store.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Equal or reversed bounds give lo without drawing a random number, so widening a range shifts the
// draws that follow it.
float Pick(float lo, float hi) { return hi > lo ? Random::Range(lo, hi) : lo; }

Vector2 FromAngle(float degrees) { return {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)}; }

// Piecewise-linear value of `keys` spread evenly over 0..1.
template <class T, class Lerp>
T OverLife(const std::vector<T>& keys, float t, T fallback, Lerp lerp) {
  if (keys.empty()) return fallback;
  if (keys.size() == 1) return keys.front();
  // Three keys at t = 0.75 give x = 1.5: segment 1, halfway between keys[1] and keys[2].
  float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
  // At t = 1 the cap keeps i + 1 inside the list; the fraction then becomes 1 and gives the last
  // key.
  size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
  return lerp(keys[i], keys[i + 1], x - static_cast<float>(i));
}

Color LerpColor(Color a, Color b, float f) {
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// A soft round dot, made once: the "@circle" texture.
std::shared_ptr<Texture> SoftCircle() {
  static std::shared_ptr<Texture> circle = [] {
    constexpr int n = 32;
    auto t = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // Opaque out to d = 0.6, then falling to 0 at d = 1; the corners lie beyond 1 and clamp to
        // clear.
        float a = std::clamp((1 - d) * 2.5f, 0.0f, 1.0f);
        t->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255 + 0.5f)});
      }
    t->Apply();
    return t;
  }();
  return circle;
}

}  // namespace

// Living particles stay, so a restart overlaps the tail of the previous run.
void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  rate_debt_ = 0;
  // The opening bursts wait for the first step, so code that copies a template and then sets its start
  // colour (the win popup's fireworks) colours the very first burst.
  opening_pending_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

// The list has to go, because Spawn prefers it over the single colour.
void ParticleSystem::SetStartColor(Color color) {
  settings.startColor = color;
  settings.startColors.clear();
}

void ParticleSystem::Spawn() {
  // At the limit new particles are dropped, not swapped for old ones; this holds for Emit as well.
  if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
  const ParticleSettings& s = settings;
  LiveParticle p;
  Vector2 dir{0, 1};
  switch (s.shape) {
    case ParticleShape::Point:
      dir = FromAngle(s.direction);
      break;
    case ParticleShape::Circle: {
      dir = FromAngle(Random::Range(0.0f, 360.0f));
      // The square root spreads particles evenly over the disc. Without it half of them would land
      // within half the radius, which is only a quarter of the area.
      p.position = dir * (s.radius * std::sqrt(Random::Value()));
      break;
    }
    case ParticleShape::Cone: {
      dir = FromAngle(s.direction + Random::Range(-s.angle, s.angle));
      p.position = dir * (s.radius * Random::Value());
      break;
    }
    case ParticleShape::Box:
      dir = FromAngle(s.direction);
      p.position = {Random::Range(-0.5f, 0.5f) * s.boxSize.x, Random::Range(-0.5f, 0.5f) * s.boxSize.y};
      break;
  }
  p.velocity = dir * Pick(s.startSpeedMin, s.startSpeedMax);
  // Draw divides by the lifetime, so it must stay above zero.
  p.lifetime = std::max(Pick(s.startLifetimeMin, s.startLifetimeMax), 1e-3f);
  p.size = Pick(s.startSizeMin, s.startSizeMax);
  p.rotation = Pick(s.startRotationMin, s.startRotationMax);
  p.angularVelocity = Pick(s.angularVelocityMin, s.angularVelocityMax);
  p.color = s.startColors.empty() ? s.startColor
                                  : s.startColors[Random::Range(0, static_cast<int>(s.startColors.size()))];
  particles_.push_back(p);
}

// The span is open at `from` and closed at `to`, so a burst on the border of two steps fires once.
// A `from` of -1 catches bursts at time 0 and emits nothing from the rate.
void ParticleSystem::EmitBetween(float from, float to) {
  for (const ParticleBurst& b : settings.bursts)
    if (b.time > from && b.time <= to) Emit(b.count);
  if (settings.rateOverTime > 0 && to > from && from >= 0) {
    // Fractions carry over between steps: 30 per second at 0.02 s adds 0.6, so the first step
    // emits none and the second reaches 1.2, emits one and keeps 0.2.
    rate_debt_ += settings.rateOverTime * (to - from);
    int n = static_cast<int>(rate_debt_);
    rate_debt_ -= static_cast<float>(n);
    Emit(n);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Floored at 0, since drag 5 with a step of 0.25 s would give -0.25 and turn the particles
  // around.
  float keep = std::max(0.0f, 1 - settings.drag * dt);
  for (LiveParticle& p : particles_) {
    p.age += dt;
    p.velocity += settings.gravity * dt;
    p.velocity = p.velocity * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  // Removal comes before emission, which frees room under maxParticles; particles born in this
  // step start at age 0 and are not moved yet.
  std::erase_if(particles_, [](const LiveParticle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  if (opening_pending_) {
    opening_pending_ = false;
    EmitBetween(-1, 0);
  }
  // One step may cross several cycle ends when frames are long or cycles short.
  float remaining = dt;
  // With duration 1, time_ 0.9 and a step of 0.3, a looping effect emits for 0.9 to 1, restarts,
  // fires the bursts at 0 and then emits for 0 to 0.2.
  while (playing_) {
    float end = time_ + remaining;
    if (end < settings.duration) {
      EmitBetween(time_, end);
      time_ = end;
      break;
    }
    EmitBetween(time_, settings.duration);
    remaining = end - settings.duration;
    if (!settings.loop) {
      time_ = settings.duration;
      playing_ = false;
      break;
    }
    time_ = 0;
    EmitBetween(-1, 0);  // the next cycle's opening bursts
    if (remaining <= 0) break;
  }
}

void ParticleSystem::OnEnable() {
  if (settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() {
  if (!IsAlive()) return;
  Simulate(settings.unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

const Texture* ParticleSystem::ResolveTexture() {
  // A null result is remembered too, so a missing picture is not requested again every frame until
  // the path changes.
  if (texture_resolved_ && texture_path_ == settings.texture) return texture_.get();
  texture_resolved_ = true;
  texture_path_ = settings.texture;
  if (texture_path_.empty()) texture_.reset();
  else if (texture_path_ == "@circle") texture_ = SoftCircle();
  else texture_ = Resources::LoadTexture(texture_path_);  // missing: the store has warned; squares instead
  return texture_.get();
}

void ParticleSystem::Draw(UiDrawContext& context) {
  if (particles_.empty() || context.alpha <= 0) return;
  const Matrix2D& m = context.localToScreen;
  // One factor for both axes, from the area scale: stretching by 2 and 8 gives 4.
  float scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
  // Local angles turn counter-clockwise with y up; on the y-down frame the renderer's positive angle
  // turns clockwise, so the local angle changes sign on top of the canvas's own turn.
  float turn = std::atan2(m.b, m.a) / kDegToRad;
  std::vector<Particle> quads;
  quads.reserve(particles_.size());
  for (const LiveParticle& p : particles_) {
    // Stays below 1, because Simulate removes particles that reach their lifetime.
    float life = p.age / p.lifetime;
    Color c = p.color * OverLife(settings.colorOverLifetime, life, Color::White(), LerpColor);
    if (settings.fadeOut) c.a *= 1 - life;
    c.a *= context.alpha;
    float size = p.size * OverLife(settings.sizeOverLifetime, life, 1.0f,
                                   [](float a, float b, float f) { return a + (b - a) * f; });
    if (c.a <= 0 || size <= 0) continue;
    quads.push_back({m.Apply(p.position), size * scale, turn - p.rotation, c});
  }
  context.renderer.DrawParticles(quads, ResolveTexture());
}

}  // namespace engine

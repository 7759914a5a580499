/*
 * Tests a particle system component from its settings to the pixels it draws. Time advances either
 * through a headless engine loop or by calling Simulate directly, and particles come from playing
 * (rate and bursts) or from Emit; the tests then inspect the live particles or a rendered frame.
 * Later tests cover settings read from JSON, including bad values, and presets used by scene
 * templates. Engine, log and random state are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../io/temp_folder.h"
#include "engine/anim/animation_library.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/register_particle_components.h"
#include "engine/render/frame.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Log::SetQuiet(true);
    // A fixed seed makes random lifetimes, colours and speeds repeat on each run, which checks
    // such as "some are gone, not all" rely on.
    Random::InitState(7);
  }
  void TearDown() override {
    Engine::Reset();
    Log::SetQuiet(false);
    Random::Reset();
  }
  // A system that plays only when asked.
  static ParticleSystem* System(GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create("fx", parent);
    auto* p = o->AddComponent<ParticleSystem>();
    p->settings.playOnAwake = false;
    return p;
  }
  // One frame is 1/60 s, so frame counts convert to time: 45 frames are 0.75 s.
  HeadlessLoop loop{1.0 / 60.0};
};

TEST_F(ParticleTest, ABurstEmitsItsCountAndEveryParticleDiesAfterItsLifetime) {
  ParticleSystem* p = System();
  p->settings.bursts = {{0, 40}};
  p->settings.startLifetimeMin = 0.5f;
  p->settings.startLifetimeMax = 1.0f;
  p->Play();
  loop.RunFrames(1);
  EXPECT_EQ(p->particleCount(), 40);
  loop.RunFrames(19);                   // 1/3 s: nobody is that short-lived
  EXPECT_EQ(p->particleCount(), 40);
  loop.RunFrames(25);                   // 0.75 s: some are gone, not all
  EXPECT_LT(p->particleCount(), 40);
  EXPECT_GT(p->particleCount(), 0);
  // 61 frames in all, about 1.017 s, against a longest lifetime of 1 s.
  loop.RunFrames(16);                   // past the longest life
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->IsAlive());           // one cycle of 1 s, no loop: done
}

TEST_F(ParticleTest, RateAndBurstsFollowTheCycleAndLoopingRearmsThem) {
  ParticleSystem* p = System();
  p->settings.duration = 0.5f;
  p->settings.loop = true;
  p->settings.rateOverTime = 30;
  p->settings.bursts = {{0.25f, 5}};
  // Longer than the 3 s simulated in this test, so no particle dies and the counts simply add up.
  p->settings.startLifetimeMin = p->settings.startLifetimeMax = 10;
  p->Play();
  p->Simulate(0.2f);
  EXPECT_EQ(p->particleCount(), 6);       // 30/s for 0.2 s, the burst not yet
  p->Simulate(0.1f);
  // 0.3 s at 30/s gives 9, and the burst at 0.25 s has now fired once.
  EXPECT_EQ(p->particleCount(), 9 + 5);
  p->Simulate(1.7f);                      // a long frame crosses several cycles: 3 more bursts, 51 more by rate
  // 2 s in all: 60 by rate, plus bursts of 5 at 0.25, 0.75, 1.25 and 1.75 s.
  EXPECT_EQ(p->particleCount(), 60 + 4 * 5);
  EXPECT_TRUE(p->isPlaying());

  p->Stop();
  p->Simulate(1);
  EXPECT_EQ(p->particleCount(), 80);      // stopping ends emission, not the particles
  p->settings.maxParticles = 3;
  // Clear makes room under the new limit. Emit works on a stopped system too, but only 3 of the 10
  // fit.
  p->Clear();
  p->Emit(10);
  EXPECT_EQ(p->particleCount(), 3);
}

TEST_F(ParticleTest, ParticlesTakeTheirColoursSpeedsAndShapeFromTheSettings) {
  ParticleSystem* p = System();
  const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  p->settings.startColors = {red, blue};
  p->settings.shape = ParticleShape::Cone;
  p->settings.direction = 90;
  // The angle is measured to either side of the direction, so velocities may point anywhere from
  // 70 to 110 degrees.
  p->settings.angle = 20;
  p->settings.startSpeedMin = 100;
  p->settings.startSpeedMax = 200;
  p->Emit(200);
  // Collects the distinct red/blue pairs. Exactly two are expected, since each particle picks one
  // listed colour and never a mix; 200 particles make it practically certain that both turn up.
  std::set<std::pair<float, float>> colours;
  for (const LiveParticle& q : p->particles()) {
    colours.insert({q.color.r, q.color.b});
    float speed = q.velocity.Length();
    EXPECT_GE(speed, 99.9f);
    EXPECT_LE(speed, 200.1f);
    float angle = std::atan2(q.velocity.y, q.velocity.x) * 180 / 3.14159265f;
    EXPECT_NEAR(angle, 90, 20.01f);
  }
  EXPECT_EQ(colours, (std::set<std::pair<float, float>>{{1, 0}, {0, 1}}));

  p->SetStartColor(Color(0, 1, 0, 1));  // the win popup's random firework colour
  p->Clear();
  // The red and blue list is still in the settings unless SetStartColor replaced it, so five green
  // particles show that it no longer counts.
  p->Emit(5);
  for (const LiveParticle& q : p->particles()) EXPECT_EQ(q.color, Color(0, 1, 0, 1));

  p->settings.gravity = {0, -1000};
  // Without a starting speed, gravity alone moves the particle: half of 1000 times 0.5 squared is
  // 125 units, which leaves some room beyond the limit of 100.
  p->settings.startSpeedMin = p->settings.startSpeedMax = 0;
  p->Clear();
  p->Emit(1);
  p->Simulate(0.5f);
  EXPECT_LT(p->particles()[0].position.y, -100);  // fell
}

TEST_F(ParticleTest, SettingsFromJsonKeepTheirValueOnBadInput) {
  ParticleSettings s;
  std::vector<std::string> warnings;
  auto warn = [&warnings](const std::string& m) { warnings.push_back(m); };
  s.Apply(nlohmann::ordered_json::parse(R"({
    "startLifetime": [2, 0.5], "startSpeed": 40, "startColor": "#FF8000", "startColors": ["#00FF00", [0, 0, 1]],
    "bursts": [{"time": 0, "count": 7}], "shape": "Box", "boxSize": [300, 20], "fadeOut": true,
    "sizeOverLifetime": [1, 0]})"),
          warn);
  EXPECT_TRUE(warnings.empty());
  // The range was given as [2, 0.5]; the ends are put in order, so the minimum is 0.5 and the
  // maximum 2.
  EXPECT_FLOAT_EQ(s.startLifetimeMin, 0.5f);
  EXPECT_FLOAT_EQ(s.MaxLifetime(), 2);
  // A single number instead of a pair sets both ends of the range.
  EXPECT_FLOAT_EQ(s.startSpeedMin, 40);
  EXPECT_FLOAT_EQ(s.startSpeedMax, 40);
  // Hex 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(s.startColor.g, 0.502f, 0.002f);
  ASSERT_EQ(s.startColors.size(), 2u);
  // A colour array with three numbers gets an alpha of 1.
  EXPECT_EQ(s.startColors[1], Color(0, 0, 1, 1));
  ASSERT_EQ(s.bursts.size(), 1u);
  EXPECT_EQ(s.bursts[0].count, 7);
  EXPECT_EQ(s.shape, ParticleShape::Box);

  const ParticleSettings before = s;
  // Each text has exactly one fault, a misspelt key among them, so each must give exactly one
  // warning.
  for (const char* bad : {R"({"startLifetime": -1})", R"({"maxParticles": 2.5})", R"({"shape": "Star"})",
                          R"({"bursts": [{"count": -3}]})", R"({"startColor": "#GG0000"})", R"({"gravity": [1]})",
                          R"({"duration": 0})", R"({"startLifetme": 3})",
                          // numbers no float or int holds: refused, never converted
                          R"({"startSpeed": 1e300})", R"({"startLifetime": [1, 1e300]})", R"({"drag": -1e300})",
                          R"({"startColor": [1e300, 0, 0]})", R"({"gravity": [0, 1e300]})",
                          R"({"sizeOverLifetime": [1, 1e300]})", R"({"maxParticles": 1e10})",
                          R"({"bursts": [{"count": 1e10}]})", R"({"bursts": [{"time": 1e300, "count": 1}]})"}) {
    SCOPED_TRACE(bad);
    warnings.clear();
    s.Apply(nlohmann::ordered_json::parse(bad), warn);
    EXPECT_EQ(warnings.size(), 1u);
  }
  // A range is refused as a whole: the good 1 in [1, 1e300] must not replace the minimum of 0.5
  // either.
  EXPECT_FLOAT_EQ(s.startLifetimeMin, before.startLifetimeMin);
  EXPECT_EQ(s.shape, before.shape);
  // A bad burst entry leaves the earlier list in place instead of emptying it.
  EXPECT_EQ(s.bursts.size(), 1u);
  EXPECT_EQ(s.maxParticles, before.maxParticles);
  EXPECT_FLOAT_EQ(s.duration, before.duration);
  EXPECT_FLOAT_EQ(s.startSpeedMax, before.startSpeedMax);
  EXPECT_FLOAT_EQ(s.startLifetimeMax, before.startLifetimeMax);
  EXPECT_EQ(s.startColor, before.startColor);
  EXPECT_EQ(s.gravity.y, before.gravity.y);
  EXPECT_EQ(s.bursts[0].time, before.bursts[0].time);
}

// A canvas of 200 x 200 pixels with one system at its centre, drawn by the UI pass.
TEST_F(ParticleTest, ParticlesShowUpInARenderedFrame) {
  Screen::SetSize(200, 200);
  UiSystem::Install();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* fx = GameObject::Create("fx", canvas);
  fx->AddComponent<RectTransform>()->anchoredPosition = {0, 50};  // 50 units above the centre
  auto* p = fx->AddComponent<ParticleSystem>();
  p->settings.playOnAwake = false;
  p->settings.startSpeedMin = p->settings.startSpeedMax = 0;
  p->settings.startSizeMin = p->settings.startSizeMax = 20;
  p->SetStartColor(Color(1, 0, 0, 1));

  // Renders a frame and returns the number of clearly red pixels with their first and last row.
  // The thresholds leave out faint edge pixels; with no red at all, bottom stays -1.
  auto red_pixels = [] {
    UiSystem::Render();
    const Frame& f = UiSystem::frame();
    int n = 0, top = f.height(), bottom = -1;
    for (int y = 0; y < f.height(); ++y)
      for (int x = 0; x < f.width(); ++x) {
        Color32 c = f.GetPixel(x, y);
        if (c.r > 200 && c.g < 40 && c.b < 40) {
          ++n;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    return std::tuple{n, top, bottom};
  };
  EXPECT_EQ(std::get<0>(red_pixels()), 0);
  // The system is not playing, so this is its only particle, and with zero speed it stays at the
  // centre of its rectangle.
  p->Emit(1);
  auto [n, top, bottom] = red_pixels();
  EXPECT_NEAR(n, 400, 40);    // one 20 x 20 square
  EXPECT_NEAR(top, 40, 1);    // centred 50 units up from the middle: rows 40..59 (y down)
  EXPECT_NEAR(bottom, 59, 1);

  fx->AddComponent<CanvasGroup>()->alpha = 0;  // canvas groups fade particles like any graphic
  EXPECT_EQ(std::get<0>(red_pixels()), 0);
  // Reached even when a check above fails, because EXPECT, unlike ASSERT, does not leave the test.
  UiSystem::Uninstall();
}

TEST_F(ParticleTest, TemplatesUsePresetsAndOverrideThem) {
  RegisterParticleComponents();
  LogCapture log;
  auto doc = nlohmann::ordered_json::parse(R"({"objects": [
    {"name": "Firework", "components": [{"type": "ParticleSystem",
       "fields": {"preset": "fireworks", "maxParticles": 50, "startSizes": 3}}]},
    {"name": "Odd", "components": [{"type": "ParticleSystem", "fields": {"preset": "sparkles"}}]}]})");
  auto roots = SceneFile::Build(doc, "fx.json");
  // The object with the unknown preset is still built; only its preset is missing.
  ASSERT_EQ(roots.size(), 2u);
  auto* fw = roots[0]->GetComponent<ParticleSystem>();
  ASSERT_NE(fw, nullptr);
  fw->SetStartColor(Color(0, 1, 0, 1));  // right after the copy, as the win popup colours its fireworks
  loop.RunFrames(1);
  for (const LiveParticle& q : fw->particles()) EXPECT_EQ(q.color, Color(0, 1, 0, 1));
  EXPECT_EQ(fw->settings.maxParticles, 50);   // the field wins over the preset
  EXPECT_TRUE(fw->settings.fadeOut);           // the rest comes from the preset
  EXPECT_TRUE(fw->isPlaying());                // played on enable
  EXPECT_EQ(fw->particleCount(), 50);          // its first burst, capped
  // One line for the unknown field and one for the missing preset, so nothing else in the
  // templates was complained about.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("unknown particle setting \"startSizes\""));
  EXPECT_TRUE(log.Contains("Particle preset not found: sparkles"));
}

// The shipped presets load cleanly and each produces particles within its first second.
TEST_F(ParticleTest, ShippedPresetsLoadAndEmit) {
  AnimationLibrary::SetFolder("");
  LogCapture log;
  for (const char* name : {"fireworks", "rain", "puff", "shavings"}) {
    SCOPED_TRACE(name);
    auto preset = LoadParticlePreset(name);
    ASSERT_TRUE(preset.has_value());
    // A new system for each preset, so settings from one cannot carry over to the next.
    ParticleSystem* p = System();
    p->settings.Apply(*preset, name);
    p->Play();
    int most = 0;
    for (int i = 0; i < 60; ++i) {
      p->Simulate(1.0f / 60);
      // Keeps the peak rather than the final count, since short-lived particles may be gone by the
      // end of the second.
      most = std::max(most, p->particleCount());
    }
    EXPECT_GT(most, 5);
  }
  // A misspelt or refused setting in a preset would leave a log line here.
  EXPECT_EQ(log.lines().size(), 0u);
}

}  // namespace
}  // namespace engine

#pragma once
// The real game, headless, for C++ scenario tests: boots the bundled (or a given) content into a fresh
// temporary data folder and hands out the automation driver. One runner at a time per process; its
// destructor puts the engine and the game's class-wide state back and removes the temporary folder.
//
//   ScenarioRunner game;                                   // start scene, 1080x1920, seed 1
//   ASSERT_TRUE(game.driver().Tap("play"));
//   game.driver().Frames(3);
//   EXPECT_EQ(game.Dump()["sceneName"], "start");
//   ASSERT_TRUE(game.Run("tap back\nframes 2\nexpect scene 0"));
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/game_boot.h"
#include "engine/automation/driver.h"

class ScenarioRunner {
 public:
  struct Options {
    std::string assets;              // "" = the bundled content
    std::string data;                // "" = a fresh temporary folder, removed afterwards
    uint32_t seed = 1;
    int width = 1080;
    int height = 1920;
    std::string category;            // open this category's current level after the start scene
    int bootFrames = kBootFrames;    // frames run after the boot (Start calls, first layout)
    bool quiet = true;               // keep the log off stderr (captures still see it)
    // Runs after the reset and before the boot: a test installs its platform services here (an ad
    // network that fails), since the boot already asks them for ads.
    std::function<void()> beforeBoot;
  };

  ScenarioRunner();
  explicit ScenarioRunner(Options options);
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  engine::Driver& driver() { return driver_; }
  nlohmann::ordered_json Dump() const { return driver_.Dump(); }
  engine::Driver::Result Run(std::string_view script) { return driver_.RunScript(script, "scenario"); }
  const std::string& dataFolder() const { return data_; }
  std::string output() const { return out_.str(); }   // what `find` and `dump` printed so far

 private:
  std::ostringstream out_;
  std::string data_;
  bool owns_data_ = false;
  engine::Driver driver_;
};

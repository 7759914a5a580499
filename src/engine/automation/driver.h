#pragma once
// Plays the running game headless the way a player would: frames, taps and drags through the real
// input path, keys, application events, and the state dump. The `--script` flag feeds it a script
// (script.h has the language); C++ tests call the same operations directly:
//
//   engine::Driver driver;                     // after the game has booted (see app/scenario_runner.h)
//   ASSERT_TRUE(driver.Tap("play"));
//   driver.Frames(3);
//   EXPECT_EQ(driver.Dump()["sceneName"], "start");
//
// Every operation returns a Result; a failed one carries a message naming what went wrong. Nothing is
// printed except what `find` and `dump` print to the output stream.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/automation/script.h"
#include "engine/backend/headless/headless_loop.h"

namespace engine {

class Driver {
 public:
  using Json = nlohmann::ordered_json;
  struct Result {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
    static Result Fail(std::string why) { return {false, std::move(why)}; }
  };

  explicit Driver(std::ostream& out, double step_seconds = 1.0 / 60.0);
  Driver();                                             // prints to std::cout

  // Runs a whole script; stops at the first failing line (the error names it) or after `app quit`.
  Result RunScript(std::string_view text, const std::string& name = "script");
  Result Run(const std::vector<ScriptCommand>& commands, const std::string& name = "script");
  Result Execute(const ScriptCommand& command);

  void Frames(int count);
  void Wait(double seconds);                            // game time; stops early when time stands still
  Result Tap(std::string_view path);
  void TapAt(float x, float y);
  void Resize(int width, int height);                   // the screen's new size, as a window resize
  Result Drag(std::string_view path, float dx, float dy);
  void Key(KeyCode key);
  Result App(std::string_view event);                   // pause, resume, focus-lost, focus-gained, quit
  Json Find(std::string_view path) const;
  Result Tree(std::string_view path, std::ostream& out) const;  // the `tree` listing
  Json Tappable() const;                                // the `tappable` listing
  Json Dump() const;                                    // "scene", "sceneName", "frame", "popups", providers
  Json Layout() const;                                  // UiProbe::Scan as the `layout` command prints it
  Result Screenshot(const std::string& file);
  Result Expect(std::string_view key, std::string_view value) const;

  bool quitRequested() const { return quit_; }          // `app quit` ran, or the game asked to quit
  bool quitSent() const { return quit_sent_; }          // components have had OnApplicationQuit
  HeadlessLoop& loop() { return loop_; }

  // Names of the popups open now, as engine::PopupWatch tells them. InstallPopupWatch() starts
  // watching scene loads; the app calls it before the first scene loads (a Driver does too).
  static std::vector<std::string> ActivePopups();
  static void InstallPopupWatch();

 private:
  std::ostream& out_;
  HeadlessLoop loop_;
  bool quit_ = false;
  bool quit_sent_ = false;
};

}  // namespace engine

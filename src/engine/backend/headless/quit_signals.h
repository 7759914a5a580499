#pragma once
// SIGTERM and SIGINT end a headless run as closing the window ends a windowed one: the frame loop
// stops after the frame it is in, script lines read from standard input end, and the caller sends the
// quit event (the game saves) before it exits. A second signal ends the process at once.
namespace engine {

class QuitSignals {
 public:
  static void Install();       // once per process, before the loop runs
  static int received();       // the signal that asked to quit, 0 for none
};

}  // namespace engine

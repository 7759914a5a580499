#include "engine/backend/headless/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

volatile std::sig_atomic_t pending = 0;

// Only async-signal-safe calls. Standard input becomes /dev/null, so a script read from it ends whether
// the read was already waiting (it returns with EINTR) or is about to start (it finds the end).
void OnSignal(int signal) {
  pending = signal;
  const int nothing = open("/dev/null", O_RDONLY);
  if (nothing >= 0) {
    dup2(nothing, STDIN_FILENO);
    close(nothing);
  }
}

}  // namespace

void QuitSignals::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a waiting read of the next script line returns. The handler resets itself, so a
  // game stuck in a frame still dies on a second signal.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // A signal can only set the flag; the frame loop turns it into the engine's own quit request.
  Engine::AddFrameHook(FramePhase::Input, [] {
    static bool logged = false;
    if (pending == 0 || Engine::quitRequested()) return;
    if (!logged) Log::Info(std::string("Quitting on ") + (pending == SIGINT ? "SIGINT" : "SIGTERM"));
    logged = true;
    Engine::Quit();
  });
}

int QuitSignals::received() { return pending; }

}  // namespace engine

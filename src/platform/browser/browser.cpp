/*
 * Checks web links and passes them to the desktop's opener, or just records them. OpenLink starts
 * the opener without waiting and remembers the child process; later calls and the destructor
 * collect those that have finished.
 */
#include "platform/browser/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "platform/links/web_link.h"

extern char** environ;

namespace platform {
namespace {

std::unique_ptr<Browser>& Installed() {
  static std::unique_ptr<Browser> browser;
  return browser;
}

}  // namespace

Browser& Browser::Current() {
  auto& browser = Installed();
  if (!browser) browser = std::make_unique<SystemBrowser>();
  return *browser;
}

void Browser::Install(std::unique_ptr<Browser> browser) { Installed() = std::move(browser); }

bool Browser::IsAllowedLink(std::string_view link) { return IsWebLink(link); }

// Doesn't wait, so an opener still running can't hold up shutdown.
SystemBrowser::~SystemBrowser() { Reap(false); }

void SystemBrowser::Reap(bool wait) {
  std::erase_if(children_, [wait](const Child& child) {
    int status = 0;
    pid_t done = waitpid(child.pid, &status, wait ? 0 : WNOHANG);
    // Zero means the child is still running, so it stays listed for a later call. Anything else
    // drops it, after a log line if it exited with a non-zero code or was ended by a signal.
    if (done == 0) return false;
    if (done > 0 && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
      engine::Log::Error("The system opener failed for link " + engine::EscapeControls(child.link));
    return true;
  });
}

bool SystemBrowser::OpenLink(const std::string& link) {
  Reap(false);
  if (!IsAllowedLink(link)) {
    engine::Log::Error("Link refused (only http and https links open): " + engine::EscapeControls(link));
    return false;
  }
  std::string program = "xdg-open";
  // argv takes pointers to writable characters, hence the local copies.
  std::string argument = link;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself rather than setting errno.
  if (rc != 0) {
    engine::Log::Error("Could not open link " + engine::EscapeControls(link) + ": " + std::strerror(rc));
    return false;
  }
  // Success means only that the opener started; its own failure shows up in a later Reap.
  children_.push_back({pid, link});
  engine::Log::Info("Opened link " + engine::EscapeControls(link));
  return true;
}

// Applies the same link check as the system browser, so refusals behave alike.
bool RecordingBrowser::OpenLink(const std::string& link) {
  if (!IsAllowedLink(link)) {
    engine::Log::Error("Link refused (only http and https links open): " + engine::EscapeControls(link));
    return false;
  }
  opened.push_back(link);
  engine::Log::Info("Opened link " + engine::EscapeControls(link));
  return true;
}

}  // namespace platform

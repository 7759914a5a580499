#include "platform/browser/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace platform {
namespace {

std::unique_ptr<Browser>& Installed() {
  static std::unique_ptr<Browser> browser;
  return browser;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

Browser& Browser::Current() {
  auto& browser = Installed();
  if (!browser) browser = std::make_unique<SystemBrowser>();
  return *browser;
}

void Browser::Install(std::unique_ptr<Browser> browser) { Installed() = std::move(browser); }

bool Browser::IsAllowedLink(std::string_view link) {
  size_t rest = 0;
  if (StartsWithNoCase(link, "https://")) rest = 8;
  else if (StartsWithNoCase(link, "http://")) rest = 7;
  else return false;
  if (link.size() <= rest || link[rest] == '/') return false;  // no host
  return std::none_of(link.begin(), link.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
}

SystemBrowser::~SystemBrowser() { Reap(false); }

void SystemBrowser::Reap(bool wait) {
  std::erase_if(children_, [wait](const Child& child) {
    int status = 0;
    pid_t done = waitpid(child.pid, &status, wait ? 0 : WNOHANG);
    if (done == 0) return false;
    if (done > 0 && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
      engine::Log::Error("The system opener failed for link " + child.link);
    return true;
  });
}

bool SystemBrowser::OpenLink(const std::string& link) {
  Reap(false);
  if (!IsAllowedLink(link)) {
    engine::Log::Error("Link refused (only http and https links open): " + link);
    return false;
  }
  std::string program = "xdg-open";
  std::string argument = link;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine::Log::Error("Could not open link " + link + ": " + std::strerror(rc));
    return false;
  }
  children_.push_back({pid, link});
  engine::Log::Info("Opened link " + link);
  return true;
}

bool RecordingBrowser::OpenLink(const std::string& link) {
  if (!IsAllowedLink(link)) {
    engine::Log::Error("Link refused (only http and https links open): " + link);
    return false;
  }
  opened.push_back(link);
  engine::Log::Info("Opened link " + link);
  return true;
}

}  // namespace platform

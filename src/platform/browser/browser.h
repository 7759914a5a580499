#pragma once
// Opening a web or store link in the system's browser. The game talks to Browser::Current(); the
// system implementation hands the link to the desktop's opener ("xdg-open") as one argument, with no
// shell in between, and accepts only http and https links, so a link from content or a download can
// never become a command or reach a local file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Browser {
 public:
  virtual ~Browser() = default;
  // True when the link was handed over; a refused or failed link logs one line and returns false.
  virtual bool OpenLink(const std::string& link) = 0;

  static Browser& Current();                          // the installed one (the system one by default)
  static void Install(std::unique_ptr<Browser> browser);  // null restores the system one

  // http:// or https:// with a host, and no spaces or control characters.
  static bool IsAllowedLink(std::string_view link);
};

// Starts "xdg-open <link>" through posix_spawnp and reaps finished openers on later calls, logging
// an opener that exited with a failure.
class SystemBrowser : public Browser {
 public:
  ~SystemBrowser() override;
  bool OpenLink(const std::string& link) override;

 private:
  void Reap(bool wait);
  struct Child {
    int pid;
    std::string link;
  };
  std::vector<Child> children_;
};

// Remembers the links instead of opening them: tests and headless runs use it.
class RecordingBrowser : public Browser {
 public:
  bool OpenLink(const std::string& link) override;
  std::vector<std::string> opened;
};

}  // namespace platform

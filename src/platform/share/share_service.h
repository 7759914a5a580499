#pragma once
// The platform's share sheet: a title, a text and an image file handed to the system. The game talks
// to ShareService::Current(); the local implementation below is what runs on this platform.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct ShareRequest {
  std::string title;
  std::string text;
  std::string imagePath;  // a PNG in the persistent data folder; "" when no picture is attached
};

enum class ShareResult { Shared, Failed };

class ShareService {
 public:
  virtual ~ShareService() = default;
  // Opens the sheet; `done` is called later on the main thread, once per call.
  virtual void Share(const ShareRequest& request, std::function<void(ShareResult)> done) = 0;

  static ShareService& Current();                          // the installed one (a local one by default)
  static void Install(std::unique_ptr<ShareService> service);
};

// Appends each share as one JSON line to "share.log" in the persistent data folder and reports the
// result from the frame loop after the frame it was asked in, as a real sheet answers later.
// failing = true makes every share fail (nothing is written), to exercise the game's failure path.
class LocalShareService : public ShareService {
 public:
  LocalShareService();
  ~LocalShareService() override;

  bool failing = false;

  void Share(const ShareRequest& request, std::function<void(ShareResult)> done) override;
  void Pump();                                             // delivers the finished shares
  static std::string LogPath();                            // <persistent data>/share.log

 private:
  struct Pending {
    std::function<void(ShareResult)> done;
    ShareResult result;
  };
  std::vector<Pending> pending_;
  int hook_ = -1;
};

}  // namespace platform

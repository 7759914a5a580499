#pragma once
// Web requests for the game: an HTTP GET of text or picture bytes that never blocks the main thread.
// Get() queues the request for a worker thread and returns at once; a routine waits on done() (polled
// between frames on the main thread) and then reads the response, which the worker no longer touches.
//
//   auto request = platform::HttpClient::Current().Get(url);
//   co_await engine::WaitUntil{[request] { return request->done(); }};
//   if (!request->ok()) engine::Log::Warning(request->error());
//
// Only http:// and https:// (through libcurl, redirects kept to those two) and "assets://" for the
// content shipped with the game (a path inside the assets folder, never outside it) are fetched; every
// other address fails with an error text; so does every web address where libcurl does not load
// (one warning says so, and the rest of the game goes on offline). Bodies larger than the request's byte limit fail too, and so
// does a transfer that outlives its time limits (HttpLimits): a hostile or broken server can delay a
// request, never hold it.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class HttpRequest {
 public:
  explicit HttpRequest(std::string url, size_t max_bytes) : url_(std::move(url)), max_bytes_(max_bytes) {}

  const std::string& url() const { return url_; }
  size_t maxBytes() const { return max_bytes_; }
  bool done() const { return done_.load(std::memory_order_acquire); }
  // Valid once done(): ok() is a transfer without error and an HTTP status below 400.
  bool ok() const { return ok_; }
  long status() const { return status_; }
  const std::string& error() const { return error_; }  // "" when ok; one line, controls escaped
  const std::string& body() const { return body_; }

  // Called once by the client that served the request (any thread); publishes the result.
  void Finish(bool ok, long status, std::string error, std::string body);

 private:
  std::string url_;
  size_t max_bytes_;
  bool ok_ = false;
  long status_ = 0;
  std::string error_;
  std::string body_;
  std::atomic<bool> done_{false};
};

// Bounds on one web transfer. The defaults suit a phone on a slow network; tests shorten them.
struct HttpLimits {
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 60000;         // the whole transfer, redirects included
  long lowSpeedBytesPerSecond = 512;   // slower than this for lowSpeedSeconds fails the transfer
  long lowSpeedSeconds = 10;
  long maxRedirects = 5;
  int workers = 3;                     // transfers in flight at once, so one slow server holds only its own
};

class HttpClient {
 public:
  static constexpr size_t kDefaultMaxBytes = 8u << 20;

  virtual ~HttpClient() = default;
  virtual std::shared_ptr<HttpRequest> Get(const std::string& url, size_t max_bytes = kDefaultMaxBytes) = 0;

  static HttpClient& Current();                            // the installed one (libcurl by default)
  static void Install(std::unique_ptr<HttpClient> client);  // null restores the default one

  static bool IsWebUrl(std::string_view url);     // http:// or https:// with a host, no spaces or controls
  static bool IsAssetsUrl(std::string_view url);  // "assets://" and a relative path without ".."
};

// Requests served in queue order by `limits.workers` worker threads; the destructor cancels the running
// transfers and joins the workers.
class CurlHttpClient : public HttpClient {
 public:
  explicit CurlHttpClient(HttpLimits limits = {});
  ~CurlHttpClient() override;
  std::shared_ptr<HttpRequest> Get(const std::string& url, size_t max_bytes) override;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

// Whether the device has a network. The default asks the system for an interface that is up and is
// not the loopback one; tests install a fixed answer.
class Reachability {
 public:
  static bool IsReachable();
  static void SetForTests(int reachable);  // 1 online, 0 offline, -1 back to asking the system
};

}  // namespace platform

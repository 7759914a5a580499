/*
 * Fetches web addresses and shipped files on worker threads and hands each result back through a
 * shared HttpRequest. Get() checks the address and queues the request; a worker takes it off the
 * queue and serves it from the assets folder or through libcurl. Either path ends in Finish(),
 * which publishes the result through the request's done flag. A stop flag shared with the libcurl
 * callbacks lets the destructor break off running transfers before it joins the threads.
 */
#include "platform/net/http_client.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "platform/links/web_link.h"
#include "platform/net/curl_library.h"

namespace platform {
namespace {

// A function's static is built on first use, so the client doesn't depend on the order in which
// other files' statics start.
std::unique_ptr<HttpClient>& Installed() {
  static std::unique_ptr<HttpClient> client;
  return client;
}

std::atomic<int> reachable_override{-1};

constexpr std::string_view kAssetsScheme = "assets://";

// Shipped content only: the file must resolve inside the assets folder even after symlinks.
void ServeAsset(HttpRequest& request) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path root = fs::weakly_canonical(engine::Paths::AssetsPath(), ec);
  // A path with a trailing separator ends in an empty component, which would match nothing in the
  // file's path and get every asset refused.
  if (root.filename().empty()) root = root.parent_path();
  const fs::path file = fs::weakly_canonical(root / std::string(request.url().substr(kAssetsScheme.size())), ec);
  // Compared by component, not as text: with the root /a/assets, the file /a/assets2/x differs at
  // the third component, so root_end stops short and the file is refused.
  auto [root_end, file_it] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (ec || root_end != root.end()) {
    request.Finish(false, 0, "Refused address outside the game's content: " + request.url(), {});
    return;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    request.Finish(false, 404, "Not found: " + request.url(), {});
    return;
  }
  std::string body;
  char buffer[16384];
  // The last read comes up short and fails, but gcount() still counts its bytes: a 20000-byte file
  // arrives as 16384 and then 3616.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    body.append(buffer, static_cast<size_t>(in.gcount()));
    if (body.size() > request.maxBytes()) {
      request.Finish(false, 200, "Response larger than " + std::to_string(request.maxBytes()) + " bytes: " + request.url(), {});
      return;
    }
  }
  request.Finish(true, 200, {}, std::move(body));
}

// What the libcurl callbacks share with ServeWeb(). It can live on that function's stack because
// the callbacks run inside easy_perform().
struct Transfer {
  std::string body;
  size_t max_bytes = 0;
  bool too_large = false;
  const std::atomic<bool>* stop = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // A body of exactly max_bytes still passes.
  if (t->body.size() + n > t->max_bytes) {
    t->too_large = true;
    return 0;  // aborts the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

// A nonzero result aborts the transfer. libcurl also calls this while no data arrives, so a silent
// server doesn't hold up the shutdown.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

void ServeWeb(HttpRequest& request, const HttpLimits& limits, const std::atomic<bool>& stop) {
  std::string off;
  const CurlLibrary* api = CurlLibrary::Get(&off);
  if (!api) {
    request.Finish(false, 0, "Web requests are off (" + off + "): " + request.url(), {});
    return;
  }
  CURL* curl = api->easy_init();
  if (!curl) {
    request.Finish(false, 0, "Could not start a web request for " + request.url(), {});
    return;
  }
  Transfer t;
  t.max_bytes = request.maxBytes();
  t.stop = &stop;
  // Zeroed because libcurl may fail without writing a message; an empty buffer makes the code
  // below fall back to easy_strerror().
  char error[CURL_ERROR_SIZE] = {};
  api->easy_setopt(curl, CURLOPT_URL, request.url().c_str());
  api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // easy_setopt is variadic and reads numeric options such as this as long, hence the L here and
  // the long fields in HttpLimits.
  api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api->easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
  api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
  // Keeps libcurl from using signals for its timeouts, which doesn't work in a process with
  // several threads.
  api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(curl, CURLOPT_USERAGENT, "Stellapix");
  api->easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  // A declared length over the cap fails before the body is read; chunked and endless replies stop in OnData.
  api->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes()));
  api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  api->easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Without this libcurl doesn't call OnProgress, and a stop would wait for the transfer to end by
  // itself.
  api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  api->easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  CURLcode rc = api->easy_perform(curl);
  long status = 0;
  // Read before the cleanup frees the handle; it stays 0 when no response came.
  api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  api->easy_cleanup(curl);

  // Tested before the general error: a stop in OnData comes back as a write error, which would
  // hide the real reason.
  if (t.too_large || rc == CURLE_FILESIZE_EXCEEDED) {
    request.Finish(false, status, "Response larger than " + std::to_string(t.max_bytes) + " bytes: " + request.url(), {});
  } else if (rc != CURLE_OK) {
    std::string why = error[0] ? error : api->easy_strerror(rc);
    request.Finish(false, status, why + ": " + request.url(), {});
  } else if (status >= 400) {
    request.Finish(false, status, "HTTP error " + std::to_string(status) + ": " + request.url(), {});
  } else {
    request.Finish(true, status, {}, std::move(t.body));
  }
}

}  // namespace

void HttpRequest::Finish(bool ok, long status, std::string error, std::string body) {
  ok_ = ok;
  status_ = status;
  // Addresses come from downloads and content: the text is for a log line, so it stays on one.
  error_ = engine::EscapeControls(error);
  body_ = std::move(body);
  // Must come last: the release store pairs with the acquire load in done(), so a thread that sees
  // true also sees the fields written above.
  done_.store(true, std::memory_order_release);
}

HttpClient& HttpClient::Current() {
  auto& client = Installed();
  if (!client) client = std::make_unique<CurlHttpClient>();
  return *client;
}

// The replaced client is destroyed here, so with a CurlHttpClient this call waits until its
// workers have stopped.
void HttpClient::Install(std::unique_ptr<HttpClient> client) { Installed() = std::move(client); }

bool HttpClient::IsWebUrl(std::string_view url) { return IsWebLink(url); }

bool HttpClient::IsAssetsUrl(std::string_view url) {
  if (!url.starts_with(kAssetsScheme)) return false;
  std::string_view path = url.substr(kAssetsScheme.size());
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos || HasSpaceOrControl(path))
    return false;
  size_t start = 0;
  // Compares whole segments, so "a/../b" is refused at its second one while "a..b/c" passes. After
  // the last segment start becomes size + 1, which ends the loop.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// State shared by the client and its threads. The mutex guards the queue; stop is atomic because
// running transfers read it without the lock.
struct CurlHttpClient::Worker {
  HttpLimits limits;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::shared_ptr<HttpRequest>> queue;
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;

  void Run() {
    for (;;) {
      std::shared_ptr<HttpRequest> request;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stop.load() || !queue.empty(); });
        // Stop goes before queued work: what is left in the queue is cancelled below, not served.
        if (stop.load()) break;
        request = std::move(queue.front());
        queue.pop_front();
      }
      // Served outside the lock, so a slow transfer blocks neither Get() nor the other workers.
      if (IsAssetsUrl(request->url())) ServeAsset(*request);
      else ServeWeb(*request, limits, stop);
    }
    // The first worker to leave finishes everything still queued, so that no caller waits on
    // done() for good; the others find the queue empty.
    std::lock_guard lock(mutex);
    for (auto& request : queue) request->Finish(false, 0, "Cancelled: " + request->url(), {});
    queue.clear();
  }
};

CurlHttpClient::CurlHttpClient(HttpLimits limits) : worker_(std::make_unique<Worker>()) {
  // Set before the threads start, since they read the limits without a lock. A worker count of 0
  // or less still gives one thread.
  worker_->limits = limits;
  for (int i = 0; i < std::max(1, limits.workers); ++i) worker_->threads.emplace_back([w = worker_.get()] { w->Run(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(worker_->mutex);
    // Set under the mutex: otherwise a worker that has just found stop false but isn't asleep yet
    // would miss the wake-up, and join() would hang.
    worker_->stop = true;
  }
  worker_->wake.notify_all();
  for (std::thread& thread : worker_->threads) thread.join();
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url, size_t max_bytes) {
  auto request = std::make_shared<HttpRequest>(url, max_bytes);
  // A refused address still gives a request, already done, so callers handle it like any other
  // failure.
  if (!IsWebUrl(url) && !IsAssetsUrl(url)) {
    request->Finish(false, 0, "Refused address (only http, https and the game's own content): " + url, {});
    return request;
  }
  {
    std::lock_guard lock(worker_->mutex);
    worker_->queue.push_back(request);
  }
  worker_->wake.notify_one();
  return request;
}

bool Reachability::IsReachable() {
  int forced = reachable_override.load();
  if (forced >= 0) return forced == 1;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  // Interfaces can be listed without an address, and those don't count. A match means a running
  // link, not that a server answers.
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next)
    found = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(list);
  return found;
}

void Reachability::SetForTests(int reachable) { reachable_override = reachable; }

}  // namespace platform

/*
 * Loads libcurl and fills a table of function pointers with its calls. Get() does this inside the
 * initialiser of a static, which keeps the outcome, table or reason, for later callers.
 */
#include "platform/net/curl_library.h"

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace platform {
namespace {

bool BindCurlCalls(const engine::SharedLibrary& lib, CurlLibrary& c, std::string* why) {
  // The chain stops at the first call that doesn't bind, and bound then keeps global_init from
  // being called through a pointer that was not filled.
  const bool bound = lib.Bind(c.global_init, "curl_global_init", why) && lib.Bind(c.easy_init, "curl_easy_init", why) &&
                     lib.Bind(c.easy_setopt, "curl_easy_setopt", why) &&
                     lib.Bind(c.easy_perform, "curl_easy_perform", why) &&
                     lib.Bind(c.easy_getinfo, "curl_easy_getinfo", why) &&
                     lib.Bind(c.easy_cleanup, "curl_easy_cleanup", why) &&
                     lib.Bind(c.easy_strerror, "curl_easy_strerror", why);
  if (bound && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) *why = "curl_global_init failed";
  // A failed global init shows up here as text in *why, so *why must come in empty.
  return bound && why->empty();
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string* why) {
  // The first worker to ask loads it; the others wait for that one (a function's static).
  static const auto loaded = [] {
    auto out = engine::LoadCalls<CurlLibrary>(kName, BindCurlCalls);
    if (!out.library) {
      out.why = engine::EscapeControls(out.why);
      engine::Log::Warning("Web requests are off: " + out.why);
    }
    return out;
  }();
  return loaded.Get(why);
}

}  // namespace platform

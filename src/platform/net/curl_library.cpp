#include "platform/net/curl_library.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace platform {
namespace {

struct LoadedCurl {
  std::unique_ptr<engine::SharedLibrary> library;
  CurlLibrary calls;
  std::string why;   // "" when loaded
};

LoadedCurl LoadCurl() {
  LoadedCurl out;
  out.library = engine::SharedLibrary::Open(CurlLibrary::kName, &out.why);
  if (out.library) {
    const engine::SharedLibrary& lib = *out.library;
    CurlLibrary& c = out.calls;
    std::string& why = out.why;
    const bool bound = lib.Bind(c.global_init, "curl_global_init", &why) &&
                       lib.Bind(c.easy_init, "curl_easy_init", &why) &&
                       lib.Bind(c.easy_setopt, "curl_easy_setopt", &why) &&
                       lib.Bind(c.easy_perform, "curl_easy_perform", &why) &&
                       lib.Bind(c.easy_getinfo, "curl_easy_getinfo", &why) &&
                       lib.Bind(c.easy_cleanup, "curl_easy_cleanup", &why) &&
                       lib.Bind(c.easy_strerror, "curl_easy_strerror", &why);
    if (bound && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) why = "curl_global_init failed";
    if (!bound || !why.empty()) out.library.reset();
  }
  if (!out.library) {
    out.why = engine::EscapeControls(out.why);
    engine::Log::Warning("Web requests are off: " + out.why);
  }
  return out;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string* why) {
  // Magic statics: the first worker to ask loads it, the others wait for that one.
  static const LoadedCurl loaded = LoadCurl();
  if (!loaded.library) {
    *why = loaded.why;
    return nullptr;
  }
  return &loaded.calls;
}

}  // namespace platform

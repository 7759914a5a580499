#pragma once
// libcurl, opened at the first web request instead of when the process starts. With its TLS, SSH,
// LDAP, Kerberos and IDN libraries it is about twenty-five shared libraries that every start mapped and
// bound before main(), for a promotion list fetched, if at all, after the menu shows. Only the calls
// the web client makes are bound; their types come from curl's own header.
#include <curl/curl.h>

#include <string>

namespace platform {

struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;

  static constexpr const char* kName = "libcurl.so.4";

  // The library, loaded and globally initialised on the first call from any thread; nullptr, with the
  // reason in *why, when it is missing, broken or lacks a call. The first failure logs one warning;
  // every later call answers the same without trying again.
  static const CurlLibrary* Get(std::string* why);
};

}  // namespace platform

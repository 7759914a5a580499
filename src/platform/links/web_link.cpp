/*
 * Tests raw bytes against the two web schemes and against blanks and controls, without decoding or
 * allocating.
 */
#include "platform/links/web_link.h"

#include <algorithm>

namespace platform {
namespace {

// The prefix must be in lower case, since just the letters of text are folded.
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

bool HasSpaceOrControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Unsigned, so UTF-8 bytes from 0x80 up don't turn negative and pass for controls.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
}

bool IsWebLink(std::string_view link) {
  size_t rest = 0;
  if (StartsWithNoCase(link, "https://")) rest = 8;
  else if (StartsWithNoCase(link, "http://")) rest = 7;
  else return false;
  if (link.size() <= rest || link[rest] == '/') return false;  // no host
  return !HasSpaceOrControl(link);
}

}  // namespace platform

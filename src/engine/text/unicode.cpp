/*
 * Converts between UTF-8 and code points, maps case by culture and cuts strings between
 * characters. Encoding and decoding are done by hand, with U+FFFD standing in for bad input, while
 * case mapping and the letter test go through ICU. An empty culture argument means the shared
 * current culture, which a mutex guards.
 */
#include "engine/text/unicode.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <mutex>

namespace engine {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

std::mutex culture_mutex;
std::string current_culture;

// The first usable variable wins, cut at the encoding or modifier: "pt_BR.UTF-8" gives "pt_BR".
// "C.UTF-8" is cut to "C" and passed over, so the next variable is tried.
std::string CultureFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string culture(value);
    culture = culture.substr(0, culture.find_first_of(".@"));
    if (culture == "C" || culture == "POSIX" || culture.empty()) continue;
    return culture;
  }
  return "en";
}

std::string ResolveCulture(std::string_view culture) {
  if (!culture.empty()) return std::string(culture);
  return CurrentCulture();
}

// Turns "en-US" into the underscore form "en_US".
icu::Locale LocaleOf(const std::string& culture) {
  std::string id = culture;
  for (char& c : id)
    if (c == '-') c = '_';
  return icu::Locale(id.c_str());
}

// The result is built as a new string because mapping can change the length: "ß" in upper case is
// "SS".
template <class F>
std::string MapCase(std::string_view utf8, std::string_view culture, F map) {
  auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  map(text, LocaleOf(ResolveCulture(culture)));
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The gap is the surrogate range, which UTF-8 may not encode.
bool Valid(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// U+0130 (İ) takes the two-byte branch: 0xC0 | 4 and 0x80 | 0x30 give C4 B0.
void Append(std::string& out, char32_t c) {
  if (!Valid(c)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Upper-casing "ß" yields two code points, which do not fit one char32_t, so "ß" itself comes
// back.
char32_t SingleOrSelf(const std::string& mapped, char32_t c) {
  std::u32string decoded = DecodeUtf8(mapped);
  return decoded.size() == 1 ? decoded[0] : c;
}
}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t length;
    char32_t cp;
    if (b0 < 0x80) { length = 1; cp = b0; }
    else if (b0 >= 0xC2 && b0 <= 0xDF) { length = 2; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { length = 3; cp = b0 & 0x0F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { length = 4; cp = b0 & 0x07; }
    else {
      // Stray continuation bytes, 0xC0, 0xC1 and values from 0xF5 up cannot begin a valid
      // sequence. Skipping just one byte lets decoding pick up at the next.
      out += kReplacement;
      ++i;
      continue;
    }
    size_t taken = 1;
    while (taken < length && i + taken < s.size() && (static_cast<unsigned char>(s[i + taken]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + taken]) & 0x3F);
      ++taken;
    }
    // Smallest code point that needs each length. E0 80 80 decodes to 0 from three bytes, which is
    // below 0x800, and is rejected as overlong.
    static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    // A broken sequence becomes one U+FFFD and decoding resumes at the first byte that did not fit.
    if (taken < length || cp < kMinForLength[length] || !Valid(cp)) out += kReplacement;
    else out += cp;
    i += taken;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) Append(out, c);
  return out;
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  Append(out, c);
  return out;
}

size_t Length(std::string_view utf8) { return DecodeUtf8(utf8).size(); }

std::string ToUpper(std::string_view utf8, std::string_view culture) {
  return MapCase(utf8, culture, [](icu::UnicodeString& t, const icu::Locale& l) { t.toUpper(l); });
}

std::string ToLower(std::string_view utf8, std::string_view culture) {
  return MapCase(utf8, culture, [](icu::UnicodeString& t, const icu::Locale& l) { t.toLower(l); });
}

char32_t ToUpper(char32_t c, std::string_view culture) {
  // Without this check EncodeUtf8 would turn an invalid value into U+FFFD instead of handing it
  // back.
  if (!Valid(c)) return c;
  return SingleOrSelf(ToUpper(EncodeUtf8(c), culture), c);
}

char32_t ToLower(char32_t c, std::string_view culture) {
  if (!Valid(c)) return c;
  return SingleOrSelf(ToLower(EncodeUtf8(c), culture), c);
}

bool IsLetter(char32_t c) { return Valid(c) && u_isalpha(static_cast<UChar32>(c)); }

// An empty argument reads the environment again.
void SetCurrentCulture(std::string_view culture) {
  std::lock_guard lock(culture_mutex);
  current_culture = culture.empty() ? CultureFromEnvironment() : std::string(culture);
}

std::string CurrentCulture() {
  std::lock_guard lock(culture_mutex);
  if (current_culture.empty()) current_culture = CultureFromEnvironment();
  return current_culture;
}

std::string_view TruncateUtf8(std::string_view utf8, size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8;
  // The byte at end is the first one cut off; if it is a continuation byte, the cut lies inside a
  // character. For "aé" (61 C3 A9) and a limit of 2, end moves from A9 back to C3 and leaves "a".
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return utf8.substr(0, end);
}

}  // namespace engine

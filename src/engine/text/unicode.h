#pragma once
// Text as Unicode code points. Letter work (tiles, answers, case) counts code points, never bytes.
// Case mapping follows the current culture ("tr" maps i to İ), taken from the environment at start
// (LC_ALL, LC_MESSAGES, LANG; "en" when unset) and changed with SetCurrentCulture.
#include <string>
#include <string_view>

namespace engine {

std::u32string DecodeUtf8(std::string_view utf8);   // invalid or overlong bytes become U+FFFD
std::string EncodeUtf8(std::u32string_view text);    // invalid code points become U+FFFD
std::string EncodeUtf8(char32_t c);
size_t Length(std::string_view utf8);                // code points, as DecodeUtf8 counts them
// The longest start of `utf8` of at most `maxBytes` bytes that does not split a multi-byte sequence.
std::string_view TruncateUtf8(std::string_view utf8, size_t maxBytes);

std::string ToUpper(std::string_view utf8, std::string_view culture = {});  // {} = current culture
std::string ToLower(std::string_view utf8, std::string_view culture = {});
char32_t ToUpper(char32_t c, std::string_view culture = {});  // c itself when the upper form is several letters
char32_t ToLower(char32_t c, std::string_view culture = {});
bool IsLetter(char32_t c);                           // general category L*

void SetCurrentCulture(std::string_view culture);     // "tr", "en-US", "pt_BR"
std::string CurrentCulture();

}  // namespace engine

/*
 * Converts between Json values and plain C++ values for the record templates in the header. Each
 * ReadValue checks type and range before it assigns, so a false return leaves the caller's default
 * in place; the int, int64_t and char32_t readers share ReadInteger. On the way out, non-finite
 * numbers are written as 0.
 */
#include "engine/io/json_record.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

// The lead byte gives the length and the top bits, and each following byte adds six more. For the
// bytes C3 A9, cp starts as 3 and becomes 3 * 64 + 41 = 233.
bool SingleCodePoint(std::string_view s, char32_t& out) {
  if (s.empty()) return false;
  const auto b0 = static_cast<unsigned char>(s[0]);
  size_t length;
  char32_t cp;
  if (b0 < 0x80) { length = 1; cp = b0; }
  else if ((b0 & 0xE0) == 0xC0) { length = 2; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { length = 3; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { length = 4; cp = b0 & 0x07; }
  else return false;
  if (s.size() != length) return false;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses surrogates and any code spelled with more bytes than it needs: C0 80 gives 0, below
  // the two-byte minimum of 0x80.
  if (cp < kMinForLength[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  out = cp;
  return true;
}

namespace {
template <class Int>
bool ReadInteger(const Json& v, Int& out) {
  // nlohmann's is_number_integer() is also true for unsigned values, so this comes first; a value
  // above the int64_t range would otherwise wrap.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return false;
    out = static_cast<Int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(i);
    return true;
  }
  // 3.0 is accepted as 3: some writers print every number as floating point.
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The maximum of int64_t has no exact double, but minus its minimum, 2^63, does, so that is
    // the excluded upper bound. NaN fails the trunc comparison, infinity the range.
    if (std::trunc(d) != d || d < static_cast<double>(std::numeric_limits<Int>::min()) ||
        d >= -static_cast<double>(std::numeric_limits<Int>::min()))
      return false;
    out = static_cast<Int>(d);
    return true;
  }
  return false;
}
}  // namespace

std::string DumpJson(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool ReadValue(const Json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

bool ReadValue(const Json& v, int& out) { return ReadInteger(v, out); }
bool ReadValue(const Json& v, int64_t& out) { return ReadInteger(v, out); }

bool ReadValue(const Json& v, double& out) {
  if (!v.is_number()) return false;
  out = v.get<double>();
  return true;
}

bool ReadValue(const Json& v, float& out) {
  double d;
  if (!ReadValue(v, d)) return false;
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

bool ReadValue(const Json& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get_ref<const std::string&>();
  return true;
}

// The text "A" and the number 65 both give 65; the text "65" is two characters and is refused.
bool ReadValue(const Json& v, char32_t& out) {
  if (v.is_string()) return SingleCodePoint(v.get_ref<const std::string&>(), out);
  int64_t code;
  if (!ReadInteger(v, code) || code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  out = static_cast<char32_t>(code);
  return true;
}

Json WriteValue(bool v) { return Json(v); }
Json WriteValue(int v) { return Json(v); }
Json WriteValue(int64_t v) { return Json(v); }
// nlohmann dumps NaN and infinity as null, which would not read back as a number.
Json WriteValue(double v) { return std::isfinite(v) ? Json(v) : Json(0.0); }
Json WriteValue(const std::string& v) { return Json(v); }
Json WriteValue(const char* v) { return Json(v ? v : ""); }
Json WriteValue(char32_t v) { return Json(static_cast<uint32_t>(v)); }

Json WriteValue(float v) {
  if (!std::isfinite(v)) return Json(0.0);
  char buffer[32];
  // Going through the shortest text keeps 0.1f as 0.1; widened directly it would be written as
  // 0.10000000149011612.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  *result.ptr = '\0';
  return Json(std::strtod(buffer, nullptr));
}

}  // namespace engine

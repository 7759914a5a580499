#pragma once
// Reading and writing the game's plain records as JSON. The rules every record follows:
//   - output is compact (no spaces) and keys stay in declaration order (ordered_json);
//   - an absent string is written as "" and an absent array as [];
//   - on reading, missing keys and wrong-typed values keep the field's default, unknown keys are ignored;
//   - nothing here throws, whatever the input.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/json_parse.h"

namespace engine {

std::string DumpJson(const Json& j);                    // compact; invalid UTF-8 becomes U+FFFD

// Decodes exactly one UTF-8 code point; false for invalid UTF-8 or more than one character.
bool SingleCodePoint(std::string_view s, char32_t& out);

// A record type opts into ReadField/WriteField by providing these two free functions (found by ADL):
//   void ReadRecord(const Json& j, T& out);   Json WriteRecord(const T& value);
template <class T>
concept JsonRecord = requires(const Json& j, T& out, const T& in) {
  ReadRecord(j, out);
  { WriteRecord(in) } -> std::same_as<Json>;
};

// Converts one value; false (and `out` untouched) when the JSON value has the wrong type or range.
bool ReadValue(const Json& v, bool& out);
bool ReadValue(const Json& v, int& out);
bool ReadValue(const Json& v, int64_t& out);
bool ReadValue(const Json& v, float& out);
bool ReadValue(const Json& v, double& out);
bool ReadValue(const Json& v, std::string& out);
bool ReadValue(const Json& v, char32_t& out);  // a character code or a one-character string

// A number from a hand-edited file, converted only when the target type holds it: finite, within
// [min, max] and, for a whole-number type, whole (3.0 counts as 3). nlohmann's get<float>() of 1e300 or
// get<int>() of 1e10 is undefined behaviour, so loaders of editable numbers ask here instead; nullopt
// for anything else (the caller logs the file and key and keeps its default).
template <class T>
  requires(std::is_same_v<T, int> || std::is_same_v<T, int64_t> || std::is_floating_point_v<T>)
std::optional<T> CheckedNumber(const Json& v, T min = std::numeric_limits<T>::lowest(),
                               T max = std::numeric_limits<T>::max()) {
  T value{};
  if (!ReadValue(v, value) || !(value >= min && value <= max)) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value)) return std::nullopt;
  return value;
}

template <JsonRecord T>
bool ReadValue(const Json& v, T& out) {
  if (!v.is_object()) return false;
  ReadRecord(v, out);
  return true;
}

template <class T>
bool ReadValue(const Json& v, std::vector<T>& out) {
  if (!v.is_array()) return false;
  std::vector<T> items;
  items.reserve(v.size());
  for (const auto& item : v) {
    T value{};
    if (!ReadValue(item, value)) return false;
    items.push_back(std::move(value));
  }
  out = std::move(items);
  return true;
}

// Reads j[key] into out when present and of the right type (a whole array or nothing).
template <class T>
void ReadField(const Json& j, const char* key, T& out) {
  if (!j.is_object()) return;
  auto it = j.find(key);
  if (it != j.end()) ReadValue(*it, out);
}

// An array whose items are character codes (65) or one-character UTF-8 strings ("A").
inline void ReadCharArray(const Json& j, const char* key, std::vector<char32_t>& out) { ReadField(j, key, out); }

Json WriteValue(bool v);
Json WriteValue(int v);
Json WriteValue(int64_t v);
Json WriteValue(float v);  // shortest text that reads back as the same float (0.1f is written 0.1)
Json WriteValue(double v);
Json WriteValue(const std::string& v);
Json WriteValue(const char* v);  // nullptr is written as ""
Json WriteValue(char32_t v);     // as its character code

template <JsonRecord T>
Json WriteValue(const T& v) {
  return WriteRecord(v);
}

template <class T>
Json WriteValue(const std::vector<T>& items) {
  Json array = Json::array();
  for (const auto& item : items) array.push_back(WriteValue(item));
  return array;
}

template <class T>
Json WriteValue(const std::optional<T>& v) {
  if (v) return WriteValue(*v);
  if constexpr (std::is_same_v<T, std::string>) return Json("");
  else if constexpr (requires { typename T::value_type; }) return Json::array();
  else return Json(T{});
}

template <class T>
void WriteField(Json& j, const char* key, const T& value) {
  j[key] = WriteValue(value);
}

inline void WriteCharArray(Json& j, const char* key, const std::vector<char32_t>& chars) {
  WriteField(j, key, chars);
}

}  // namespace engine

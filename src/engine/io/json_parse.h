#pragma once
// The one way the game turns the text of a file (save, settings, notifications, language table, scene,
// template, store transactions, event log, script value) into JSON. nlohmann's parser recurses once per
// nesting level, so a hand-made file of a few hundred kilobytes of "[[[[..." overflows the stack before
// the caller could set the broken file aside. The nesting is counted first, without recursion, and a
// file deeper than kMaxJsonDepth is treated like any other broken file.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Far deeper than any file the game writes or ships (scenes nest a few dozen levels).
inline constexpr int kMaxJsonDepth = 256;

// True when no array or object in `text` is nested more than `limit` levels deep (brackets inside
// strings do not count). Linear, no recursion; says nothing about whether the text is valid JSON.
bool JsonNestingWithin(std::string_view text, int limit = kMaxJsonDepth);

// The document in `text`, or nullopt with the reason in `why` (when given): nested too deep, or not JSON.
// Never throws.
template <class J>
std::optional<J> ParseJsonAs(std::string_view text, std::string* why = nullptr) {
  if (!JsonNestingWithin(text)) {
    if (why) *why = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  J j = J::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    if (why) *why = "not valid JSON";
    return std::nullopt;
  }
  return j;
}

inline std::optional<Json> ParseJson(std::string_view text, std::string* why = nullptr) {
  return ParseJsonAs<Json>(text, why);
}

}  // namespace engine

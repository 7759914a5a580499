#pragma once
// The words the local service stand-ins (ad network, store sheet, notification card) put in the
// window. They come from the game's language table when the game lends its lookup, so a Spanish
// player meets no English in them; without one (a service on its own, in its tests) they read in
// the English each call site passes.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class ServiceTexts {
 public:
  // name, English -> the text to show; the game's table, or the English when the table lacks it.
  using Lookup = std::function<std::string(const std::string& name, const std::string& english)>;

  static void Install(Lookup lookup);  // nullptr: every text in its English
  // The text `name` in the current language, with its first "{0}" replaced by `value` when one is given.
  static std::string Get(const std::string& name, const std::string& english, const std::string& value = "");
  // `text` with its first "{0}" replaced by `value`; a text without one shows as written.
  static std::string Fill(std::string_view text, std::string_view value);
};

}  // namespace platform

#pragma once
// The content's shared look: named colours and sizes in the resource "Theme" (resources/Theme.json),
//   {"colors": {"panel": "#2E4A7D", ...}, "sizes": {"radiusButton": 22, "textTitle": 74, ...}}
// A scene or template field written as "@panel" takes that entry's value, so a game maker restyles
// every screen in one file. Sizes are numbers or [x, y] pairs.
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json_record.h"

namespace engine {

class Theme {
 public:
  // The value named by `ref` ("@panel"); nullptr when `ref` is no "@name" or the theme lacks the name.
  static const Json* Resolve(std::string_view ref);
  static bool IsReference(std::string_view text);   // "@" followed by a name
  // What is wrong with the theme file, one line each (an unreadable file, a colour that is no colour,
  // a name used twice); the entries in question are left out. Empty when the file is fine or absent.
  static const std::vector<std::string>& Problems();
  static void ClearCache();                         // read the file again on next use
};

}  // namespace engine

#pragma once
// Where the game's folders are. The persistent data folder holds what the player's progress writes
// (settings, save, downloads); the assets folder holds the shipped content.
#include <string>
#include <string_view>

namespace engine {

class Paths {
 public:
  static std::string PersistentDataPath();                  // $XDG_DATA_HOME/stellapix or ~/.local/share/stellapix; created on first use
  static void SetPersistentDataPath(const std::string& dir);  // --data flag and tests; "" restores the default
  static std::string AssetsPath();                          // STELLAPIX_SOURCE_DIR/assets unless overridden
  static void SetAssetsPath(const std::string& dir);          // --assets flag and tests; "" restores the default
  static std::string StreamingAssetsPath();                 // <assets>/streaming
  static std::string ResourcesPath();                       // <assets>/resources
  static std::string Combine(std::string_view a, std::string_view b);  // a/b with exactly one separator
};

}  // namespace engine

#pragma once
// Finds clips and controllers by name in the animations folder (<assets>/animations/clips/<name>.json
// and <assets>/animations/controllers/<name>.json) and keeps them once loaded. A missing or broken file
// is logged once and then reads as absent. Names are plain file names: anything that could leave the
// folder ("/", "\\", "..") is refused.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct AnimationClip;
struct AnimatorController;

class AnimationLibrary {
 public:
  static std::shared_ptr<const AnimationClip> FindClip(std::string_view name);
  static std::shared_ptr<const AnimatorController> FindController(std::string_view name);
  static void AddClip(std::shared_ptr<const AnimationClip> clip);   // code-made clips (tests, tools)
  static std::string Folder();                    // <assets>/animations unless overridden
  static void SetFolder(std::string folder);      // "" restores the default; clears the cache
  static void ClearCache();
};

}  // namespace engine

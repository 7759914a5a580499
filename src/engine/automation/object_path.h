#pragma once
// Finding objects the way a script names them: by the END of their hierarchy path. "play" matches every
// object named play, "Menu/play" every play whose parent is Menu, and a segment "Letter[3]" stands for
// the child of that name with index 3 among its same-named siblings (from 0), so
// "lettersBoard/Letter[3]" is the fourth tile. Active and persistent scenes are both searched.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class ObjectPath {
 public:
  struct Segment {
    std::string name;
    std::optional<int> index;   // K of "NAME[K]"
  };

  // nullopt when the pattern is malformed ("", "a//b", "a[x]", "a[-1]").
  static std::optional<std::vector<Segment>> Parse(std::string_view pattern);

  // Every object whose path ends with the pattern, depth first in sibling order. With `active_only`,
  // objects that are not active in the hierarchy are left out.
  static std::vector<GameObject*> Match(std::string_view pattern, bool active_only);

  // The one active match, or nullptr with `error` saying why (no match, several, bad pattern).
  static GameObject* FindUnique(std::string_view pattern, std::string* error);
};

}  // namespace engine

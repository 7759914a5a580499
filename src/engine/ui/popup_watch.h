#pragma once
// Which popups are open now: the active children of root canvases that were copied from a template
// after their scene loaded, or whose name says so ("...Popup", "...Panel"). The automation dump lists
// them, and a popup that opens by itself asks first whether another one is on screen, so the two
// agree on what counts. Install() starts watching scene loads; the app calls it before the first
// scene loads.
#include <string>
#include <vector>

namespace engine {

class GameObject;

class PopupWatch {
 public:
  static void Install();
  static std::vector<GameObject*> OpenObjects();  // root canvases in order, children in sibling order
  static std::vector<std::string> Open();         // their names
  // True when a popup other than `except` (and what lies inside it) is open.
  static bool AnyOpenBut(const GameObject* except);
};

}  // namespace engine

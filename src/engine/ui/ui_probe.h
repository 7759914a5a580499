#pragma once
// What a player meets on the screen now: where a tap lands and whether a text can be read in its box.
// The tap helpers, the automation driver's `find` and `layout`, and the content tool's layout check all
// ask this one place, so a test, a script and the check never disagree about what is reachable.
//
//   if (!UiProbe::CentreReaches(*button)) ...          // something else lies over its centre
//   if (auto why = UiProbe::TextProblem(*label)) ...    // "cut: ...", "overflows its box", ...
//   LayoutScan scan = UiProbe::Scan();                  // every visible control and text, with findings
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Text;

struct LayoutFinding {
  std::string kind;    // "covered", "off-screen", "text"
  std::string path;    // the object's hierarchy path
  std::string detail;  // what is wrong, naming the object on top for "covered"
};

struct LayoutItem {
  std::string path;
  Rect box;            // screen pixels, top-left origin, y down
  std::string text{};  // a text's words as drawn; "" for a control
};

struct LayoutScan {
  std::vector<LayoutFinding> findings;
  std::vector<LayoutItem> controls;  // interactable buttons the player can see and reach
  std::vector<LayoutItem> texts;     // visible texts, box = where their glyphs are drawn
};

class UiProbe {
 public:
  static GameObject* TopmostAt(Vector2 screen);            // the object a tap there lands on; laid out now
  static bool Reaches(Vector2 screen, const GameObject& object);  // lands on the object or inside it
  static bool CentreReaches(const GameObject& object);     // as a tap at its centre does; false off-screen
  // Why the text cannot be read whole at its font size in its box, or nullopt when it fits.
  static std::optional<std::string> TextProblem(const Text& text);
  // Every interactable button whose centre does not reach it, every control or text partly off the
  // screen and every text that does not fit, over all canvases as they are drawn now. Controls under
  // the topmost raycast target that fills the screen (a popup's shade) are out of reach by design and
  // left out.
  static LayoutScan Scan();
};

}  // namespace engine

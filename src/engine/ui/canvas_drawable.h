#pragma once
// Anything the UI pass draws, in sibling order among the canvas's graphics. Components of other
// modules (particles) implement it next to Component:
//   class ParticleSystem : public Component, public ICanvasDrawable { void Draw(UiDrawContext&) override; };
#include <string>

namespace engine {

struct UiDrawContext;

class ICanvasDrawable {
 public:
  virtual ~ICanvasDrawable() = default;
  virtual void Draw(UiDrawContext& context) = 0;   // called once per frame while active and enabled
  // Appends to `key` everything that decides what Draw would put on the screen, apart from the object's
  // place, size and alpha (the UI pass adds those). When two frames give the same keys the frame is not
  // drawn again. Return false when the look cannot be described this way: the frame is then redrawn.
  virtual bool AppendDrawKey(std::string& key) const { return false; }
};

// Raw bytes of plain values, for draw keys.
template <class T>
void AppendKeyBytes(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

}  // namespace engine

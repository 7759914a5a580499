#pragma once
// Anything the UI pass draws, in sibling order among the canvas's graphics. Components of other
// modules (particles) implement it next to Component:
//   class ParticleSystem : public Component, public ICanvasDrawable { void Draw(UiDrawContext&) override; };
namespace engine {

struct UiDrawContext;

class ICanvasDrawable {
 public:
  virtual ~ICanvasDrawable() = default;
  virtual void Draw(UiDrawContext& context) = 0;   // called once per frame while active and enabled
};

}  // namespace engine

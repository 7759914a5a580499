#pragma once
// The gallery of a finished category: its solved pictures one at a time with the answer, reward and
// level number, arrows to step through them (faded and without effect at both ends), and a back button; the
// back key closes it too. Created from the "Gallery" template for one visit and destroyed on close.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/task_example.h"
#include "engine/core/component.h"

namespace engine {
class Button;
class Image;
class Text;
struct Sprite;
}

class Gallery : public engine::Component {
 public:
  engine::Button* back = nullptr;
  engine::Button* arrowRight = nullptr;
  engine::Button* arrowLeft = nullptr;
  engine::Image* image = nullptr;
  engine::Text* directory = nullptr;
  engine::Text* task = nullptr;
  engine::Text* reward = nullptr;
  engine::Text* number = nullptr;
  int counter = 0;
  std::string dirName;
  std::vector<TaskExample> levelsData;
  std::map<int, std::shared_ptr<engine::Sprite>> pool;

  void OnStart(const std::string& dir);
  void OnArrowRight();
  void OnArrowLeft();
  void Update() override;
  const char* TypeName() const override { return "Gallery"; }

  std::string pictureName() const { return picture_; }  // resource of the picture shown (dump)

 private:
  void SetValues(int index);
  std::shared_ptr<engine::Sprite> CreateSprite();
  static void ShowArrowState(engine::Button* arrow, bool available);
  std::string picture_;
};

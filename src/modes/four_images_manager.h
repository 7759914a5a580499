#pragma once
// The four-pictures level kind: several pictures with one common answer, shown in the picture slots
// of the "FourPictures" template on the board and of "FourPicsWinpopup" on the win popup. Slot n
// (from 1) of level L shows the category's picture L for n = 1 and L_n after that.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Image;
class Texture;
}  // namespace engine

class FourImagesManager : public engine::Component {
 public:
  std::vector<engine::Image*> images;  // the picture slots, filled in this order

  void OnStart(const std::string& directoryName, int currentLevel);
  // The picture of slot `picNum` (from 1); null when the category ships no such picture.
  static std::shared_ptr<engine::Texture> CreateSprite(const std::string& directoryName, int currentLevel, int picNum);
  // The resource path of that picture, "Dir\\L" or "Dir\\L_n".
  static std::string PicturePath(const std::string& directoryName, int currentLevel, int picNum);
  // Creates `templateName` under `parent` and fills its slots; null (logged) when that cannot be done.
  static FourImagesManager* Show(const std::string& templateName, engine::GameObject& parent,
                                 const std::string& directoryName, int currentLevel);

  const char* TypeName() const override { return "FourImagesManager"; }
};

// Field reader, the board's starter for FourImages levels and the win popup's four-pictures view.
void RegisterFourImagesComponents();

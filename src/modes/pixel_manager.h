#pragma once
// The pixelate level kind: the picture is drawn as a coarse grid of flat cells and each bought stage
// (hint 3) animates it to a finer grid, first coarsening briefly and then sharpening past the old
// stage to the new one. Stages bought earlier are taken from the level's record and shown at once.
#include <array>
#include <memory>

#include "data/level_info.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class Image;
class Material;
struct Sprite;
}  // namespace engine

class PixelManager : public engine::Component {
 public:
  // Scene fields.
  engine::Button* pixelateButton = nullptr;          // replaced by a button on the picture without cleaning buttons
  std::shared_ptr<engine::Sprite> buttonSprite;      // icon on the scene's pixelate button
  std::shared_ptr<engine::Material> pixelMaterial;   // honours "_PixelCountU" / "_PixelCountV"

  // Copied from DataManager at OnStart.
  int pixelateFirst = 15, pixelateSecond = 20, pixelateThird = 25, finalImage = 50;
  float animationSpeed = 0.04f;                      // seconds per coarsening step
  int openedPics = 0;                                // stages bought on this level, 0..3
  std::array<int, 4> arrayOfValues{};                // cells per side, by stage
  engine::Image* taskImage = nullptr;

  void OnStart(const LevelInfo& data);
  void SetPixelGrid(int grid);
  engine::Routine Pixelate(int hintCase);

  void OnDestroy() override;
  const char* TypeName() const override { return "PixelManager"; }
};

// Field reader and the board's starter for Pixel levels.
void RegisterPixelComponents();

#pragma once
// The planks level kind: the picture lies under a square grid of planks and every plank taken off is
// one bought use of hint 4. Planks are tapped off (click mode) or shot with a crosshair that circles the
// picture (aim mode: the first press of the aim button starts it, the second fires). Planks taken off
// earlier come from the level's record and are gone at once, without bursts or sounds.
#include <memory>
#include <string>
#include <vector>

#include "data/level_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Button;
class GameObject;
class Image;
struct Sprite;
}  // namespace engine

class PlanksManager : public engine::Component {
 public:
  // Scene fields.
  engine::Button* aimButton = nullptr;          // aim mode only; the picture itself without cleaning buttons
  std::shared_ptr<engine::Sprite> buttonSprite; // icon for the aim button
  std::string puffPrefab = "Puff";              // templates under "~PREFABS/"
  std::string plankPrefab = "Plank";
  std::string aimPrefab = "Aim";

  // Copied from DataManager at OnStart.
  int gridSize = 5;
  bool isMovingAimType = false;
  engine::Image* taskImage = nullptr;

  std::vector<engine::GameObject*> planks;      // creation order = layout order = plank number
  std::vector<int> planksOppened;               // in the order they were taken off, saved ones first
  engine::Vector2 leftBounds, rightBounds;      // the crosshair's area, world space
  engine::GameObject* aimGo = nullptr;
  bool isAiming = false;

  // The dust colour is fixed when the component is made: the level colour of that moment.
  engine::Color puffColor = engine::Color::White();

  static constexpr int kPlankLayer = 0;         // shots look for planks on this layer only
  static constexpr int kPictureLayer = 5;       // the picture's own collider must not answer a shot

  void OnStart(const LevelInfo& data);
  void HitPlank(int number);
  void HandleAimButton();
  void StartAiming();
  void Shoot();
  void StopAiming();
  bool IsPlankPresent(int number) const;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "PlanksManager"; }

 private:
  void ComputeBounds();
  void SetAimButtonLook(bool aiming);
  int dump_id_ = -1;
  int fittedWidth_ = 0, fittedHeight_ = 0;      // the screen the grid and the crosshair's area were made for
};

// Field readers of PlanksManager and AimHandler, and the board's starter for Planks levels.
void RegisterPlanksComponents();

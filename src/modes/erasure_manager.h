#pragma once
// The erasure level kind: the picture starts hidden under an alpha mask and the player scratches it
// free with the pen, a brush that trails the finger. Every 30 drawing frames on a block that is not
// already fully scratched are charged as one use of hint 5, which also records the mask file's path
// in the level's record; the mask is written to that file on the level controller's save event, before
// the save file that names it, and read back when the level reopens.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/level_info.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class BoxCollider2D;
class GameObject;
class Image;
class Material;
class Texture;
class Transform;
}  // namespace engine

class ErasureManager : public engine::Component {
 public:
  // Scene fields.
  std::shared_ptr<engine::Material> maskMaterial;  // honours the "_Alpha" (texture) mask contract
  engine::Transform* erasureCanvas = nullptr;      // the scratch-card surface; switched on at start
  engine::Vector3 penOffest{0, 1, 0};              // finger to scratching point, in the planks mode's world unit
  std::string huskPrefab;                          // the shavings template, named at creation

  // Copied from DataManager at start.
  float penSpeed = 0.2f;
  std::shared_ptr<engine::Texture> penTexture;

  std::shared_ptr<engine::Texture> maskTexture;  // one pixel per picture pixel
  std::shared_ptr<engine::Texture> eraser;       // the brush at the picture's scale
  static inline engine::Image* taskImage = nullptr;
  engine::BoxCollider2D* colliderBox = nullptr;
  engine::BoxCollider2D* colliderMatch = nullptr;
  std::vector<engine::Color32> pencil;           // eraser's pixels, bottom row first
  engine::Vector3 currentPosition;
  engine::Vector3 tempPoint;                     // (0, 0, 0): no stroke in progress
  engine::Vector3 moveToPoint;
  engine::Vector2 origin;                        // world position of the box's lower-left corner
  // Mask pixels per world unit. Measured from the box's size on screen, so they are fractions here:
  // UI world units are screen pixels, and a rounded figure would misplace the pen.
  float pixelPerWorldUnitX = 0, pixelPerWorldUnitY = 0;
  int imageWidth = 0, imageHeight = 0;
  int counter = 0;                               // changed frames since the last charge, 0..29
  std::string path;                              // this category's mask file
  std::vector<engine::Color32> tempArea;
  engine::Ref<engine::GameObject> spatula;
  static inline std::deque<engine::Ref<engine::GameObject>> huskPool;
  int fullPixelCounter = 0;

  void OnStart(const LevelInfo& data);
  void Initialize(const LevelInfo& data);
  void InitializePenSize();
  void CreateAlphaMask(const std::optional<std::string>& savedPath);
  void TryToDraw();
  void DrawOnMask();
  void DrawFrame(int x, int y);
  // penOffest in UI world units (screen pixels): one unit is a tenth of the screen height, as in the
  // planks mode, so the scratch shows above the finger rather than under it.
  engine::Vector3 PenOffsetInWorld() const;

  static void SavePNG(LevelInfoRef data);
  static void UnSub();
  static engine::GameObject* GetFromPool();
  static void ReturnToPool(engine::GameObject* husk);

  // The mask file of a category: persistent data folder + directoryName + "mask.png"; "" when the
  // name could not be a plain file name.
  static std::string MaskPathFor(const std::string& directoryName);
  // A path read from the save file is outside input: only the mask file of `directoryName` itself
  // is accepted, so a crafted record cannot make the game read or overwrite any other file.
  static bool IsOwnMaskPath(const std::string& candidate, const std::string& directoryName);
  static void ResetStatics();  // tests: forget the pool, the mask writer and the live level

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ErasureManager"; }

 private:
  engine::Vector3 ScreenToWorld(engine::Vector2 screen) const;
  void FitColliderToPicture();
};

// Field readers of ErasureManager and HuskHandler, and the board's starter for Erasure levels.
void RegisterErasureComponents();

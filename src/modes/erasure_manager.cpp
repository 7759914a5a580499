#include "modes/erasure_manager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "data/data_manager.h"
#include "data/element_type.h"
#include "data/file_names.h"
#include "engine/automation/state_dump.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/image/material.h"
#include "engine/image/png_codec.h"
#include "engine/image/sprite.h"
#include "engine/image/texture.h"
#include "engine/input/input.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/world/box_collider_2d.h"
#include "engine/world/camera.h"
#include "engine/world/physics_2d.h"
#include "modes/aim_handler.h"
#include "modes/husk_handler.h"
#include "modes/texture_scaler.h"
#include "play/common.h"
#include "play/level_hooks.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"

namespace {

constexpr int kErasureHint = 5;
constexpr int kFramesPerCharge = 30;
constexpr int kFramesPerHusk = 10;
constexpr float kBrushReference = 960.0f;  // the brush is drawn for a picture this wide and high
constexpr engine::Color32 kOpaqueWhite{255, 255, 255, 255};
constexpr engine::Vector3 kNoStroke{0, 0, 0};

// What the class-wide save handler writes: the mask of the erasure level on screen, kept here rather
// than reached through the picture so that a save raised while the scene is torn down still finds it.
struct MaskWriter {
  engine::EventToken token = 0;
  std::shared_ptr<engine::Texture> mask;
  std::string category;
  bool live = false;  // an erasure level is on screen
};
MaskWriter& Writer() {
  static MaskWriter writer;
  return writer;
}

ErasureManager* g_live_manager = nullptr;  // for the state dump

// Unity-style rounding of this mode: halves go to the even neighbour.
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

// Pen points settle on their target through repeated lerps, which in floats can stop a few ulps short;
// a hundredth of a screen pixel is "there".
bool SamePoint(engine::Vector3 a, engine::Vector3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < 1e-4f;
}

// A soft round brush for when the settings name none: opaque in the middle, fading at the rim.
std::shared_ptr<engine::Texture> RoundBrush() {
  constexpr int kSize = 128;
  auto brush = std::make_shared<engine::Texture>(kSize, kSize);
  const float r = kSize * 0.5f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      const float a = std::clamp((1.0f - d) / 0.35f, 0.0f, 1.0f);
      brush->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))});
    }
  brush->Apply();
  return brush;
}

void SetMask(engine::Material* material, const std::shared_ptr<engine::Texture>& mask) {
  if (!material) return;
  material->SetTexture("_Alpha", mask);    // the game's contract: the mask is the "_Alpha" texture
  material->SetTexture("_MaskTex", mask);  // the name the renderer's alpha-mask drawing reads
}

nlohmann::ordered_json DumpErasure() {
  const ErasureManager* m = g_live_manager;
  if (!m || !m->maskTexture) return nullptr;
  int revealed = 0, full = 0;
  for (engine::Color32 c : m->maskTexture->GetPixels()) {
    if (c.a > 0) ++revealed;
    if (c == kOpaqueWhite) ++full;
  }
  const double total = static_cast<double>(m->maskTexture->GetPixels().size());
  nlohmann::ordered_json j;
  j["counter"] = m->counter;
  j["path"] = m->path;
  j["mask"] = {m->maskTexture->width(), m->maskTexture->height()};
  j["brush"] = {m->eraser ? m->eraser->width() : 0, m->eraser ? m->eraser->height() : 0};
  j["revealed"] = total > 0 ? revealed / total : 0.0;
  j["scratched"] = total > 0 ? full / total : 0.0;
  j["spatula"] = m->spatula && m->spatula->activeInHierarchy();
  return j;
}

}  // namespace

void ErasureManager::Awake() { huskPrefab = "Husk"; }

void ErasureManager::OnStart(const LevelInfo& data) {
  Initialize(data);
  InitializePenSize();
  CreateAlphaMask(data.maskPath);
  g_live_manager = this;
}

void ErasureManager::Initialize(const LevelInfo& data) {
  if (DataManager* settings = DataManager::Instance) {
    penSpeed = settings->penSpeed;
    penTexture = settings->pen;
  }
  if (!penTexture) {
    engine::Log::Warning("ErasureManager: DataManager.pen is not set; scratching with a round brush");
    penTexture = RoundBrush();
  }
  if (erasureCanvas) erasureCanvas->gameObject().SetActive(true);

  path = MaskPathFor(data.directoryName);
  if (path.empty())
    engine::Log::Error("ErasureManager: the category name \"" + data.directoryName +
                       "\" cannot name a mask file; scratching is not kept");

  MaskWriter& writer = Writer();
  if (writer.token) LevelManager::OnDataSave.Unsubscribe(writer.token);
  // The mask goes to its file before the save file that names it: a crash between the two then
  // leaves a mask that no record names yet, never a record naming a missing mask.
  writer.token = LevelManager::OnDataSave.SubscribeFirst([](LevelInfoRef record) { SavePNG(std::move(record)); });
  writer.category = data.directoryName;
  writer.live = true;

  engine::Transform* pictureParent = gameObject().transform().parent();
  if (engine::GameObject* created = Common::CreateFromPrefab("Spatula", pictureParent)) {
    created->SetActive(false);
    spatula = created;
  }
  huskPool.clear();

  taskImage = gameObject().GetComponent<engine::Image>();
  if (!maskMaterial) {
    engine::Log::Error("ErasureManager: no maskMaterial set in the scene; using the AlphaMask shader");
    maskMaterial = engine::Material::Create("AlphaMask");
  }
  if (taskImage) taskImage->material = maskMaterial->Instantiate();

  const engine::Texture* picture =
      taskImage && taskImage->sprite && taskImage->sprite->texture ? taskImage->sprite->texture.get() : nullptr;
  imageWidth = picture ? picture->width() : engine::Texture::White()->width();
  imageHeight = picture ? picture->height() : engine::Texture::White()->height();

  colliderBox = gameObject().GetComponent<engine::BoxCollider2D>();
  if (!colliderBox) colliderBox = gameObject().AddComponent<engine::BoxCollider2D>();
  FitColliderToPicture();

  if (taskImage) LevelManager::TryToEducate(ElementType::education_erasure, &taskImage->transform());
}

// The box is the picture as drawn (the aspect kept), and the mask scale follows it. Both are taken
// again whenever they are used, because the picture may still be moving into place.
void ErasureManager::FitColliderToPicture() {
  if (!colliderBox) return;
  if (taskImage && gameObject().GetComponent<engine::RectTransform>()) {
    const engine::Rect drawn = taskImage->DrawnRect();
    colliderBox->size = {drawn.width, drawn.height};
    colliderBox->offset = drawn.center();
  }
  const engine::Matrix2D m = transform().WorldMatrix();
  const engine::Vector2 half = colliderBox->size * 0.5f;
  origin = m.Apply(colliderBox->offset - half);
  const float worldWidth = std::hypot(m.a, m.b) * std::fabs(colliderBox->size.x);
  const float worldHeight = std::hypot(m.c, m.d) * std::fabs(colliderBox->size.y);
  pixelPerWorldUnitX = worldWidth > 0 ? static_cast<float>(imageWidth) / worldWidth : 0;
  pixelPerWorldUnitY = worldHeight > 0 ? static_cast<float>(imageHeight) / worldHeight : 0;
}

void ErasureManager::InitializePenSize() {
  pencil = penTexture->GetPixels();
  eraser = std::make_shared<engine::Texture>(penTexture->width(), penTexture->height());
  eraser->SetPixels(pencil);
  const float widthScale = kBrushReference / static_cast<float>(imageWidth);
  const float heightScale = kBrushReference / static_cast<float>(imageHeight);
  // Never smaller than a pixel nor larger than the picture, so every block lies inside the mask.
  const int width = std::clamp(static_cast<int>(static_cast<float>(penTexture->width()) / widthScale), 1, imageWidth);
  const int height =
      std::clamp(static_cast<int>(static_cast<float>(penTexture->height()) / heightScale), 1, imageHeight);
  if (penTexture->width() >= 2 && penTexture->height() >= 2) TextureScaler::Bilinear(*eraser, width, height);
  else TextureScaler::Point(*eraser, width, height);
  pencil = eraser->GetPixels();
}

void ErasureManager::CreateAlphaMask(const std::optional<std::string>& savedPath) {
  maskTexture = std::make_shared<engine::Texture>(imageWidth, imageHeight);
  if (savedPath && !savedPath->empty()) {
    const std::string& directory = Writer().category;
    if (!IsOwnMaskPath(*savedPath, directory)) {
      engine::Log::Warning("ErasureManager: the saved mask path is not this category's mask file; starting with a new mask");
    } else if (auto bytes = engine::ReadFile(MaskPathFor(directory)); !bytes) {
      engine::Log::Warning("ErasureManager: mask file " + *savedPath + " is missing or unreadable; starting with a new mask");
    } else {
      auto decoded = engine::DecodePng(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
      if (!decoded)
        engine::Log::Warning("ErasureManager: mask file " + *savedPath + " is not a readable PNG; starting with a new mask");
      else if (decoded->width() != imageWidth || decoded->height() != imageHeight)
        engine::Log::Warning("ErasureManager: mask file " + *savedPath + " belongs to another picture (" +
                             std::to_string(decoded->width()) + "x" + std::to_string(decoded->height()) +
                             "); starting with a new mask");
      else
        maskTexture = std::make_shared<engine::Texture>(std::move(*decoded));
    }
  }
  maskTexture->Apply();
  Writer().mask = maskTexture;
  SetMask(taskImage ? taskImage->material.get() : nullptr, maskTexture);
}

engine::Vector3 ErasureManager::PenOffsetInWorld() const { return penOffest * PlanksWorldUnit(); }

engine::Vector3 ErasureManager::ScreenToWorld(engine::Vector2 screen) const {
  engine::Vector3 world = engine::Camera::main ? engine::Camera::main->ScreenToWorldPoint({screen.x, screen.y, 0})
                                               : engine::Vector3(engine::RectTransformUtility::ScreenToWorld(screen));
  world.z = 0;
  return world;
}

void ErasureManager::Update() {
  if (!maskTexture) return;  // not an erasure level
  if (engine::Input::GetMouseButton(0) && !LevelManager::isPaused) {
    FitColliderToPicture();
    currentPosition = ScreenToWorld(engine::Input::mousePosition());
    moveToPoint = currentPosition + PenOffsetInWorld();
    colliderMatch = engine::Physics2D::OverlapPoint(moveToPoint.xy());
    if (!colliderMatch || colliderMatch != colliderBox) tempPoint = kNoStroke;
    else TryToDraw();
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    if (spatula) spatula->SetActive(false);
    tempPoint = kNoStroke;
  }
  if (spatula && spatula->activeSelf()) spatula->transform().SetPosition(currentPosition);
}

void ErasureManager::TryToDraw() {
  if (tempPoint == kNoStroke) tempPoint = moveToPoint;
  if (!SamePoint(tempPoint, moveToPoint) && Common::CanPayHint(kErasureHint, false)) {
    DrawOnMask();
    if (spatula && !spatula->activeSelf()) spatula->SetActive(true);
  }
}

void ErasureManager::DrawOnMask() {
  const float t = std::clamp(penSpeed, 0.0f, 1.0f);
  tempPoint.x += (moveToPoint.x - tempPoint.x) * t;
  tempPoint.y += (moveToPoint.y - tempPoint.y) * t;
  tempPoint.z = moveToPoint.z;

  // Measured from the box's lower-left corner, wherever the picture sits in the world.
  int x = RoundToInt((tempPoint.x - origin.x) * pixelPerWorldUnitX);
  int y = RoundToInt((tempPoint.y - origin.y) * pixelPerWorldUnitY);
  const int ew = eraser->width(), eh = eraser->height();
  if (x + ew > imageWidth) x = imageWidth - ew;
  if (y + eh > imageHeight) y = imageHeight - eh;
  x = std::max(x, 0);
  y = std::max(y, 0);
  DrawFrame(x, y);

  if (counter % kFramesPerHusk == 0)
    if (engine::GameObject* husk = GetFromPool()) husk->transform().SetPosition(tempPoint);
}

void ErasureManager::DrawFrame(int x, int y) {
  const int ew = eraser->width(), eh = eraser->height();
  tempArea = maskTexture->GetPixels(x, y, ew, eh);
  fullPixelCounter = 0;
  for (size_t i = 0; i < tempArea.size() && i < pencil.size(); ++i) {
    if (tempArea[i] == kOpaqueWhite) ++fullPixelCounter;
    else if (tempArea[i].a < pencil[i].a) tempArea[i] = pencil[i];
  }
  // Only a block that is fully scratched already is free; every other drawing frame counts.
  if (fullPixelCounter == static_cast<int>(tempArea.size())) return;

  maskTexture->SetPixels(x, y, ew, eh, tempArea);
  maskTexture->Apply();
  SetMask(taskImage ? taskImage->material.get() : nullptr, maskTexture);
  if (++counter >= kFramesPerCharge) {
    counter = 0;
    UIManager::HintEvent(kErasureHint, path);
  }
}

void ErasureManager::SavePNG(LevelInfoRef data) {
  if (!data || !data->maskPath || data->maskPath->empty()) return;  // never charged: no mask file
  const MaskWriter& writer = Writer();
  if (!writer.mask || data->directoryName != writer.category) return;
  if (!IsOwnMaskPath(*data->maskPath, data->directoryName)) {
    engine::Log::Warning("ErasureManager: the record's mask path is not this category's mask file; not written");
    return;
  }
  std::vector<uint8_t> png = engine::EncodePng(*writer.mask);
  if (png.empty() || !engine::WriteFileAtomic(MaskPathFor(data->directoryName), png))
    engine::Log::Error("ErasureManager: could not write the mask file " + *data->maskPath);
}

// The level controller calls this after each save of an erasure level. While the level is still on
// screen the writer stays: scratching after a first save (the application paused and resumed) must
// reach the file with the next save, or the record would name a file that lacks what was paid for.
void ErasureManager::UnSub() {
  MaskWriter& writer = Writer();
  if (writer.live || !writer.token) return;
  LevelManager::OnDataSave.Unsubscribe(writer.token);
  writer = {};
}

engine::GameObject* ErasureManager::GetFromPool() {
  std::erase_if(huskPool, [](const engine::Ref<engine::GameObject>& h) { return !h; });
  if (huskPool.empty()) {
    engine::GameObject* parent = taskImage ? &taskImage->gameObject() : nullptr;
    engine::GameObject* husk = Common::CreateFromPrefab("Husk", parent ? &parent->transform() : nullptr);
    if (!husk) return nullptr;
    huskPool.emplace_back(husk);
  }
  engine::GameObject* husk = huskPool.front().get();
  huskPool.pop_front();
  husk->SetActive(true);
  return husk;
}

void ErasureManager::ReturnToPool(engine::GameObject* husk) {
  if (!husk) return;
  husk->SetActive(false);
  if (std::none_of(huskPool.begin(), huskPool.end(), [husk](const auto& h) { return h.get() == husk; }))
    huskPool.emplace_back(husk);
}

std::string ErasureManager::MaskPathFor(const std::string& directoryName) {
  const std::string name = directoryName + "mask.png";
  if (directoryName.empty() || !IsPlainFileName(name)) return "";
  return engine::Paths::Combine(engine::Paths::PersistentDataPath(), name);
}

bool ErasureManager::IsOwnMaskPath(const std::string& candidate, const std::string& directoryName) {
  const std::string expected = MaskPathFor(directoryName);
  if (expected.empty()) return false;
  // Only the file name counts: the record keeps an absolute path, and the data folder may have moved
  // since it was written. The mask is always read and written at MaskPathFor, never at the given path.
  namespace fs = std::filesystem;
  return fs::path(candidate).lexically_normal().filename() == fs::path(expected).filename();
}

void ErasureManager::OnDestroy() {
  if (g_live_manager == this) g_live_manager = nullptr;
  if (taskImage == gameObject().GetComponent<engine::Image>()) taskImage = nullptr;
  // The writer keeps the mask: the level controller's last save may still come after this.
  Writer().live = false;
}

void ErasureManager::ResetStatics() {
  MaskWriter& writer = Writer();
  if (writer.token) LevelManager::OnDataSave.Unsubscribe(writer.token);
  writer = {};
  huskPool.clear();
  taskImage = nullptr;
  g_live_manager = nullptr;
}

void RegisterErasureComponents() {
  engine::ComponentRegistry::Register<ErasureManager>("ErasureManager", [](ErasureManager& m, engine::FieldReader& f) {
    if (f.Has("maskMaterial")) {
      const auto& j = f.json()["maskMaterial"];
      if (j.is_string()) m.maskMaterial = engine::Material::Create(j.get<std::string>());
      else if (j.is_object() && j.contains("shader") && j["shader"].is_string())
        m.maskMaterial = engine::Material::Create(j["shader"].get<std::string>());
      else f.Warn("field \"maskMaterial\" should be a shader name; the AlphaMask shader is used");
    }
    f.TransformRef("erasureCanvas", m.erasureCanvas);
    f.Read("penOffest", m.penOffest);
  });
  engine::ComponentRegistry::Register<HuskHandler>("HuskHandler", [](HuskHandler&, engine::FieldReader&) {});

  play_hooks::modeStarters[GameType::Erasure] = [](UIManager& board, const LevelInfoRef& data) {
    if (!board.taskImage || !data) {
      engine::Log::Error("ErasureManager: the board has no picture; the level is shown without a cover");
      return;
    }
    engine::GameObject& picture = board.taskImage->gameObject();
    auto* manager = picture.GetComponent<ErasureManager>();
    if (!manager) {
      engine::Log::Warning("ErasureManager: not on the picture in the level scene; added with its defaults");
      manager = picture.AddComponent<ErasureManager>();
    }
    manager->SetEnabled(true);
    manager->OnStart(*data);
  };
  play_hooks::erasureSaved = [] { ErasureManager::UnSub(); };
  static const int dump_id = engine::StateDump::Register("erasure", DumpErasure);
  (void)dump_id;
}

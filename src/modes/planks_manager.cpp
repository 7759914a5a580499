/*
 * Lays a square grid of planks over the picture and takes them off one at a time, by a click or by
 * a crosshair shot. OnStart builds the grid, hides the planks opened earlier and, in aim mode,
 * wires the aim button. Both ways of opening end in HitPlank, because a shot invokes the click
 * handler of the plank under the crosshair. A plank is present while its Image is enabled; its
 * object, collider and number outlast it. LateUpdate refits cells, colliders and bounds when the
 * picture or the screen changes size.
 */
#include "modes/planks_manager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "data/data_manager.h"
#include "engine/anim/animator.h"
#include "engine/automation/state_dump.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world/box_collider_2d.h"
#include "engine/world/physics_2d.h"
#include "menus/resolution_solver.h"
#include "modes/aim_handler.h"
#include "play/common.h"
#include "play/level_hooks.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"

namespace {
// The same index picks the displayed cost, the can-pay check and the hint event, so the three must
// change together.
constexpr int kPlankHint = 4;
constexpr float kBoundsInset = 0.2f;          // in PlanksWorldUnit()s
// Added to the whole size of a centred collider: a 100 x 100 cell gets 105 x 105, which reaches
// 2.5 past each edge.
constexpr engine::Vector2 kColliderOverlap{5, 5};  // neighbouring plank colliders overlap: no gaps
constexpr engine::Vector2 kAimButtonGrowth{50, 50};
constexpr float kPuffSeconds = 2.0f;
const engine::Color kAimingTint{1, 0, 0, 1};

// A copy of a UI template at a world point. The copy's Awake places it from its anchors when the
// instantiation finishes, after Instantiate's own placement, so the position is set again afterwards.
engine::GameObject* PlaceCopy(const std::string& name, engine::GameObject* parent, engine::Vector3 world) {
  engine::GameObject* copy = engine::Templates::Instantiate(name, parent, world, 0);
  if (copy) copy->transform().SetPosition(world);
  return copy;
}
}  // namespace

void PlanksManager::Awake() {
  puffColor = UIManager::levelColor;
  // The callback holds a raw this, so OnDestroy must unregister it before the component goes away.
  dump_id_ = engine::StateDump::Register("planks", [this]() {
    nlohmann::ordered_json present = nlohmann::ordered_json::array();
    for (int i = 0; i < static_cast<int>(planks.size()); ++i)
      if (IsPlankPresent(i)) present.push_back(i);
    nlohmann::ordered_json j;
    j["count"] = planks.size();
    j["planksOppened"] = planksOppened;
    j["present"] = present;
    j["isMovingAimType"] = isMovingAimType;
    j["isAiming"] = isAiming;
    if (aimGo) {
      const engine::Vector3 p = aimGo->transform().position();
      j["aim"] = {p.x, p.y};
    }
    // Null until OnStart has made planks, so a level of another kind dumps no plank state.
    return planks.empty() ? nlohmann::ordered_json() : j;
  });
}

void PlanksManager::OnDestroy() {
  if (dump_id_ >= 0) engine::StateDump::Unregister(dump_id_);
  dump_id_ = -1;
}

// Turns the collider's two opposite corners into world space, so the collider must be fitted to
// the picture first. Without a collider the old bounds stay.
void PlanksManager::ComputeBounds() {
  auto* collider = gameObject().GetComponent<engine::BoxCollider2D>();
  if (!collider) return;
  const engine::Vector2 half = collider->size * 0.5f;
  const float inset = kBoundsInset * PlanksWorldUnit();
  leftBounds = transform().TransformPoint(collider->offset - half);
  rightBounds = transform().TransformPoint(collider->offset + half) - engine::Vector2{inset, inset};
  // On top of the inset already taken from the upper right, this moves both corners: the lower
  // left ends one inset in, the upper right two, 0.4 of PlanksWorldUnit().
  if (ResolutionSolver::ratio2) {
    leftBounds += engine::Vector2{inset, inset};
    rightBounds -= engine::Vector2{inset, inset};
  }
}

// Counts on planks and planksOppened being empty at entry, since both are only appended to and a
// plank's number must equal its index.
void PlanksManager::OnStart(const LevelInfo& data) {
  DataManager* settings = DataManager::Instance;
  const bool removeCleaningButtons = settings && settings->removeCleaningButtons;
  if (settings) {
    isMovingAimType = settings->isMovingAimType;
    gridSize = settings->gridSize;
  }
  // Zero would break the division into cells, and a negative size would still square to a positive
  // plank count: -3 gives 9.
  if (gridSize < 1) {
    engine::Log::Error("The plank grid size " + std::to_string(gridSize) + " is below 1: the level uses 5");
    gridSize = 5;
  }
  taskImage = gameObject().GetComponent<engine::Image>();

  // The picture's collider answers for the whole picture, whatever the layout made of its rect; a shot
  // looks on the plank layer only, so the picture keeps to a layer of its own.
  auto* collider = gameObject().GetComponent<engine::BoxCollider2D>();
  if (!collider) collider = gameObject().AddComponent<engine::BoxCollider2D>();
  if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
    collider->size = rect->size();
    collider->offset = rect->rect().center();
  }
  if (gameObject().layer == kPlankLayer) gameObject().layer = kPictureLayer;
  // Needs the collider size and offset set just above.
  ComputeBounds();
  // Left at 0, these would make the first LateUpdate take the screen for a resized one.
  fittedWidth_ = engine::Screen::width();
  fittedHeight_ = engine::Screen::height();

  // A 600 x 400 picture with gridSize 5 gives cells of 120 x 80, so planks need not be square.
  const engine::Vector2 cell = collider->size / static_cast<float>(gridSize);
  if (auto* grid = gameObject().GetComponent<engine::GridLayoutGroup>()) {
    grid->cellSize = cell;
    grid->spacing = {};  // the scene's spacing belongs to the four-pictures grid; planks must tile
    grid->padding = {};
    // Filling rows from the upper left ties number to place: with 5 columns, plank 7 is in the
    // second row, third column.
    grid->startCorner = engine::GridLayoutGroup::Corner::UpperLeft;
    grid->startAxis = engine::GridLayoutGroup::Axis::Horizontal;
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = gridSize;
  } else {
    engine::Log::Error("The picture has no GridLayoutGroup: the planks are not laid out");
  }

  for (int i = 0; i < gridSize * gridSize; ++i) {
    engine::GameObject* plank = Common::CreateFromPrefab(plankPrefab, &transform());
    // The grid may end up short, which is why later range checks use planks.size() and not
    // gridSize squared.
    if (!plank) break;  // the template loader has said why
    auto* plankCollider = plank->GetComponent<engine::BoxCollider2D>();
    if (!plankCollider) plankCollider = plank->AddComponent<engine::BoxCollider2D>();
    plankCollider->size = cell + kColliderOverlap;
    plankCollider->offset = {};
    plank->layer = kPlankLayer;
    planks.push_back(plank);
    auto* button = plank->GetComponent<engine::Button>();
    if (!button) button = plank->AddComponent<engine::Button>();
    // Shoot invokes this same listener, so the pause check and the plank number hold for shots as
    // well as clicks.
    button->onClick.AddListener([this, i]() {
      if (!LevelManager::isPaused) HitPlank(i);
    });
    if (isMovingAimType) {
      // Here the picture under the planks is the aim button, so presses have to pass through the
      // planks to reach it.
      if (removeCleaningButtons)
        if (auto* image = plank->GetComponent<engine::Image>()) image->raycastTarget = false;
      button->interactable = false;
    }
  }

  if (data.openedPlanks) {
    for (int number : *data.openedPlanks) {
      if (number >= 0 && number < static_cast<int>(planks.size())) {
        if (auto* image = planks[number]->GetComponent<engine::Image>()) image->SetEnabled(false);
      } else {
        engine::Log::Warning("Saved plank " + std::to_string(number) + " is outside the grid of " +
                             std::to_string(planks.size()) + " planks; it stays in the record");
      }
      // Recorded even when out of range, because HitPlank passes the whole list on. With 25
      // planks, saved 3 and 30 hide plank 3 only, but both numbers stay.
      planksOppened.push_back(number);
    }
  }

  // Click mode is complete here; the rest sets up the aim button.
  if (!isMovingAimType) return;
  if (!removeCleaningButtons && aimButton) {
    aimButton->gameObject().SetActive(true);
    Common::SetUpCost(&aimButton->transform(), LevelManager::hintsCost[kPlankHint]);
    if (auto* image = aimButton->gameObject().GetComponent<engine::Image>(); image && buttonSprite)
      image->sprite = buttonSprite;
    if (auto* buttonRect = aimButton->gameObject().GetComponent<engine::RectTransform>())
      buttonRect->sizeDelta += kAimButtonGrowth;
    LevelManager::TryToEducate(ElementType::education_aim_button, &aimButton->transform());
  } else {
    if (!removeCleaningButtons) engine::Log::Error("The planks mode has no aim button: the picture takes its place");
    if (taskImage) taskImage->raycastTarget = true;
    auto* pictureButton = gameObject().GetComponent<engine::Button>();
    if (!pictureButton) pictureButton = gameObject().AddComponent<engine::Button>();
    pictureButton->transition = engine::Button::Transition::None;
    // SetAimButtonLook recognises this case by comparing the button's object with the picture's.
    aimButton = pictureButton;
    LevelManager::TryToEducate(ElementType::education_aim_image, &transform());
  }
  // A second listener left here would start aiming and fire within one press.
  aimButton->onClick.RemoveAllListeners();
  aimButton->onClick.AddListener([this]() {
    if (!LevelManager::isPaused) HandleAimButton();
  });
}

bool PlanksManager::IsPlankPresent(int number) const {
  if (number < 0 || number >= static_cast<int>(planks.size())) return false;
  auto* image = planks[number]->GetComponent<engine::Image>();
  return image && image->enabled();
}

void PlanksManager::HitPlank(int number) {
  if (number < 0 || number >= static_cast<int>(planks.size())) return;
  // Checked before any change: on failure the plank stays, no sound plays and no event is sent.
  if (!Common::CanPayHint(kPlankHint)) return;
  if (!IsPlankPresent(number)) {
    Common::PlaySound("miss");
  } else {
    engine::GameObject* plank = planks[number];
    // Only the image goes; the collider stays, so a later shot at this spot still reaches HitPlank
    // and counts as a miss.
    if (auto* image = plank->GetComponent<engine::Image>()) image->SetEnabled(false);
    planksOppened.push_back(number);
    if (engine::GameObject* puff = PlaceCopy(puffPrefab, &gameObject(), plank->transform().position())) {
      if (auto* particles = puff->GetComponent<engine::ParticleSystem>()) particles->SetStartColor(puffColor);
      engine::GameObject::Destroy(puff, kPuffSeconds);
    }
    Common::PlaySound("shot");
  }
  // Sent for a miss too, with the list unchanged: after 3 and 7, hitting 7 again sends 3, 7, while
  // hitting 12 sends 3, 7, 12.
  UIManager::HintEvent(kPlankHint, std::vector<int32_t>(planksOppened.begin(), planksOppened.end()));
}

void PlanksManager::HandleAimButton() {
  if (isAiming)
    Shoot();
  else
    StartAiming();
}

void PlanksManager::SetAimButtonLook(bool aiming) {
  DataManager* settings = DataManager::Instance;
  // When the picture serves as the button, the red tint would colour the picture itself.
  if ((settings && settings->removeCleaningButtons) || !aimButton || &aimButton->gameObject() == &gameObject())
    return;
  if (auto* image = aimButton->gameObject().GetComponent<engine::Image>())
    image->color = aiming ? kAimingTint : engine::Color::White();
  if (auto* animator = aimButton->gameObject().GetComponent<engine::Animator>()) animator->SetBool("isLooping", aiming);
}

void PlanksManager::StartAiming() {
  // The layout may have moved or scaled the picture since the level was built.
  ComputeBounds();
  engine::GameObject* parent = gameObject().parent();
  // The crosshair enters at a random point of the lower edge.
  const engine::Vector3 start{engine::Random::Range(leftBounds.x, rightBounds.x), leftBounds.y, 0};
  aimGo = PlaceCopy(aimPrefab, parent, start);
  // isAiming is still false here, so the next press tries again instead of firing.
  if (!aimGo) return;  // no crosshair, nothing to shoot with: stay as before
  Common::PlaySound("startAim");
  isAiming = true;
  auto* handler = aimGo->GetComponent<AimHandler>();
  if (!handler) handler = aimGo->AddComponent<AimHandler>();
  handler->OnStart(leftBounds, rightBounds);
  SetAimButtonLook(true);
}

void PlanksManager::Shoot() {
  isAiming = false;
  if (aimGo) {
    // The mask 1 << 0 is 1, while the picture's layer 5 is bit 32, so the picture cannot answer. A
    // shot that finds no collider sends no hint event.
    const engine::Vector2 at = aimGo->transform().position().xy();
    // A non-interactable plank button still runs its handlers when the shot invokes them directly.
    if (auto* hit = engine::Physics2D::OverlapPoint(at, 1 << kPlankLayer))
      if (auto* button = hit->gameObject().GetComponent<engine::Button>()) button->onClick.Invoke();
    engine::GameObject::Destroy(aimGo);
    // LateUpdate and the state dump test this pointer, so it must not outlive the crosshair.
    aimGo = nullptr;
  }
  SetAimButtonLook(false);
}

// Ends aiming without looking for a plank, so cancelling sends no hint event.
void PlanksManager::StopAiming() {
  isAiming = false;
  if (aimGo) engine::GameObject::Destroy(aimGo);
  aimGo = nullptr;
  SetAimButtonLook(false);
}

void PlanksManager::Update() {
  if (isAiming && engine::Input::GetKeyDown(engine::KeyCode::Escape)) StopAiming();
}

void PlanksManager::LateUpdate() {
  // The screen layout may reshape the picture after the level is built (long screens) or move and
  // scale it (a resized window): the grid, the colliders and the crosshair's area follow, so the
  // planks keep covering exactly the picture and the crosshair keeps circling it.
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  auto* collider = gameObject().GetComponent<engine::BoxCollider2D>();
  if (!rect || !collider || planks.empty() || gridSize < 1) return;
  const engine::Vector2 size = rect->size();
  // The collider holds the last fitted size, so it doubles as the record to compare with.
  const engine::Vector2 change = size - collider->size;
  const bool resized = engine::Screen::width() != fittedWidth_ || engine::Screen::height() != fittedHeight_;
  // Differences under half a unit are ignored: 0.3 changes nothing, 0.5 refits. A picture that
  // only moved keeps its size, hence the separate screen test.
  if (std::fabs(change.x) < 0.5f && std::fabs(change.y) < 0.5f && !resized) return;
  fittedWidth_ = engine::Screen::width();
  fittedHeight_ = engine::Screen::height();
  if (resized) engine::UiSystem::Layout();  // where this frame's refit of the level screen puts the picture
  // Read again rather than taken from size, which Layout may have made stale.
  collider->size = rect->size();
  collider->offset = rect->rect().center();
  const engine::Vector2 cell = collider->size / static_cast<float>(gridSize);
  if (auto* grid = gameObject().GetComponent<engine::GridLayoutGroup>()) grid->cellSize = cell;
  for (engine::GameObject* plank : planks)
    if (auto* plankCollider = plank->GetComponent<engine::BoxCollider2D>()) plankCollider->size = cell + kColliderOverlap;
  // Must follow the layout and the collider update, as it reads both; the crosshair then gets the
  // new area.
  ComputeBounds();
  if (aimGo)
    if (auto* handler = aimGo->GetComponent<AimHandler>()) handler->Refit(leftBounds, rightBounds);
}

void RegisterPlanksComponents() {
  engine::ComponentRegistry::Register<PlanksManager>("PlanksManager", [](PlanksManager& m, engine::FieldReader& f) {
    f.ComponentRef("aimButton", m.aimButton);
    f.Sprite("buttonSprite", m.buttonSprite);
    f.Read("puffPrefab", m.puffPrefab);
    f.Read("plankPrefab", m.plankPrefab);
    f.Read("aimPrefab", m.aimPrefab);
  });
  engine::ComponentRegistry::Register<AimHandler>("AimHandler", [](AimHandler& a, engine::FieldReader& f) {
    f.Read("speed", a.speed);
  });
  play_hooks::modeStarters[GameType::Planks] = [](UIManager& board, const LevelInfoRef& data) {
    // Without a picture or level data the board is left untouched.
    if (!board.taskImage || !data) return;
    engine::GameObject& picture = board.taskImage->gameObject();
    auto* planks = picture.GetComponent<PlanksManager>();
    if (!planks) {
      engine::Log::Error("The picture has no PlanksManager: one is added without an aim button");
      // This component has the default template names and no aim button, so in aim mode OnStart
      // falls back to the picture.
      planks = picture.AddComponent<PlanksManager>();
    }
    planks->SetEnabled(true);
    planks->OnStart(*data);
  };
}

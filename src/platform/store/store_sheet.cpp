#include "platform/store/store_sheet.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "platform/texts/service_texts.h"

namespace platform {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// A label centred at `y` units above the panel's centre, as wide as the panel's content.
engine::Text* Label(GameObject* parent, const char* name, float y, float height, int size, bool bold, Color color) {
  GameObject* o = GameObject::Create(name, parent);
  engine::PlaceRect(*o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {920, height});
  return engine::ShrinkToFit(engine::AddLabel(*o, "", size, color, bold));
}

engine::Button* SheetButton(GameObject* parent, const char* name, const std::string& caption, float y, Color fill,
                            Color ink) {
  GameObject* o = GameObject::Create(name, parent);
  engine::PlaceRect(*o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {880, 140});
  o->AddComponent<engine::Image>()->color = fill;
  auto* button = o->AddComponent<engine::Button>();
  engine::ShrinkToFit(engine::AddCaption(*o, caption, 56, ink));
  return button;
}

}  // namespace

StoreSheet::~StoreSheet() {
  if (GameObject* root = root_.get()) GameObject::Destroy(root);
}

void StoreSheet::Build() {
  GameObject* root = GameObject::Create("StoreSheet");
  GameObject::DontDestroyOnLoad(root);  // the store's window outlives the game's scenes
  root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  // Whole phone layout on every screen shape, as in the scenes: the sheet keeps its height in
  // canvas units instead of squashing on a landscape window.
  root->AddComponent<engine::CanvasScaler>()->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  engine::PlaceRect(*root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The shade takes every tap that misses the panel: the game below waits for the store.
  root->AddComponent<engine::Image>()->color = Color(0, 0, 0, 0.6f);

  GameObject* sheet = GameObject::Create("Sheet", root);
  engine::PlaceRect(*sheet, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 760});
  sheet->AddComponent<engine::Image>()->color = Color(0.97f, 0.97f, 0.98f);

  const Color ink(0.13f, 0.13f, 0.16f);
  const Color grey(0.45f, 0.45f, 0.5f);
  Label(sheet, "Store", 320, 60, 36, true, grey);
  title_ = Label(sheet, "Title", 220, 110, 64, true, ink);
  price_ = Label(sheet, "Price", 120, 90, 58, true, Color(0.1f, 0.5f, 0.3f));
  Label(sheet, "Note", 45, 50, 32, false, grey);
  SheetButton(sheet, "Buy", "", -90, Color(0.1f, 0.55f, 0.33f), Color::White())->onClick.AddListener([this] {
    if (auto buy = onBuy_) buy();
  });
  SheetButton(sheet, "Cancel", "", -260, Color(0.87f, 0.87f, 0.9f), ink)->onClick.AddListener([this] {
    if (auto cancel = onCancel_) cancel();
  });
  root_ = root;
}

void StoreSheet::Show(const std::string& title, const std::string& price, std::function<void()> onBuy,
                      std::function<void()> onCancel) {
  if (!root_) Build();
  // The words are the store's, in the language the player chose since the sheet was first built.
  GameObject* sheet = root_->Find("Sheet");
  const std::pair<const char*, std::string> words[] = {
      {"Store", ServiceTexts::Get("store_name", "Store")},
      {"Note", ServiceTexts::Get("store_test_note", "Test purchase: no money is charged")},
      {"Buy/Text", ServiceTexts::Get("store_buy", "Buy")},
      {"Cancel/Text", ServiceTexts::Get("store_cancel", "Cancel")}};
  for (const auto& [path, text] : words)
    if (GameObject* o = sheet ? sheet->Find(path) : nullptr)
      if (auto* label = o->GetComponent<engine::Text>()) label->text = text;
  onBuy_ = std::move(onBuy);
  onCancel_ = std::move(onCancel);
  if (engine::Text* t = title_.get()) t->text = title;
  if (engine::Text* p = price_.get()) p->text = price;
  root_->SetActive(true);
}

void StoreSheet::Hide() {
  onBuy_ = nullptr;
  onCancel_ = nullptr;
  if (GameObject* root = root_.get()) root->SetActive(false);
}

bool StoreSheet::IsOpen() const {
  GameObject* root = root_.get();
  return root && root->activeSelf();
}

std::string StoreSheet::title() const { return IsOpen() && title_ ? title_->text : ""; }
std::string StoreSheet::price() const { return IsOpen() && price_ ? price_->text : ""; }

}  // namespace platform

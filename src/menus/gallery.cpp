/*
 * Steps through one category's levels with a single index, counter. OnStart has to run first: it
 * loads the levels, hooks up the buttons and shows the first entry. The arrow handlers move
 * counter and then call SetValues, which refills the texts, picks the picture and sets both
 * arrows. Pictures are loaded on first view and kept in pool by index.
 */
#include "menus/gallery.h"

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/music_manager.h"
#include "play/common.h"

void Gallery::OnStart(const std::string& dir) {
  pool.clear();
  dirName = dir;
  counter = 0;
  DataManager* dm = DataManager::Instance;
  if (directory && dm)
    for (const TasksDictionary& dict : dm->levelsData)
      if (dict.name == dir) directory->text = engine::ToUpper(dict.localizedName);
  levelsData.clear();
  if (dm)
    if (auto levels = dm->GetTasksInfo(dir)) levelsData = std::move(*levels);
  // With no levels, SetValues returns at its range check and the widgets keep their contents, but
  // the back button still gets its listener.
  if (levelsData.empty()) engine::Log::Error("You should set up Tasks Data in Data Manager");

  engine::Ref<engine::Component> self(this);
  if (arrowRight) arrowRight->onClick.AddListener([this, self] { if (self) OnArrowRight(); });
  if (arrowLeft) arrowLeft->onClick.AddListener([this, self] { if (self) OnArrowLeft(); });
  SetValues(counter);
  if (back) back->onClick.AddListener([this, self] { if (self) engine::GameObject::Destroy(&gameObject()); });
}

void Gallery::SetValues(int index) {
  if (index < 0 || index >= static_cast<int>(levelsData.size())) return;
  const TaskExample& level = levelsData[index];
  if (task) task->text = engine::ToUpper(level.rightAnswer);
  // A level cost of 0 means the default win reward, or 0 without a DataManager.
  const int paid = level.cost != 0 ? level.cost : (DataManager::Instance ? DataManager::Instance->defaultWinReward : 0);
  if (reward) reward->text = "+" + std::to_string(paid);
  if (number) number->text = std::to_string(level.number);
  // Indexes count from 0 but picture names from 1, so index 2 shows picture 3.
  picture_ = dirName + "\\" + std::to_string(index + 1);
  auto cached = pool.find(index);
  std::shared_ptr<engine::Sprite> sprite = cached != pool.end() ? cached->second : CreateSprite();
  if (image) image->sprite = sprite;
  ShowArrowState(arrowLeft, index > 0);
  ShowArrowState(arrowRight, index < static_cast<int>(levelsData.size()) - 1);
}

void Gallery::ShowArrowState(engine::Button* arrow, bool available) {
  if (!arrow) return;
  // Faded as a whole, its sign too, so the first picture's ◀ and the last one's ▶ plainly lead nowhere.
  arrow->interactable = available;
  auto* group = arrow->GetComponent<engine::CanvasGroup>();
  if (!group) group = arrow->gameObject().AddComponent<engine::CanvasGroup>();
  group->alpha = available ? 1.0f : 0.3f;
}

// Builds the name from counter, not from the index given to SetValues, so counter must already
// hold the new index when SetValues is called.
std::shared_ptr<engine::Sprite> Gallery::CreateSprite() {
  auto sprite = Common::CreateSprite(dirName + "\\" + std::to_string(counter + 1));
  if (!sprite) engine::Log::Error("No sprite (" + std::to_string(counter + 1) + ") founded in " + dirName);
  // A failed load is stored as null too, so coming back to that level neither retries nor logs
  // again.
  pool[counter] = sprite;
  return sprite;
}

void Gallery::OnArrowRight() {
  // The size becomes an int before the subtraction, so an empty list gives -1 and the step is
  // refused.
  if (counter >= static_cast<int>(levelsData.size()) - 1) return;
  ++counter;
  SetValues(counter);
  if (MusicManager::instance) MusicManager::instance->PlaySound("blup");
}

void Gallery::OnArrowLeft() {
  if (counter <= 0) return;
  --counter;
  SetValues(counter);
  if (MusicManager::instance) MusicManager::instance->PlaySound("blup");
}

void Gallery::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) engine::GameObject::Destroy(&gameObject());
}

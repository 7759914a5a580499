/*
 * Builds the category browser: one button per category with picture, title, progress and tap
 * action, plus one per group when subcategories are on. Awake measures the button template and
 * starts SpawnDirectories, which waits for the game data, settles which categories are open and
 * then creates the buttons. SetDirectoryData leaves the current category in currentTask and
 * currentInfo, which CreateSprite reads, so the two must run in that order. With groups, the
 * category buttons start hidden in pools and SwitchCategories swaps one pool for another. The
 * content height is kept by hand, one button height per shown button.
 */
#include "menus/directory_popup.h"

#include <algorithm>
#include <string>

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/io/resource_store.h"
#include "engine/serialize/scene_file.h"
#include "engine/text/unicode.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/gallery.h"
#include "menus/music_manager.h"
#include "play/common.h"

namespace {

constexpr const char* kNoTasksData = "You should set up Tasks Data in Data Manager";

void Play(const std::string& sound) {
  if (MusicManager::instance) MusicManager::instance->PlaySound(sound);
}

engine::Text* TextAt(engine::GameObject* button, const char* path) {
  engine::GameObject* o = button->Find(path);
  return o ? o->GetComponent<engine::Text>() : nullptr;
}

// A path missing from the template is skipped silently, so a button design may leave out a label.
void SetText(engine::GameObject* button, const char* path, const std::string& text) {
  if (engine::Text* t = TextAt(button, path)) t->text = text;
}

// The bar sits fully to the left of its track in the template; progress slides it right.
void AdvanceBar(engine::GameObject* button, float fraction) {
  engine::GameObject* bar = button->Find("Bar/ProgressBar");
  auto* rt = bar ? bar->GetComponent<engine::RectTransform>() : nullptr;
  // Adds to the current position, so it must run once per button. With a bar 200 wide, 3 of 10
  // levels move it 0.3 * 200 = 60 to the right.
  if (rt) rt->anchoredPosition.x += fraction * rt->width();
}

// The height the template's root rectangle asks for, read from the template itself.
float TemplateHeight(const std::string& name) {
  // A missing or malformed template yields 0, which leaves the content height unchanged as buttons
  // are shown.
  auto json = engine::Resources::LoadTemplateJson(std::string("~PREFABS/") + name);
  if (!json || !json->contains("components") || !(*json)["components"].is_array()) return 0;
  for (const auto& c : (*json)["components"]) {
    // value() throws on a wrong-typed entry, so every level is checked before it is read.
    if (!c.is_object() || !c.contains("type") || c["type"] != "RectTransform" || !c.contains("fields") ||
        !c["fields"].is_object() || !c["fields"].contains("sizeDelta"))
      continue;
    const auto& size = c["fields"]["sizeDelta"];
    if (!size.is_array() || size.size() < 2) continue;
    if (auto height = engine::CheckedNumber<float>(size[1])) return *height;
    engine::Log::Warning("Template ~PREFABS/" + name + ": \"sizeDelta\" height " + engine::DumpJson(size[1]) +
                         " is not a number; the buttons are laid out without it");
    return 0;
  }
  return 0;
}

bool ShowsIconOnly(GameType type, const DataManager& dm) {
  // These level types are played without a picture, so the button uses the category's icon and a
  // finished category opens no gallery.
  return (type == GameType::ChoseAnAnswer && dm.withoutImage) || (type == GameType::ImageText && dm.onlyText);
}

}  // namespace

void DirectoryPopup::Awake() {
  // Both must be set before the coroutine starts: it gives up when templatesReady_ is false, and
  // HandleButton adds buttonHeight_ for each button.
  templatesReady_ = engine::Templates::Exists(buttonTemplate) && engine::Templates::Exists(galleryTemplate);
  if (templatesReady_) buttonHeight_ = TemplateHeight(buttonTemplate);
  currentState = "main";
  CheckResolution();
  StartCoroutine(SpawnDirectories());
}

void DirectoryPopup::OnDisable() {
  // The back button returns whenever this popup is disabled, whichever way it was closed.
  if (back) back->gameObject().SetActive(true);
}

void DirectoryPopup::CheckResolution() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  // Integer division makes this a test for one side being at least twice the other: 1080 x 2160
  // gives 2 and goes on, 1080 x 1920 gives 1 and returns. Long landscape screens pass through the
  // second ratio.
  if (h / w < 2 && w / h < 2) return;
  if (mainTransform)
    if (auto* scaler = mainTransform->gameObject().GetComponent<engine::CanvasScaler>())
      scaler->referenceResolution = scaler->referenceResolution + engine::Vector2{0, 120};
  engine::Transform* frame = transform().parent();
  // Two steps up from the parent reach the third ancestor, which is widened by 100. A shallower
  // hierarchy ends at null and is left alone.
  for (int i = 0; i < 2 && frame; ++i) frame = frame->parent();
  if (frame)
    if (auto* rt = frame->gameObject().GetComponent<engine::RectTransform>())
      rt->sizeDelta = rt->sizeDelta + engine::Vector2{100, 0};
}

engine::GameObject* DirectoryPopup::NewButton() {
  return engine::Templates::Instantiate(buttonTemplate, &gameObject());
}

// Needs both the data manager and its texts, since titles and the locked label are localized.
// Until then it checks again each frame.
engine::Routine DirectoryPopup::SpawnDirectories() {
  while (!DataManager::Instance || !DataManager::Instance->isLocalizedTextReady) co_await engine::NextFrame{};
  DataManager& dm = *DataManager::Instance;
  if (!templatesReady_ || dm.levelsData.empty()) {
    engine::Log::Error(kNoTasksData);
    co_return;
  }
  // Sorting a copy leaves the manager's own list in its order. The stable sort keeps categories
  // with equal order numbers in their listed sequence.
  std::vector<TasksDictionary> ordered = dm.levelsData;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TasksDictionary& a, const TasksDictionary& b) { return a.orderNumber < b.orderNumber; });

  if (dm.enableLevelLocking) {
    openedDirs = dm.GetUnlockedDirs();
    // New categories open only when the open ones are all finished. The list is read again after
    // unlocking, because the copy held here predates the change.
    if (CheckIsCompleted()) {
      dm.UnlockNextLevels(*openedDirs, ordered);
      openedDirs = dm.GetUnlockedDirs();
    }
  } else {
    // No list at all means that nothing is locked, which differs from an empty list, where
    // everything is.
    openedDirs.reset();
  }

  // Pools must exist before the category loop, as AddToSubcategory fills them. subDirsOrder keeps
  // the listed order for making the group buttons.
  subDirs.clear();
  subDirsOrder.clear();
  if (dm.enableSubcategories) {
    subDirs.emplace("main", SubData(""));
    subDirsOrder.push_back("main");
    for (const SubCategories& group : dm.subCategories) {
      // A repeated title would otherwise give two buttons that share one pool. The key "main" is
      // already taken, so a group with that title is dropped as well.
      if (subDirs.count(group.localizedTitle)) {
        engine::Log::Warning("Category group \"" + group.localizedTitle + "\" is listed twice; the first one is kept");
        continue;
      }
      subDirs.emplace(group.localizedTitle, SubData(group.iconName));
      subDirsOrder.push_back(group.localizedTitle);
    }
  }

  for (const TasksDictionary& dict : ordered) {
    engine::GameObject* button = NewButton();
    if (!button) {
      engine::Log::Error(kNoTasksData);
      co_return;
    }
    SetDirectoryData(button, dict.name);
  }
  if (dm.enableSubcategories) {
    // Group buttons come after all category buttons, because their counts are taken from the pools
    // filled in the loop above.
    for (const std::string& key : subDirsOrder) {
      if (key == "main") continue;
      engine::GameObject* button = NewButton();
      if (!button) {
        engine::Log::Error(kNoTasksData);
        co_return;
      }
      SetMainCategoryData(button, key);
    }
  }
  // Reached only after a full build; the early exits leave built_ unset.
  built_ = true;
}

void DirectoryPopup::SetDirectoryData(engine::GameObject* button, const std::string& dirName) {
  DataManager& dm = *DataManager::Instance;
  currentTask = dm.GetData(dirName);
  currentInfo = currentTask.savedData;
  // A category with no saved record is treated as standing at level 1, which means nothing solved.
  if (!currentInfo) currentInfo = MakeLevelInfo(dirName, 1);
  const int length = currentTask.dirLength;
  // currentLevel is the next level to play, so level 4 means 3 solved. The clamp keeps a record
  // beyond the end at full length: level 15 of 10 counts as 10.
  const int solved = std::clamp(currentInfo->currentLevel - 1, 0, std::max(length, 0));
  // An empty category has nothing to play and nothing to show: it counts as not started.
  const float fraction = length > 0 ? static_cast<float>(solved) / static_cast<float>(length) : 0.0f;

  Shown shown;
  shown.name = dirName;
  shown.button = button;

  engine::GameObject* imageObject = button->Find("Image");
  auto* picture = imageObject ? imageObject->GetComponent<engine::Image>() : nullptr;
  std::shared_ptr<engine::Sprite> sprite;
  // Without a solved level there is no picture to reveal, so the default one is shown.
  if (solved == 0) {
    sprite = defaultPicture;
    shown.picture = defaultPicture ? defaultPictureName : "";
  } else {
    sprite = CreateSprite(dirName, &shown.picture);
  }
  if (picture) picture->sprite = sprite;

  shown.title = engine::ToUpper(currentTask.localizedDir);
  SetText(button, "Text1", shown.title);

  auto* click = button->GetComponent<engine::Button>();
  if (CheckIsLocked(dirName)) {
    shown.locked = true;
    shown.progress = engine::ToUpper(dm.GetLocalizedValue(ElementType::locked_text));
    if (click) {
      // The listener tests this reference before using the popup, which may have been destroyed by
      // the time of the tap.
      engine::Ref<engine::Component> self(this);
      click->onClick.AddListener([this, self] {
        Play("wrong");
        if (self) SayWhatUnlocks();
      });
    }
    // Dims the locked button: an alpha of 1 becomes 0.6.
    if (auto* background = button->GetComponent<engine::Image>()) background->color.a -= 0.4f;
  } else {
    shown.progress = std::to_string(solved) + "/" + std::to_string(length);
    AdvanceBar(button, fraction);
    if (click) {
      // An unfinished category starts play. The listener holds only the name and looks the manager
      // up again at the tap; currentDir is set before the load, so the level scene finds its
      // category.
      if (length > 0 && fraction < 1) {
        click->onClick.AddListener([dirName] {
          if (!DataManager::Instance) return;
          DataManager::Instance->currentDir = dirName;
          Common::LoadScene(1);
        });
      } else if (length == 0 || ShowsIconOnly(currentTask.gameType, dm)) {
        click->onClick.AddListener([] { Play("wrong"); });
      } else {
        engine::Ref<engine::Component> self(this);
        click->onClick.AddListener([this, self, dirName] {
          if (self) SpawnGallery(dirName);
        });
      }
    }
  }
  SetText(button, "Text2", shown.progress);
  shown_.push_back(shown);

  // Showing the button adds its height. With groups on, it is hidden again at once and the height
  // goes back to 0, so the opening list ends up holding the group buttons alone.
  HandleButton(button, true);
  if (dm.enableSubcategories) {
    HandleButton(button, false);
    AddToSubcategory(button, dirName, fraction >= 1);
  }
}

void DirectoryPopup::SetMainCategoryData(engine::GameObject* button, const std::string& key) {
  // Group buttons form the "main" pool, the list that currentState names at the start.
  subDirs["main"].pool.push_back(button);
  SubData& group = subDirs[key];
  const int count = static_cast<int>(group.pool.size());
  const int done = group.completeDirs;

  Shown shown;
  shown.name = key;
  shown.group = true;
  shown.button = button;
  std::shared_ptr<engine::Sprite> sprite = CreateIcon(group.iconName);
  // Records the picture really used: the icon, else the default one, else "".
  shown.picture = sprite ? group.iconName : (defaultPicture ? defaultPictureName : "");
  if (!sprite) sprite = defaultPicture;
  if (engine::GameObject* imageObject = button->Find("Image"))
    if (auto* picture = imageObject->GetComponent<engine::Image>()) picture->sprite = sprite;

  shown.title = engine::ToUpper(key);
  shown.progress = std::to_string(done) + "/" + std::to_string(count);
  SetText(button, "Text1", shown.title);
  SetText(button, "Text2", shown.progress);
  // A group that lists no category shows 0/0 with an empty bar rather than dividing by zero.
  AdvanceBar(button, count > 0 ? static_cast<float>(done) / static_cast<float>(count) : 0.0f);

  // Group buttons have no locked state; a tap opens the group's list.
  if (auto* click = button->GetComponent<engine::Button>()) {
    engine::Ref<engine::Component> self(this);
    click->onClick.AddListener([this, self, key] {
      if (!self) return;
      Play("blup");
      SwitchCategories(key);
    });
  }
  shown_.push_back(shown);
  HandleButton(button, true);
}

void DirectoryPopup::HandleButton(engine::GameObject* button, bool enabled) {
  auto* content = GetComponent<engine::RectTransform>();
  if (enabled) {
    if (content) content->sizeDelta = content->sizeDelta + engine::Vector2{0, buttonHeight_};
    button->SetActive(true);
  } else {
    // Hiding a single button clears the whole height, so callers hide the complete old list first
    // and then show the new one. Three buttons of height 120 shown after that give 360.
    if (content) content->sizeDelta = {0, 0};
    button->SetActive(false);
  }
}

// True also when there is no list of open categories. In a category of 10, level 11 gives 10 / 10
// and counts as finished, while level 10 gives 0.9 and does not; without a record the level is 1.
bool DirectoryPopup::CheckIsCompleted() const {
  if (!openedDirs || !DataManager::Instance) return true;
  DataManager& dm = *DataManager::Instance;
  for (const std::string& name : *openedDirs) {
    CurrentTask task = dm.GetData(name);
    const int level = task.savedData ? task.savedData->currentLevel : 1;
    if (task.dirLength <= 0) continue;  // nothing to finish
    if (static_cast<float>(level - 1) / static_cast<float>(task.dirLength) < 1) return false;
  }
  return true;
}

// A locked category only opens once every open one is finished, when the browser is next built.
void DirectoryPopup::SayWhatUnlocks() {
  if (!DataManager::Instance) return;
  Common::ShowNotice(DataManager::Instance->GetNamedText("locked_hint", ""), mainTransform);
}

bool DirectoryPopup::CheckIsLocked(const std::string& dirName) const {
  if (!openedDirs) return false;
  return std::find(openedDirs->begin(), openedDirs->end(), dirName) == openedDirs->end();
}

void DirectoryPopup::AddToSubcategory(engine::GameObject* button, const std::string& dirName, bool isCompleted) {
  // The search goes on after a match, so a category listed in several groups puts the same button
  // in each pool and counts in each.
  for (const SubCategories& group : DataManager::Instance->subCategories) {
    if (std::find(group.subcategories.begin(), group.subcategories.end(), dirName) == group.subcategories.end())
      continue;
    SubData& data = subDirs[group.localizedTitle];
    data.pool.push_back(button);
    if (isCompleted) ++data.completeDirs;
  }
}

void DirectoryPopup::SwitchCategories(const std::string& key) {
  auto to = subDirs.find(key);
  // Checked before anything is hidden, so an unknown key leaves the current list on screen.
  if (to == subDirs.end()) {
    engine::Log::Warning("No category list \"" + key + "\" to show");
    return;
  }
  if (auto from = subDirs.find(currentState); from != subDirs.end())
    for (engine::GameObject* button : from->second.pool) HandleButton(button, false);
  currentState = key;
  // Must follow the hiding loop, which resets the height that these calls build up again.
  for (engine::GameObject* button : to->second.pool) HandleButton(button, true);
}

void DirectoryPopup::SpawnGallery(const std::string& dirName) {
  // Without mainTransform the gallery is created with no parent.
  engine::GameObject* parent = mainTransform ? &mainTransform->gameObject() : nullptr;
  engine::GameObject* object = engine::Templates::Instantiate(galleryTemplate, parent);
  if (!object) return;
  if (auto* gallery = object->GetComponent<Gallery>()) gallery->OnStart(dirName);
  else engine::Log::Error("The \"" + galleryTemplate + "\" template has no Gallery");
}

std::shared_ptr<engine::Sprite> DirectoryPopup::CreateSprite(const std::string& dirName, std::string* path) {
  // The solved count doubles as the picture's name: with level 4 up next, picture 3 of the
  // category's folder is loaded, the last one solved.
  const int solved = currentInfo ? currentInfo->currentLevel - 1 : 0;
  std::string resource = ShowsIconOnly(currentTask.gameType, *DataManager::Instance)
                             ? dirName + "\\icon"
                             : dirName + "\\" + std::to_string(solved);
  auto sprite = Common::CreateSprite(resource);
  if (!sprite) {
    engine::Log::Error("No sprite (" + std::to_string(solved) + ") or (icon) founded in " + dirName);
    return nullptr;
  }
  // The path is handed back only on success, so a failed load leaves the recorded picture name
  // empty.
  if (path) *path = resource;
  return sprite;
}

std::shared_ptr<engine::Sprite> DirectoryPopup::CreateIcon(const std::string& iconName) {
  // An empty name skips the load but is still logged; the caller falls back to the default picture
  // when this returns null.
  auto sprite = iconName.empty() ? nullptr : Common::CreateSprite(iconName);
  if (!sprite) engine::Log::Error("No sprite (" + iconName + ") founded in Resources");
  return sprite;
}

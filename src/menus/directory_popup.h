#pragma once
// The category browser: the scroll content of the main menu's category panel, holding one button per
// category in orderNumber order (picture of the last solved level, title, progress text and bar, lock
// dimming), and with groups enabled one button per group first. Built once, the first time the panel
// is shown; unlocking the next categories happens only then.
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "data/current_task.h"
#include "data/level_info.h"
#include "data/sub_data.h"
#include "data/tasks_dictionary.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Transform;
struct Sprite;
}

class DirectoryPopup : public engine::Component {
 public:
  static inline std::string currentState = "main";  // key into subDirs of the list shown; "main" = groups

  std::string buttonTemplate = "DirectoryButton";
  std::string galleryTemplate = "Gallery";
  std::optional<std::vector<std::string>> openedDirs;  // absent when level locking is off
  LevelInfoRef currentInfo;
  CurrentTask currentTask;
  std::map<std::string, SubData> subDirs;            // built only with groups enabled
  std::vector<std::string> subDirsOrder;              // insertion order of subDirs
  engine::Button* back = nullptr;
  engine::Transform* mainTransform = nullptr;
  std::shared_ptr<engine::Sprite> defaultPicture;
  std::string defaultPictureName;                     // its resource path, for the dump

  void SwitchCategories(const std::string& key);

  void Awake() override;
  void OnDisable() override;
  const char* TypeName() const override { return "DirectoryPopup"; }

  // What a button shows, for the state dump.
  struct Shown {
    std::string name;      // category name, or the group title
    bool group = false;
    std::string title, progress, picture;
    bool locked = false;
    engine::Ref<engine::GameObject> button;
  };
  const std::vector<Shown>& shown() const { return shown_; }
  bool built() const { return built_; }

 private:
  engine::Routine SpawnDirectories();
  void CheckResolution();
  void SetDirectoryData(engine::GameObject* button, const std::string& dirName);
  void SetMainCategoryData(engine::GameObject* button, const std::string& key);
  void HandleButton(engine::GameObject* button, bool enabled);
  bool CheckIsCompleted() const;
  bool CheckIsLocked(const std::string& dirName) const;
  void SayWhatUnlocks();                              // a tap on a locked category
  void AddToSubcategory(engine::GameObject* button, const std::string& dirName, bool isCompleted);
  void SpawnGallery(const std::string& dirName);
  std::shared_ptr<engine::Sprite> CreateSprite(const std::string& dirName, std::string* path);
  std::shared_ptr<engine::Sprite> CreateIcon(const std::string& iconName);
  engine::GameObject* NewButton();

  float buttonHeight_ = 0;
  bool templatesReady_ = false;
  bool built_ = false;
  std::vector<Shown> shown_;
};

#pragma once
// The game maker's live preview (`--watch`): looks at the content folder a few times a second and,
// when a table, scene, template or picture changed, reloads the scene on screen so the change shows
// at once. The player's place is kept (the level scene reopens the same category and level; popups
// close with the old scene). A changed file that is broken is not loaded: its problems are listed on
// screen and the game goes on with what it had.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

class ContentWatcher : public engine::Component {
 public:
  // Creates the watcher on an object kept across scenes; `folder` is the content folder in use.
  static ContentWatcher* Start(const std::string& folder);

  void Update() override;
  void OnDestroy() override;

  int reloads() const { return reloads_; }
  const std::vector<std::string>& problems() const { return problems_; }  // what the screen lists now

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  using Snapshot = std::map<std::string, Stamp>;  // path relative to the folder -> last change

  Snapshot Scan() const;
  std::vector<std::string> Changed(const Snapshot& now) const;
  std::vector<std::string> Check(const std::vector<std::string>& changed) const;
  void Apply(const std::vector<std::string>& changed);
  void Show(std::vector<std::string> problems);

  std::string folder_;
  Snapshot seen_;
  std::vector<std::string> pending_;  // changed since the last reload, waiting for writes to settle
  double next_poll_ = 0;
  int reloads_ = 0;
  int dump_id_ = 0;
  std::unique_ptr<engine::LogCapture> capture_;  // lines of a reload, until the scene has started
  int capture_frames_ = 0;
  std::vector<std::string> problems_;
  engine::Ref<engine::GameObject> panel_;
  engine::Ref<engine::Text> text_;
};

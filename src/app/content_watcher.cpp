/*
 * Watches a content folder and reloads the active scene when files in it change. Update scans the
 * folder at intervals, compares the result with seen_ and gathers differences in pending_ until a
 * scan finds nothing new. The settled files then go through Check: problems are listed on an
 * overlay and stop the reload, otherwise Apply reloads. Apply also starts a log capture, which
 * Update closes a few frames later to list the errors the reload caused.
 */
#include "app/content_watcher.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "data/data_manager.h"
#include "data/localization_data.h"
#include "engine/automation/state_dump.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/image/image_codec.h"
#include "engine/io/file_util.h"
#include "engine/io/json_parse.h"
#include "engine/io/json_syntax.h"
#include "engine/io/resource_store.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_build.h"

namespace fs = std::filesystem;

namespace {

// A few looks a second keep a saved change on screen within a second (one look to see it, one to see
// that the editor has finished writing) for a few milliseconds of file listing each time.
constexpr double kPollSeconds = 0.25;
// Frames the log is kept after a reload: the new scene's Awake and Start calls and its first frames.
constexpr int kCaptureFrames = 3;
constexpr size_t kShownProblems = 8;
constexpr int kOverlayOrder = 31000;  // above the game and the ad stand-ins' overlays

// Extensions are compared as written, in lower case. Files of other kinds, such as an editor's
// temporary files, cause no reload.
bool Watched(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".json" || ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".txt" || ext == ".wav" ||
         ext == ".ogg";
}

bool IsPicture(const std::string& rel) {
  const std::string ext = fs::path(rel).extension().string();
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// Relies on the forward slashes that Scan puts in its relative paths on every platform:
// "streaming/english.json" is a table, "levels/1.json" is not.
bool IsTable(const std::string& rel) { return rel.rfind("streaming/", 0) == 0 && fs::path(rel).extension() == ".json"; }

// The table on screen: the stored choice, or the first table before the player has chosen.
std::string CurrentLanguage() { return engine::StoredSettings::GetString("language", "english"); }

}  // namespace

ContentWatcher* ContentWatcher::Start(const std::string& folder) {
  engine::GameObject* holder = engine::GameObject::Create("ContentWatcher");
  // The watcher must survive the scene reload it triggers, or the log capture and the pending
  // state would go with the old scene.
  engine::GameObject::DontDestroyOnLoad(holder);
  auto* watcher = holder->AddComponent<ContentWatcher>();
  watcher->folder_ = folder;
  // The first scan is the baseline, so files already present do not count as changes.
  watcher->seen_ = watcher->Scan();
  watcher->next_poll_ = engine::Time::unscaledTime() + kPollSeconds;
  watcher->dump_id_ = engine::StateDump::Register("watch", [watcher] {
    return nlohmann::ordered_json{{"reloads", watcher->reloads_}, {"problems", watcher->problems_}};
  });
  engine::Log::Info("Watching " + folder + " for changes");
  return watcher;
}

// The dump entry holds a raw pointer to this watcher and must not outlive it. The panel is a root
// object of its own that survives scene loads, so it has to be destroyed here.
void ContentWatcher::OnDestroy() {
  engine::StateDump::Unregister(dump_id_);
  if (panel_) engine::GameObject::Destroy(panel_.get());
}

// Uses the error_code overloads, so a file that vanishes during the listing does not throw; it is
// left out and then counts as removed. A folder that cannot be opened gives an empty snapshot.
ContentWatcher::Snapshot ContentWatcher::Scan() const {
  Snapshot snapshot;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || !Watched(it->path())) continue;
    Stamp stamp{it->last_write_time(ec), it->file_size(ec)};
    if (!ec) snapshot[fs::relative(it->path(), folder_, ec).generic_string()] = stamp;
  }
  return snapshot;
}

// The first loop finds new and altered files, the second the removed ones. If a and b were seen
// and the folder now holds an altered a and a new c, the result is a, c and b.
std::vector<std::string> ContentWatcher::Changed(const Snapshot& now) const {
  std::vector<std::string> changed;
  for (const auto& [path, stamp] : now) {
    auto it = seen_.find(path);
    if (it == seen_.end() || !(it->second == stamp)) changed.push_back(path);
  }
  for (const auto& [path, stamp] : seen_)
    if (!now.count(path)) changed.push_back(path);
  return changed;
}

void ContentWatcher::Update() {
  // Stands before the poll check so that it counts frames, not scans: from 3 it goes to 2, 1 and
  // 0, closing the capture on the third Update after the reload.
  if (capture_ && --capture_frames_ <= 0) {
    std::vector<std::string> problems;
    for (const engine::LogLine& line : capture_->lines())
      if (line.level == engine::LogLevel::Error) problems.push_back(line.text);
    // The error texts were copied out above, so they outlive the capture.
    capture_.reset();
    Show(std::move(problems));
  }
  if (engine::Time::unscaledTime() < next_poll_) return;
  next_poll_ = engine::Time::unscaledTime() + kPollSeconds;

  Snapshot now = Scan();
  std::vector<std::string> changed = Changed(now);
  // Replaced even when something changed, so the next scan compares with the newest stamps. A save
  // noticed at one scan is acted on at the next if its time and size have held still; a file still
  // growing puts that off again.
  seen_ = std::move(now);
  if (!changed.empty()) {
    // Still being written: wait for a look that finds nothing new.
    for (std::string& path : changed)
      if (std::find(pending_.begin(), pending_.end(), path) == pending_.end()) pending_.push_back(std::move(path));
    return;
  }
  if (pending_.empty()) return;
  std::vector<std::string> settled = std::move(pending_);
  // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
  pending_.clear();
  std::vector<std::string> problems = Check(settled);
  if (!problems.empty()) {
    engine::Log::Warning("Live preview: " + std::to_string(problems.size()) + " problem(s) in the changed files; not reloaded");
    Show(std::move(problems));
    return;
  }
  Apply(settled);
}

// Goes through the whole list instead of stopping at the first problem, and adds at most one entry
// per file. Text and sound files only have to be readable.
std::vector<std::string> ContentWatcher::Check(const std::vector<std::string>& changed) const {
  std::vector<std::string> problems;
  for (const std::string& rel : changed) {
    const std::string path = (fs::path(folder_) / rel).string();
    std::error_code ec;
    if (!fs::exists(path, ec)) continue;  // a removed file shows as missing content once reloaded
    auto bytes = engine::ReadFile(path);
    if (!bytes) {
      problems.push_back(rel + ": cannot be read");
    } else if (IsPicture(rel)) {
      if (!engine::DecodeImage(*bytes)) problems.push_back(rel + ": not a picture the game can decode");
    } else if (fs::path(rel).extension() == ".json") {
      // Counted first: the parser below recurses once per level and would overflow the stack.
      if (!engine::JsonNestingWithin(*bytes)) {
        problems.push_back(rel + ": nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels");
        continue;
      }
      // Runs before the table check, so a plain syntax slip is reported with its position; the
      // table parser then only has to explain what is wrong with the content.
      if (auto error = engine::JsonSyntaxError(*bytes)) {
        problems.push_back(rel + ": JSON syntax error at " + *error);
        continue;
      }
      std::string why;
      if (IsTable(rel) && !LocalizationData::Parse(*bytes, fs::path(rel).filename().string(), &why))
        problems.push_back(rel + ": " + why);
    }
  }
  return problems;
}

void ContentWatcher::Apply(const std::vector<std::string>& changed) {
  Show({});  // the files listed before load now; what the reload logs is shown once the scene is up
  // Starts before the cache is cleared and the table loaded, so errors from those steps are caught
  // as well as those of the new scene.
  capture_ = std::make_unique<engine::LogCapture>(true);
  capture_frames_ = kCaptureFrames;
  // Must come before the reload, or the new scene could be built from the old cached content.
  engine::Resources::ClearCache();
  const std::string language = CurrentLanguage();
  const bool table_changed = std::any_of(changed.begin(), changed.end(), [&](const std::string& rel) {
    return IsTable(rel) && fs::path(rel).stem() == language;
  });
  // The data manager is given the table again only if the language in use changed: with "english"
  // stored, an edit to streaming/english.json loads it and one to streaming/german.json does not.
  if (table_changed && DataManager::Instance) DataManager::Instance->LoadLocalizedText(language);
  ++reloads_;
  // front() needs a non-empty list, which Update ensures by returning early when nothing is
  // pending.
  engine::Log::Info("Live preview: " + changed.front() + (changed.size() > 1 ? " and others" : "") +
                    " changed; reloading the scene");
  engine::SceneManager::ReloadActiveScene();
}

// Replaces the whole list, and an empty one hides the panel. The panel is built at the first
// problem and reused from then on, so only its text and height change later.
void ContentWatcher::Show(std::vector<std::string> problems) {
  problems_ = std::move(problems);
  if (problems_.empty()) {
    if (panel_) panel_->SetActive(false);
    return;
  }
  if (!panel_) {
    engine::GameObject* root = engine::GameObject::Create("ContentProblems");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>()->sortingOrder = kOverlayOrder;
    root->AddComponent<engine::CanvasScaler>()->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    // Keeps the panel across scene reloads, as problems can stay listed while the scene behind it
    // is replaced.
    engine::GameObject::DontDestroyOnLoad(root);
    engine::GameObject* box = engine::GameObject::Create("Box", root);
    engine::PlaceRect(*box, {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 520});
    auto* back = box->AddComponent<engine::Image>();
    back->color = {0.35f, 0.05f, 0.05f, 0.92f};
    // Keeps the backing out of raycasts, so it does not take touches meant for the game below.
    back->raycastTarget = false;
    engine::GameObject* label = engine::GameObject::Create("Text", box);
    engine::PlaceRect(*label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-48, -40});
    text_ = engine::AddLabel(*label, "", 34, engine::Color::White(), false, engine::TextAnchor::UpperLeft);
    panel_ = root;
  }
  std::string shown = "Content problems (fix and save to reload):";
  for (size_t i = 0; i < problems_.size() && i < kShownProblems; ++i) shown += "\n\xE2\x80\xA2 " + problems_[i];
  if (problems_.size() > kShownProblems) shown += "\n... and " + std::to_string(problems_.size() - kShownProblems) + " more";
  text_->text = shown;
  // Room for the heading and about two lines per problem; the game stays visible below.
  const size_t listed = std::min(problems_.size(), kShownProblems) + (problems_.size() > kShownProblems ? 1 : 0);
  // The height belongs to the box, the label's parent. Two problems give 110 + 200 = 310; ten give
  // eight entries and the "more" line, so 110 + 900 = 1010, which is also the largest it gets.
  if (auto* rect = text_->gameObject().parent()->GetComponent<engine::RectTransform>())
    rect->sizeDelta.y = 110.0f + 100.0f * static_cast<float>(listed);
  panel_->SetActive(true);
}

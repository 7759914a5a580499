/*
 * Keeps scheduled notifications in memory and in a JSON file, and moves each from pending to shown
 * when its time comes. Load() rebuilds the state and delivers what fell due meanwhile; after that
 * the end-of-frame hook runs Pump(), which delivers, steps the toast and updates its view, in that
 * order. Delivery feeds both the shown list and a queue of toasts, from which one at a time
 * becomes current. The calls that change state first make sure the current data folder is the one
 * loaded, and write the file when something changed.
 */
#include "platform/notify/local_notification_service.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/file_util.h"
#include "engine/io/json_parse.h"
#include "engine/io/paths.h"
#include "engine/text/unicode.h"
#include "engine/ui/canvas.h"
#include "platform/notify/notification_toast_view.h"
#include "platform/texts/service_texts.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// Both Schedule() and EntryFrom() go through here, so the limits hold for new entries and for
// those read from the file. The icon and channel names are not cut.
Notification Capped(Notification n) {
  n.title = std::string(engine::TruncateUtf8(n.title, LocalNotificationService::kMaxTitleBytes));
  n.text = std::string(engine::TruncateUtf8(n.text, LocalNotificationService::kMaxTextBytes));
  return n;
}

Json EntryJson(const ScheduledNotification& e) {
  return {{"id", e.id},
          {"title", e.notification.title},
          {"text", e.notification.text},
          {"smallIcon", e.notification.smallIcon},
          {"channel", e.notification.channelId},
          {"fireTime", e.notification.fireTime.ToString()}};
}

std::optional<ScheduledNotification> EntryFrom(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  // Types are checked before any get<>(), which throws on a mismatch; a bad entry is to be left
  // out, not to end the load.
  for (const char* key : {"title", "text", "smallIcon", "channel", "fireTime"})
    if (!j.contains(key) || !j[key].is_string()) return std::nullopt;
  // Compared as 64-bit before it is narrowed to int, so a huge number can't wrap into a valid id.
  // The upper bound also leaves room for Load() to add 1.
  if (!j.contains("id") || !j["id"].is_number_integer() || j["id"].get<int64_t>() <= 0 ||
      j["id"].get<int64_t>() > 1'000'000'000)
    return std::nullopt;
  auto fire = engine::DateTime::Parse(j["fireTime"].get<std::string>());
  if (!fire) return std::nullopt;
  ScheduledNotification e;
  e.id = j["id"].get<int>();
  e.notification = Capped({j["title"].get<std::string>(), j["text"].get<std::string>(),
                            j["smallIcon"].get<std::string>(), j["channel"].get<std::string>(), *fire});
  return e;
}

std::optional<NotificationChannel> ChannelFrom(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  for (const char* key : {"id", "name", "description"})
    if (!j.contains(key) || !j[key].is_string()) return std::nullopt;
  if (!j.contains("importance") || !j["importance"].is_number_integer()) return std::nullopt;
  return NotificationChannel{j["id"].get<std::string>(), j["name"].get<std::string>(),
                             j["description"].get<std::string>(), j["importance"].get<int>()};
}

// Stable, so entries with the same fire time are delivered in the order in which they were
// scheduled.
void SortByFireTime(std::vector<ScheduledNotification>& list) {
  std::stable_sort(list.begin(), list.end(), [](const ScheduledNotification& a, const ScheduledNotification& b) {
    return a.notification.fireTime < b.notification.fireTime;
  });
}

// Adds the channel or updates the one with its id; true when something changed.
bool UpsertChannel(std::vector<NotificationChannel>& channels, const NotificationChannel& channel) {
  auto it = std::find_if(channels.begin(), channels.end(),
                         [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (it == channels.end()) {
    channels.push_back(channel);
    return true;
  }
  // Reporting no change spares a file write when the game registers the same channel again.
  if (it->name == channel.name && it->description == channel.description && it->importance == channel.importance)
    return false;
  *it = channel;
  return true;
}

template <class List>
bool EraseId(List& list, int id) {
  auto before = list.size();
  std::erase_if(list, [id](const ScheduledNotification& e) { return e.id == id; });
  return list.size() != before;
}

}  // namespace

LocalNotificationService::LocalNotificationService() {
  // Load first, so the hook's first Pump() finds the state in place.
  Load();
  hook_ = engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [this] { Pump(); });
}

LocalNotificationService::~LocalNotificationService() {
  // The hook captured this, so it must go before the object does. The shade is a game object of
  // its own and needs destroying separately.
  engine::Engine::RemoveFrameHook(hook_);
  if (auto* shade = shade_.get()) engine::GameObject::Destroy(shade);
}

std::string LocalNotificationService::FilePath() {
  return engine::Paths::Combine(engine::Paths::PersistentDataPath(), "notifications.json");
}

void LocalNotificationService::EnsureLoaded() {
  // Switching folders replaces the state in memory, toasts included, with what the new folder
  // holds.
  if (folder_ != engine::Paths::PersistentDataPath()) Load();
}

void LocalNotificationService::Load() {
  // Everything is reset before the file is looked at, so the early returns below leave a clean,
  // empty service with permission granted.
  folder_ = engine::Paths::PersistentDataPath();
  permission_ = true;
  next_id_ = 1;
  channels_.clear();
  scheduled_.clear();
  shown_.clear();
  toasts_.clear();
  current_.reset();

  const std::string path = FilePath();
  if (!engine::FileExists(path)) return;
  auto text = engine::ReadFile(path);
  // Text that can't be read or parsed becomes a null value, which the object check below turns
  // away like any other wrong document.
  const Json doc = text ? engine::ParseJson(*text).value_or(Json()) : Json();
  // Kept beside, not overwritten by the next write, so what it held can still be looked at.
  auto set_aside = [&path] {
    return engine::RenameFile(path, path + ".broken") ? "kept as " + path + ".broken" : std::string("left as it is");
  };
  if (!doc.is_object()) {
    engine::Log::Warning("Notifications: " + path + " is not readable; " + set_aside() +
                         " and starting with no notifications");
    return;
  }

  // Counts what is left out; a single such item is enough to have the file set aside and written
  // anew.
  int dropped = 0;
  if (doc.contains("permission")) {
    const Json& p = doc["permission"];
    if (p == "denied") permission_ = false;
    else if (p != "granted") ++dropped;
  }
  if (doc.contains("nextId")) {
    if (doc["nextId"].is_number_integer() && doc["nextId"].get<int64_t>() >= 1 &&
        doc["nextId"].get<int64_t>() <= 1'000'000'000)
      next_id_ = doc["nextId"].get<int>();
    else
      ++dropped;
  }
  // Hands each element of the array under key to take and counts those it rejects. A missing key
  // is fine; a value that isn't an array counts as one loss.
  auto each = [&](const char* key, auto&& take) {
    if (!doc.contains(key)) return;
    if (!doc[key].is_array()) {
      ++dropped;
      return;
    }
    for (const Json& item : doc[key])
      if (!take(item)) ++dropped;
  };
  each("channels", [&](const Json& j) {
    auto c = ChannelFrom(j);
    // A repeated channel id updates the earlier entry, so the last one in the file wins.
    if (c) UpsertChannel(channels_, *c);
    return c.has_value();
  });
  // A repeated id keeps its last entry; the set keeps a file of many entries from costing a scan each.
  std::unordered_set<int> ids;
  auto take = [&](std::vector<ScheduledNotification>& list, const Json& j) {
    auto e = EntryFrom(j);
    if (!e) return false;
    // The earlier entry can be in either list, so both are searched. With id 7 under "scheduled"
    // and again under "shown", just the shown one stays, as that list is read second.
    if (!ids.insert(e->id).second) {
      EraseId(scheduled_, e->id);
      EraseId(shown_, e->id);
    }
    // Keeps new ids clear of those in the file even when nextId is missing or too low: a nextId of
    // 5 with entries 3 and 9 gives 10.
    next_id_ = std::max(next_id_, e->id + 1);
    list.push_back(std::move(*e));
    return true;
  };
  each("scheduled", [&](const Json& j) { return take(scheduled_, j); });
  each("shown", [&](const Json& j) { return take(shown_, j); });
  // DeliverDue() takes entries off the front and relies on this order, which the file need not
  // have.
  SortByFireTime(scheduled_);
  if (dropped > 0)
    engine::Log::Warning("Notifications: " + std::to_string(dropped) + " unreadable entr" +
                         (dropped == 1 ? "y" : "ies") + " in " + path + " left out; the file is " + set_aside());

  // What fell due while the game was closed, the phone has shown meanwhile: deliver it now.
  const bool delivered = DeliverDue(true);
  // After a loss the old file may have been renamed, so the entries that were kept have to be
  // written back.
  if (delivered || dropped > 0) Write();
}

void LocalNotificationService::Write() const {
  // Made arrays explicitly: a default Json is null, and an empty list saved that way would count
  // as unreadable at the next load.
  Json channels = Json::array(), scheduled = Json::array(), shown = Json::array();
  for (const auto& c : channels_)
    channels.push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
  for (const auto& e : scheduled_) scheduled.push_back(EntryJson(e));
  for (const auto& e : shown_) shown.push_back(EntryJson(e));
  Json doc = {{"permission", permission_ ? "granted" : "denied"},
              {"nextId", next_id_},
              {"channels", channels},
              {"scheduled", scheduled},
              {"shown", shown}};
  // Built from folder_ and not from FilePath(), so a write from Pump() goes back to the folder the
  // state came from, even if the data folder has changed since.
  const std::string path = engine::Paths::Combine(folder_, "notifications.json");
  if (!engine::WriteFileAtomic(path, doc.dump(1) + "\n"))
    engine::Log::Error("Notifications: could not write " + path + "; they are kept for this run only");
}

void LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
  EnsureLoaded();
  if (UpsertChannel(channels_, channel)) Write();
}

int LocalNotificationService::Schedule(const Notification& notification) {
  EnsureLoaded();
  if (std::none_of(channels_.begin(), channels_.end(),
                   [&](const NotificationChannel& c) { return c.id == notification.channelId; })) {
    engine::Log::Error("Notifications: \"" + notification.title + "\" refused: no channel \"" +
                       notification.channelId + "\" is registered");
    // 0 can't be mistaken for an id, because ids start at 1.
    return 0;
  }
  // A fire time already past is accepted; the next Pump() delivers it.
  ScheduledNotification e{next_id_++, Capped(notification)};
  scheduled_.push_back(e);
  SortByFireTime(scheduled_);
  Write();
  engine::Log::Info("Notifications: " + std::to_string(e.id) + " scheduled for " +
                    notification.fireTime.ToString());
  return e.id;
}

void LocalNotificationService::Cancel(int id) {
  EnsureLoaded();
  bool changed = EraseId(scheduled_, id);
  // EraseId() stands first, because after a true changed the || would skip it and leave the entry
  // in the shade.
  changed = EraseId(shown_, id) || changed;
  WithdrawToasts(id);
  if (changed) Write();
}

void LocalNotificationService::CancelAll() {
  EnsureLoaded();
  // Noted before the lists are emptied; afterwards there would be nothing left to tell whether the
  // file needs a write.
  const bool changed = !scheduled_.empty() || !shown_.empty();
  scheduled_.clear();
  shown_.clear();
  WithdrawToasts(0);
  if (changed) Write();
}

std::vector<NotificationChannel> LocalNotificationService::Channels() const { return channels_; }
std::vector<ScheduledNotification> LocalNotificationService::Scheduled() const { return scheduled_; }
std::vector<ScheduledNotification> LocalNotificationService::Shown() const { return shown_; }
bool LocalNotificationService::permissionGranted() const { return permission_; }

void LocalNotificationService::SetPermissionGranted(bool granted) {
  EnsureLoaded();
  if (permission_ == granted) return;
  permission_ = granted;
  Write();
}

void LocalNotificationService::Deliver(const ScheduledNotification& entry, bool missed) {
  // The entry has already left scheduled_ at this point, so a notification suppressed here is gone
  // and doesn't appear when permission is granted later.
  if (!permission_) {
    engine::Log::Warning("Notifications: \"" + entry.notification.title +
                         "\" not shown: the application may not post notifications");
    return;
  }
  shown_.push_back(entry);
  toasts_.push_back({entry, missed});
  engine::Log::Info("Notifications: " + std::to_string(entry.id) + " shown" +
                    (missed ? " (due " + entry.notification.fireTime.ToString() + " while the game was closed)" : ""));
}

// The list is sorted, so what is due forms its front part. At 10:05, entries for 10:00, 10:05 and
// 10:10 split after the second, since a time equal to now counts as due.
bool LocalNotificationService::DeliverDue(bool missed) {
  const engine::DateTime now = engine::DateTime::Now();
  // Taken off the front in one go: erasing them one by one moves the rest of the list each time.
  const auto end = std::find_if(scheduled_.begin(), scheduled_.end(),
                                [&](const ScheduledNotification& e) { return now < e.notification.fireTime; });
  std::vector<ScheduledNotification> due(std::make_move_iterator(scheduled_.begin()), std::make_move_iterator(end));
  // Removes the moved-from entries before delivery, so none is left to be found due again.
  scheduled_.erase(scheduled_.begin(), end);
  for (const auto& e : due) Deliver(e, missed);
  return !due.empty();
}

// Pump keeps to the folder it read: following a changed data folder here would touch (and create) it
// every frame. The calls the game makes pick up a new folder.
void LocalNotificationService::Pump() {
  // Writes just when something was delivered, so idle frames don't touch the disk. Delivering
  // first lets a new notification become the current toast in the same frame.
  if (DeliverDue(false)) Write();
  StepToast();
  UpdateView();
}

void LocalNotificationService::StepToast() {
  const double t = engine::Time::realtimeSinceStartup();
  // Without this the elapsed time would be negative, and the toast would stay until the clock
  // caught up with its old start.
  if (current_ && t < toast_started_) toast_started_ = t;  // the engine's clock was reset
  if (current_ && t - toast_started_ >= kToastSeconds) current_.reset();
  // Runs right after the expiry check, so the next toast in the queue starts in the frame in which
  // the last one ends.
  if (!current_ && !toasts_.empty()) {
    current_ = toasts_.front();
    toasts_.pop_front();
    toast_started_ = t;
  }
  if (!current_) {
    alpha_ = 0;
    return;
  }
  const double e = t - toast_started_;
  // The smaller of the two ramps wins. At 0.125 s the fade-in gives 0.5; at 2 s both are above 1
  // and are clamped to 1; at 3.625 s the fade-out gives 0.375 / 0.75 = 0.5.
  alpha_ = static_cast<float>(std::clamp(std::min(e / kFadeInSeconds, (kToastSeconds - e) / kFadeOutSeconds), 0.0, 1.0));
}

void LocalNotificationService::WithdrawToasts(int id) {
  // Missed toasts are exempt even from id 0, so they play out after the game cancels their
  // entries.
  auto withdrawn = [id](const Queued& q) { return !q.missed && (id == 0 || q.entry.id == id); };
  std::erase_if(toasts_, withdrawn);
  if (current_ && withdrawn(*current_)) {
    current_.reset();
    alpha_ = 0;
    // Hides the withdrawn toast at once; the next one waits for StepToast() in the following
    // Pump().
    UpdateView();
  }
}

void LocalNotificationService::UpdateView() {
  // The shade is created for the first toast, then hidden and shown again between toasts, so a
  // game without notifications doesn't build one.
  engine::GameObject* shade = shade_.get();
  if (!current_) {
    if (shade && shade->activeSelf()) shade->SetActive(false);
    return;
  }
  if (!shade) {
    shade = engine::GameObject::Create("NotificationShade");
    shade->AddComponent<engine::Canvas>()->sortingOrder = NotificationToastView::kSortingOrder;
    shade->AddComponent<NotificationToastView>();
    engine::GameObject::DontDestroyOnLoad(shade);
    shade_ = shade;
  }
  if (!shade->activeSelf()) shade->SetActive(true);
  auto* view = shade->GetComponent<NotificationToastView>();
  // Filled in again on each update, so a new toast, a changed appName and the current fade all
  // reach the view.
  view->appName = appName;
  view->when = ServiceTexts::Get("notification_now", "now");
  view->title = current_->entry.notification.title;
  view->text = current_->entry.notification.text;
  view->SetIcon(current_->entry.notification.smallIcon);
  view->alpha = alpha_;
}

std::optional<LocalNotificationService::Toast> LocalNotificationService::VisibleToast() const {
  if (!current_) return std::nullopt;
  const auto& n = current_->entry.notification;
  // A copy, so the caller's toast stays valid after the service moves on to the next one.
  return Toast{current_->entry.id, n.title, n.text, n.smallIcon, alpha_};
}

}  // namespace platform

#include "layout_check.h"

#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "content_copy.h"
#include "engine/io/json_record.h"
#include "game_walk.h"
#include "level_player.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using engine::Json;

constexpr const char* kServicesScene = "scenes/start_services.json";
// A pointer's box covers an item when it hides at least this share of it.
constexpr float kCoverShare = 0.2f;

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float Area() const { return w * h; }
};

Box BoxOf(const Json& j) {
  if (!j.is_array() || j.size() != 4) return {};
  for (const Json& v : j)
    if (!v.is_number()) return {};
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

float OverlapArea(const Box& a, const Box& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// The content with the banner and the starting balance the variant wants.
std::string VariantContent(const std::string& dir, const std::string& work, const LayoutVariant& v, std::string* why) {
  const std::string out = work + "/content-" + v.banner + "-" + std::to_string(v.coins);
  if (std::filesystem::exists(out + "/" + kServicesScene)) return out;
  return CopyContent(dir, out, [&](Json& scene) {
    SetEverywhere(scene, "adMobBanner", v.banner != "none");
    SetEverywhere(scene, "bannerOnTop", v.banner == "top");
    SetEverywhere(scene, "startCoins", v.coins);
  }, why);
}

struct Seen {
  std::string message;  // with the first state it was seen in
  int more = 0;         // later states that showed it again
};

// The tutorial's explanation box and arrow must leave every control and text uncovered but the control
// the arrow points at (the nearest to it), the box that control is part of when it sits inside one (the
// bet pointer explains the bet box: its explanation may lie on the box's own title, never on the answers,
// tiles or buttons around it) and the pointer's own parts.
void CheckPointers(const Json& dump, const Json& layout, const std::function<void(const std::string&, const std::string&)>& add) {
  for (const Json& p : List(Section(dump, "tutorial"), "pointers")) {
    const Box arrow = BoxOf(p.value("arrow", Json())), text = BoxOf(p.value("textBox", Json()));
    std::string target;
    float best = 1e30f;
    for (const Json& c : List(layout, "controls")) {
      const Box b = BoxOf(c.value("box", Json()));
      const float dx = (b.x + b.w / 2) - (arrow.x + arrow.w / 2), dy = (b.y + b.h / 2) - (arrow.y + arrow.h / 2);
      if (Str(c, "path").find("Education") == std::string::npos && dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        target = Str(c, "path");
      }
    }
    // "Canvas/BetBox/betBut" is part of "Canvas/BetBox"; "Canvas/hintsButton" is part of no box.
    std::string enclosing;
    if (const size_t last = target.rfind('/'); last != std::string::npos && target.find('/') < last)
      enclosing = target.substr(0, last);
    auto within = [](const std::string& path, const std::string& root) {
      return !root.empty() && (path == root || path.rfind(root + "/", 0) == 0);
    };
    for (const char* list : {"controls", "texts"}) {
      for (const Json& item : List(layout, list)) {
        const std::string path = Str(item, "path");
        if (path.find("Education") != std::string::npos || within(path, target) ||
            (within(path, enclosing) && std::string(list) == "texts" && !item.value("interactable", false)))
          continue;
        const Box b = BoxOf(item.value("box", Json()));
        if (b.Area() <= 0) continue;
        for (const auto& [part, box] : {std::pair{"explanation", text}, std::pair{"arrow", arrow}})
          if (OverlapArea(box, b) >= kCoverShare * b.Area())
            add(path, std::string("the ") + Str(p, "topic") + " pointer's " + part + " covers it");
      }
    }
  }
}

// Tiles, answer fields and the control a pointer explains are what the player looks at next: a pointer
// may not lie on any part of them, however small.
void CheckPointersKeepClear(const Json& dump, const std::function<void(const std::string&, const std::string&)>& add) {
  constexpr float kTouch = 0.5f;  // rounding of boxes that only meet
  auto overlaps = [](const Box& a, const Box& b) {
    return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > kTouch &&
           std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > kTouch;
  };
  for (const Json& p : List(Section(dump, "tutorial"), "pointers")) {
    std::vector<std::pair<std::string, Box>> keep;
    for (const char* row : {"tiles", "fields"}) {
      int n = 0;
      for (const Json& item : List(dump, row))
        keep.emplace_back(std::string(row == std::string("tiles") ? "tile " : "answer field ") + std::to_string(n++),
                          BoxOf(item.value("box", Json())));
    }
    keep.emplace_back(Str(p, "target") + " (what it explains)", BoxOf(p.value("targetBox", Json())));
    const Box arrow = BoxOf(p.value("arrow", Json())), text = BoxOf(p.value("textBox", Json()));
    for (const auto& [what, box] : keep) {
      if (box.Area() <= 0) continue;
      for (const auto& [part, b] : {std::pair{"explanation", text}, std::pair{"arrow", arrow}})
        if (overlaps(b, box)) add(what, std::string("the ") + Str(p, "topic") + " pointer's " + part + " lies on it");
    }
  }
}

// One walk at one screen and variant; its findings, each once.
std::vector<std::string> RunOne(const LayoutOptions& options, const std::string& content, const LayoutRun& run,
                                std::string* problem) {
  std::map<std::string, Seen> seen;
  std::vector<std::string> order;
  WalkOptions walk;
  walk.dir = content;
  walk.gameBinary = options.gameBinary;
  walk.screen = run.screen;
  walk.resizes = run.resizes;
  *problem = WalkGame(walk, [&](GameProcess& game, const std::string& state, std::string* why) {
    auto layout = game.Ask("layout", "layout");
    auto dump = layout ? game.Send("frames 0") : std::nullopt;
    if (!layout || !dump) {
      *why = "the game did not answer `layout` at " + state + ": " + game.LastLogLine();
      return false;
    }
    const std::string scene = Str(*dump, "sceneName");
    auto add = [&](const std::string& path, const std::string& detail) {
      const std::string key = path + "\n" + detail;
      auto it = seen.find(key);
      if (it != seen.end()) {
        ++it->second.more;
        return;
      }
      seen[key] = {run.screen + ", " + run.variant.Name() + ", scene " + scene + ", " + state + ": " + path + ": " + detail};
      order.push_back(key);
    };
    const Json& l = (*layout)["layout"];
    for (const Json& f : List(l, "findings")) add(Str(f, "path"), Str(f, "detail"));
    CheckPointers(*dump, l, add);
    CheckPointersKeepClear(*dump, add);
    return true;
  });
  std::vector<std::string> out;
  for (const std::string& key : order) {
    const Seen& s = seen[key];
    out.push_back(s.message + (s.more ? " (seen in " + std::to_string(s.more) + " more state(s))" : ""));
  }
  return out;
}

}  // namespace

std::string LayoutVariant::Name() const { return "banner " + banner + ", " + std::to_string(coins) + " coins"; }

const std::vector<std::string>& LayoutScreens() {
  static const std::vector<std::string> screens = {"1080x1920", "1080x2340", "720x1280", "1536x2048",
                                                   "1920x1080", "540x960",   "360x640",  "700x420"};
  return screens;
}

namespace {
// A window opened at its default size and then resized by the player while a level is open.
std::vector<std::string> ResizesFor(const std::string& screen) {
  if (screen == "540x960") return {"700x420", "360x640"};
  return {};
}
}  // namespace

std::vector<LayoutRun> LayoutRuns(const std::vector<std::string>& screens, bool full) {
  std::vector<LayoutRun> runs;
  if (full) {
    for (const std::string& s : screens)
      for (const char* banner : {"bottom", "top", "none"})
        for (int coins : {0, 9999, 123456}) runs.push_back({s, {banner, coins}, ResizesFor(s)});
    return runs;
  }
  for (const std::string& s : screens) runs.push_back({s, {"bottom", 9999}, ResizesFor(s)});
  const std::string& first = screens.front();
  for (LayoutVariant v : {LayoutVariant{"top", 9999}, LayoutVariant{"none", 9999}, LayoutVariant{"bottom", 0},
                          LayoutVariant{"bottom", 123456}})
    runs.push_back({first, v, {}});
  return runs;
}

Report CheckLayout(const LayoutOptions& options) {
  Report report;
  std::string pattern = (fs::temp_directory_path() / "stellapix-layout-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  const std::string work = made ? made : pattern;
  std::vector<std::string> contents;
  for (const LayoutRun& run : options.runs) {
    std::string why;
    contents.push_back(VariantContent(options.dir, work, run.variant, &why));
    if (contents.back().empty()) report.Error("layout", kServicesScene, why);
  }
  // The runs are separate games; two at a time keep a small machine busy without starving it.
  struct Outcome {
    std::vector<std::string> findings;
    std::string problem;
  };
  std::vector<Outcome> outcomes(options.runs.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < options.runs.size(); i = next++)
      if (!contents[i].empty()) outcomes[i].findings = RunOne(options, contents[i], options.runs[i], &outcomes[i].problem);
  };
  {
    std::vector<std::jthread> workers;
    for (int w = 0; w < 2; ++w) workers.emplace_back(worker);
  }
  for (size_t i = 0; i < options.runs.size(); ++i) {
    for (const std::string& m : outcomes[i].findings) report.Error("layout", "", m);
    if (!outcomes[i].problem.empty())
      report.Error("layout", "", options.runs[i].screen + ", " + options.runs[i].variant.Name() +
                                     ": the walk stopped: " + outcomes[i].problem);
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return report;
}

}  // namespace content

// The real game, headless, from the bundled content: booting to the start scene, the level scene of
// assets/scenes/level.json drawn at 1080x1920 when something on it moved and when nothing did, and the
// atomic file write every save uses beside the bare write + fsync + rename + folder fsync it rests on.
// Each row's peer, where it has one, shares its name up to the last '/'.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/scenario_runner.h"
#include "engine/automation/object_path.h"
#include "engine/core/game_object.h"
#include "engine/io/file_util.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace {

void Boot(benchmark::State& state) {
  for (auto _ : state) {
    ScenarioRunner game;
    benchmark::DoNotOptimize(&game);
  }
}
BENCHMARK(Boot)->Name("boot/headless, fresh data folder, to the start scene drawn/stellapix")->Unit(benchmark::kMillisecond);

enum class Change { None, Tint, Move };

// The level of the first category, with a letter tile's tint changed and back on alternate frames, so
// that every frame is compared and drawn anew, as while a cover is scratched; or the tile moved and
// back, so that every frame is laid out (its row puts it back, so nothing new is drawn).
void LevelFrame(benchmark::State& state, Change change) {
  ScenarioRunner::Options options;
  options.category = "Animals";
  ScenarioRunner game(options);
  engine::GameObject* tile = nullptr;
  for (engine::GameObject* o : engine::ObjectPath::Match("letters", true))
    if (!o->children().empty()) tile = o->children().front().get();
  auto* graphic = tile ? tile->GetComponent<engine::Graphic>() : nullptr;
  if (!graphic) {
    state.SkipWithError("the level scene has no letter tile");
    return;
  }
  const engine::Color tints[2] = {graphic->color, engine::Color{0.9f, 0.9f, 0.9f, 1}};
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    if (change == Change::Tint) graphic->color = tints[frame % 2];
    if (change == Change::Move) tile->transform().localPosition.x += frame % 2 ? 12.0f : -12.0f;
    engine::UiSystem::Render();
  }
}
void ChangingFrame(benchmark::State& state) { LevelFrame(state, Change::Tint); }
void NudgedFrame(benchmark::State& state) { LevelFrame(state, Change::Move); }
void IdleFrame(benchmark::State& state) { LevelFrame(state, Change::None); }
BENCHMARK(ChangingFrame)->Name("frame/level 1080x1920, a tile changing/stellapix")->Unit(benchmark::kMillisecond);
BENCHMARK(NudgedFrame)->Name("frame/level 1080x1920, a tile nudged (laid out; its row puts it back, so not drawn)/stellapix")->Unit(benchmark::kMillisecond);
BENCHMARK(IdleFrame)->Name("frame/level 1080x1920, idle/stellapix")->Unit(benchmark::kMillisecond);

std::string SaveFolder() {
  const auto folder = std::filesystem::temp_directory_path() / ("stellapix-bench-save-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder.string();
}

const std::string kSaveBytes(6 * 1024, 'A');  // a save file of a player some way into the game

void AtomicSave(benchmark::State& state) {
  const std::string folder = SaveFolder();
  for (auto _ : state) engine::WriteFileAtomic(folder + "/saves.json", kSaveBytes);
  std::filesystem::remove_all(folder);
}
BENCHMARK(AtomicSave)->Name("save/atomic write of a 6 KB save/stellapix")->Unit(benchmark::kMicrosecond);

// What any crash-safe replace costs at least.
void BareSave(benchmark::State& state) {
  const std::string folder = SaveFolder();
  const std::string target = folder + "/saves.json", temp = target + ".tmp";
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, kSaveBytes.data(), kSaveBytes.size()) != static_cast<ssize_t>(kSaveBytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
      state.SkipWithError("the bare write failed");
      break;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BareSave)->Name("save/atomic write of a 6 KB save/write+fsync+rename+folder fsync")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

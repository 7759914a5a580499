/*
 * Boots the game for one test and undoes it afterwards. The constructor resets the state, picks a
 * data folder, boots and runs the first frames; the destructor resets again, clears the paths and
 * deletes the folder if the runner made it.
 */
#include "app/scenario_runner.h"

#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"

namespace fs = std::filesystem;

ScenarioRunner::ScenarioRunner() : ScenarioRunner(Options{}) {}

ScenarioRunner::ScenarioRunner(Options options) : driver_(out_) {
  engine::Log::SetQuiet(options.quiet);
  ResetGameState();
  data_ = options.data;
  if (data_.empty()) {
    static int counter = 0;
    // Process id plus counter keep runners apart: process 4242 gets stellapix-scenario-4242-0,
    // then stellapix-scenario-4242-1.
    fs::path folder = fs::temp_directory_path() /
                      ("stellapix-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    data_ = folder.string();
    owns_data_ = true;
  }
  if (options.beforeBoot) options.beforeBoot();
  BootOptions boot;
  boot.assets = options.assets;
  boot.data = data_;
  boot.seed = options.seed;
  boot.width = options.width;
  boot.height = options.height;
  boot.category = options.category;
  BootGame(boot);
  RunBootFrames(driver_, options.bootFrames);
}

ScenarioRunner::~ScenarioRunner() {
  ResetGameState();
  engine::Paths::SetPersistentDataPath("");
  engine::Paths::SetAssetsPath("");
  engine::StoredSettings::Reload();
  if (owns_data_) {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(data_, ec);
  }
}

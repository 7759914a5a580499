#pragma once
// What the fuzz entries share. Each program gets a private data folder whose files live in memory
// (memory_files.h: the game's own read and write calls, without a create, two fsyncs and a rename per
// run), and quiet logs: broken input is the normal case here and its log lines would only slow the run
// down. The empty folder itself is made under /tmp and removed at exit, as code asks whether it is there.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/memory_files.h"
#include "engine/io/paths.h"

namespace fuzz {

inline const std::filesystem::path& DataFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("stellapix-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    engine::memory_files::Keep(path.string());
    engine::Paths::SetPersistentDataPath(path.string());
    engine::Log::SetQuiet(true);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(DataFolder(), ec);
    });
    return path;
  }();
  return folder;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Puts the input where the game looks for one of its files.
inline std::string PlaceFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = (DataFolder() / name).string();
  engine::WriteFileAtomic(path, Text(data, size));
  return path;
}

}  // namespace fuzz

/*
 * Builds a list of candidate folders in order of preference and returns the first that holds the
 * build list. Error codes replace exceptions in the file system queries, so an unreadable
 * candidate is simply passed over.
 */
#include "engine/io/assets_folder.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace engine {

namespace {

bool HasBuildList(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / "scenes" / "build_list.json", ec);
}

}  // namespace

std::string FindAssetsFolder(const std::string& executable) {
  std::error_code ec;
  std::vector<fs::path> candidates;
  fs::path exe = fs::weakly_canonical(fs::path(executable), ec);
  if (!ec && !executable.empty()) {
    fs::path dir = exe.parent_path();
    // For /a/b/c/d/game this tries /a/b/c/d, /a/b/c, /a/b and /a. The root is its own parent,
    // which ends the climb early.
    for (int up = 0; up <= 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
      candidates.push_back(dir / "assets");
      candidates.push_back(dir / "share" / "stellapix" / "assets");
      if (dir == dir.parent_path()) break;
    }
  }
  candidates.push_back(fs::current_path(ec) / "assets");
  candidates.push_back(fs::path(STELLAPIX_SOURCE_DIR) / "assets");
  for (const fs::path& c : candidates)
    if (HasBuildList(c)) return c.lexically_normal().string();
  // Returned even though the build list was not found there, so a result does not prove that the
  // folder exists.
  return (fs::path(STELLAPIX_SOURCE_DIR) / "assets").string();
}

}  // namespace engine

/*
 * Gives a test its own scratch directory for as long as the object lives, with helpers to build
 * paths and write files inside it.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/io/file_util.h"

namespace engine::testing {

// A fresh folder under /tmp, removed with everything in it when the test ends.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "stellapix-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    // Lets a name contain subfolders, such as "a/b.json".
    std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
    WriteFileAtomic(*this / name, bytes);
  }

 private:
  std::string path_;
};

}  // namespace engine::testing

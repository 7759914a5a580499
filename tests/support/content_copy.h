#pragma once
// The bundled content copied to a temporary folder, with settings changed by text replacement, for
// scenario tests that need the real content under another setting (the banner on top, the consent
// button shown). Removed again with the object.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

class ContentCopy {
 public:
  explicit ContentCopy(const std::string& name)
      : folder_(std::filesystem::temp_directory_path() /
                ("stellapix-content-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::copy(STELLAPIX_SOURCE_DIR "/assets", folder_, std::filesystem::copy_options::recursive);
  }
  ~ContentCopy() { std::filesystem::remove_all(folder_); }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  // Replaces the one occurrence of `from` in the content file `file` by `to`.
  void Replace(const std::string& file, const std::string& from, const std::string& to) const {
    const std::filesystem::path path = folder_ / file;
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string s = text.str();
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << file << " no longer holds " << from;
    ASSERT_EQ(s.find(from, at + 1), std::string::npos) << file << " holds " << from << " more than once";
    s.replace(at, from.size(), to);
    std::ofstream(path, std::ios::trunc | std::ios::binary) << s;
  }
  std::string path() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
};

}  // namespace test_support

#pragma once
// A sound file of the resource store (WAV or OGG). Clips are shared: the mixer decodes each file once
// and keeps it for as long as some clip refers to it.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioClip {
 public:
  // The clip at resource path `path` ("Sounds/blup", "Music\\theme"); nullptr with one warning when
  // there is no such sound. Loaded clips are cached by path.
  static std::shared_ptr<AudioClip> Load(std::string_view path);
  // A clip over any file on disk (tests, downloaded tracks); nullptr with a warning when unreadable.
  static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file);
  static void ClearCache();

  const std::string& name() const { return name_; }                     // file name without extension
  const std::filesystem::path& file() const { return file_; }
  double length() const { return length_; }                             // seconds; 0 when unknown
  int frequency() const { return frequency_; }                          // samples per second; 0 when unknown
  int channels() const { return channels_; }

  AudioClip(std::string name, std::filesystem::path file, double length, int frequency, int channels);

 private:
  std::string name_;
  std::filesystem::path file_;
  double length_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
};

}  // namespace engine

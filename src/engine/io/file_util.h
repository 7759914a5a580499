#pragma once
// Whole-file reads, crash-safe writes and appends. WriteFileAtomic writes a fresh temporary
// "<path>.tmp-<pid>-<n>-<random>" beside the target (created exclusively, never through a link), flushes
// it, renames it over the target and flushes the folder, so a crash leaves either the old or the new file.
// Every failing step is logged as an error naming the file, the step and the reason.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::optional<std::string> ReadFile(const std::string& path);  // nullopt when missing or unreadable

// A read that refuses files over a size: the game's own files are small, and a huge one would stall
// the start. TooLarge: the file is there but over the limit (nothing read).
struct LimitedRead {
  enum class Status { Ok, Missing, Unreadable, TooLarge } status = Status::Missing;
  std::string bytes;
};
LimitedRead ReadFileLimited(const std::string& path, size_t max_bytes);

bool FileExists(const std::string& path);       // a regular file is there
bool DeleteFile(const std::string& path);       // true when gone afterwards (also when it never was)
bool EnsureDirectory(const std::string& path);  // creates the folder and its parents
// Moves a file to another name in the same folder (a broken file set aside). false: not moved, with the
// reason in *why.
bool RenameFile(const std::string& from, const std::string& to, std::string* why = nullptr);
bool WriteFileAtomic(const std::string& path, std::string_view bytes);  // false: the old file is untouched
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
// Appends to a log-like file, created when missing and never followed through a link. false: not (wholly)
// written, with the failing step and reason in *why; the caller logs, so a log written per event can say it
// once.
bool AppendToFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// Deletes `path` and everything under it, but only inside `root`: when a folder on the way from root to
// path is a link, that link is removed instead of what it points to. false (logged): something remained.
bool DeleteTreeInside(const std::string& root, const std::string& path);

// Keeps a broken file for whoever looks into it later: renamed (or, when `copy`, copied) to
// "<path>.corrupt", or "<path>.corrupt.<n>" when that is taken, so an earlier one is never overwritten.
// Returns the name it was kept as, or nullopt with the reason in *why; the caller logs.
std::optional<std::string> KeepAside(const std::string& path, bool copy = false, std::string* why = nullptr);

// Removes what killed writes left in `folder` and its subfolders ("*.tmp-<digits>..."); returns how many.
int RemoveLeftoverTemporaries(const std::string& folder);

}  // namespace engine

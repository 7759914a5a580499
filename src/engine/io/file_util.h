#pragma once
// Whole-file reads and crash-safe writes. WriteFileAtomic writes "<path>.tmp-<pid>" beside the target,
// flushes it to disk and renames it over the target, so a crash leaves either the old or the new file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::optional<std::string> ReadFile(const std::string& path);  // nullopt when missing or unreadable
bool FileExists(const std::string& path);                      // a regular file is there
bool DeleteFile(const std::string& path);                      // true when gone afterwards (also when it never was)
bool EnsureDirectory(const std::string& path);                 // creates the folder and its parents
bool WriteFileAtomic(const std::string& path, std::string_view bytes);  // false: the old file is untouched
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

// Test hook for the write path. Fail: the temporary cannot be written (cleaned up, false).
// CrashBeforeRename: the temporary is complete but the process "dies" before the rename, so the temporary
// stays behind as after a real crash (false).
enum class WriteFault { None, Fail, CrashBeforeRename };
void SetWriteFaultForTests(WriteFault fault);

}  // namespace engine

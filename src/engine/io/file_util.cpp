/*
 * Reads, replaces, appends to, moves and deletes files; where a function asks
 * memory_files::Covers() and the path is covered, the disk is not used. On disk, writes and
 * appends are cut into steps that ask FileFaults::Before() first, so an injected errno takes the
 * same way out as a real one. TemporaryName() and the pattern in RemoveLeftoverTemporaries()
 * belong together: a name the pattern misses would never be cleaned up.
 */
#include "engine/io/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/file_faults.h"
#include "engine/io/memory_files.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Runs one step of a write: the injected fault if there is one, else the real call (-1 with errno set
// on failure). Returns 0, an errno, or FileFaults::kAbandon.
template <class F>
int Step(FileStep step, const std::string& path, F&& call) {
  // An injected result skips the call altogether, so whatever the call would have set, such as a
  // descriptor, keeps its earlier value.
  if (int injected = FileFaults::Before(step, path); injected != 0) return injected;
  if (call() < 0) return errno != 0 ? errno : EIO;
  return 0;
}

// The descriptor is really closed whatever was injected, so a failing test leaks none; fd is -1 afterwards.
int CloseStep(int& fd, const std::string& path) {
  int error = FileFaults::Before(FileStep::Close, path);
  const int closed = ::close(fd);
  // The fail handlers close any fd that is still >= 0; without this reset they would close the
  // same number twice, by then perhaps another file's.
  fd = -1;
  if (error == 0 && closed < 0) error = errno != 0 ? errno : EIO;
  return error;
}

// write() may take fewer bytes than asked: of 10 bytes it may accept 4, and the loop then goes on
// at offset 4 with 6 left. Empty input makes no call and succeeds.
int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // No progress and no errno: treating it as an error keeps the loop from spinning forever.
    if (n == 0) {
      errno = EIO;
      return -1;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// A name nobody can have planted: the pid alone repeats across runs, so a counter and a random part follow.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const uint32_t salt = std::random_device{}();
  char suffix[64];
  // The counter keeps the names of one process apart. The longest suffix, with a 20-character pid,
  // is 45 characters, so the buffer never cuts it.
  std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%08x", static_cast<long>(::getpid()), ++counter,
                salt ^ static_cast<uint32_t>(std::random_device{}()));
  return path + suffix;
}

std::string Describe(FileStep step, int error) {
  return std::string(FileStepName(step)) + " failed: " + std::strerror(error);
}
}  // namespace

std::optional<std::string> ReadFile(const std::string& path) {
  if (memory_files::Covers(path)) return memory_files::Read(path);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  // fread returns 0 both at the end and on an error; only ferror tells a complete file from a
  // cut-off one.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
}

LimitedRead ReadFileLimited(const std::string& path, size_t max_bytes) {
  LimitedRead result;
  if (memory_files::Covers(path)) {
    auto bytes = memory_files::Read(path);
    if (!bytes) return result;
    if (bytes->size() > max_bytes) return {LimitedRead::Status::TooLarge, {}};
    return {LimitedRead::Status::Ok, std::move(*bytes)};
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.status = errno == ENOENT ? LimitedRead::Status::Missing : LimitedRead::Status::Unreadable;
    return result;
  }
  result.status = LimitedRead::Status::Ok;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result.status = LimitedRead::Status::Unreadable;
  } else if (static_cast<uint64_t>(info.st_size) > max_bytes) {
    result.status = LimitedRead::Status::TooLarge;
  } else {
    // Read one byte past the limit so a file that grows while we read is still caught.
    char buffer[65536];
    while (result.status == LimitedRead::Status::Ok) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) result.status = LimitedRead::Status::Unreadable;
      if (n <= 0) break;
      result.bytes.append(buffer, static_cast<size_t>(n));
      // Checked after each chunk, so at most one buffer more than the limit is held. With a limit
      // of 100000, a file that had 90000 bytes at fstat and grew to 120000 may arrive as 65536 and
      // 54464 bytes and ends as TooLarge.
      if (result.bytes.size() > max_bytes) result.status = LimitedRead::Status::TooLarge;
    }
  }
  ::close(fd);
  if (result.status != LimitedRead::Status::Ok) result.bytes.clear();
  return result;
}

bool FileExists(const std::string& path) {
  if (memory_files::Covers(path)) return memory_files::Read(path).has_value();
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DeleteFile(const std::string& path) {
  if (memory_files::Covers(path)) {
    memory_files::Delete(path);
    return true;
  }
  if (file_faults::NextStep() != file_faults::Step::Land) return false;
  std::error_code ec;
  fs::remove(path, ec);
  return !ec;
}

bool EnsureDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so what counts is whether a
  // folder is there now.
  return fs::is_directory(path, ec);
}

bool RenameFile(const std::string& from, const std::string& to, std::string* why) {
  if (memory_files::Covers(from) && memory_files::Covers(to)) {
    if (memory_files::Rename(from, to)) return true;
    if (why) *why = std::strerror(ENOENT);
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (why) *why = std::strerror(errno);
  return false;
}

// The target is not touched before the rename, so an earlier error leaves the old content. An
// error after the rename only concerns durability: the new content is already under the real name.
bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  if (memory_files::Covers(path)) {
    memory_files::Write(path, bytes);
    return true;
  }
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) EnsureDirectory(folder.string());
  FileFaults::WriteBegins(path, bytes);
  std::string temp;
  int fd = -1;
  auto fail = [&](FileStep step, int error, const char* consequence) {
    if (fd >= 0) ::close(fd);
    if (error == FileFaults::kAbandon)
      return false;  // a simulated death: the temporary stays, nothing is logged
    // Relies on the order of the FileStep values: up to Rename the temporary still has its own
    // name, while later steps run after it has become the target.
    if (!temp.empty() && step <= FileStep::Rename) ::unlink(temp.c_str());
    Log::Error("Could not write " + path + ": " + Describe(step, error) + consequence);
    FileFaults::WriteEnds(path, false);
    return false;
  };
  constexpr const char* kOldKept = "; the old file is kept";
  // The crash tests' step counter: this write may be the one where the simulated process dies.
  const file_faults::Step crash = file_faults::NextStep();
  if (crash == file_faults::Step::Drop) return false;

  int error = 0;
  // Only a name that is already taken is worth another try; O_EXCL makes open report that as
  // EEXIST instead of opening the other file.
  for (int attempt = 0; attempt < 8; ++attempt) {
    temp = TemporaryName(path);
    error = Step(FileStep::Open, path, [&] {
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      return fd;
    });
    if (error != EEXIST) break;
  }
  if (error != 0) {
    if (fd < 0) temp.clear();  // nothing of ours to remove
    return fail(FileStep::Open, error, kOldKept);
  }
  if ((error = Step(FileStep::Write, path, [&] { return WriteAll(fd, bytes.data(), bytes.size()); })))
    return fail(FileStep::Write, error, kOldKept);
  // The data has to be on disk before the rename; otherwise a power cut could leave the real name
  // on an empty or partial file, with the old content gone.
  if ((error = Step(FileStep::Fsync, path, [&] { return ::fsync(fd); })))
    return fail(FileStep::Fsync, error, kOldKept);
  if ((error = CloseStep(fd, path))) return fail(FileStep::Close, error, kOldKept);
  if (crash == file_faults::Step::StopBeforeRename) return false;
  if ((error = Step(FileStep::Rename, path, [&] { return ::rename(temp.c_str(), path.c_str()); })))
    return fail(FileStep::Rename, error, kOldKept);

  // The rename is only durable once the folder entry itself reaches the disk.
  constexpr const char* kMayBeLost = "; the new file is in place but may not survive a power cut";
  const std::string folder_name = folder.empty() ? "." : folder.string();
  int dir = -1;
  if ((error = Step(FileStep::FolderOpen, path, [&] {
         dir = ::open(folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
         return dir;
       })))
    return fail(FileStep::FolderOpen, error, kMayBeLost);
  error = Step(FileStep::FolderFsync, path, [&] { return ::fsync(dir); });
  ::close(dir);
  if (error) return fail(FileStep::FolderFsync, error, kMayBeLost);
  FileFaults::WriteEnds(path, true);
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Unlike WriteFileAtomic, this creates no folder and does not fsync: a missing folder fails at
// open, and bytes just appended can be lost in a power cut. A failed write can leave part of the
// bytes in the file.
bool AppendToFile(const std::string& path, std::string_view bytes, std::string* why) {
  if (memory_files::Covers(path)) {
    memory_files::Append(path, bytes);
    return true;
  }
  // A crash test's dead process appends nothing either.
  if (file_faults::NextStep() != file_faults::Step::Land) {
    if (why) *why = "abandoned";
    return false;
  }
  int fd = -1;
  auto fail = [&](FileStep step, int error) {
    if (fd >= 0) ::close(fd);
    if (why) *why = error == FileFaults::kAbandon ? "abandoned" : Describe(step, error);
    return false;
  };
  int error = Step(FileStep::Open, path, [&] {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    return fd;
  });
  if (error) return fail(FileStep::Open, error);
  if ((error = Step(FileStep::Write, path, [&] { return WriteAll(fd, bytes.data(), bytes.size()); })))
    return fail(FileStep::Write, error);
  if ((error = CloseStep(fd, path))) return fail(FileStep::Close, error);
  return true;
}

std::optional<std::string> KeepAside(const std::string& path, bool copy, std::string* why) {
  std::error_code ec;
  std::string aside = path + ".corrupt";
  // For "save.json" the names tried are save.json.corrupt, save.json.corrupt.1,
  // save.json.corrupt.2 and so on. symlink_status counts a dangling link as taken too; a rename
  // onto a taken name would replace what is there.
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n)
    aside = path + ".corrupt." + std::to_string(n);
  if (copy) fs::copy_file(path, aside, fs::copy_options::none, ec);
  else fs::rename(path, aside, ec);
  if (!ec) return aside;
  if (why) *why = ec.message();
  return std::nullopt;
}

bool DeleteTreeInside(const std::string& root, const std::string& path) {
  // Compares the texts only, without looking at the disk: against root /data, /data/a/b gives a/b,
  // while /other/x gives ../other/x and is refused. The result is empty when one path is absolute
  // and the other relative.
  const fs::path relative = fs::path(path).lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") {
    Log::Error("Refusing to delete " + path + ": it is not inside " + root);
    return false;
  }
  std::error_code ec;
  fs::path current(root);
  // Goes down from root one part at a time, because remove_all on the full path would follow a
  // link in the middle and delete outside root.
  for (const fs::path& part : relative) {
    current /= part;
    const fs::file_status status = fs::symlink_status(current, ec);
    if (ec || !fs::exists(status)) return true;  // nothing there to delete
    if (fs::is_symlink(status)) {
      Log::Warning("The folder " + current.string() +
                   " is a link; the link is removed, not what it points to");
      fs::remove(current, ec);
      break;
    }
  }
  // After a removed link nothing is left under this name, which remove_all takes as success.
  if (!ec) fs::remove_all(current, ec);
  if (ec) Log::Error("Could not delete " + path + ": " + ec.message());
  return !ec;
}

// Does not check whether the process that made a temporary is still running, so call it only while
// no write in this folder is under way: losing its temporary makes that write fail at the rename.
int RemoveLeftoverTemporaries(const std::string& folder) {
  // The whole name must match: a.json.tmp-812 and a.json.tmp-812-3-00ff12ab do, a.json.tmp-812.bak
  // does not.
  static const std::regex leftover(R"(.*\.tmp-[0-9]+(-[0-9]+-[0-9a-f]+)?)");
  int removed = 0;
  std::error_code ec;
  // Links are never followed: only what lies in the data folder itself is ours to clean.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!std::regex_match(name, leftover)) continue;
    const fs::file_status status = it->symlink_status(ec);
    if (ec || fs::is_directory(status)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  if (removed > 0)
    Log::Info("Removed " + std::to_string(removed) + " temporary file(s) left by an interrupted save");
  return removed;
}

}  // namespace engine

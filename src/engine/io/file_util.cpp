#include "engine/io/file_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/file_faults.h"

namespace engine {
namespace {
std::atomic<WriteFault> write_fault{WriteFault::None};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The rename is only durable once the folder entry itself reaches the disk.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

std::optional<std::string> ReadFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return out;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool DeleteFile(const std::string& path) {
  if (file_faults::NextStep() != file_faults::Step::Land) return false;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return !ec;
}

bool EnsureDirectory(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.parent_path();
  if (!folder.empty()) EnsureDirectory(folder.string());
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  const WriteFault fault = write_fault.load();
  const file_faults::Step step = file_faults::NextStep();
  if (step == file_faults::Step::Drop) return false;

  int fd = fault == WriteFault::Fail ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Warning("Could not write " + path + ": " + (fault == WriteFault::Fail ? "injected failure" : std::strerror(errno)));
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    Log::Warning("Could not write " + path + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  if (fault == WriteFault::CrashBeforeRename || step == file_faults::Step::StopBeforeRename) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    Log::Warning("Could not replace " + path + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void SetWriteFaultForTests(WriteFault fault) { write_fault = fault; }

}  // namespace engine

/*
 * Runs the game as a child process and talks to it over two pipes, one for commands and one for
 * its output. Start must succeed before Send or Ask can get an answer; both write commands and
 * then read lines until the expected JSON appears. Finish and Signal end the conversation, drain
 * the output and collect the exit code, and the destructor calls Finish so that no child is left
 * unreaped.
 */
#include "game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/io/file_util.h"

extern char** environ;

namespace content {

std::string GameBinaryNextToTool() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the bare name is left, which posix_spawn looks up in the current
  // directory, not in PATH.
  return ec ? "stellapix" : (self.parent_path() / "stellapix").string();
}

GameProcess::~GameProcess() { Finish(); }

bool GameProcess::Start(const std::string& binary, const std::vector<std::string>& args, const std::string& logFile) {
  // A game that dies while we write to it must end this run's level, not the tool.
  signal(SIGPIPE, SIG_IGN);
  logFile_ = logFile;
  int in[2], out[2];
  // Close-on-exec keeps the tool's pipe ends out of the child. Had the game inherited the write
  // end of its own input, closing ours would never give it end of file. The copies made by dup2
  // below stay open.
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {binary, "--headless", "--script", "-"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `all`, which must not change until the spawn is done.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends are closed here, since an open write end in this process would keep ReadLine
  // from seeing the game's end of output.
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    pid_ = -1;
    close(in[1]);
    close(out[0]);
    return false;
  }
  toGame_ = in[1];
  fromGame_ = out[0];
  return true;
}

std::optional<std::string> GameProcess::ReadLine(int timeoutSeconds) {
  for (;;) {
    if (size_t nl = pending_.find('\n'); nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    if (fromGame_ < 0) return std::nullopt;
    pollfd p{fromGame_, POLLIN, 0};
    // The timeout measures silence, not the whole wait: each arrival of data starts it again.
    const int ready = poll(&p, 1, timeoutSeconds * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      Kill();
      return std::nullopt;
    }
    char buffer[16384];
    const ssize_t n = read(fromGame_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fromGame_);
      fromGame_ = -1;
      continue;
    }
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

std::optional<engine::Json> GameProcess::Send(const std::string& commands, int timeoutSeconds) {
  // The dump goes last, so it shows the state after all the commands.
  return Ask(commands + "\ndump", "scene", timeoutSeconds);
}

std::optional<engine::Json> GameProcess::Ask(const std::string& commands, const char* key, int timeoutSeconds) {
  if (toGame_ < 0) return std::nullopt;
  const std::string text = commands + "\n";
  // A pipe may take only part of the text, so writing resumes where it stopped.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(toGame_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    done += static_cast<size_t>(n);
  }
  // `find`, `tree` and `layout` print lines too; the answer is the JSON line that carries `key`.
  printed_.clear();
  while (auto line = ReadLine(timeoutSeconds)) {
    if (line->empty() || (*line)[0] != '{') continue;
    auto json = engine::ParseJson(*line);
    if (json && json->is_object() && json->contains(key)) return json;
    if (json) printed_.push_back(std::move(*json));
  }
  return std::nullopt;
}

// Only sends the signal; pid_ stays set so that Wait can still reap the process.
void GameProcess::Kill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
}

int GameProcess::Finish() {
  if (toGame_ >= 0) {
    close(toGame_);
    toGame_ = -1;
  }
  return Wait();
}

// The input is closed only after the wait, because end of file would also make the game exit.
int GameProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
  const int code = Wait();
  if (toGame_ >= 0) {
    close(toGame_);
    toGame_ = -1;
  }
  return code;
}

int GameProcess::Wait() {
  // Drain what it still prints, so it never blocks on a full pipe while it saves and exits.
  while (fromGame_ >= 0 && ReadLine(60)) {
  }
  pending_.clear();
  if (pid_ > 0) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // A game ended by a signal has no exit code and gives -1. The result is stored, so a later
    // Finish returns it again.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
  }
  return exitCode_;
}

std::string GameProcess::LastLogLine() const {
  const std::string log = engine::ReadFile(logFile_).value_or("");
  std::string last, lastError;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    if (!line.empty()) {
      last = line;
      // The last line that starts with "[error]" wins over later ordinary lines, such as those
      // printed on the way out.
      if (line.rfind("[error]", 0) == 0) lastError = line;
    }
    start = end + 1;
  }
  return lastError.empty() ? last : lastError;
}

}  // namespace content

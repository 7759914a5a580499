#pragma once
// The game under its automation driver as a child process: commands go to its standard input, which it
// plays line by line, and each Send ends with a dump, so the caller reads the state and chooses the next
// taps. Its log goes to a file, for the message when a run goes wrong.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/io/json_record.h"

namespace content {

// The stellapix program beside the running tool (they are built into one folder).
std::string GameBinaryNextToTool();

class GameProcess {
 public:
  GameProcess() = default;
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Starts `binary --headless --script - ARGS...`; false when it cannot be started.
  bool Start(const std::string& binary, const std::vector<std::string>& args, const std::string& logFile);
  // Sends the commands and a `dump`; the dump, or nullopt once the game has ended (a script line failed,
  // it quit) or has said nothing for `timeoutSeconds`, in which case it is killed.
  std::optional<engine::Json> Send(const std::string& commands, int timeoutSeconds = 60);
  // Sends the commands; the first JSON line the game prints that has `key` (`layout` answers under
  // "layout"), or nullopt as for Send. Lines before it are skipped.
  std::optional<engine::Json> Ask(const std::string& commands, const char* key, int timeoutSeconds = 60);
  // Closes the game's input (it saves and exits as at the end of a script) and waits for it; its exit
  // code, or -1 when it did not exit by itself.
  int Finish();
  // Sends `signal` to the game with its input still open, so the signal alone ends it, and waits for
  // it as Finish does.
  int Signal(int signal);

  std::string LastLogLine() const;  // the last error the game logged, else its last line
  // The other JSON lines (`find`, `tappable`) the game printed before the last Send's dump.
  const std::vector<engine::Json>& printed() const { return printed_; }
  pid_t pid() const { return pid_; }  // -1 once it has ended

 private:
  std::optional<std::string> ReadLine(int timeoutSeconds);
  int Wait();
  void Kill();

  pid_t pid_ = -1;
  int toGame_ = -1, fromGame_ = -1;
  std::string pending_;
  std::string logFile_;
  std::vector<engine::Json> printed_;
  int exitCode_ = -1;
};

}  // namespace content

#pragma once
// Engine log: one line per message on stderr, "[info] ...", "[warning] ...", "[error] ...". Control
// characters other than the line breaks of the game's own messages are written as "\xNN"; text from
// outside (an address, a name from a download) goes through EscapeControls first, so it stays on its line.
// Tests install a LogCapture to collect the lines and assert the fixed texts the game writes.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// `text` with every control character, line breaks included, as "\xNN": outside text for a log line.
std::string EscapeControls(std::string_view text);

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Silences stderr output (the lines still reach captures); tests and tools use it.
void SetQuiet(bool quiet);
// Sees every line first, whatever captures are installed or quiet says; one at a time, nullptr removes
// it. The test programs use it to fail a test on an error line it did not declare. It must not log.
using Observer = void (*)(LogLevel level, std::string_view text);
void SetObserver(Observer observer);
}  // namespace Log

// While alive, every log line is also appended to lines(). Captures nest; the newest gets the lines.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // True when some line of that level contains `fragment`.
  bool Contains(std::string_view fragment, LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
  LogCapture* previous_;
  bool echo_;
};

}  // namespace engine

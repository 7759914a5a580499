/*
 * Escapes each message and offers it in turn to the observer, the newest capture and stderr. One
 * mutex guards the observer, the quiet flag and the current capture, and Write holds it until the
 * line is out, so lines from several threads do not mix. Captures form a stack linked through
 * previous_.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {
// Not recursive: an observer that logged would try to lock it again from inside Write.
std::mutex log_mutex;
LogCapture* current_capture = nullptr;
bool quiet = false;
Log::Observer observer = nullptr;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

// The game's own messages may span lines; any other control character (an escape sequence, a carriage
// return that hides what came before it) is written as "\xNN".
std::string EscapeTerminalControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Compared as unsigned, because where char is signed the bytes of UTF-8 text from 0x80 up
    // would be negative and count as controls.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n' || (byte >= 0x20 && byte != 0x7f)) out += c;
    else out += EscapeControls(std::string_view(&c, 1));
  }
  return out;
}
}  // namespace

// Works byte by byte, high hex digit first: a line break, 0x0a, becomes the four characters \x0a.
// Backslashes already in the text are left as they are.
std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      out += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view raw) {
  std::lock_guard lock(log_mutex);
  // Quiet and unwatched (the fuzz programs, where broken input and its lines are the normal case):
  // escaping the text would be work for nobody.
  if (quiet && !observer && !current_capture) return;
  const std::string text = EscapeTerminalControls(raw);
  bool echo = !quiet;
  if (observer) observer(level, text);
  if (current_capture) {
    current_capture->lines_.push_back({level, text});
    // Both must agree: a capture with echo on does not override quiet, and one with echo off
    // silences stderr while it is the newest.
    echo = echo && current_capture->echo_;
  }
  if (echo) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::SetObserver(Observer o) {
  std::lock_guard lock(log_mutex);
  observer = o;
}

void Log::SetQuiet(bool q) {
  std::lock_guard lock(log_mutex);
  quiet = q;
}

// Pushes this capture on the stack; an outer capture gets no lines until this one ends.
LogCapture::LogCapture(bool echo) : echo_(echo) {
  std::lock_guard lock(log_mutex);
  previous_ = current_capture;
  current_capture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(log_mutex);
  // Puts back the capture that was current at construction, so captures must end in reverse order
  // of creation, as nested scopes do.
  current_capture = previous_;
}

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
  for (const auto& line : lines_)
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& line : lines_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const auto& line : lines_) n += line.level == level;
  return n;
}

}  // namespace engine

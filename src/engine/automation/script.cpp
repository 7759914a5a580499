/*
 * Turns script text into a checked list of commands. The text is cut into lines, comments and
 * blank lines are dropped, the first word picks the command kind, and a switch checks the
 * arguments and stores them as numbers or text. The first bad line ends the parse with a message,
 * so a caller gets either the whole script or nothing. The helpers pass views into the text they
 * are given, and the finished commands hold their own copies.
 */
#include "engine/automation/script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace engine {
namespace {

// The carriage return goes only at the back, where a CRLF file leaves it once the line is cut at
// the newline.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view StripComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

// The views point into s itself, which SplitTail needs to work out an offset by pointer.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

std::optional<double> Number(std::string_view word) {
  double value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be used up, so "5x" fails; from_chars also reads "inf" and "nan", which
  // isfinite turns away.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A screen coordinate or distance; far past any screen is a typing error, and the driver's float cast
// of a larger value would be undefined.
std::optional<double> Pixels(std::string_view word) {
  auto value = Number(word);
  if (!value || std::fabs(*value) > 1e9) return std::nullopt;
  return value;
}

// Splits "rest" into a leading part and its last `count` words.
bool SplitTail(std::string_view rest, size_t count, std::string_view* head, std::vector<std::string_view>* tail) {
  auto words = Words(rest);
  // One word beyond the tail must remain, or the head would be empty.
  if (words.size() < count + 1) return false;
  tail->assign(words.end() - static_cast<long>(count), words.end());
  // Cutting by position keeps blanks within the head as written: in "Big Tile 30 -10" the tail
  // starts at offset 9, so the head is "Big Tile".
  const char* cut = tail->front().data();
  *head = Trim(rest.substr(0, static_cast<size_t>(cut - rest.data())));
  return true;
}

}  // namespace

std::optional<KeyCode> Script::KeyNamed(std::string_view name) {
  std::string lower;
  for (char ch : name) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  // The offset from A relies on the letter codes being consecutive; "c" gives A + 2.
  if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (lower[0] - 'a'));
  if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (lower[0] - '0'));
  // A lone "f" has already returned as a letter. "f3" gives F1 + 3 - 1, while "f13" fails the
  // range, is not in the table below either and yields nullopt.
  if (lower.size() >= 2 && lower[0] == 'f') {
    auto n = Number(std::string_view(lower).substr(1));
    if (n && *n >= 1 && *n <= 12 && *n == std::floor(*n))
      return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + static_cast<int>(*n) - 1);
  }
  static const std::map<std::string_view, KeyCode, std::less<>> named = {
      {"escape", KeyCode::Escape}, {"back", KeyCode::Escape},        {"return", KeyCode::Return},
      {"enter", KeyCode::Return},  {"space", KeyCode::Space},        {"backspace", KeyCode::Backspace},
      {"tab", KeyCode::Tab},       {"delete", KeyCode::Delete},      {"left", KeyCode::LeftArrow},
      {"right", KeyCode::RightArrow}, {"up", KeyCode::UpArrow},      {"down", KeyCode::DownArrow}};
  auto it = named.find(lower);
  if (it == named.end()) return std::nullopt;
  return it->second;
}

// Splits at the first x, so "700x420x3" leaves "420x3" as the height, which fails for its leftover
// characters. Both outputs stay untouched unless both sides pass.
bool Script::ScreenSize(std::string_view text, int* width, int* height) {
  auto side = [](std::string_view s) -> std::optional<int> {
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 16 || value > 8192) return std::nullopt;
    return value;
  };
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto w = side(text.substr(0, x));
  auto h = side(text.substr(x + 1));
  if (!w || !h) return false;
  *width = *w;
  *height = *h;
  return true;
}

// Matches case exactly, unlike KeyNamed, which lowers its input first.
bool Script::IsAppEvent(std::string_view name) {
  return name == "pause" || name == "resume" || name == "focus-lost" || name == "focus-gained" || name == "quit";
}

std::optional<std::vector<ScriptCommand>> Script::Parse(std::string_view text, const std::string& name,
                                                        std::string* error) {
  using Kind = ScriptCommand::Kind;
  static const std::map<std::string_view, Kind, std::less<>> kinds = {
      {"frames", Kind::Frames}, {"wait", Kind::Wait},     {"tap", Kind::Tap},
      {"tap-at", Kind::TapAt},  {"screen", Kind::Screen}, {"drag", Kind::Drag},     {"key", Kind::Key},
      {"app", Kind::App},       {"find", Kind::Find},     {"dump", Kind::Dump}, {"tree", Kind::Tree},
      {"tappable", Kind::Tappable},
      {"screenshot", Kind::Screenshot}, {"expect", Kind::Expect}, {"log", Kind::Log},
      {"layout", Kind::Layout}};

  std::vector<ScriptCommand> out;
  int line_number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // Stepping past the size ends the loop after the last line; a text that ends in a newline
    // yields one more empty line, which is skipped.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line_number;

    // Trimming comes before the log test, so an indented log line is still recognised.
    std::string_view line = Trim(raw);
    // Captures line by reference, so the message quotes it as it stands at the time of failure,
    // with any comment already stripped.
    auto fail = [&](const std::string& why) {
      if (error) *error = name + ":" + std::to_string(line_number) + ": " + why + " (\"" + std::string(line) + "\")";
      return std::nullopt;
    };
    // A log line keeps its "#"s: it is free text.
    if (line.rfind("log", 0) != 0 || (line.size() > 3 && line[3] != ' ' && line[3] != '\t'))
      line = Trim(StripComment(line));
    // The line number has already advanced, so skipped lines still count in messages.
    if (line.empty()) continue;

    size_t space = line.find_first_of(" \t");
    std::string_view verb = line.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
    auto it = kinds.find(verb);
    if (it == kinds.end()) return fail("unknown command \"" + std::string(verb) + "\"");

    ScriptCommand c;
    c.kind = it->second;
    c.line = line_number;
    c.source = std::string(line);
    auto words = Words(rest);
    switch (c.kind) {
      case Kind::Frames: {
        auto n = words.size() == 1 ? Number(words[0]) : std::nullopt;
        // The upper bound lets the value fit the int that Driver::Frames takes; a double holds
        // each such whole number exactly. Zero passes.
        if (!n || *n < 0 || *n != std::floor(*n) || *n > std::numeric_limits<int>::max())
          return fail("frames needs a whole number of frames (at most 2147483647)");
        c.x = *n;
        break;
      }
      case Kind::Wait: {
        auto s = words.size() == 1 ? Number(words[0]) : std::nullopt;
        if (!s || *s < 0) return fail("wait needs a number of seconds");
        c.x = *s;
        break;
      }
      case Kind::Tap:
      case Kind::Find:
        if (rest.empty()) return fail(std::string(verb) + " needs a path");
        // Keeps the whole rest and not its words, so names with blanks survive. The path's form is
        // not checked here.
        c.text = std::string(rest);
        break;
      case Kind::TapAt: {
        auto x = words.size() == 2 ? Pixels(words[0]) : std::nullopt;
        auto y = words.size() == 2 ? Pixels(words[1]) : std::nullopt;
        if (!x || !y) return fail("tap-at needs X and Y in pixels");
        c.x = *x;
        c.y = *y;
        break;
      }
      case Kind::Screen: {
        int w = 0, h = 0;
        if (words.size() != 1 || !ScreenSize(words[0], &w, &h)) return fail("screen needs WxH, e.g. 700x420");
        c.x = w;
        c.y = h;
        break;
      }
      case Kind::Drag: {
        std::string_view path;
        std::vector<std::string_view> tail;
        if (!SplitTail(rest, 2, &path, &tail)) return fail("drag needs a path, DX and DY");
        auto dx = Pixels(tail[0]);
        auto dy = Pixels(tail[1]);
        if (!dx || !dy) return fail("drag needs DX and DY in pixels after the path");
        c.text = std::string(path);
        c.x = *dx;
        c.y = *dy;
        break;
      }
      case Kind::Key:
        // KeyNamed serves only as a check here; the name is stored as written and must be looked
        // up again to get the code.
        if (words.size() != 1 || !KeyNamed(words[0])) return fail("key needs a key name (escape, a..z, 0..9, ...)");
        c.text = std::string(words[0]);
        break;
      case Kind::App:
        if (words.size() != 1 || !IsAppEvent(words[0]))
          return fail("app needs pause, resume, focus-lost, focus-gained or quit");
        c.text = std::string(words[0]);
        break;
      case Kind::Tappable:
        if (!rest.empty()) return fail("tappable takes no arguments");
        break;
      case Kind::Tree:
      case Kind::Dump:
        // The argument is optional; empty text means none was given.
        c.text = std::string(rest);
        break;
      case Kind::Screenshot:
        if (rest.empty()) return fail("screenshot needs a file name");
        c.text = std::string(rest);
        break;
      case Kind::Expect: {
        if (words.size() < 2) return fail("expect needs a KEY and a VALUE");
        c.text = std::string(words[0]);
        // The value is cut from rest, not joined from words, so its inner blanks stay: "expect a
        // [1, 2]" keeps "[1, 2]". The offset works because rest is already trimmed and starts with
        // the key.
        c.value = std::string(Trim(rest.substr(words[0].size())));
        break;
      }
      case Kind::Log:
        c.text = std::string(rest);
        break;
      case Kind::Layout:
        if (!rest.empty()) return fail("layout takes no arguments");
        break;
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace engine

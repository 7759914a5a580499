#pragma once
// The automation script language: one command per line, blank lines ignored, and "#" at the start of a
// line or after a blank starting a comment. PATHs are object paths as ObjectPath reads them (the end of
// a hierarchy path, "NAME[K]" for the K-th same-named child); a PATH runs to the end of the line, so
// names with blanks work. Screen coordinates are pixels, (0, 0) at the top-left, y down. The game's
// executable starts a script once the start scene has run its first two frames.
//
//   frames N              run N frames
//   wait SECONDS          run frames until that much game (scaled) time has passed
//   tap PATH              press and release on the centre of the one active object PATH names; it goes
//                         through the real input path, so whatever lies on top takes the tap
//   tap-at X Y            press and release at a screen pixel
//   screen WxH            resize the screen to W x H pixels, as a window resize does: the game sees the
//                         new size from the next frame on (W and H from 16 to 8192)
//   drag PATH DX DY       press on PATH's centre, move by (DX, DY) pixels over several frames, release
//   key NAME              press and release a key: escape (the back key; "back" too), return, space,
//                         backspace, tab, delete, left, right, up, down, a..z, 0..9, f1..f12
//   app EVENT             pause | resume | focus-lost | focus-gained | quit (quit ends the script)
//   find PATH             prints {"find": PATH, "exists": .., "active": .., "count": ..} on one line;
//                         for one active match also "reaches" (a tap at its centre lands on it) and,
//                         on a text, "fits" (false with "textProblem" when it is cut or overflows)
//   tappable              prints {"tappable": [{"path": .., "x": .., "y": ..}, ..]} on one line: every
//                         object a tap can reach now, each by a path `tap` and `drag` accept
//   tree [PATH]           prints the active objects under PATH (default: every root), one per line,
//                         indented by depth, with "NAME[K]" where same-named siblings need telling apart
//   dump [FILE]           prints the state dump as one JSON line (and writes it to FILE when given)
//   screenshot FILE       draws the frame now and writes it as PNG
//   expect KEY VALUE      fails the script unless the dump's KEY equals VALUE; KEY may go deeper with
//                         dots ("browser.categories.0.name"); VALUE is JSON (200, true, "x", [1,2]) or
//                         else a plain string
//   log TEXT              writes TEXT to the log
//   layout                prints {"layout": {"findings": [..], "controls": [..], "texts": [..]}} on one
//                         line: covered controls, controls and texts partly off the screen, texts that do
//                         not fit their box, and the screen box of every visible control and text
//
// Example (a first run: the language chooser is open):
//   # choose English, open the first category and show its level
//   tap Field/english
//   frames 10
//   tap play
//   frames 10
//   tap Content/DirectoryButton[0]
//   wait 1.5
//   expect sceneName level
//   screenshot level.png
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"

namespace engine {

struct ScriptCommand {
  enum class Kind { Frames, Wait, Tap, TapAt, Screen, Drag, Key, App, Find, Tree, Tappable, Dump, Screenshot, Expect, Log, Layout };
  Kind kind = Kind::Frames;
  int line = 0;          // 1-based line in the script
  std::string source;    // the line as written, for messages
  std::string text;      // PATH, key name, app event, FILE, log text, or KEY of expect
  std::string value;     // expect's VALUE
  double x = 0, y = 0;   // frames/wait amount in x; tap-at / drag coordinates, screen size in x, y
};

class Script {
 public:
  // The commands of `text`, or nullopt with `error` = "<name>:<line>: <why>" for the first bad line.
  static std::optional<std::vector<ScriptCommand>> Parse(std::string_view text, const std::string& name,
                                                         std::string* error);
  // The key a script names ("escape", "back", "a", "7", "f3", ...); nullopt for unknown names.
  static std::optional<KeyCode> KeyNamed(std::string_view name);
  // "WxH" with both sides from 16 to 8192 pixels, as `screen` and the --screen flag take it.
  static bool ScreenSize(std::string_view text, int* width, int* height);
  // "pause", "resume", "focus-lost", "focus-gained", "quit".
  static bool IsAppEvent(std::string_view name);
};

}  // namespace engine

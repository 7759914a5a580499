#pragma once
// `stellapix-content screenshots`: walks a new player through the real game headless and takes the
// pictures the README shows: the language chooser, the main menu, a level, a level with letters
// placed, the hint popup, the win popup, the category list with progress, and the gallery of a
// finished category. The trays come from a fixed seed, so the pictures are the same on every run.
#include <string>
#include <vector>

namespace content {

struct TourOptions {
  std::string dir;         // content folder
  std::string outDir;      // where the PNGs go
  std::string gameBinary;  // "" = the stellapix next to this program
  std::string screen = "540x960";  // the frame size, as the window shows it by default
};

struct TourResult {
  std::vector<std::string> taken;  // file names written, in order
  std::string problem;             // "" when every picture was taken
};

TourResult TakeScreenshots(const TourOptions& options);

}  // namespace content

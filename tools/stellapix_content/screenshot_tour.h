#pragma once
// `stellapix-content screenshots`: walks a new player through the real game headless and takes the
// pictures the README shows: the language chooser, the main menu, the chooser opened from it, a level, a level with letters
// placed, the hint popup, the store sheet, a rewarded video, the win popup, the category list with
// progress, and the gallery of a finished category, in the language and at the screen size asked
// for. The trays come from a fixed seed, so the pictures are the same on every run.
#include <string>
#include <vector>

namespace content {

struct TourOptions {
  std::string dir;         // content folder
  std::string outDir;      // where the PNGs go
  std::string gameBinary;  // "" = the stellapix next to this program
  std::string screen = "540x960";  // the frame size, as the window shows it by default
  std::string language;            // chosen at the first start; "" = the first table's
};

struct TourResult {
  std::vector<std::string> taken;  // file names written, in order
  std::string problem;             // "" when every picture was taken
  // Texts on a picture that another language's table has and this language's does not: words the
  // player of this language would read in another ("store.png: StoreSheet/Sheet/Buy/Text: \"Buy\"").
  // The first start's chooser is left out, as it comes before any language is chosen.
  std::vector<std::string> foreign;
};

TourResult TakeScreenshots(const TourOptions& options);

}  // namespace content

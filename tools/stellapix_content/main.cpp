// stellapix-content: checks and play-tests a content folder (the assets folder: resources/, streaming/,
// scenes/).
//   stellapix-content validate [DIR] [--json]     errors and warnings; exit 1 when there are errors
//   stellapix-content playtest [DIR] [--out DIR] [--category NAME]... [--language NAME]
//                                                 plays every level headless, in every language table
//                                                 unless one is named; economy CSV and chart (default:
//                                                 the system's temporary folder)
//   stellapix-content screenshots [DIR] [--out DIR] [--screen WxH]... [--language NAME]...
//                                                 the tour's pictures, taken in the real game; with more
//                                                 than one screen or language, one folder per pair (what
//                                                 no language changes in the first language only)
//   stellapix-content layout [DIR] [--screen WxH]... [--full] [--json]
//                                                 every screen's controls reachable and texts fitting
//   stellapix-content monkey [DIR] --seed N --events M [--json]   random play with the game's invariants
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/assets_folder.h"
#include "engine/io/paths.h"
#include "layout_check.h"
#include "monkey.h"
#include "playtest.h"
#include "screenshot_tour.h"
#include "validator.h"

namespace {

int Usage() {
  std::cerr << "usage: stellapix-content validate [DIR] [--json]\n"
               "       stellapix-content playtest [DIR] [--out FOLDER] [--category NAME]... [--language NAME] [--json]\n"
               "       stellapix-content screenshots [DIR] [--out FOLDER] [--screen WxH]... [--language NAME]...\n"
               "       stellapix-content monkey [DIR] --seed N --events M [--json] [--out FOLDER] [--max-growth-mb X] [--stay]\n"
               "       stellapix-content layout [DIR] [--screen WxH]... [--full] [--json]\n"
               "layout walks the game at each --screen (default: 1080x1920 1080x2340 720x1280 1536x2048\n"
               "1920x1080 540x960 360x640 700x420) with the bottom banner and 9,999 coins, and at the first screen\n"
               "also with the top banner, no banner, 0 and 123,456 coins; --full: every banner and balance\n"
               "everywhere. At 540x960 the window is resized to 700x420 and 360x640 and back during a level.\n"
               "DIR is a content folder (default: the game's assets folder).\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "monkey") {
    engine::Log::SetQuiet(true);
    const int code = content::MonkeyCommand(std::vector<std::string>(argv + 2, argv + argc), engine::FindAssetsFolder(argv[0]));
    return code == 2 ? Usage() : code;
  }
  std::string dir, out;
  std::vector<std::string> categories, screens, languages;
  bool json = false, full = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) json = true;
    else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
    else if (std::strcmp(argv[i], "--category") == 0 && i + 1 < argc) categories.push_back(argv[++i]);
    else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) screens.push_back(argv[++i]);
    else if (std::strcmp(argv[i], "--full") == 0) full = true;
    else if (std::strcmp(argv[i], "--language") == 0 && i + 1 < argc) languages.push_back(argv[++i]);
    else if (argv[i][0] == '-') return Usage();
    else if (dir.empty()) dir = argv[i];
    else return Usage();
  }
  if (dir.empty()) dir = engine::FindAssetsFolder(argv[0]);
  engine::Log::SetQuiet(true);
  if (command == "validate") {
    content::Report report = content::Validate(dir);
    std::cout << (json ? report.ToJson() : report.ToText());
    return report.errors() > 0 ? 1 : 0;
  }
  if (command == "playtest") {
    content::PlaytestOptions options;
    options.dir = dir;
    // Never into the folder it was started from: a source tree stays clean.
    options.outDir = out.empty() ? (std::filesystem::temp_directory_path() / "stellapix-playtest-report").string() : out;
    if (languages.size() > 1) return Usage();
    options.categories = categories;
    options.language = languages.empty() ? "" : languages.front();
    content::PlaytestResult result = content::Playtest(options);
    std::cout << (json ? result.report.ToJson() : result.Summary() + "economy table and chart in " + options.outDir + "\n");
    return result.report.errors() > 0 ? 1 : 0;
  }
  if (command == "screenshots") {
    if (screens.empty()) screens.push_back(content::TourOptions().screen);
    if (languages.empty()) languages.push_back("");
    const bool nested = screens.size() > 1 || languages.size() > 1;
    int code = 0;
    for (const std::string& language : languages)
      for (const std::string& screen : screens) {
        content::TourOptions options;
        options.dir = dir;
        options.screen = screen;
        options.language = language;
        options.outDir = out.empty() ? "screenshots" : out;
        if (nested) options.outDir += "/" + (language.empty() ? std::string("first") : language) + "-" + screen;
        content::TourResult result = content::TakeScreenshots(options);
        for (const std::string& name : result.taken) std::cout << options.outDir << "/" << name << "\n";
        std::cout.flush();
        for (const std::string& line : result.foreign) std::cerr << options.outDir << "/" << line << ": another language's text\n";
        if (!result.foreign.empty()) code = 1;
        if (!result.problem.empty()) {
          std::cerr << "screenshots " << options.outDir << ": " << result.problem << "\n";
          code = 1;
        }
      }
    return code;
  }
  if (command == "layout") {
    content::LayoutOptions options;
    options.dir = dir;
    options.runs = content::LayoutRuns(screens.empty() ? content::LayoutScreens() : screens, full);
    content::Report report = content::CheckLayout(options);
    std::cout << (json ? report.ToJson() : report.ToText());
    return report.errors() > 0 ? 1 : 0;
  }
  return Usage();
}

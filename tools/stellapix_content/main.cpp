// stellapix-content: checks and play-tests a content folder (the assets folder: resources/, streaming/,
// scenes/).
//   stellapix-content validate [DIR] [--json]     errors and warnings; exit 1 when there are errors
//   stellapix-content playtest [DIR] [--out DIR] [--category NAME]...
//                                                 plays every level headless; economy CSV and chart
//   stellapix-content screenshots [DIR] [--out DIR]   the README's pictures, taken in the real game
//   stellapix-content monkey [DIR] --seed N --events M [--json]   random play with the game's invariants
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/assets_folder.h"
#include "engine/io/paths.h"
#include "monkey.h"
#include "playtest.h"
#include "screenshot_tour.h"
#include "validator.h"

namespace {

int Usage() {
  std::cerr << "usage: stellapix-content validate [DIR] [--json]\n"
               "       stellapix-content playtest [DIR] [--out FOLDER] [--category NAME]... [--json]\n"
               "       stellapix-content screenshots [DIR] [--out FOLDER]\n"
               "       stellapix-content monkey [DIR] --seed N --events M [--json] [--out FOLDER] [--max-growth-mb X]\n"
               "DIR is a content folder (default: the game's assets folder).\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "monkey") {
    engine::Log::SetQuiet(true);
    const int code = content::MonkeyCommand(std::vector<std::string>(argv + 2, argv + argc), engine::Paths::AssetsPath());
    return code == 2 ? Usage() : code;
  }
  std::string dir, out = "playtest-report";
  std::vector<std::string> categories;
  bool json = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) json = true;
    else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
    else if (std::strcmp(argv[i], "--category") == 0 && i + 1 < argc) categories.push_back(argv[++i]);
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
    options.outDir = out;
    options.categories = categories;
    content::PlaytestResult result = content::Playtest(options);
    std::cout << (json ? result.report.ToJson() : result.Summary());
    return result.report.errors() > 0 ? 1 : 0;
  }
  if (command == "screenshots") {
    content::TourOptions options;
    options.dir = dir;
    options.outDir = out == "playtest-report" ? "screenshots" : out;
    content::TourResult result = content::TakeScreenshots(options);
    for (const std::string& name : result.taken) std::cout << options.outDir << "/" << name << "\n";
    std::cout.flush();
    if (!result.problem.empty()) std::cerr << "screenshots: " << result.problem << "\n";
    return result.problem.empty() ? 0 : 1;
  }
  return Usage();
}

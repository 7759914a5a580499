#pragma once
// The fixture pack with the shipped scenes, templates, sounds, fonts and animations, so the real game
// runs on the fixture's table; tests that drive the game (the play-tester, the layout check) use it.
#include <filesystem>
#include <string>

#include "engine/io/json_record.h"
#include "fixture_pack.h"

namespace content::testing {

// Adds the shipped scenes, templates, sounds, fonts and animations, so the game runs on the fixture's
// table, and a category after the kinds the game cannot play yet whose second level ends before it is
// played (an empty answer).
class PlayablePack : public FixturePack {
 public:
  PlayablePack() {
    for (const char* rel : {"scenes", "animations", "fonts", "resources/~PREFABS", "resources/Sounds", "resources/Music",
                            "resources/NewTracks", "resources/Popups"}) {
      std::error_code ec;
      std::filesystem::copy(std::filesystem::path(STELLAPIX_SOURCE_ASSETS) / rel, File(rel),
               std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    }
    for (const char* language : {"english", "spanish"})
      EditTable(language, [](engine::Json& t) {
        engine::Json level = t["tasksData"][0]["Levels"][0];
        engine::Json broken = {{"name", "Broken"}, {"localizedName", "Broken"}, {"gameType", 0}, {"orderNumber", 5}, {"Levels", engine::Json::array()}};
        for (const char* answer : {"Owl", "", "Emu"}) {
          level["rightAnswer"] = answer;
          broken["Levels"].push_back(level);
        }
        t["tasksData"].push_back(broken);
      });
    // The fixture's stand-ins for mode templates the shipped game does not have yet.
    for (const char* t : {"FourPictures", "ChoseAnAnswerBox"})
      if (!std::filesystem::exists(std::filesystem::path(STELLAPIX_SOURCE_ASSETS) / "resources/~PREFABS" / (std::string(t) + ".json")))
        Remove(std::string("resources/~PREFABS/") + t + ".json");
    WritePicture("Broken/1");
    WritePicture("Broken/2");
    WritePicture("Broken/3");
  }
};

}  // namespace content::testing

#pragma once
// A content folder as the game reads it: the settings of DataManager in the start scene, the language
// tables parsed by the game's own reader, and the geometry of the answer row. Shared by the validator
// and the play-tester.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/localization_data.h"
#include "engine/io/json_record.h"
#include "findings.h"

namespace content {

inline constexpr const char* kStartScene = "scenes/start.json";
inline constexpr const char* kLevelScene = "scenes/level.json";

// The DataManager values the checks depend on; defaults are the component's own.
struct PackSettings {
  bool fromScene = false;                   // false: no start scene, or no DataManager in it
  engine::Json fields = engine::Json::object();
  std::vector<std::string> Languages;
  int addSecondLineAfterXLetters = 12;
  int fullLettersCount = 8;
  bool removeCleaningButtons = false, onlyText = false, withoutImage = false, withoutBets = false;
  int defaultWinReward = 0, solveTaskCost = 0, startCoins = 0;
  int firstBet = 50, secondBet = 60, thirdBet = 70, fourthBet = 80;

  std::vector<std::string> soundClips;     // MusicManager.sounds of the start scene (resource paths)

  bool Flag(const char* key) const;         // a bool field of the start scene's DataManager
};

struct LanguageTable {
  std::string name;          // "english"
  std::string file;          // "streaming/english.json"
  engine::Json json;         // as written
  LocalizationData data;     // as the game reads it
};

// Where the answer fields sit at the reference resolution, in canvas units.
struct RowGeometry {
  float ratio = 1920.0f / 1080.0f;  // long side / short side of the reference screen
  float oneLineWidth = 0;           // width of the one-line answer row
  float spacing = 2;                // between fields of the one-line row
  float fieldWidth = 0;             // the LetterField template's width; 0 = unknown
  bool layoutSizesFields = true;    // the one-line row's layout shrinks the fields to share its width
  float letterSize = 24;            // pixel size of a field's letter (the smallest a best-fit text takes)
  std::string source;               // which files the values came from
};

struct ContentPack {
  std::string dir;
  PackSettings settings;
  std::vector<LanguageTable> tables;
  RowGeometry row;
};

// Reads the folder (and points the engine's assets folder at it); what cannot be read is reported.
ContentPack LoadPack(const std::string& dir, Report& report);

// Relative path of a picture resource ("resources/Animals/3.png"), or "" when there is none.
std::string PictureFile(const std::string& resourcePath);

}  // namespace content

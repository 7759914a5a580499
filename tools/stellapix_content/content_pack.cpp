/*
 * Loads a content folder into a ContentPack and reports what is wrong on the way. LoadPack first
 * points the engine's global assets path at the folder, and the later reads depend on that. The
 * settings come next, because they decide which language tables are read and how wide the answer
 * row is. Problems with settings and tables go into the shared Report and loading carries on, so a
 * caller can get a pack with default settings or no tables.
 */
#include "content_pack.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/image/texture.h"
#include "engine/io/file_util.h"
#include "engine/io/json_syntax.h"
#include "engine/io/paths.h"
#include "engine/io/resource_store.h"
#include "engine/serialize/scene_file.h"
#include "scene_data.h"

namespace content {
namespace {

using engine::Json;
namespace fs = std::filesystem;

// Overwrites `out` only when the key exists with the matching JSON type, so a missing or mistyped
// field keeps the struct's default. T is bool, int or, in the last branch, a list of strings.
template <class T>
void Take(const Json& fields, const char* key, T& out) {
  auto it = fields.find(key);
  if (it == fields.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) out = it->get<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    // A number written as 3.0 is not an integer to the JSON library, so it leaves the default in
    // place.
    if (it->is_number_integer()) out = it->get<int>();
  } else {
    if (it->is_array()) {
      // An array replaces the old list even when it is empty; entries that are not strings are
      // dropped, so ["a", 5, "b"] gives a and b.
      out.clear();
      for (const Json& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    }
  }
}

PackSettings ReadSettings(Report& report) {
  PackSettings s;
  std::string why;
  auto scene = SceneData::LoadScene(kStartScene, &why);
  if (!scene) {
    report.Warning("settings", kStartScene, "start scene " + why + "; settings checked at their defaults");
    return s;
  }
  for (const std::string& p : scene->problems()) report.Error("templates", kStartScene, p);
  // Read before the DataManager check, so the sound list is filled even when that check returns
  // early.
  if (const Json* music = scene->FindComponentFields("MusicManager")) Take(*music, "sounds", s.soundClips);
  const Json* fields = scene->FindComponentFields("DataManager");
  if (!fields) {
    report.Error("settings", kStartScene, "the start scene has no DataManager; the game cannot boot");
    return s;
  }
  // Set only once DataManager is found; LoadPack uses it to hold back complaints about a language
  // list that was never read.
  s.fromScene = true;
  s.fields = *fields;
  Take(*fields, "Languages", s.Languages);
  Take(*fields, "addSecondLineAfterXLetters", s.addSecondLineAfterXLetters);
  Take(*fields, "fullLettersCount", s.fullLettersCount);
  Take(*fields, "removeCleaningButtons", s.removeCleaningButtons);
  Take(*fields, "onlyText", s.onlyText);
  Take(*fields, "withoutImage", s.withoutImage);
  Take(*fields, "withoutBets", s.withoutBets);
  Take(*fields, "defaultWinReward", s.defaultWinReward);
  Take(*fields, "solveTaskCost", s.solveTaskCost);
  Take(*fields, "startCoins", s.startCoins);
  Take(*fields, "firstBet", s.firstBet);
  Take(*fields, "secondBet", s.secondBet);
  Take(*fields, "thirdBet", s.thirdBet);
  Take(*fields, "fourthBet", s.fourthBet);
  return s;
}

float Number(const Json& j, float fallback) { return j.is_number() ? j.get<float>() : fallback; }

// Starts from fallback values and replaces each one the level scene or the LetterField template
// supplies. Nothing is reported here; `source` records where the numbers came from.
RowGeometry ReadRowGeometry(const PackSettings& settings) {
  RowGeometry row;
  const float budget = settings.removeCleaningButtons ? 1200.0f : 850.0f;
  // With the ratio 1920/1080 this gives 850 / 1.778 = about 478 units, or 675 when the cleaning
  // buttons are removed.
  row.oneLineWidth = budget / row.ratio;
  row.source = "default row width";
  std::string why;
  if (auto scene = SceneData::LoadScene(kLevelScene, &why)) {
    const Json* board = scene->FindComponentFields("UIManager");
    const Json* fieldsObject = nullptr;
    if (board && board->contains("lettersFields") && (*board)["lettersFields"].is_string())
      fieldsObject = scene->FindObject((*board)["lettersFields"].get<std::string>());
    if (fieldsObject) {
      const Json* rect = SceneData::ComponentFields(*fieldsObject, "RectTransform");
      // When the anchors differ in x, sizeDelta is relative to the parent's width and not a width
      // itself, so the fallback is kept.
      const bool stretched = rect && rect->contains("anchorMin") && rect->contains("anchorMax") &&
                             Number((*rect)["anchorMin"][0], 0) != Number((*rect)["anchorMax"][0], 0);
      if (rect && rect->contains("sizeDelta") && (*rect)["sizeDelta"].is_array() && !stretched) {
        // A sizeDelta of 480 counts as 480, or as 680 when the cleaning buttons are removed.
        row.oneLineWidth = Number((*rect)["sizeDelta"][0], row.oneLineWidth) +
                           (settings.removeCleaningButtons ? 200.0f : 0.0f);
        row.source = std::string(kLevelScene) + " lettersFields";
      }
      if (const Json* layout = SceneData::ComponentFields(*fieldsObject, "HorizontalLayoutGroup")) {
        row.spacing = Number(layout->value("spacing", Json(row.spacing)), row.spacing);
        // A layout without this key counts as not sizing its fields; the struct's default of true
        // stands only when no layout is found.
        row.layoutSizesFields = layout->value("childControlWidth", false);
      }
    }
  }
  if (auto field = SceneData::LoadTemplate("LetterField", &why)) {
    if (const Json* rect = field->FindComponentFields("RectTransform"))
      if (rect->contains("sizeDelta") && (*rect)["sizeDelta"].is_array())
        row.fieldWidth = Number((*rect)["sizeDelta"][0], 0);
    if (const Json* text = field->FindComponentFields("Text")) {
      // Best-fit text can shrink, so its minimum size is taken instead of fontSize.
      const bool bestFit = text->value("resizeTextForBestFit", false);
      row.letterSize = Number(text->value(bestFit ? "resizeTextMinSize" : "fontSize", Json(row.letterSize)),
                              row.letterSize);
      row.source += ", LetterField text";
    }
  }
  return row;
}

}  // namespace

// False for a key that is missing or not a bool, and for every key when no DataManager was read.
bool PackSettings::Flag(const char* key) const {
  auto it = fields.find(key);
  return it != fields.end() && it->is_boolean() && it->get<bool>();
}

std::string PictureFile(const std::string& resourcePath) {
  auto file = engine::Resources::FindFile(resourcePath, {".png", ".jpg", ".jpeg"});
  if (!file) return "";
  std::error_code ec;
  auto rel = fs::relative(*file, engine::Paths::AssetsPath(), ec);
  // Falls back to the path as found when it cannot be made relative to the assets folder.
  return ec ? file->string() : rel.generic_string();
}

ContentPack LoadPack(const std::string& dir, Report& report) {
  ContentPack pack;
  pack.dir = dir;
  engine::Paths::SetAssetsPath(dir);
  // Resources and templates cached from a previously loaded folder would otherwise be served for
  // this one.
  engine::Resources::ClearCache();
  engine::Templates::ClearCache();
  pack.settings = ReadSettings(report);

  // A copy, so filling it from the folder below leaves settings.Languages as the scene gave it.
  std::vector<std::string> names = pack.settings.Languages;
  const std::string streaming = engine::Paths::StreamingAssetsPath();
  if (names.empty()) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(streaming, ec))
      if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the tables and the report in the same order on
    // each run.
    std::sort(names.begin(), names.end());
    if (pack.settings.fromScene)
      report.Error("settings", kStartScene, "DataManager.Languages is empty; the game would load no table");
  }
  if (names.empty()) report.Error("table", "streaming", "no language table (streaming/<language>.json)");

  for (const std::string& name : names) {
    LanguageTable table;
    table.name = name;
    table.file = "streaming/" + name + ".json";
    auto text = engine::ReadFile(engine::Paths::Combine(streaming, name + ".json"));
    if (!text) {
      report.Error("table", table.file, "missing: the language \"" + name + "\" has no table");
      continue;
    }
    auto json = engine::ParseJson(*text);
    if (!json || !json->is_object()) {
      // The syntax position is looked up only when parsing failed; a valid document such as [] is
      // reported as not being an object.
      const auto syntax = json ? std::nullopt : engine::JsonSyntaxError(*text);
      report.Error("table", table.file, json ? "not a JSON object" : syntax ? "not valid JSON: syntax error at " + *syntax : "not valid JSON");
      continue;
    }
    std::string why;
    engine::LogCapture quiet;  // the shape check below names every problem with its place
    auto data = LocalizationData::Parse(*text, table.file, &why);
    if (!data) {
      report.Error("table", table.file, why);
      continue;
    }
    table.json = std::move(*json);
    table.data = std::move(*data);
    pack.tables.push_back(std::move(table));
  }
  // If the scene's list was empty, `names` already came from this folder, so no table is flagged
  // here.
  if (pack.settings.fromScene) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(streaming, ec)) {
      const std::string stem = entry.path().stem().string();
      if (entry.path().extension() == ".json" &&
          std::find(names.begin(), names.end(), stem) == names.end())
        report.Warning("table", "streaming/" + stem + ".json",
                       "not in DataManager.Languages; the language chooser will not offer it");
    }
  }
  pack.row = ReadRowGeometry(pack.settings);
  return pack;
}

}  // namespace content

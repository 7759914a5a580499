/*
 * Builds a complete miniature content pack in a temporary folder and deletes it with the object.
 * The constructor writes two language tables of the same shape, then the pictures, sounds, prefabs
 * and two scenes that go with them. Free functions assemble the JSON in memory, and the members
 * put it on disk. Tests then change single files through the edit methods, which read a file, let
 * a callback alter it and write it back, so edits must precede loading.
 */
#include "fixture_pack.h"

#include <cstdint>
#include <vector>

#include "data/element_type.h"
#include "data/named_texts.h"
#include "engine/image/image_codec.h"
#include "engine/image/texture.h"
#include "engine/io/file_util.h"

namespace content::testing {
namespace {

using engine::Json;

// A mono 8-bit WAV of a few hundred samples of silence with a click: enough to be read as a sound.
std::string TinyWav() {
  const uint32_t samples = 400, rate = 22050;
  std::string out;
  auto u32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF); };
  auto u16 = [&out](uint16_t v) { out += static_cast<char>(v & 0xFF); out += static_cast<char>(v >> 8); };
  out += "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36, plus the samples.
  u32(36 + samples);
  out += "WAVEfmt ";
  // PCM, one channel, 8 bits: a sample is one byte, so the byte rate equals the sample rate and
  // the block size is 1.
  u32(16); u16(1); u16(1); u32(rate); u32(rate); u16(1); u16(8);
  out += "data";
  u32(samples);
  // 8-bit WAV samples are unsigned, so silence is 128, not 0.
  for (uint32_t i = 0; i < samples; ++i) out += static_cast<char>(i == 10 ? 200 : 128);
  return out;
}

// Every level gets number 1, the second of Animals too; callers fill in the fields their category
// needs.
Json Level(const std::string& answer) { return Json{{"number", 1}, {"rightAnswer", answer}, {"imageText", ""},
                                                    {"imageDescription", ""}, {"wrongAnswers", Json::array()}, {"cost", 0}}; }

// Only the shown texts differ between the languages. The "name" of a category stays the same in
// both, because the picture folders and the subcategory list refer to it.
Json Table(bool spanish) {
  Json animals = {{"name", "Animals"}, {"localizedName", spanish ? "Animales" : "Animals"}, {"gameType", 0},
                  {"orderNumber", 1}, {"Levels", Json::array({Level(spanish ? "León" : "Lion"), Level(spanish ? "Zorro rojo" : "Red fox")})}};
  Json quiz = {{"name", "Quiz"}, {"localizedName", "Quiz"}, {"gameType", 5}, {"orderNumber", 2}, {"Levels", Json::array()}};
  Json q = Level(spanish ? "España" : "Spain");
  q["wrongAnswers"] = spanish ? Json::array({"Francia", "Italia", "Chile"}) : Json::array({"France", "Italy", "Chile"});
  quiz["Levels"].push_back(q);
  Json four = {{"name", "Four"}, {"localizedName", "Four"}, {"gameType", 6}, {"orderNumber", 3},
               {"Levels", Json::array({Level(spanish ? "Fuego" : "Fire")})}};
  Json clue = Level(spanish ? "Luna" : "Moon");
  clue["imageText"] = spanish ? "Brilla de noche" : "It shines at night";
  Json clues = {{"name", "Clues"}, {"localizedName", "Clues"}, {"gameType", 4}, {"orderNumber", 4}, {"Levels", Json::array({clue})}};
  Json items = Json::array();
  // Runs over the whole enum, so a new element type gets a text without a change here; the suffix
  // tells which language a text came from.
  for (int k = 0; k < kElementTypeCount; ++k)
    items.push_back({{"key", k}, {"value", std::string(ElementTypeName(static_cast<ElementType>(k))) + (spanish ? " es" : " en")}});
  Json texts = Json::object();
  for (const NamedText& t : NamedTexts()) {
    const bool filled = t.english.find("{0}") != std::string_view::npos;  // keeps the place of its number
    texts[std::string(t.name)] = std::string(t.name) + (spanish ? " es" : " en") + (filled ? " {0}" : "");
  }
  Json letters = Json::array();
  for (char c = 'a'; c <= 'z'; ++c) letters.push_back(std::string(1, c));
  // "España" and "León" need these two. They take more than one byte in UTF-8, so they are added
  // as strings and not by the char loop.
  if (spanish) letters.insert(letters.end(), {"ñ", "ó"});
  return {{"tasksData", Json::array({animals, quiz, four, clues})},
          {"gameItems", items},
          {"subCategories", Json::array({{{"iconName", "Groups/nature"}, {"localizedTitle", spanish ? "Naturaleza" : "Nature"},
                                          {"subcategories", Json::array({"Animals"})}}})},
          {"randomLetters", letters},
          {"texts", texts}};
}

Json Object(const std::string& name, Json components, Json children = Json::array()) {
  return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

Json Component(const std::string& type, Json fields) { return {{"type", type}, {"fields", std::move(fields)}}; }

}  // namespace

// mkdtemp overwrites the X's in place, so it needs a writable buffer; the unique name keeps test
// programs running side by side apart.
FixturePack::FixturePack() {
  std::string pattern = (std::filesystem::temp_directory_path() / "stellapix-content-XXXXXX").string();
  dir_ = mkdtemp(pattern.data());
  WriteJson("streaming/english.json", Table(false));
  WriteJson("streaming/spanish.json", Table(true));
  // These paths follow the tables: one picture per level, four for the Four level (1, 1_2, 1_3,
  // 1_4), and the group icon named in subCategories.
  for (const char* p : {"Animals/1", "Animals/2", "Quiz/1", "Quiz/icon", "Four/1", "Four/1_2", "Four/1_3", "Four/1_4",
                        "Clues/1", "Clues/icon", "Groups/nature", "english", "spanish"})
    WritePicture(p);
  for (const char* s : {"blup", "wrong", "delete", "start", "coins", "trill", "error", "pixelate", "startAim", "shot",
                        "miss", "finish", "loose", "firework", "menus"})
    Write(std::string("resources/Sounds/") + s + ".wav", TinyWav());
  for (const char* t : {"Letter", "DirectoryButton", "Gallery", "Language", "Firework", "Share", "GDPR", "GDPR_dialog",
                        "FourPicsWinpopup", "BetBox", "RainDrop"})
    WriteJson(std::string("resources/~PREFABS/") + t + ".json", Object(t, Json::array()));
  // The "text" field names the child object by its path, so the two names must stay equal.
  WriteJson("resources/~PREFABS/LetterField.json",
            Object("LetterField", Json::array({Component("RectTransform", {{"sizeDelta", {56, 88}}}), Component("LetterField", {{"text", "Text"}})}),
                   Json::array({Object("Text", Json::array({Component("Text", {{"fontSize", 40}})}))})));
  // Four buttons match the Quiz level's three wrong answers plus the right one.
  WriteJson("resources/~PREFABS/ChoseAnAnswerBox.json",
            Object("ChoseAnAnswerBox", Json::array({Component("ChoseAnAnswerBox", {{"buttons", {"a/Text", "b/Text", "c/Text", "d/Text"}}})})));
  WriteJson("resources/~PREFABS/FourPictures.json",
            Object("FourPictures", Json::array({Component("FourImagesManager", {{"images", {"p1", "p2", "p3", "p4"}}})})));
  // EditSettings finds these fields by position, so Game must stay the first object and
  // DataManager its first component.
  WriteJson("scenes/start.json",
            {{"objects", Json::array({Object("Game", Json::array({Component("DataManager", {
                {"Languages", {"english", "spanish"}}, {"fullLettersCount", 14}, {"colors", {"#FF8800"}},
                {"defaultWinReward", 10}, {"solveTaskCost", 60}, {"startCoins", 100}})}))})}});
  // The lettersFields path must match the nesting of the objects below. At full size, twelve
  // 56-wide letter fields with gaps of 4 take 12 * 56 + 11 * 4 = 716 of the 740 width; a
  // thirteenth would not fit.
  WriteJson("scenes/level.json",
            {{"objects", Json::array({Object("Board", Json::array({Component("UIManager", {{"lettersFields", "Canvas/answer/lettersFields"}})})),
                                      Object("Canvas", Json::array(), Json::array({Object("answer", Json::array(), Json::array({
                                          Object("lettersFields", Json::array({Component("RectTransform", {{"sizeDelta", {740, 118}}}),
                                                                               Component("HorizontalLayoutGroup", {{"spacing", 4}})}))}))}))})}});
}

FixturePack::~FixturePack() {
  // The error code overload reports a failed removal without throwing, since an exception leaving
  // a destructor would end the program.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void FixturePack::Write(const std::string& rel, const std::string& bytes) const {
  std::filesystem::create_directories(std::filesystem::path(File(rel)).parent_path());
  engine::WriteFileAtomic(File(rel), bytes);
}

// A file that does not exist is no error here: remove just returns false, and the result is
// dropped.
void FixturePack::Remove(const std::string& rel) const { std::filesystem::remove(File(rel)); }

void FixturePack::WritePicture(const std::string& resourcePath) const {
  std::filesystem::create_directories(std::filesystem::path(File("resources/" + resourcePath)).parent_path());
  engine::Texture picture(8, 8, {200, 40, 40, 255});
  // One pixel of another colour keeps the picture from being uniform.
  picture.SetPixel(3, 3, {20, 20, 200, 255});
  engine::SavePng(picture, File("resources/" + resourcePath + ".png"));
}

// Both results are dereferenced unchecked, so the file must exist and hold valid JSON.
Json FixturePack::ReadJson(const std::string& rel) const { return *engine::ParseJson(*engine::ReadFile(File(rel))); }

void FixturePack::WriteJson(const std::string& rel, const Json& j) const { Write(rel, j.dump(1)); }

// Changes one language only; a test that needs both tables to agree must edit each.
void FixturePack::EditTable(const std::string& language, const std::function<void(Json&)>& edit) const {
  Json table = ReadJson("streaming/" + language + ".json");
  edit(table);
  WriteJson("streaming/" + language + ".json", table);
}

void FixturePack::EditSettings(const std::function<void(Json&)>& edit) const {
  Json scene = ReadJson("scenes/start.json");
  edit(scene["objects"][0]["components"][0]["fields"]);
  WriteJson("scenes/start.json", scene);
}

}  // namespace content::testing

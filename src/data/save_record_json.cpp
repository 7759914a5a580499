/*
 * Converts the saved record to JSON and back. Writing builds the objects with ToJson and prints
 * them in Write; reading goes from Parse to FromJson, which fills the fields through the Read
 * overloads. A wrong type throws BadField from any depth and FromJson catches it, so the caller
 * gets a whole record or none. Both directions name the keys separately, so a new field needs a
 * line in each.
 */
#include "data/save_record_json.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/io/json_parse.h"

using Json = nlohmann::ordered_json;

namespace save_json {
namespace {

// Thrown inside the reader only; Parse turns it into the reason text.
struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Treats null like a missing key, so the field keeps its default. The pointer leads into the given
// object and lasts only as long as that does.
const Json* Field(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// Whole numbers only: 3.0 is held as a floating-point value and is refused.
int32_t IntValue(const Json& v, const char* key) {
  if (!v.is_number_integer()) throw BadField(std::string("\"") + key + "\" is not an integer");
  // Large unsigned values are caught before the signed conversion. Otherwise 18446744073709551615
  // would turn into -1 and pass the range test.
  bool too_big = v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max());
  int64_t n = too_big ? 0 : v.get<int64_t>();
  if (too_big || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    throw BadField(std::string("\"") + key + "\" is out of the 32-bit range");
  return static_cast<int32_t>(n);
}

// The type of out selects the overload. Out keeps its value when the key is absent, and a wrong
// type throws before anything is assigned.
void Read(const Json& object, const char* key, int32_t& out) {
  if (const Json* v = Field(object, key)) out = IntValue(*v, key);
}

void Read(const Json& object, const char* key, bool& out) {
  const Json* v = Field(object, key);
  if (!v) return;
  if (!v->is_boolean()) throw BadField(std::string("\"") + key + "\" is not true or false");
  out = v->get<bool>();
}

void Read(const Json& object, const char* key, std::string& out) {
  const Json* v = Field(object, key);
  if (!v) return;
  if (!v->is_string()) throw BadField(std::string("\"") + key + "\" is not a string");
  out = v->get<std::string>();
}

void Read(const Json& object, const char* key, std::vector<std::string>& out) {
  const Json* v = Field(object, key);
  if (!v) return;
  if (!v->is_array()) throw BadField(std::string("\"") + key + "\" is not an array");
  // A present list replaces the default instead of adding to it. A bad element can leave out half
  // filled, but the exception discards the record it belongs to.
  out.clear();
  for (const auto& e : *v) {
    if (!e.is_string()) throw BadField(std::string("\"") + key + "\" holds a non-string");
    out.push_back(e.get<std::string>());
  }
}

LevelInfoRef ReadLevelInfo(const Json& j) {
  if (!j.is_object()) throw BadField("an element of \"levelsInfo\" is not an object");
  auto info = std::make_shared<LevelInfo>();
  Read(j, "directoryName", info->directoryName);
  Read(j, "currentLevel", info->currentLevel);
  Read(j, "lettersOppened", info->lettersOppened);
  Read(j, "isLettersRemoved", info->isLettersRemoved);
  Read(j, "openedPictures", info->openedPictures);
  // The list is built aside and then stored, so a present [] becomes an existing, empty list. As
  // ToJson writes a missing list as [], it comes back from a save as an empty one, and maskPath
  // likewise comes back as "".
  if (const Json* planks = Field(j, "openedPlanks")) {
    if (!planks->is_array()) throw BadField("\"openedPlanks\" is not an array");
    std::vector<int32_t> numbers;
    for (const auto& p : *planks) numbers.push_back(IntValue(p, "openedPlanks"));
    info->openedPlanks = std::move(numbers);
  }
  if (const Json* mask = Field(j, "maskPath")) {
    if (!mask->is_string()) throw BadField("\"maskPath\" is not a string");
    info->maskPath = mask->get<std::string>();
  }
  Read(j, "disclosedAnswers", info->disclosedAnswers);
  Read(j, "chanseUsed", info->chanseUsed);
  Read(j, "levelBet", info->levelBet);
  return info;
}

}  // namespace

Json ToJson(const LevelInfo& info) {
  Json j = Json::object();
  j["directoryName"] = info.directoryName;
  j["currentLevel"] = info.currentLevel;
  j["lettersOppened"] = info.lettersOppened;
  j["isLettersRemoved"] = info.isLettersRemoved;
  j["openedPictures"] = info.openedPictures;
  j["openedPlanks"] = info.openedPlanks ? Json(*info.openedPlanks) : Json::array();
  j["maskPath"] = info.maskPath.value_or("");
  j["disclosedAnswers"] = Json(info.disclosedAnswers);
  j["chanseUsed"] = info.chanseUsed;
  j["levelBet"] = info.levelBet;
  return j;
}

Json ToJson(const DataToSave& data) {
  Json j = Json::object();
  j["coinsCount"] = data.coinsCount;
  j["ads"] = data.ads;
  Json list = Json::array();
  // Null entries must not be written: ReadLevelInfo refuses anything but an object, so one null in
  // the list would make the whole record unreadable.
  for (const auto& info : data.levelsInfo)
    if (info) list.push_back(ToJson(*info));
  j["levelsInfo"] = std::move(list);
  return j;
}

std::string Write(const DataToSave& data) {
  // Invalid UTF-8 in a name becomes U+FFFD rather than failing the whole save.
  return ToJson(data).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<DataToSave> FromJson(const Json& json, std::string* why) {
  // Only BadField is caught. The helpers test a value's type before taking it, so the JSON library
  // has no cause to throw its own type errors.
  try {
    if (!json.is_object()) throw BadField("the record is not a JSON object");
    DataToSave data;
    Read(json, "coinsCount", data.coinsCount);
    Read(json, "ads", data.ads);
    if (const Json* list = Field(json, "levelsInfo")) {
      if (!list->is_array()) throw BadField("\"levelsInfo\" is not an array");
      // One bad element rejects the full record; skipping it would silently lose a category's
      // progress.
      for (const auto& e : *list) data.levelsInfo.push_back(ReadLevelInfo(e));
    }
    return data;
  } catch (const BadField& e) {
    if (why) *why = e.what();
    return std::nullopt;
  }
}

std::optional<DataToSave> Parse(std::string_view text, std::string* why) {
  std::string reason;
  auto json = engine::ParseJsonAs<Json>(text, &reason);
  if (!json) {
    // The parser's reason is worded to continue this phrase.
    if (why) *why = "the text is " + reason;
    return std::nullopt;
  }
  return FromJson(*json, why);
}

}  // namespace save_json

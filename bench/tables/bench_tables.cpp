// A generated language table of 5,000 levels (100 categories of 50) read into the catalogue and texts:
// the game's loader, simdjson's on-demand reader filling the same records with no checks at all (the
// floor), and nlohmann's ordered tree read through the JSON record readers (how tables were read before).
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <string>

#include "data/localization_data.h"
#include "engine/io/json_record.h"

// The level and group record readers the table writer and the old reading shared.
void ReadRecord(const engine::Json& j, TaskExample& out);
void ReadRecord(const engine::Json& j, SubCategories& out);
engine::Json WriteRecord(const TaskExample& in);
engine::Json WriteRecord(const SubCategories& in);

namespace {

// Built on the first call and kept, so all three readers get exactly the same bytes. The text
// comes from the game's own ToJson, which keeps its field names in step with the loader.
const std::string& Table() {
  static const std::string text = [] {
    LocalizationData data;
    for (int c = 0; c < 100; ++c) {
      // The game types are dealt out in turn by the remainder. The constructor provides the 50
      // levels with their numbers, and the loop below only fills in their texts and costs.
      TasksDictionary dict("Category" + std::to_string(c), 50, static_cast<GameType>(c % kGameTypeCount), c);
      dict.localizedName = "Category number " + std::to_string(c);
      for (TaskExample& task : dict.Levels) {
        // The category offset keeps answers apart between categories: level 7 of category 3
        // becomes "Answer 157". Its cost is 5 + 7 % 3 = 6, and costs run from 5 to 7.
        task.rightAnswer = "Answer " + std::to_string(c * 50 + task.number);
        task.imageText = "A clue that describes the picture of level " + std::to_string(task.number);
        task.imageDescription = "What the picture shows, told once the level is solved.";
        task.wrongAnswers = {"Wrong one", "Wrong two", "Wrong three"};
        task.cost = 5 + task.number % 3;
      }
      data.tasksData.push_back(std::move(dict));
    }
    for (int k = 0; k < kElementTypeCount; ++k)
      data.gameItems.emplace_back(static_cast<ElementType>(k), "Text of key " + std::to_string(k));
    data.subCategories = {{"icon", "Group", {"Category0", "Category1"}}};
    for (char32_t l = U'a'; l <= U'z'; ++l) data.randomLetters.push_back(l);
    return data.ToJson();
  }();
  return text;
}

// Building the records and destroying them at the end of each pass are both timed, as in the two
// readers below.
void Stellapix(benchmark::State& state) {
  for (auto _ : state) {
    auto data = LocalizationData::Parse(Table(), "bench", nullptr);
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Table().size()));
}

// Copies the characters, because the view points into the parser's own buffer, which the next
// document overwrites. A value that isn't a string throws.
std::string Text(simdjson::ondemand::value v) { return std::string(std::string_view(v.get_string())); }

void SimdjsonOnDemand(benchmark::State& state) {
  // simdjson may read a little past the end of its input, so it needs this padded copy. The copy
  // is made once, and the parser is kept between passes so that its buffers are reused.
  const simdjson::padded_string padded(Table());
  simdjson::ondemand::parser parser;
  for (auto _ : state) {
    LocalizationData data;
    simdjson::ondemand::document doc = parser.iterate(padded);
    // The on-demand reader moves forward through the text and decodes values as they are asked
    // for. Fields are therefore matched by key as they arrive, and each key is read before its
    // value.
    for (auto field : doc.get_object()) {
      const std::string_view key = field.unescaped_key();
      if (key == "tasksData") {
        for (simdjson::ondemand::object c : field.value().get_array()) {
          // The reference stays valid while this category is read, since tasksData grows again
          // only at the next one. The same holds for each level inside it.
          TasksDictionary& dict = data.tasksData.emplace_back();
          for (auto f : c) {
            const std::string_view k = f.unescaped_key();
            if (k == "name") dict.name = Text(f.value());
            else if (k == "localizedName") dict.localizedName = Text(f.value());
            else if (k == "gameType") dict.gameType = static_cast<GameType>(int64_t(f.value()));
            else if (k == "orderNumber") dict.orderNumber = static_cast<int32_t>(int64_t(f.value()));
            else if (k == "Levels")
              for (simdjson::ondemand::object l : f.value().get_array()) {
                TaskExample& task = dict.Levels.emplace_back();
                for (auto lf : l) {
                  const std::string_view lk = lf.unescaped_key();
                  if (lk == "number") task.number = static_cast<int32_t>(int64_t(lf.value()));
                  else if (lk == "rightAnswer") task.rightAnswer = Text(lf.value());
                  else if (lk == "imageText") task.imageText = Text(lf.value());
                  else if (lk == "imageDescription") task.imageDescription = Text(lf.value());
                  else if (lk == "wrongAnswers")
                    for (auto w : lf.value().get_array()) task.wrongAnswers.push_back(Text(w.value()));
                  else if (lk == "cost") task.cost = static_cast<int32_t>(int64_t(lf.value()));
                }
              }
          }
        }
      } else if (key == "gameItems") {
        // The lookup by name wraps round within the object, so "key" and "value" are both found
        // whichever argument is evaluated first.
        for (simdjson::ondemand::object item : field.value().get_array())
          data.gameItems.emplace_back(static_cast<ElementType>(int64_t(item["key"])), Text(item["value"]));
      } else if (key == "subCategories") {
        for (simdjson::ondemand::object g : field.value().get_array()) {
          SubCategories& group = data.subCategories.emplace_back();
          group.iconName = Text(g["iconName"]);
          group.localizedTitle = Text(g["localizedTitle"]);
          // Entries are appended below, so anything a default group starts with has to go first.
          group.subcategories.clear();
          for (auto s : g["subcategories"].get_array()) group.subcategories.push_back(Text(s.value()));
        }
      } else if (key == "randomLetters") {
        // Letters are stored as code point numbers, not strings: 'a' arrives as 97.
        for (auto l : field.value().get_array()) data.randomLetters.push_back(static_cast<char32_t>(int64_t(l)));
      }
    }
    benchmark::DoNotOptimize(data);
  }
  // Counts the table's own length without the padding, so bytes per second compare directly
  // between the readers.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Table().size()));
}

// The whole text becomes a tree first, and the records are then copied out of it by name. Both
// steps are timed, along with freeing the tree.
void Nlohmann(benchmark::State& state) {
  for (auto _ : state) {
    LocalizationData data;
    auto json = engine::ParseJson(Table());
    for (const engine::Json& c : (*json)["tasksData"]) {
      TasksDictionary& dict = data.tasksData.emplace_back();
      engine::ReadField(c, "name", dict.name);
      engine::ReadField(c, "localizedName", dict.localizedName);
      // The table holds the type as a number, so it is read into an int and then cast to the
      // enumeration. The 0 is what remains if nothing is read.
      int kind = 0;
      engine::ReadField(c, "gameType", kind);
      dict.gameType = static_cast<GameType>(kind);
      engine::ReadField(c, "orderNumber", dict.orderNumber);
      // The levels are handed over as a whole list, as the groups are below; the record readers
      // declared at the top handle the single entries.
      engine::ReadField(c, "Levels", dict.Levels);
    }
    for (const engine::Json& item : (*json)["gameItems"])
      data.gameItems.emplace_back(static_cast<ElementType>(item["key"].get<int>()), item["value"].get<std::string>());
    engine::ReadField(*json, "subCategories", data.subCategories);
    engine::ReadCharArray(*json, "randomLetters", data.randomLetters);
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Table().size()));
}

}  // namespace

// The three names are equal up to the last '/', which makes them rows of one comparison; only the
// reader's name after it differs.
BENCHMARK(Stellapix)->Name("table/5,000-level language table read into the catalogue/stellapix")->Unit(benchmark::kMillisecond);
BENCHMARK(SimdjsonOnDemand)->Name("table/5,000-level language table read into the catalogue/simdjson on-demand")->Unit(benchmark::kMillisecond);
BENCHMARK(Nlohmann)->Name("table/5,000-level language table read into the catalogue/nlohmann ordered_json")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

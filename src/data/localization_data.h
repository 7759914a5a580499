#pragma once
// A language table: the level catalogue, the UI texts, the category groups and the tray's random
// letters of one language, as one JSON object with the keys in this order.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/localization_item.h"
#include "data/sub_categories.h"
#include "data/tasks_dictionary.h"

struct LocalizationData {
  std::vector<TasksDictionary> tasksData;
  std::vector<LocalizationItem> gameItems;
  std::vector<SubCategories> subCategories;
  std::vector<char32_t> randomLetters;  // written as character codes or one-character strings
  // Optional "texts" object after the four keys: UI texts that scenes name by a word (named_texts.h),
  // so a table adds texts without renumbering the keys existing content relies on.
  std::map<std::string, std::string> texts;

  // The table in `text`; nullopt with the reason when it is not a JSON object. Entries of the wrong
  // shape are skipped with a warning naming them; a repeated gameItems key keeps its first value.
  static std::optional<LocalizationData> Parse(std::string_view text, const std::string& source, std::string* why);
  // One text of the table's "texts" without reading the rest, for the language chooser's names.
  static std::optional<std::string> ReadText(std::string_view text, std::string_view name);
  std::string ToJson() const;  // the authoring form, compact
};

/*
 * Cuts the text into lines, deals them in turn into three lists and can trim them all to one game
 * count.
 */
#include "promo/game_list.h"

GameList GameList::Parse(std::string_view text) {
  GameList list;
  size_t start = 0;
  // Empty text still yields one empty line, so games() is then 1, not 0.
  for (;;) {
    size_t end = text.find('\n', start);
    list.lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Seven lines give three picture addresses but two links and two names.
  for (size_t i = 0; i < list.lines.size(); ++i) {
    auto& target = i % 3 == 0 ? list.imageUrls : i % 3 == 1 ? list.appUrls : list.names;
    target.push_back(list.lines[i]);
  }
  return list;
}

// Shorter lists stay as they are; a bare resize would pad them with empty strings.
void GameList::KeepGames(size_t count) {
  if (lines.size() > count * 3) lines.resize(count * 3);
  for (auto* list : {&imageUrls, &appUrls, &names})
    if (list->size() > count) list->resize(count);
}

std::string TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

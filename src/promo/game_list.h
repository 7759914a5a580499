#pragma once
// The promotion server's plain-text game list: cut at every "\n" (an empty last element after a final
// line feed counts, a "\r" stays in its line); line 3k is game k's picture address, 3k+1 its store link,
// 3k+2 its name. Each list takes its own stride, so an incomplete last group gives lists of different
// lengths.
#include <string>
#include <string_view>
#include <vector>

struct GameList {
  std::vector<std::string> lines;
  std::vector<std::string> imageUrls;
  std::vector<std::string> appUrls;
  std::vector<std::string> names;

  static constexpr size_t kRandomModeLines = 39;  // 13 complete games: the panel draws 12 of them
  bool isRandom() const { return lines.size() >= kRandomModeLines; }
  size_t games() const { return imageUrls.size(); }
  void KeepGames(size_t count);  // drops every line from game `count` on

  static GameList Parse(std::string_view text);
};

// The text without leading and trailing blanks, tabs, carriage returns and line feeds.
std::string TrimBlanks(std::string_view text);

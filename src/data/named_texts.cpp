#include "data/named_texts.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<NamedText, 23> kTexts = {{
    {"language_name", "English"},
    {"level_lost_header", "Wrong answer!"},
    {"menu_title", "MENU"},
    {"menu_continue", "Continue"},
    {"menu_main_menu", "Menu"},
    {"music", "Music"},
    {"sounds", "Sounds"},
    {"more_games", "More games"},
    {"more_games_subtitle", "More picture fun from the same makers"},
    {"close", "Close"},
    {"share", "Share"},
    {"watch_video", "watch a video"},
    {"looking_for_video", "Looking for a video..."},
    {"new_game", "NEW GAME!"},
    {"play_now", "Play now"},
    {"language_title", "Language"},
    {"quit_question", "Quit the game?"},
    {"quit", "Quit"},
    {"stay", "Stay"},
    // The main menu's small square buttons and the win popup's multiplier ("{n}" is the factor).
    {"language_button", "Aa"},
    {"ads_button", "Ads"},
    {"cloud_button", "CLOUD"},
    {"coins_multiplier", "{n}X"},
}};

}  // namespace

std::span<const NamedText> NamedTexts() { return kTexts; }

const NamedText* FindNamedText(std::string_view name) {
  auto it = std::find_if(kTexts.begin(), kTexts.end(), [name](const NamedText& t) { return t.name == name; });
  return it != kTexts.end() ? &*it : nullptr;
}

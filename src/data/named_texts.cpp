#include "data/named_texts.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/texts/service_texts.h"

namespace {

constexpr std::array<NamedText, 53> kTexts = {{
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
    // Prices and feedback: "{0}" is where the game puts the number (or the name) it reads at run time.
    {"price_step", "{0} per step"},
    {"price_scratch", "{0} per scratch"},
    {"price_plank", "{0} per plank"},
    {"price_shot", "{0} per shot"},
    {"need_more_coins", "Not enough coins: {0} missing"},
    {"bet_lost", "Your bet of {0} coins is lost"},
    {"category_complete", "Category complete!"},
    {"category_complete_note", "You solved every picture of {0}"},
    {"locked_hint", "Finish all open categories to unlock more"},
    // The main menu's small square buttons and the win popup's multiplier ("{n}" is the factor).
    {"language_button", "Aa"},
    {"ads_button", "Ads"},
    {"cloud_button", "CLOUD"},
    {"coins_multiplier", "{n}X"},
    // The words of the stand-ins for the phone's services (ad network, store sheet, notification card):
    // the game lends them the table (platform/texts/service_texts.h), and each passes this English too.
    {"ad_title", "Advertisement"},
    {"ad_rewarded", "Rewarded video\nWatch to the end for your reward"},
    {"ad_interstitial", "Interstitial"},
    {"ad_sample", "Stellar Word Hunt\n\nPlay free today!"},
    {"ad_personalised", "Personalised ad"},
    {"ad_non_personalised", "Non-personalised ad"},
    {"ad_skip", "Skip (no reward)"},
    {"ad_reward_earned", "Reward earned"},
    {"ad_reward_in", "Reward in {0} s"},
    {"ad_close_in", "Close in {0} s"},
    {"ad_badge", "Ad"},
    {"ad_banner", "Stellar Word Hunt: play free"},
    {"ad_banner_non_personalised", "(non-personalised)"},
    {"store_name", "Store"},
    {"store_pack_title", "{0} Coins"},
    {"store_test_note", "Test purchase: no money is charged"},
    {"store_buy", "Buy"},
    {"store_cancel", "Cancel"},
    {"notification_now", "now"},
    {"notification_title", "Your next picture is waiting"},
    {"notification_text", "Can you name it? Come back to Stellapix and keep solving."},
}};

}  // namespace

std::span<const NamedText> NamedTexts() { return kTexts; }

std::string FillIn(std::string_view text, std::string_view value) { return platform::ServiceTexts::Fill(text, value); }

const NamedText* FindNamedText(std::string_view name) {
  auto it = std::find_if(kTexts.begin(), kTexts.end(), [name](const NamedText& t) { return t.name == name; });
  return it != kTexts.end() ? &*it : nullptr;
}

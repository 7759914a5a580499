/*
 * Converts UI text keys to and from their names and checks raw integers before they become keys.
 * Both name lookups share one table indexed by enum value, and input that fits no key gives an
 * empty view or nullopt.
 */
#include "data/element_type.h"

#include <array>

namespace {

// Entry i must name the enumerator with value i. A surplus name fails to compile, but a missing
// one leaves an empty last entry.
constexpr std::array<std::string_view, kElementTypeCount> kNames = {
    "play_button", "about_button", "quit_button", "back_button", "about_text", "locked_text", "reveal_a_letter",
    "remove_letters", "get_an_answer", "get_coins", "watch_ad_button", "purchase_button", "continue_button",
    "back_to_menu_button", "level_complete_header", "rate_text", "rate", "never", "later", "gdpr_consent_button",
    "personalized_ads_button", "ads_dialog", "yes", "no", "progress_header", "want_to_load", "gdpr_dialog1",
    "gdpr_dialog2", "confirm", "learn_more", "disclose_answer_1", "disclose_answer_2", "chanse_to_mistake",
    "sharing_text", "sharing_title", "sharing_button", "bet", "education_hints", "education_clear",
    "education_erasure", "education_pixelate_button", "education_pixelate_image", "education_aim_button",
    "education_aim_image", "education_description", "education_bet", "words_text", "words_btn", "stacks_text",
    "stacks_btn", "generalquiz_text", "generalquiz_btn", "merch_text", "merch_btn", "insta_text", "insta_btn",
    "reset_progress_title", "reset_progress_text",
};

// Holds as 57 == 58 - 1; inserting a key earlier in the enum fails here until the count is raised.
static_assert(static_cast<int>(ElementType::reset_progress_text) == kElementTypeCount - 1);

}  // namespace

std::string_view ElementTypeName(ElementType key) {
  auto i = static_cast<int32_t>(key);
  return i >= 0 && i < kElementTypeCount ? kNames[static_cast<size_t>(i)] : std::string_view();
}

std::optional<ElementType> ElementTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<ElementType>(i);
  return std::nullopt;
}

std::optional<ElementType> ElementTypeFromInt(int64_t value) {
  // Compared in 64 bits before the cast, so 4294967296 is rejected instead of possibly narrowing
  // to 0.
  if (value < 0 || value >= kElementTypeCount) return std::nullopt;
  return static_cast<ElementType>(value);
}

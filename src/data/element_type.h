/*
 * Gives each UI text a fixed integer key, with conversions that report an unknown name or number
 * instead of producing an invalid key.
 */
#pragma once
// The key of every UI text of a language table, written as its integer value.
#include <cstdint>
#include <optional>
#include <string_view>

// Values follow position, from play_button = 0 to reset_progress_text = 57. Inserting or
// reordering would make numbers already written in tables select other texts, so new keys belong
// at the end, with the count and the name array extended in the same order.
enum class ElementType : int32_t {
  play_button, about_button, quit_button, back_button, about_text, locked_text, reveal_a_letter,
  remove_letters, get_an_answer, get_coins, watch_ad_button, purchase_button, continue_button,
  back_to_menu_button, level_complete_header, rate_text, rate, never, later, gdpr_consent_button,
  personalized_ads_button, ads_dialog, yes, no, progress_header, want_to_load, gdpr_dialog1, gdpr_dialog2,
  confirm, learn_more, disclose_answer_1, disclose_answer_2, chanse_to_mistake, sharing_text, sharing_title,
  sharing_button, bet, education_hints, education_clear, education_erasure, education_pixelate_button,
  education_pixelate_image, education_aim_button, education_aim_image, education_description, education_bet,
  words_text, words_btn, stacks_text, stacks_btn, generalquiz_text, generalquiz_btn, merch_text, merch_btn,
  insta_text, insta_btn, reset_progress_title, reset_progress_text,
};

constexpr int kElementTypeCount = 58;

std::string_view ElementTypeName(ElementType key);                  // "play_button"; "" when out of range
// Matches the whole name, case included; nullopt when no key has it.
std::optional<ElementType> ElementTypeFromName(std::string_view name);
std::optional<ElementType> ElementTypeFromInt(int64_t value);       // nullopt outside 0..57

#pragma once
// The UI texts that scenes name by a word rather than a numbered key, with the English each one
// showed before tables carried it: a table without one of them still shows something readable, and
// the validator names what a language lacks. A table gives them in its optional "texts" object.
#include <span>
#include <string>
#include <string_view>

struct NamedText {
  std::string_view name;
  std::string_view english;
};

std::span<const NamedText> NamedTexts();                        // every text the shipped scenes name
const NamedText* FindNamedText(std::string_view name);          // nullptr for a name the game does not know
// `text` with its first "{0}" replaced by `value`; a maker's text without one shows as written.
std::string FillIn(std::string_view text, std::string_view value);

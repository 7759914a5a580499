/*
 * Splits an answer into words, fills the second line from the end, gives the rest to the first
 * line and pads the shorter one. Lengths are counted in characters, not bytes, so non-Latin
 * answers split correctly.
 */
#include "play/two_line_answer.h"

#include <algorithm>
#include <vector>

#include "engine/text/unicode.h"

namespace {

size_t Chars(const std::string& utf8) { return engine::Length(utf8); }

std::string Join(const std::vector<std::string>& words, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i) out += '_';
    out += words[i];
  }
  return out;
}

}  // namespace

std::string TwoLineAnswer(const std::string& answer, int maxLine) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t pos; (pos = answer.find(' ', start)) != std::string::npos; start = pos + 1)
    words.push_back(answer.substr(start, pos - start));
  words.push_back(answer.substr(start));
  const size_t limit = static_cast<size_t>(std::max(maxLine, 0));
  if (words.size() < 2 || Chars(answer) <= limit) return "";

  // Line two takes words from the end while it stays within the limit.
  std::string line2, candidate;
  size_t k = 0;
  // With a limit of 8, "the big red dog" gives line two "red_dog" (7), since "big_red_dog" (11) is
  // too long; line one is "the_big".
  for (size_t i = words.size(); i-- > 0;) {
    candidate = line2.empty() ? words[i] : words[i] + "_" + line2;
    if (Chars(candidate) > limit) break;
    line2 = candidate;
    ++k;
  }
  const size_t n = words.size();
  std::string line1 = Join(words, n - k);
  // Here candidate is the line that was just refused. With a limit of 8, "one two three four"
  // leaves "one_two_three" (13) above "four", so "three" moves down: "one_two" over "three_four",
  // then padded to "__one_two_".
  if (Chars(line1) >= Chars(candidate) && Chars(line1) > limit) {
    line1 = Join(words, n - k - 1);
    line2 = candidate;
  }
  // The shorter line is padded alternately in front and behind, starting in front.
  std::string* shorter = Chars(line1) < Chars(line2) ? &line1 : &line2;
  const size_t target = std::max(Chars(line1), Chars(line2));
  for (bool front = true; Chars(*shorter) < target; front = !front)
    *shorter = front ? "_" + *shorter : *shorter + "_";
  return line1 + line2;
}

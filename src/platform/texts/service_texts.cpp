/*
 * Looks a text up through one function shared by the whole program, or takes the caller's English
 * while none is installed, then puts the value in.
 */
#include "platform/texts/service_texts.h"

#include <utility>

namespace platform {

namespace {
ServiceTexts::Lookup& Installed() {
  static ServiceTexts::Lookup lookup;
  return lookup;
}
}  // namespace

void ServiceTexts::Install(Lookup lookup) { Installed() = std::move(lookup); }

std::string ServiceTexts::Get(const std::string& name, const std::string& english, const std::string& value) {
  std::string text = Installed() ? Installed()(name, english) : english;
  return value.empty() ? text : Fill(text, value);
}

std::string ServiceTexts::Fill(std::string_view text, std::string_view value) {
  std::string out(text);
  // Three is the length of "{0}"; a second placeholder stays as written.
  if (size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
  return out;
}

}  // namespace platform

#include "engine/io/json_syntax.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Builds nothing: the parser only checks the grammar and stops at the first error, whose byte it keeps.
// The SAX parser keeps its nesting on a heap stack, so deep text does not overflow the call stack.
class SyntaxProbe : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    failed = true;
    byte = position;
    what = e.what();
    return false;
  }

  bool failed = false;
  std::size_t byte = 0;
  std::string what;
};

}  // namespace

std::optional<std::string> JsonSyntaxError(std::string_view text) {
  SyntaxProbe probe;
  nlohmann::json::sax_parse(text.begin(), text.end(), &probe, nlohmann::json::input_format_t::json, true);
  if (!probe.failed) return std::nullopt;
  // The parser counts its position from 1, at the character it could not take.
  const size_t stop = std::min(probe.byte, text.size() + 1);
  int line = 1, column = 1;
  for (size_t i = 0; i + 1 < stop; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  // nlohmann says "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
  // in bytes; only the reason after the first ": " is kept.
  std::string reason = probe.what;
  if (size_t colon = reason.find(": "); colon != std::string::npos) reason = reason.substr(colon + 2);
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

}  // namespace engine

#pragma once
// Telling a game maker where a broken JSON file breaks: the validator and the live preview name the
// line and column of the first syntax error, as their editor counts them.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where the first syntax error of `text` lies and what it is, with lines and columns from 1 and a
// column per character (not per byte): "line 3, column 14: syntax error while parsing object - unexpected
// '}'; expected string literal". Nullopt when `text` is valid JSON. Builds nothing and never throws;
// deep nesting does not recurse.
std::optional<std::string> JsonSyntaxError(std::string_view text);

}  // namespace engine

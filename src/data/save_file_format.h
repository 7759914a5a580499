#pragma once
// "saves.json" holds the record's compact JSON as UTF-8 bytes, each byte written as two uppercase
// hexadecimal digits with no separator and no line break. Reading takes either letter case.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/data_to_save.h"

namespace save_file {

// Larger files are refused as damaged: a real record is a few kilobytes.
constexpr size_t kMaxFileBytes = 8u << 20;

std::string ToHex(std::string_view bytes);                                       // uppercase
std::optional<std::string> FromHex(std::string_view hex, std::string* why = nullptr);

std::string Encode(const DataToSave& data);                                      // the file's text
// The record held by a file's text, or nullopt with the reason (odd length, a character that is not a
// hexadecimal digit, bytes that are not the record's JSON, too large). Whitespace at the end is ignored.
std::optional<DataToSave> Decode(std::string_view file_text, std::string* why = nullptr);

}  // namespace save_file

/*
 * Turns the saved record into the text of the save file and back. Encode takes the JSON from
 * save_json and spells out its bytes in hexadecimal; Decode undoes this in reverse after a size
 * check and a trim, and stops at the first step that fails.
 */
#include "data/save_file_format.h"

#include "data/save_record_json.h"

namespace save_file {
namespace {

// Gives -1 for any other character, which FromHex must test before it combines two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type matters: byte 0xC3 has to give indexes 12 and 3, while a negative char would
  // index outside the table.
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::optional<std::string> FromHex(std::string_view hex, std::string* why) {
  if (hex.size() % 2 != 0) {
    if (why) *why = "odd length (" + std::to_string(hex.size()) + " characters)";
    return std::nullopt;
  }
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      if (why) *why = "a character that is not a hexadecimal digit at position " + std::to_string(hi < 0 ? i : i + 1);
      return std::nullopt;
    }
    // "7B" gives 7 * 16 + 11 = 123, the byte of "{".
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

std::string Encode(const DataToSave& data) { return ToHex(save_json::Write(data)); }

std::optional<DataToSave> Decode(std::string_view file_text, std::string* why) {
  if (file_text.size() > kMaxFileBytes) {
    if (why) *why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  // A file opened in an editor often gains a line break or spaces at its end; they carry nothing.
  const size_t end = file_text.find_last_not_of(" \t\r\n");
  // Trimming comes before FromHex, since a single trailing line break would make the length odd.
  // Text of whitespace alone becomes empty.
  file_text = file_text.substr(0, end == std::string_view::npos ? 0 : end + 1);
  auto bytes = FromHex(file_text, why);
  if (!bytes) return std::nullopt;
  std::string reason;
  auto data = save_json::Parse(*bytes, &reason);
  if (!data && why) *why = "the bytes are not the save record: " + reason;
  return data;
}

}  // namespace save_file

// stellapix-save: read and write the game's "saves.json" for support and game makers.
//   stellapix-save decode IN           prints the record's JSON
//   stellapix-save encode IN.json OUT  writes OUT in the save file's format
//   stellapix-save check IN            exit 0 when IN decodes; otherwise prints why and exits 1
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "data/save_file_format.h"
#include "data/save_record_json.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace {

int Usage() {
  std::cerr << "usage: stellapix-save decode IN\n"
               "       stellapix-save encode IN.json OUT\n"
               "       stellapix-save check IN\n";
  return 2;
}

// The file's text, refusing anything far larger than a save could be before reading it.
std::optional<std::string> ReadInput(const std::string& path, size_t cap, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    why = "no such file";
    return std::nullopt;
  }
  auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > cap) {
    why = "larger than " + std::to_string(cap) + " bytes";
    return std::nullopt;
  }
  auto text = engine::ReadFile(path);
  if (!text) why = "the file cannot be read";
  return text;
}

std::optional<DataToSave> DecodeFile(const std::string& path, std::string& why) {
  auto text = ReadInput(path, save_file::kMaxFileBytes, why);
  if (!text) return std::nullopt;
  return save_file::Decode(*text, &why);
}

int Decode(const std::string& in) {
  std::string why;
  auto data = DecodeFile(in, why);
  if (!data) {
    std::cerr << in << ": " << why << "\n";
    return 1;
  }
  std::cout << save_json::Write(*data) << "\n";
  return 0;
}

int Encode(const std::string& in, const std::string& out) {
  std::string why;
  auto text = ReadInput(in, save_file::kMaxFileBytes / 2, why);
  std::optional<DataToSave> data;
  if (text) data = save_json::Parse(*text, &why);
  if (!data) {
    std::cerr << in << ": " << why << "\n";
    return 1;
  }
  if (!engine::WriteFileAtomic(out, save_file::Encode(*data))) {
    std::cerr << out << ": could not be written\n";
    return 1;
  }
  return 0;
}

int Check(const std::string& in) {
  std::string why;
  auto data = DecodeFile(in, why);
  if (!data) {
    std::cout << in << ": " << why << "\n";
    return 1;
  }
  std::cout << in << ": ok, " << data->coinsCount << " coins, " << data->levelsInfo.size() << " categories\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetQuiet(true);
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "decode" && argc == 3) return Decode(argv[2]);
  if (command == "encode" && argc == 4) return Encode(argv[2], argv[3]);
  if (command == "check" && argc == 3) return Check(argv[2]);
  return Usage();
}

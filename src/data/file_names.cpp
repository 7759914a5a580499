/*
 * Screens names before they enter paths; the unsigned cast lets UTF-8 bytes through.
 */
#include "data/file_names.h"

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

#pragma once
// One UI text of a language table.
#include <string>

#include "data/element_type.h"

struct LocalizationItem {
  ElementType key = ElementType::play_button;
  std::string value;

  LocalizationItem() = default;
  LocalizationItem(ElementType k, std::string v) : key(k), value(std::move(v)) {}
};

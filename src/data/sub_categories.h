#pragma once
// A named group of categories for the grouped category browser.
#include <string>
#include <vector>

struct SubCategories {
  std::string iconName = "Name";                 // icon picture in the resource store
  std::string localizedTitle = "Localized Name"; // title; also the browser's key for the group
  std::vector<std::string> subcategories{"subcategory 1", "subcategory 2"};  // category names
};

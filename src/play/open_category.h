#pragma once
// Straight into one category's current level, for testing and for game makers (--category NAME):
// once the start scene has booted, makes the category current and loads the level scene. An unknown
// or finished category writes one error line and leaves the menu in place. Returns whether it loads.
#include <string>

bool OpenCategory(const std::string& name);

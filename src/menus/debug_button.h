#pragma once
// A reset button for testing builds (shown when DataManager::debugButton is set). Subscribe(0) makes a
// tap reset everything (save file, stored settings, language, save store) and reopen the menu;
// Subscribe(1) restarts the current category at level 1 and reloads the level; other values bind
// nothing.
#include "engine/core/component.h"

class DebugButton : public engine::Component {
 public:
  void Subscribe(int scene);
  static void ResetScene();
  static void ResetDirectory();
  const char* TypeName() const override { return "DebugButton"; }
};

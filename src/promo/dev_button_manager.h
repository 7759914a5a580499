#pragma once
// One game button of the more-games panel: remembers which game it shows and opens that game's store
// link when tapped.
#include <string>

#include "engine/core/component.h"

class Dev_ServerManager;

class Dev_ButtonManager : public engine::Component {
 public:
  Dev_ServerManager* sManager = nullptr;
  int linkIndex = -1;
  std::string myUrl;
  std::string clickUrl;

  void OpenGameLink();  // myUrl without surrounding blanks, through the system browser

  void Awake() override;     // the button's taps call OpenGameLink
  void OnEnable() override;  // finds the data component
  const char* TypeName() const override { return "Dev_ButtonManager"; }
};

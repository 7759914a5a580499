#pragma once
// Offers the cloud copy of the progress: shows its coins and one line per category ("Sports 4").
// "yes" hands the record to the accept action; "no" closes the popup and keeps the local record.
#include <functional>

#include "data/data_to_save.h"
#include "engine/core/component.h"

namespace engine {
class Text;
class Button;
}

class SavePopup : public engine::Component {
 public:
  engine::Text* coins = nullptr;
  engine::Text* info = nullptr;
  engine::Button* yes = nullptr;
  engine::Button* no = nullptr;

  // Fills the texts from `cloud` and wires the buttons; `accept` receives the record on "yes".
  void Init(DataToSave cloud, std::function<void(const DataToSave&)> accept);
  const char* TypeName() const override { return "SavePopup"; }

 private:
  DataToSave cloud_;
  std::function<void(const DataToSave&)> accept_;
};

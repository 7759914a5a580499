#pragma once
// The box of answer buttons of a multiple-choice level. Each label's parent object carries the button
// and its animator and starts hidden; ChoseAnAnswerManager fills, wires and shows them one by one.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Text;
}

class ChoseAnAnswerBox : public engine::Component {
 public:
  std::vector<engine::Text*> buttons;  // one label per answer button, in building order

  const char* TypeName() const override { return "ChoseAnAnswerBox"; }
};

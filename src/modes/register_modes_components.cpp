#include "modes/register_modes_components.h"

#include "modes/chose_an_answer_manager.h"
#include "modes/pixel_manager.h"

void RegisterModesComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterChoseAnAnswerComponents();
  RegisterPixelComponents();
}

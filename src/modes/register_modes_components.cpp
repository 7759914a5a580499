#include "modes/register_modes_components.h"

void RegisterModesComponents() {
  static bool done = false;
  if (done) return;
  done = true;
}

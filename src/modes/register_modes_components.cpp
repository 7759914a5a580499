#include "modes/register_modes_components.h"

#include "modes/pixel_manager.h"

void RegisterModesComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPixelComponents();
}

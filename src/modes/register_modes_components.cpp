/*
 * Calls the registration function of six picture modes; the static flag is set before the first of
 * them, so a repeated call returns at once and registers nothing twice.
 */
#include "modes/register_modes_components.h"

#include "modes/chose_an_answer_manager.h"
#include "modes/erasure_manager.h"
#include "modes/four_images_manager.h"
#include "modes/image_text_manager.h"
#include "modes/pixel_manager.h"
#include "modes/planks_manager.h"

void RegisterModesComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterChoseAnAnswerComponents();
  RegisterFourImagesComponents();
  RegisterImageTextComponents();
  RegisterPixelComponents();
  RegisterPlanksComponents();
  RegisterErasureComponents();
}

#include "play/letter.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

engine::Button* Letter::button() const { return GetComponent<engine::Button>(); }
engine::Image* Letter::image() const { return GetComponent<engine::Image>(); }

void Letter::Awake() {
  if (!textField) textField = GetComponentInChildren<engine::Text>(true);
  // The template's click binding: the tile's own button calls OnClick.
  if (engine::Button* own = button()) own->onClick.AddListener([this] { OnClick(); });
}

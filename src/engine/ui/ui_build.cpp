/*
 * Builds rects and labels from code in a few calls. AddCaption creates a child, stretches it with
 * PlaceRect and writes on it with AddLabel; ShrinkToFit then adjusts a finished label.
 */
#include "engine/ui/ui_build.h"

#include <algorithm>

namespace engine {

RectTransform* PlaceRect(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                         Vector2 size) {
  auto* rect = object.GetComponent<RectTransform>();
  if (!rect) rect = object.AddComponent<RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->pivot = pivot;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return rect;
}

Text* AddLabel(GameObject& object, const std::string& text, int fontSize, Color color, bool bold,
               TextAnchor alignment) {
  auto* label = object.AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->bold = bold;
  label->alignment = alignment;
  label->raycastTarget = false;
  return label;
}

Text* AddCaption(GameObject& parent, const std::string& text, int fontSize, Color color) {
  GameObject* caption = GameObject::Create("Text", &parent);
  // Anchors at opposite corners with a zero size delta make the rect follow its parent's size.
  PlaceRect(*caption, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  return AddLabel(*caption, text, fontSize, color, true);
}

Text* ShrinkToFit(Text* text) {
  if (!text) return nullptr;
  text->resizeTextForBestFit = true;
  // A size of 30 may shrink to 15, and a size of 10 only to 6. The limits are taken from fontSize
  // now, so set it before calling. A null label is passed through as null.
  text->resizeTextMinSize = std::max(6, text->fontSize / 2);
  text->resizeTextMaxSize = text->fontSize;
  return text;
}

}  // namespace engine

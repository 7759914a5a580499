#pragma once
// Small steps for screens made in code rather than loaded from a scene file (the platform stand-ins'
// overlays), so each of them places rects and writes labels the same way.
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

// Sets the rect's anchors, pivot, position and size; adds the RectTransform when the object has none.
RectTransform* PlaceRect(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                         Vector2 size);

// A label on the object that lets taps through to what lies under it.
Text* AddLabel(GameObject& object, const std::string& text, int fontSize, Color color, bool bold,
               TextAnchor alignment = TextAnchor::MiddleCenter);

// A bold centred "Text" child that fills its parent: the caption of a button or badge.
Text* AddCaption(GameObject& parent, const std::string& text, int fontSize, Color color);

// Lets the label shrink to half its size where a longer text (another language's) would overflow.
Text* ShrinkToFit(Text* text);

}  // namespace engine

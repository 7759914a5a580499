#pragma once
// Helpers shared by the UI's own files.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Canvas;
class ICanvasDrawable;
class Graphic;
}  // namespace engine

namespace engine::priv {

// The Canvas on `object` when it has no Canvas above it; nullptr otherwise.
Canvas* RootCanvasOn(const GameObject& object);
// Pixels per canvas unit of a root canvas object (its scaler's choice, else the canvas's own value).
float RootCanvasScale(const GameObject& object);
// Root canvas rect in its own local units: the screen divided by the scale, centred on the pivot.
Rect RootCanvasRect(const GameObject& object);
// Writes a root canvas object's transform: centred on the screen, scaled to pixels (world = pixels).
void PlaceRootCanvas(GameObject& object);
// Local canvas units (y up) → frame pixels (y down).
Matrix2D LocalToScreenMatrix(const GameObject& object);
// Axis-aligned bounds of a local rect mapped through `m`.
Rect TransformedBounds(const Matrix2D& m, const Rect& r);
Rect Intersect(const Rect& a, const Rect& b);

// Appends everything the layout pass reads under `root` (its root canvases' trees): when two calls
// give the same key, a layout pass in between would change nothing it has not already settled.
void AppendLayoutKey(std::string& key, const GameObject& root);

// One thing the UI pass draws, with what its ancestors impose on it.
struct DrawItem {
  GameObject* object;
  ICanvasDrawable* drawable;
  Graphic* graphic;             // drawable as a Graphic, or nullptr
  std::optional<Rect> clip;     // frame pixels
  float alpha;                  // canvas groups
  bool blocksRaycasts;          // canvas groups
  bool hidden;                  // a Mask that does not show its own graphic
};

// A canvas drawn as one layer: a root canvas or a nested one that overrides sorting.
struct DrawLayer {
  int sortingOrder;
  float scale;                  // pixels per canvas unit of its root canvas
  std::vector<DrawItem> items;  // in drawing order
};

// Every active canvas of the loaded scenes, lowest sorting order first (ties in hierarchy order).
std::vector<DrawLayer> CollectLayers();

}  // namespace engine::priv

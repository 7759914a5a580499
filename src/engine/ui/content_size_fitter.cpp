/*
 * Takes one preferred size, from an enabled layout group or else from an enabled Text, and writes
 * it to the rect on each axis that is not Unconstrained; without a RectTransform or either source
 * the rect keeps its size.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/core/game_object.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

void ContentSizeFitter::Fit() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Vector2 preferred;
  if (auto* group = GetComponent<LayoutGroup>(); group && group->enabled()) preferred = group->PreferredSize();
  else if (auto* text = GetComponent<Text>(); text && text->enabled()) preferred = text->PreferredSize();
  else return;
  if (horizontalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(0, preferred.x);
  if (verticalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(1, preferred.y);
}

}  // namespace engine

#pragma once
// Registers every UI component type with the ComponentRegistry, so scene files and templates can name
// them. Field names are the member names; enums are written by name; colours as [r, g, b, a] or
// "#RRGGBB[AA]"; object references as paths inside the same file.
//
//   RectTransform     anchorMin anchorMax anchoredPosition sizeDelta pivot ([x, y]). A UI object is placed
//                     by these; the object entry's "position" is replaced by the anchors on Awake.
//   Canvas            sortingOrder overrideSorting
//   CanvasScaler      uiScaleMode ("ScaleWithScreenSize", "ConstantPixelSize") referenceResolution
//                     screenMatchMode ("MatchWidthOrHeight", "Expand", "Shrink") matchWidthOrHeight
//                     scaleFactor
//   CanvasGroup       alpha interactable blocksRaycasts ignoreParentGroups
//   Image, RawImage, Text, EmptyGraphic (every graphic): enabled color raycastTarget
//                     raycastPadding [l, b, r, t] material ("Shader" or {"shader", "floats", "colors",
//                     "textures"})
//   Image             sprite (picture path) type ("Simple", "Sliced", "Filled") preserveAspect
//                     fillMethod ("Horizontal", "Vertical") fillOrigin fillAmount
//   RawImage          texture (picture path) uvRect [x, y, w, h]
//   Text              text font fontSize bold fontStyle ("Bold"...) alignment ("MiddleCenter"...)
//                     lineSpacing resizeTextForBestFit resizeTextMinSize resizeTextMaxSize
//                     horizontalOverflow ("Wrap", "Overflow") verticalOverflow ("Truncate", "Overflow")
//   Button            interactable transition ("None", "ColorTint") normalColor highlightedColor
//                     pressedColor disabledColor colorMultiplier targetGraphic (path)
//   Horizontal/VerticalLayoutGroup  padding ([l, r, t, b] or {"left": ..}) childAlignment spacing
//                     childForceExpandWidth/Height childControlWidth/Height reverseArrangement
//   GridLayoutGroup   padding childAlignment cellSize spacing ([x, y]) startCorner ("UpperLeft"...)
//                     startAxis ("Horizontal", "Vertical") constraint ("Flexible", "FixedColumnCount",
//                     "FixedRowCount") constraintCount
//   LayoutElement     ignoreLayout preferredWidth preferredHeight
//   ContentSizeFitter horizontalFit verticalFit ("Unconstrained", "MinSize", "PreferredSize")
//   ScrollRect        content viewport (paths) horizontal vertical movementType ("Unrestricted",
//                     "Elastic", "Clamped") elasticity inertia decelerationRate scrollSensitivity
//   EventTrigger      target (path) events (default ["PointerDown", "PointerUp", "PointerClick"])
//   TouchZone         width height
//   Mask              showMaskGraphic;  RectMask2D (no fields)
namespace engine {

void RegisterUiComponents();

}  // namespace engine

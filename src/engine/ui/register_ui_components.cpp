/*
 * Teaches the component registry how to fill each UI component from its JSON fields.
 * RegisterUiComponents hands the registry one callback per type, and that callback copies named
 * fields into the component through a FieldReader. The helpers above it hold what several types
 * share: enum names, materials, the common graphic fields and the layout group fields. A malformed
 * value is mostly reported by a warning and left out, so one bad field does not stop the rest of
 * the component from being read. References to other objects arrive through callbacks that must
 * cope with null.
 */
#include "engine/ui/register_ui_components.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "engine/image/material.h"
#include "engine/io/json_record.h"
#include "engine/io/resource_store.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_or_vertical_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/mask.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_zone.h"

namespace engine {
namespace {

// A table of editor names and their enum values. N has to equal the number of rows: a smaller N
// does not compile, and a larger one leaves rows with a null name, which must not be compared with
// a string.
template <class E, size_t N>
using Names = std::array<std::pair<const char*, E>, N>;

// An enum written by its editor name ("MiddleCenter"); an unknown name keeps the default with a warning
// that lists the names allowed.
template <class E, size_t N>
void ReadEnum(FieldReader& f, const char* key, E& out, const Names<E, N>& names) {
  // A field that is absent leaves out as the caller set it, without a warning.
  if (!f.Has(key)) return;
  std::string name;
  f.Read(key, name);
  if (name.empty()) return;  // not a text: Read has warned
  // The match is exact and case-sensitive, so "middlecenter" does not find "MiddleCenter".
  for (const auto& [n, value] : names)
    if (name == n) {
      out = value;
      return;
    }
  // Only built once the search has failed. The separator goes before every name but the first,
  // giving "Wrap, Overflow".
  std::string allowed;
  for (const auto& [n, value] : names) allowed += std::string(allowed.empty() ? "" : ", ") + n;
  f.Warn(std::string("field \"") + key + "\": unknown value \"" + name + "\" (one of " + allowed + ")");
}

// Used for both the childAlignment of layout groups and the alignment of Text, so a name added
// here becomes valid in both.
const Names<TextAnchor, 9> kAnchors{{{"UpperLeft", TextAnchor::UpperLeft},
                                     {"UpperCenter", TextAnchor::UpperCenter},
                                     {"UpperRight", TextAnchor::UpperRight},
                                     {"MiddleLeft", TextAnchor::MiddleLeft},
                                     {"MiddleCenter", TextAnchor::MiddleCenter},
                                     {"MiddleRight", TextAnchor::MiddleRight},
                                     {"LowerLeft", TextAnchor::LowerLeft},
                                     {"LowerCenter", TextAnchor::LowerCenter},
                                     {"LowerRight", TextAnchor::LowerRight}}};

// "material": "ShaderName", or {"shader": "Pixelate", "floats": {"_PixelCountU": 8},
// "colors": {"_Tint": "#FF0000"}, "textures": {"_MaskTex": "Masks/round"}}. Each graphic gets its own
// material, so a mode changing one picture's parameters leaves the others alone.
void ReadMaterial(FieldReader& f, Graphic& g) {
  // Without the field the graphic keeps the material it has; the same holds when the value is
  // neither a string nor an object.
  if (!f.Has("material")) return;
  const Json& j = f.json()["material"];
  if (j.is_string()) {
    g.material = Material::Create(j.get<std::string>());
    return;
  }
  if (!j.is_object()) {
    f.Warn("field \"material\" should be a shader name or {\"shader\": ..., \"floats\": {...}}; kept its default");
    return;
  }
  // An object without a usable "shader" text still gets a material, made from "Default", so its
  // parameters below have something to be set on.
  auto m = Material::Create(j.contains("shader") && j["shader"].is_string() ? j["shader"].get<std::string>()
                                                                            : "Default");
  // Each of the three parameter groups is optional; one that is missing or is not an object is
  // passed over. Inside a group, a bad entry costs only itself.
  if (auto it = j.find("floats"); it != j.end() && it->is_object())
    for (const auto& [key, value] : it->items()) {
      // ReadValue refuses a number past the float's range, whose conversion would be undefined.
      float number;
      if (ReadValue(value, number)) m->SetFloat(key, number);
      else f.Warn("material float \"" + key + "\" is not a number; left out");
    }
  if (auto it = j.find("colors"); it != j.end() && it->is_object())
    for (const auto& [key, value] : it->items()) {
      // Starting from ones gives a colour of three numbers full alpha: [1, 0, 0] becomes (1, 0, 0,
      // 1).
      float c[4] = {1, 1, 1, 1};
      bool ok = value.is_array() && (value.size() == 3 || value.size() == 4);
      // Stops at the first component that is not a number. c may be half filled by then, which
      // does no harm because SetColor runs only when ok is still true.
      for (size_t i = 0; ok && i < value.size(); ++i) ok = ReadValue(value[i], c[i]);
      if (ok) {
        m->SetColor(key, Color(c[0], c[1], c[2], c[3]));
      } else {
        f.Warn("material colour \"" + key + "\" should be [r, g, b, a]; left out");
      }
    }
  if (auto it = j.find("textures"); it != j.end() && it->is_object())
    for (const auto& [key, value] : it->items()) {
      // A value that is not a string takes the same path as a picture that fails to load: a null
      // texture, then the warning.
      auto texture = value.is_string() ? Resources::LoadTexture(value.get<std::string>()) : nullptr;
      if (texture) m->SetTexture(key, std::move(texture));
      else f.Warn("material texture \"" + key + "\": picture not found; left out");
    }
  // Assigned last, so the graphic receives the material with its accepted parameters already set.
  g.material = std::move(m);
}

// Reads the fields common to all graphics. Image, RawImage, Text and EmptyGraphic call it before
// their own fields, so a field added here reaches all four.
void ReadGraphic(Graphic& g, FieldReader& f) {
  if (f.Has("enabled")) {
    // The flag is reached through accessors, so it goes through a local. Starting from the current
    // state means SetEnabled changes nothing if Read leaves the local alone.
    bool enabled = g.enabled();
    f.Read("enabled", enabled);
    g.SetEnabled(enabled);
  }
  f.Read("color", g.color);
  f.Read("raycastTarget", g.raycastTarget);
  if (f.Has("raycastPadding")) {
    std::vector<float> padding;
    f.Read("raycastPadding", padding);
    // The length is checked before copying into the fixed array. The order is left, bottom, right,
    // top, unlike the layout "padding" field, which is left, right, top, bottom.
    if (padding.size() == 4) std::copy(padding.begin(), padding.end(), g.raycastPadding);
    else if (!padding.empty()) f.Warn("field \"raycastPadding\" should be [left, bottom, right, top]; kept its default");
  }
  ReadMaterial(f, g);
}

// "padding": [left, right, top, bottom] or {"left": 10, "top": 4, ...}.
void ReadPadding(FieldReader& f, RectOffset& out) {
  if (!f.Has("padding")) return;
  const Json& j = f.json()["padding"];
  if (j.is_object()) {
    // Only the sides that are named change: {"left": 10} sets left and keeps the other three.
    for (auto [key, field] : {std::pair{"left", &out.left}, std::pair{"right", &out.right},
                              std::pair{"top", &out.top}, std::pair{"bottom", &out.bottom}})
      if (auto it = j.find(key); it != j.end()) ReadValue(*it, *field);
    return;
  }
  std::vector<int> values;
  f.Read("padding", values);
  // [10, 20, 4, 6] means left 10, right 20, top 4, bottom 6. A list of another length changes
  // nothing, and an empty one gets no warning here.
  if (values.size() == 4) out = {values[0], values[1], values[2], values[3]};
  else if (!values.empty()) f.Warn("field \"padding\" should be [left, right, top, bottom]; kept its default");
}

// The part shared by the grid and, through ReadLinearGroup, by the horizontal and vertical groups.
void ReadLayoutGroup(LayoutGroup& g, FieldReader& f) {
  ReadPadding(f, g.padding);
  ReadEnum(f, "childAlignment", g.childAlignment, kAnchors);
}

void ReadLinearGroup(HorizontalOrVerticalLayoutGroup& g, FieldReader& f) {
  ReadLayoutGroup(g, f);
  f.Read("spacing", g.spacing);
  f.Read("childForceExpandWidth", g.childForceExpandWidth);
  f.Read("childForceExpandHeight", g.childForceExpandHeight);
  f.Read("childControlWidth", g.childControlWidth);
  f.Read("childControlHeight", g.childControlHeight);
  f.Read("reverseArrangement", g.reverseArrangement);
}

// Looks up one event name. It stands apart from ReadEnum because the names come from a list, not
// from a field of their own, and the caller words the warning.
EventTriggerType TriggerTypeOr(const std::string& name, bool* ok) {
  static const Names<EventTriggerType, 7> kTypes{{{"PointerDown", EventTriggerType::PointerDown},
                                                  {"PointerUp", EventTriggerType::PointerUp},
                                                  {"PointerClick", EventTriggerType::PointerClick},
                                                  {"BeginDrag", EventTriggerType::BeginDrag},
                                                  {"Drag", EventTriggerType::Drag},
                                                  {"EndDrag", EventTriggerType::EndDrag},
                                                  {"Scroll", EventTriggerType::Scroll}}};
  for (const auto& [n, value] : kTypes)
    if (name == n) {
      *ok = true;
      return value;
    }
  *ok = false;
  // No enum value stands for "unknown", so this one is a placeholder; callers must test ok before
  // using the result.
  return EventTriggerType::PointerClick;
}

}  // namespace

// Registers the types one by one. The string is the name a file uses for the component, and the
// strings inside the callbacks are its field names, so renaming either breaks files that use the
// old name.
void RegisterUiComponents() {
  ComponentRegistry::Register<RectTransform>("RectTransform", [](RectTransform& r, FieldReader& f) {
    f.Read("anchorMin", r.anchorMin);
    f.Read("anchorMax", r.anchorMax);
    f.Read("anchoredPosition", r.anchoredPosition);
    f.Read("sizeDelta", r.sizeDelta);
    f.Read("pivot", r.pivot);
  });

  ComponentRegistry::Register<Canvas>("Canvas", [](Canvas& c, FieldReader& f) {
    f.Read("sortingOrder", c.sortingOrder);
    f.Read("overrideSorting", c.overrideSorting);
  });

  ComponentRegistry::Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& s, FieldReader& f) {
    // The enum type is deduced from both the member and the table, so the two must agree or the
    // call does not compile.
    ReadEnum(f, "uiScaleMode", s.uiScaleMode,
             Names<CanvasScaler::ScaleMode, 2>{{{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                                {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}}});
    f.Read("referenceResolution", s.referenceResolution);
    ReadEnum(f, "screenMatchMode", s.screenMatchMode,
             Names<CanvasScaler::ScreenMatchMode, 3>{{{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                                                      {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                                                      {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}}});
    f.Read("matchWidthOrHeight", s.matchWidthOrHeight);
    f.Read("scaleFactor", s.scaleFactor);
  });

  ComponentRegistry::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, FieldReader& f) {
    f.Read("alpha", g.alpha);
    f.Read("interactable", g.interactable);
    f.Read("blocksRaycasts", g.blocksRaycasts);
    f.Read("ignoreParentGroups", g.ignoreParentGroups);
  });

  ComponentRegistry::Register<EmptyGraphic>("EmptyGraphic", [](EmptyGraphic& g, FieldReader& f) { ReadGraphic(g, f); });

  ComponentRegistry::Register<Image>("Image", [](Image& i, FieldReader& f) {
    ReadGraphic(i, f);
    f.Sprite("sprite", i.sprite);
    ReadEnum(f, "type", i.type,
             Names<Image::Type, 3>{{{"Simple", Image::Type::Simple},
                                    {"Sliced", Image::Type::Sliced},
                                    {"Filled", Image::Type::Filled}}});
    f.Read("preserveAspect", i.preserveAspect);
    ReadEnum(f, "fillMethod", i.fillMethod,
             Names<Image::FillMethod, 2>{{{"Horizontal", Image::FillMethod::Horizontal},
                                          {"Vertical", Image::FillMethod::Vertical}}});
    f.Read("fillOrigin", i.fillOrigin);
    f.Read("fillAmount", i.fillAmount);
    f.Read("cornerRadius", i.cornerRadius);
    f.Read("shadowColor", i.shadowColor);
    f.Read("shadowOffset", i.shadowOffset);
    f.Read("shadowSoftness", i.shadowSoftness);
    f.Read("backingColor", i.backingColor);
  });

  ComponentRegistry::Register<RawImage>("RawImage", [](RawImage& i, FieldReader& f) {
    ReadGraphic(i, f);
    if (f.Has("texture")) {
      std::string path;
      f.Read("texture", path);
      if (!path.empty()) {
        // A picture that is not found leaves texture null, and RawImage::Draw then shows the white
        // texture in the graphic's colour.
        i.texture = Resources::LoadTexture(path);
        if (!i.texture) f.Warn("field \"texture\": picture \"" + path + "\" not found");
      }
    }
    std::vector<float> uv;
    f.Read("uvRect", uv);
    // Fractions of the texture as x, y, width, height: [0, 0, 0.5, 1] shows its left half.
    if (uv.size() == 4) i.uvRect = {uv[0], uv[1], uv[2], uv[3]};
    else if (!uv.empty()) f.Warn("field \"uvRect\" should be [x, y, width, height]; kept its default");
  });

  ComponentRegistry::Register<Text>("Text", [](Text& t, FieldReader& f) {
    ReadGraphic(t, f);
    f.Read("text", t.text);
    f.Read("font", t.font);
    f.Read("fontSize", t.fontSize);
    f.Read("bold", t.bold);
    if (f.Has("fontStyle")) {
      // Seeded from bold, read just above, so an unknown style name keeps that setting. A known
      // name overrides it: bold true with "Normal" or "Italic" ends up false.
      enum class Style { Normal, Bold, Italic, BoldAndItalic } style = t.bold ? Style::Bold : Style::Normal;
      ReadEnum(f, "fontStyle", style,
               Names<Style, 4>{{{"Normal", Style::Normal}, {"Bold", Style::Bold}, {"Italic", Style::Italic},
                                {"BoldAndItalic", Style::BoldAndItalic}}});
      // The bundled font has no italic face; italic texts draw upright.
      t.bold = style == Style::Bold || style == Style::BoldAndItalic;
    }
    ReadEnum(f, "alignment", t.alignment, kAnchors);
    f.Read("lineSpacing", t.lineSpacing);
    f.Read("resizeTextForBestFit", t.resizeTextForBestFit);
    f.Read("resizeTextMinSize", t.resizeTextMinSize);
    f.Read("resizeTextMaxSize", t.resizeTextMaxSize);
    ReadEnum(f, "horizontalOverflow", t.horizontalOverflow,
             Names<HorizontalWrapMode, 2>{{{"Wrap", HorizontalWrapMode::Wrap},
                                           {"Overflow", HorizontalWrapMode::Overflow}}});
    ReadEnum(f, "verticalOverflow", t.verticalOverflow,
             Names<VerticalWrapMode, 2>{{{"Truncate", VerticalWrapMode::Truncate},
                                         {"Overflow", VerticalWrapMode::Overflow}}});
  });

  ComponentRegistry::Register<Button>("Button", [](Button& b, FieldReader& f) {
    f.Read("interactable", b.interactable);
    ReadEnum(f, "transition", b.transition,
             Names<Button::Transition, 2>{{{"None", Button::Transition::None},
                                           {"ColorTint", Button::Transition::ColorTint}}});
    // The colours sit in the nested colors struct but are written as plain fields of the button.
    f.Read("normalColor", b.colors.normalColor);
    f.Read("highlightedColor", b.colors.highlightedColor);
    f.Read("pressedColor", b.colors.pressedColor);
    f.Read("disabledColor", b.colors.disabledColor);
    f.Read("colorMultiplier", b.colors.colorMultiplier);
    f.Read("pressedScale", b.pressedScale);
    // The capture refers to the button itself, not to the callback's parameter, so it outlives
    // this callback but not the button. A missing object, or one without a Graphic, gives a null
    // target.
    f.Object("targetGraphic", [&b](GameObject* o) { b.targetGraphic = o ? o->GetComponent<Graphic>() : nullptr; });
  });

  // The registry needs one entry per concrete type; the two linear groups differ only in that type
  // and share ReadLinearGroup.
  ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", [](HorizontalLayoutGroup& g, FieldReader& f) {
    ReadLinearGroup(g, f);
  });
  ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup", [](VerticalLayoutGroup& g, FieldReader& f) {
    ReadLinearGroup(g, f);
  });

  ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup", [](GridLayoutGroup& g, FieldReader& f) {
    ReadLayoutGroup(g, f);
    f.Read("cellSize", g.cellSize);
    // An [x, y] pair here, where the linear groups read a single number under the same field name.
    f.Read("spacing", g.spacing);
    ReadEnum(f, "startCorner", g.startCorner,
             Names<GridLayoutGroup::Corner, 4>{{{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                                {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                {"LowerRight", GridLayoutGroup::Corner::LowerRight}}});
    ReadEnum(f, "startAxis", g.startAxis,
             Names<GridLayoutGroup::Axis, 2>{{{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                              {"Vertical", GridLayoutGroup::Axis::Vertical}}});
    ReadEnum(f, "constraint", g.constraint,
             Names<GridLayoutGroup::Constraint, 3>{{{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                                    {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                                    {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}}});
    // Read whatever the constraint is, so a count may be given together with "Flexible" without a
    // warning from this code.
    f.Read("constraintCount", g.constraintCount);
  });

  ComponentRegistry::Register<LayoutElement>("LayoutElement", [](LayoutElement& e, FieldReader& f) {
    f.Read("ignoreLayout", e.ignoreLayout);
    f.Read("preferredWidth", e.preferredWidth);
    f.Read("preferredHeight", e.preferredHeight);
  });

  ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter", [](ContentSizeFitter& c, FieldReader& f) {
    // One table serves both axes, since the two fields have the same enum type.
    const Names<ContentSizeFitter::FitMode, 3> modes{{{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                                      {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                                      {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}}};
    ReadEnum(f, "horizontalFit", c.horizontalFit, modes);
    ReadEnum(f, "verticalFit", c.verticalFit, modes);
  });

  ComponentRegistry::Register<ScrollRect>("ScrollRect", [](ScrollRect& s, FieldReader& f) {
    // Both references are narrowed from an object to its RectTransform; an object without one
    // leaves the pointer null, just as a missing object does.
    f.Object("content", [&s](GameObject* o) { s.content = o ? o->GetComponent<RectTransform>() : nullptr; });
    f.Object("viewport", [&s](GameObject* o) { s.viewport = o ? o->GetComponent<RectTransform>() : nullptr; });
    f.Read("horizontal", s.horizontal);
    f.Read("vertical", s.vertical);
    ReadEnum(f, "movementType", s.movementType,
             Names<ScrollRect::MovementType, 3>{{{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                 {"Elastic", ScrollRect::MovementType::Elastic},
                                                 {"Clamped", ScrollRect::MovementType::Clamped}}});
    f.Read("elasticity", s.elasticity);
    f.Read("inertia", s.inertia);
    f.Read("decelerationRate", s.decelerationRate);
    f.Read("scrollSensitivity", s.scrollSensitivity);
  });

  // "target": the object the listed events go to ("events", default pointer down, up and click).
  ComponentRegistry::Register<EventTrigger>("EventTrigger", [](EventTrigger& t, FieldReader& f) {
    // With no target there is nothing to forward to, so the event list is not looked at and its
    // names are not checked.
    if (!f.Has("target")) return;
    // The defaults are put in before reading, so they stand when the file gives no "events".
    std::vector<std::string> names{"PointerDown", "PointerUp", "PointerClick"};
    f.Read("events", names);
    std::vector<EventTriggerType> types;
    for (const std::string& name : names) {
      bool ok = false;
      // An unknown name costs only itself: of "Drag" and "Foo", the first goes into types and the
      // second into the warning.
      EventTriggerType type = TriggerTypeOr(name, &ok);
      if (ok) types.push_back(type);
      else f.Warn("field \"events\": unknown event \"" + name + "\"");
    }
    // types is captured by copy because the local vector is gone once this reader returns; a
    // reference would dangle in a callback run after that. t refers to the component and needs no
    // copy.
    f.Object("target", [&t, types](GameObject* o) {
      if (!o) return;
      // Each listed event is forwarded to the same object. A name listed twice is added twice, as
      // duplicates are not filtered out.
      for (EventTriggerType type : types) t.AddForward(type, o);
    });
  });

  ComponentRegistry::Register<TouchZone>("TouchZone", [](TouchZone& z, FieldReader& f) {
    f.Read("width", z.width);
    f.Read("height", z.height);
  });

  ComponentRegistry::Register<Mask>("Mask", [](Mask& m, FieldReader& f) { f.Read("showMaskGraphic", m.showMaskGraphic); });
  // Registered without a reader because it has no fields; naming it in a file is enough. The type
  // is declared in mask.h, which rect_mask_2d.h merely includes.
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
}

}  // namespace engine

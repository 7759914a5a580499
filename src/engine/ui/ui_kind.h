#pragma once
// The UI's component kinds (Component::kindTags), so the per-frame walks test a bit instead of casting.
#include <cstdint>

namespace engine::ui_kind {

constexpr uint32_t kRectTransform = 1u << 0;
constexpr uint32_t kCanvas = 1u << 1;
constexpr uint32_t kCanvasScaler = 1u << 2;
constexpr uint32_t kCanvasGroup = 1u << 3;
constexpr uint32_t kMask = 1u << 4;
constexpr uint32_t kRectMask2D = 1u << 5;
constexpr uint32_t kGraphic = 1u << 6;
constexpr uint32_t kImage = 1u << 7;
constexpr uint32_t kText = 1u << 8;
constexpr uint32_t kLayoutGroup = 1u << 9;
constexpr uint32_t kContentSizeFitter = 1u << 10;
constexpr uint32_t kLayoutElement = 1u << 11;

}  // namespace engine::ui_kind

#pragma once
// JPEG through libjpeg-turbo, decoded to opaque RGBA8. A truncated file is refused, not shown half grey.
#include <cstdint>
#include <optional>
#include <span>

#include "engine/image/image_codec.h"
#include "engine/image/texture.h"

namespace engine {

std::optional<Texture> DecodeJpeg(std::span<const uint8_t> bytes, const DecodeLimits& limits = GetDecodeLimits());

}  // namespace engine

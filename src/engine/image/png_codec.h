#pragma once
// PNG through libpng. Any PNG colour type decodes to RGBA8; encoding writes 8-bit RGBA.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/image/image_codec.h"
#include "engine/image/texture.h"

namespace engine {

std::optional<Texture> DecodePng(std::span<const uint8_t> bytes, const DecodeLimits& limits = GetDecodeLimits());
std::vector<uint8_t> EncodePng(const Texture& texture);  // empty on failure (logged)

}  // namespace engine

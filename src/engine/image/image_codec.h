#pragma once
// Pictures from and to bytes and files. Decoded textures have row 0 at the bottom. Anything larger than
// the decode limit (default 8192x8192) is refused before its pixels are allocated: a downloaded file
// must not be able to exhaust memory. Every refusal logs one error line and returns nullopt.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/texture.h"

namespace engine {

struct DecodeLimits {
  int maxWidth = 8192;
  int maxHeight = 8192;
};

void SetMaxDecodeSize(int maxWidth, int maxHeight);  // the limits DecodeImage(bytes) and LoadTexture use
DecodeLimits GetDecodeLimits();

std::optional<Texture> DecodeImage(std::span<const uint8_t> bytes);  // PNG or JPEG, chosen by magic bytes
std::optional<Texture> DecodeImage(std::span<const uint8_t> bytes, const DecodeLimits& limits);
std::optional<Texture> DecodeImage(std::string_view bytes);
bool IsPng(std::span<const uint8_t> bytes);
bool IsJpeg(std::span<const uint8_t> bytes);

std::shared_ptr<Texture> LoadTexture(const std::string& path);         // nullptr when missing or undecodable
bool SavePng(const Texture& texture, const std::string& path);         // atomic replace; false on failure

// Shared by the codecs: the one "too large" message and check.
bool CheckDecodeSize(int width, int height, const DecodeLimits& limits);

}  // namespace engine

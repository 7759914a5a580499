/*
 * Loads and saves pictures, choosing the decoder by the leading bytes, so a JPEG named .png still
 * decodes. The DecodeImage overloads without limits use the process-wide ones set by
 * SetMaxDecodeSize. Failures are logged and come back as nullopt, nullptr or false.
 */
#include "engine/image/image_codec.h"

#include <atomic>

#include "engine/core/log.h"
#include "engine/image/jpeg_codec.h"
#include "engine/image/png_codec.h"
#include "engine/io/file_util.h"

namespace engine {
namespace {
// Atomic, so one thread may change a limit while another reads it.
std::atomic<int> max_width{8192};
std::atomic<int> max_height{8192};
}  // namespace

void SetMaxDecodeSize(int maxWidth, int maxHeight) {
  max_width = maxWidth;
  max_height = maxHeight;
}

DecodeLimits GetDecodeLimits() { return {max_width.load(), max_height.load()}; }

bool CheckDecodeSize(int width, int height, const DecodeLimits& limits) {
  // The limits are inclusive: 8192x8192 passes the defaults, 8193x1 does not.
  if (width <= limits.maxWidth && height <= limits.maxHeight) return true;
  Log::Error("Picture is too large: " + std::to_string(width) + "x" + std::to_string(height) + " (limit " +
             std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) + ")");
  return false;
}

bool IsPng(std::span<const uint8_t> b) {
  static constexpr uint8_t kMagic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size test comes first, so a buffer shorter than the signature is never read past its end.
  return b.size() >= sizeof kMagic && std::equal(std::begin(kMagic), std::end(kMagic), b.begin());
}

bool IsJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

std::optional<Texture> DecodeImage(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
  if (IsPng(bytes)) return DecodePng(bytes, limits);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes, limits);
  Log::Error("Could not decode picture: neither PNG nor JPEG (" + std::to_string(bytes.size()) + " bytes)");
  return std::nullopt;
}

std::optional<Texture> DecodeImage(std::span<const uint8_t> bytes) { return DecodeImage(bytes, GetDecodeLimits()); }

std::optional<Texture> DecodeImage(std::string_view bytes) {
  return DecodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::shared_ptr<Texture> LoadTexture(const std::string& path) {
  auto bytes = ReadFile(path);
  if (!bytes) {
    Log::Error("Could not read picture " + path);
    return nullptr;
  }
  auto texture = DecodeImage(*bytes);
  if (!texture) {
    // The decoder sees only bytes, so the path is logged here.
    Log::Error("Picture " + path + " was not loaded");
    return nullptr;
  }
  return std::make_shared<Texture>(std::move(*texture));
}

bool SavePng(const Texture& texture, const std::string& path) {
  auto bytes = EncodePng(texture);
  // No bytes means the encoding failed; returning now leaves the file at path untouched.
  if (bytes.empty()) return false;
  if (WriteFileAtomic(path, bytes)) return true;
  Log::Error("Could not save picture " + path);
  return false;
}

}  // namespace engine

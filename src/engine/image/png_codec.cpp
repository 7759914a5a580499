#include "engine/image/png_codec.h"

#include <png.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

std::optional<Texture> DecodePng(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    Log::Error(std::string("Could not decode PNG picture: ") + image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  if (width <= 0 || height <= 0 || !CheckDecodeSize(width, height, limits)) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  Texture texture(width, height);
  // A negative stride makes libpng fill the buffer bottom row first, the texture's order.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, texture.data(), stride, nullptr)) {
    Log::Error(std::string("Could not decode PNG picture: ") + image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  png_image_free(&image);
  return texture;
}

std::vector<uint8_t> EncodePng(const Texture& texture) {
  if (texture.width() <= 0 || texture.height() <= 0) {
    Log::Error("Could not encode PNG picture: the texture is empty");
    return {};
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.width());
  image.height = static_cast<png_uint_32>(texture.height());
  image.format = PNG_FORMAT_RGBA;
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, texture.data(), stride, nullptr)) {
    Log::Error(std::string("Could not encode PNG picture: ") + image.message);
    return {};
  }
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, texture.data(), stride, nullptr)) {
    Log::Error(std::string("Could not encode PNG picture: ") + image.message);
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace engine

#include "engine/image/png_codec.h"

#include <png.h>

#include <cstring>
#include <string>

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

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

void OnPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  *text = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The classic API because the simplified one cannot choose compression settings: level 3 with the single
// "up" filter encodes about ten times faster than the defaults, which matters for masks saved during play.
// Everything with a destructor lives in the caller, so the longjmp skips none.
bool EncodeInto(const Texture& texture, std::vector<uint8_t>& out, std::vector<png_const_bytep>& rows,
                std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, FlushNothing);
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_IHDR(png, info, static_cast<png_uint_32>(texture.width()), static_cast<png_uint_32>(texture.height()), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(rows.size()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

std::vector<uint8_t> EncodePng(const Texture& texture) {
  if (texture.width() <= 0 || texture.height() <= 0) {
    Log::Error("Could not encode PNG picture: the texture is empty");
    return {};
  }
  // PNG stores the top row first; the texture keeps the bottom row first.
  std::vector<png_const_bytep> rows(static_cast<size_t>(texture.height()));
  for (int y = 0; y < texture.height(); ++y)
    rows[static_cast<size_t>(y)] =
        reinterpret_cast<png_const_bytep>(texture.data() + static_cast<size_t>(texture.height() - 1 - y) * texture.width());
  std::vector<uint8_t> out;
  std::string error;
  if (!EncodeInto(texture, out, rows, error)) {
    Log::Error("Could not encode PNG picture: " + (error.empty() ? std::string("out of memory") : error));
    return {};
  }
  return out;
}

}  // namespace engine

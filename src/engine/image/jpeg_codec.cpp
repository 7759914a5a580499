/*
 * Decodes JPEG bytes into a bottom-up texture through libjpeg, whose errors arrive by callback.
 * DecodeJpeg owns the texture, row buffer and error state and lends them to DecodeInto, so they
 * outlive a jump out of the library. The size in the header is checked before pixels are
 * allocated, then scanlines are copied in one by one.
 */
#include "engine/image/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/core/log.h"

namespace engine {
namespace {
// libjpeg's default error handler calls exit(); ours jumps back to the decode call instead.
struct ErrorManager {
  // Must stay the first member: libjpeg holds a pointer to this part alone, and the callbacks cast
  // it back to the whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
};

void OnError(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
  cinfo->err->format_message(cinfo, manager->message);
  std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  // Warnings only (level -1); trace messages are dropped. Missing data would draw as grey, so refuse it.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorManager*>(cinfo->err)->truncated = true;
}

// Everything with a destructor lives outside the setjmp frame, so longjmp skips no destructor.
bool DecodeInto(std::span<const uint8_t> bytes, const DecodeLimits& limits, std::optional<Texture>& out,
                std::vector<uint8_t>& row, ErrorManager& errors) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  errors.truncated = false;
  errors.message[0] = '\0';
  // Armed before the decoder is created, because OnError jumps here; setjmp then returns 1 and the
  // decoder is released.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  const int width = static_cast<int>(cinfo.image_width);
  const int height = static_cast<int>(cinfo.image_height);
  if (!CheckDecodeSize(width, height, limits)) {
    jpeg_destroy_decompress(&cinfo);
    // An empty message keeps DecodeJpeg from logging a second line after the one from
    // CheckDecodeSize.
    errors.message[0] = '\0';
    return false;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  out.emplace(width, height);
  row.resize(static_cast<size_t>(width) * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    const int y = static_cast<int>(cinfo.output_scanline);
    jpeg_read_scanlines(&cinfo, rows, 1);
    // In a picture 3 rows high, scanline 0 lands in texture row 2 and scanline 2 in row 0.
    std::memcpy(out->data() + static_cast<size_t>(height - 1 - y) * width, row.data(), row.size());
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // libjpeg fills in missing data and merely warns, so a cut-off file gets this far.
  if (errors.truncated) {
    std::snprintf(errors.message, sizeof errors.message, "the file ends early");
    return false;
  }
  return true;
}
}  // namespace

std::optional<Texture> DecodeJpeg(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
  std::optional<Texture> texture;
  std::vector<uint8_t> row;
  ErrorManager errors;
  if (DecodeInto(bytes, limits, texture, row, errors)) return texture;
  if (errors.message[0] != '\0') Log::Error(std::string("Could not decode JPEG picture: ") + errors.message);
  return std::nullopt;
}

}  // namespace engine

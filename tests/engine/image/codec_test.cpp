/*
 * Checks how pictures are encoded and decoded, with libpng and libjpeg used directly as an
 * independent second opinion. Textures keep their bottom row first while picture files keep the
 * top row first, so several tests look at which row ends up where. The rest cover the size limit,
 * damaged bytes and files on disk, where a failure must give no picture and a logged error. The
 * size limit is global, and the fixture restores it after each test.
 */
#include "engine/image/image_codec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <jpeglib.h>

#include "engine/core/log.h"
#include "engine/image/jpeg_codec.h"
#include "engine/image/png_codec.h"
#include "support/expected_errors.h"

namespace engine {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kHalfGreen{0, 255, 0, 128};

// A 2x3 picture: bottom row red, middle row half-transparent green, top row blue.
Texture Striped() {
  // The rows all differ, so a picture that comes back upside down cannot pass, and the middle row
  // shows whether alpha survives.
  Texture t(2, 3);
  for (int x = 0; x < 2; ++x) {
    t.SetPixel(x, 0, kRed);
    t.SetPixel(x, 1, kHalfGreen);
    t.SetPixel(x, 2, kBlue);
  }
  return t;
}

// A JPEG made with libjpeg directly: the first (top) half of the rows white, the rest black.
std::vector<uint8_t> MakeJpeg(int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // Given a null buffer, jpeg_mem_dest allocates the memory itself and leaves it to the caller,
  // which is why it is freed at the end.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  // jpeg_write_scanlines advances next_scanline, and that ends the loop. Rows are written from the
  // top down.
  while (cinfo.next_scanline < cinfo.image_height) {
    std::fill(row.begin(), row.end(), cinfo.next_scanline < cinfo.image_height / 2 ? 255 : 0);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The copy has to come after jpeg_finish_compress, which writes out the last data and sets the
  // final size.
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

class CodecTest : public ::testing::Test {
 protected:
  // A test that lowers the limit would otherwise make later decodes fail.
  void TearDown() override { SetMaxDecodeSize(8192, 8192); }
  LogCapture log_;
};

TEST_F(CodecTest, PngStoresTopRowFirstAndDecodeRestoresBottomRow) {
  std::vector<uint8_t> png = EncodePng(Striped());
  ASSERT_FALSE(png.empty());
  ASSERT_TRUE(IsPng(png));

  // Read the file as libpng sees it: its first row must be the texture's top (blue) row.
  png_image image;
  // libpng's simplified API wants the struct zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  // The format must be chosen before PNG_IMAGE_SIZE, which works out the buffer size from it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> file(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, file.data(), 0, nullptr));
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 3u);
  // The first four bytes are the top left pixel, the last four the bottom right one.
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()), (std::vector<uint8_t>{255, 0, 0, 255}));

  auto decoded = DecodeImage(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->GetPixels(), Striped().GetPixels());
  EXPECT_EQ(decoded->GetPixel(1, 0), kRed);
  EXPECT_EQ(decoded->GetPixel(0, 1), kHalfGreen);
}

TEST_F(CodecTest, JpegDecodesUprightAndOpaque) {
  auto jpeg = MakeJpeg(16, 16);
  ASSERT_TRUE(IsJpeg(jpeg));
  auto decoded = DecodeImage(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 16);
  EXPECT_EQ(decoded->height(), 16);
  // Row 15 is the top of a 16-row texture. JPEG is lossy, so the colours are compared with a
  // margin; it has no alpha, so that must come out as 255.
  Color32 top = decoded->GetPixel(8, 15), bottom = decoded->GetPixel(8, 0);
  EXPECT_GT(top.r, 240);
  EXPECT_LT(bottom.r, 15);
  EXPECT_EQ(top.a, 255);
  EXPECT_EQ(bottom.a, 255);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(CodecTest, SizeLimitRefusesLargePictures) {
  // Names the errors this test causes on purpose.
  test_support::ExpectedErrors expected{"Picture is too large"};
  auto png = EncodePng(Texture(20, 10));
  auto jpeg = MakeJpeg(20, 10);
  SetMaxDecodeSize(10, 10);
  // Both formats must report the size in the same words, and once only.
  for (const auto* bytes : {&png, &jpeg}) {
    log_.Clear();
    EXPECT_FALSE(DecodeImage(*bytes));
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log_.Contains("Picture is too large: 20x10 (limit 10x10)", LogLevel::Error));
  }
  // Limits passed to the call take the place of the global ones, so 20x10 is accepted here. The
  // next line shows that a picture of exactly the limit's size is accepted too.
  EXPECT_TRUE(DecodeImage(png, DecodeLimits{20, 10}));
  EXPECT_TRUE(DecodeImage(EncodePng(Texture(10, 10))));
}

// Each kind of damage must end in a single error, however far the decoder got. A truncated JPEG
// counts as well, although libjpeg by itself would only warn and fill in the rest.
TEST_F(CodecTest, CorruptBytesGiveOneErrorAndNoPicture) {
  test_support::ExpectedErrors expected{"Could not decode"};
  auto png = EncodePng(Striped());
  auto jpeg = MakeJpeg(16, 16);
  std::vector<uint8_t> pngBadBody = png;
  // The PNG signature and header chunk take the first 33 bytes, so the damage starts after them
  // and the size can still be read.
  for (size_t i = 40; i < pngBadBody.size(); ++i) pngBadBody[i] ^= 0x5A;
  std::vector<uint8_t> jpegBadBody = jpeg;
  // Bytes 0 to 19 hold the JPEG start marker and the JFIF segment; everything after them is
  // overwritten.
  for (size_t i = 20; i < jpegBadBody.size(); ++i) jpegBadBody[i] = static_cast<uint8_t>(i * 31);
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"png magic only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"png truncated", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
      {"png scrambled", pngBadBody},
      {"jpeg magic only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 3)},
      {"jpeg truncated", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
      {"jpeg scrambled", jpegBadBody},
  };
  for (const auto& [what, bytes] : cases) {
    log_.Clear();
    EXPECT_FALSE(DecodeImage(bytes)) << what;
    EXPECT_EQ(log_.Count(LogLevel::Error), 1) << what;
  }
}

TEST_F(CodecTest, SaveAndLoadFile) {
  test_support::ExpectedErrors expected{"Could not encode PNG picture", "Could not read picture"};
  const std::string path = (std::filesystem::temp_directory_path() / "stellapix-codec-test.png").string();
  ASSERT_TRUE(SavePng(Striped(), path));
  auto loaded = LoadTexture(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetPixels(), Striped().GetPixels());
  // With the file gone, the same path now tests the missing-file case.
  std::filesystem::remove(path);
  EXPECT_FALSE(LoadTexture(path));
  // A texture without pixels cannot be encoded, so saving must report failure.
  EXPECT_FALSE(SavePng(Texture(0, 0), path));
}

}  // namespace
}  // namespace engine

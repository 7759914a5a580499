// PNG and JPEG bytes (bundled pictures, downloaded promotion pictures), through the game's decoder.
#include <span>

#include "engine/image/image_codec.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder();
  // Smaller than the game's limit so that one input cannot take most of the run's memory.
  const engine::DecodeLimits limits{2048, 2048};
  engine::DecodeImage(std::span<const uint8_t>(data, size), limits);
  return 0;
}

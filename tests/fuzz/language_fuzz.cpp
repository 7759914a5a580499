// A language table with its level catalogue (assets/streaming/<language>.json or a working copy).
#include "data/localization_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder();
  std::string why;
  auto table = LocalizationData::Parse(fuzz::Text(data, size), "fuzz.json", &why);
  // The authoring form of what was read must read back.
  if (table && !LocalizationData::Parse(table->ToJson(), "fuzz-again.json", &why)) std::abort();
  return 0;
}

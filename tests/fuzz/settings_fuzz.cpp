// settings.json in the data folder, read by the first setting the game asks for.
#include "engine/io/stored_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PlaceFile("settings.json", data, size);
  engine::StoredSettings::Reload();
  engine::StoredSettings::GetInt("coins");
  engine::StoredSettings::GetFloat("volume");
  engine::StoredSettings::GetString("language");
  engine::StoredSettings::HasKey("endTime");
  return 0;
}

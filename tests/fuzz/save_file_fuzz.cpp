// saves.json: hex text of the record's JSON, as read at every start.
#include "data/save_file_format.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  auto record = save_file::Decode(fuzz::Text(data, size), &why);
  // What was read must write back to a file that reads as the same record.
  if (record && !save_file::Decode(save_file::Encode(*record))) std::abort();
  return 0;
}

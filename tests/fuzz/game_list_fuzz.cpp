// The promotion server's plain-text game list.
#include "fuzz_support.h"
#include "promo/game_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const GameList list = GameList::Parse(fuzz::Text(data, size));
  for (const std::string& line : list.lines) TrimBlanks(line);
  return 0;
}

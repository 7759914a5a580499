#pragma once
// How the play-tester tests point it at a pack: the pack's folder in, its "report" folder out, the given
// game driven.
#include <string>

#include "fixture_pack.h"
#include "playtest.h"

namespace content::testing {

inline PlaytestOptions PlaytestOptionsFor(const FixturePack& pack, const std::string& gameBinary) {
  PlaytestOptions options;
  options.dir = pack.dir();
  options.outDir = pack.File("report");
  options.gameBinary = gameBinary;
  return options;
}

}  // namespace content::testing

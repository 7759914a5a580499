#include "playtest.h"

namespace content {

std::string PlaytestResult::Summary() const { return report.ToText(); }

PlaytestResult Playtest(const PlaytestOptions& options) {
  PlaytestResult result;
  result.report.Error("playtest", "", "the automation driver is not available in this build");
  return result;
}

}  // namespace content

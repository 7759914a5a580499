// Time spans and dates as stored in settings and scene fields ("delayBetweenAds", the ad cooldown's
// "endTime", notification fire times). The input is "<date>\n<span>"; both go through the same sums the
// ad cooldown does.
#include "engine/core/date_time.h"
#include "engine/core/time_span.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  const size_t nl = text.find('\n');
  const std::string_view first = text.substr(0, nl);
  const std::string_view second = nl == std::string_view::npos ? text : text.substr(nl + 1);
  auto date = engine::DateTime::Parse(first);
  auto span = engine::TimeSpan::Parse(second);
  if (span) {
    if (engine::TimeSpan::Parse(span->ToString()) != span) std::abort();
    (void)span->TotalSeconds();
  }
  if (date) {
    if (engine::DateTime::Parse(date->ToString()) != date) std::abort();
    if (span) {
      const engine::DateTime later = *date + *span;
      (void)(later - *date);
      (void)(*date - *span);
    }
  }
  return 0;
}

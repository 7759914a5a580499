#include "expected_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "engine/core/log.h"

namespace test_support {
namespace {

std::mutex allowed_mutex;
std::vector<const std::vector<std::string>*> allowed;  // the live declarations, newest last

bool Allowed(std::string_view text) {
  std::lock_guard lock(allowed_mutex);
  for (const auto* fragments : allowed)
    for (const std::string& f : *fragments)
      if (text.find(f) != std::string_view::npos) return true;
  return false;
}

// Reported at once, so the failure sits next to what the test was doing; outside a test it fails the
// program as a whole.
void Watch(engine::LogLevel level, std::string_view text) {
  if (level != engine::LogLevel::Error || Allowed(text)) return;
  ADD_FAILURE() << "unexpected [error] log line: " << text
                << "\n(fix its cause, or declare it with test_support::ExpectedErrors if the test provokes it)";
}

}  // namespace

ExpectedErrors::ExpectedErrors(std::initializer_list<std::string_view> fragments)
    : fragments_(fragments.begin(), fragments.end()) {
  std::lock_guard lock(allowed_mutex);
  allowed.push_back(&fragments_);
}

ExpectedErrors::~ExpectedErrors() {
  std::lock_guard lock(allowed_mutex);
  allowed.erase(std::find(allowed.begin(), allowed.end(), &fragments_));
}

void FailOnUnexpectedErrors() { engine::Log::SetObserver(Watch); }

}  // namespace test_support

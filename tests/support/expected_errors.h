#pragma once
// Every test program fails a test on an "[error]" log line the test did not declare: the engine's log
// is watched from the program's main (test_main.cpp), in every thread, whether or not the test captures
// or silences the log. A test that provokes an error on purpose says so for as long as it may come:
//
//   test_support::ExpectedErrors expected{"unknown component", "no picture"};
//
// Lines containing any of the fragments are then allowed; declarations nest and end with their scope
// (a fixture member covers the whole test). Warnings and info lines are never checked.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class ExpectedErrors {
 public:
  explicit ExpectedErrors(std::initializer_list<std::string_view> fragments);
  ~ExpectedErrors();
  ExpectedErrors(const ExpectedErrors&) = delete;
  ExpectedErrors& operator=(const ExpectedErrors&) = delete;

 private:
  std::vector<std::string> fragments_;
};

// Starts watching the log; test_main.cpp calls it before the first test runs.
void FailOnUnexpectedErrors();

}  // namespace test_support

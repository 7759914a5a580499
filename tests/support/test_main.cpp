// The main of every test program: GoogleTest with the log watched for undeclared errors.
#include <gtest/gtest.h>

#include "expected_errors.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  test_support::FailOnUnexpectedErrors();
  return RUN_ALL_TESTS();
}

/*
 * Checks that the shared random generator repeats itself for a seed and keeps its results within
 * the asked range. The state is global: a test seeds it with InitState before drawing, and the
 * fixture resets it afterwards so that no seed leaks into another test.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override { Random::Reset(); }
};

TEST_F(RandomTest, SameSeedSameSequence) {
  // Mixes integer and float draws, since both take from the same state.
  auto draw = [] {
    std::vector<int> values;
    for (int i = 0; i < 50; ++i) values.push_back(Random::Range(0, 1000));
    values.push_back(static_cast<int>(Random::Value() * 1e6f));
    return values;
  };
  Random::InitState(42);
  auto first = draw();
  Random::InitState(42);
  EXPECT_EQ(draw(), first);
  Random::InitState(43);
  EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, SequenceIsFixedAcrossPlatforms) {
  // Pinned output: a change here changes every seeded game sequence, so it must be deliberate.
  Random::InitState(1);
  EXPECT_EQ(Random::NextUInt(), 2442144158u);
  EXPECT_EQ(Random::NextUInt(), 3238099751u);
  EXPECT_EQ(Random::NextUInt(), 3819917871u);
  Random::InitState(42);
  // Pins the mapping from raw numbers to a range as well, as that could change while the raw
  // output stays the same.
  std::vector<int> values;
  for (int i = 0; i < 5; ++i) values.push_back(Random::Range(0, 100));
  EXPECT_EQ(values, (std::vector<int>{66, 12, 11, 81, 7}));
}

// The upper bound is excluded: -3 to 4 gives the seven values -3 to 3. An empty or reversed range
// returns its first argument.
TEST_F(RandomTest, IntRangeExcludesMaxAndReachesEveryValue) {
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    // This range is 2^32 - 1 wide, more than an int can hold, so the width must not be computed in
    // int.
    int v = Random::Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(v, INT32_MAX);
  }
}

TEST_F(RandomTest, FloatRangeStaysInside) {
  Random::InitState(9);
  for (int i = 0; i < 2000; ++i) {
    float v = Random::Range(0.25f, 0.75f);
    // Unlike the integer version, the float range may return its upper bound.
    ASSERT_GE(v, 0.25f);
    ASSERT_LE(v, 0.75f);
    float u = Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

}  // namespace
}  // namespace engine

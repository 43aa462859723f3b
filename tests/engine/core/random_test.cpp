#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace zs {
namespace {

// Found by searching the seeds: their first draw has the top 24 bits all clear or all set.
constexpr uint32_t kSeedFirstDrawZero = 3054910;
constexpr uint32_t kSeedFirstDrawOne = 19333426;

TEST(Random, FloatDrawsReachBothEnds) {
  Random::InitState(kSeedFirstDrawZero);
  EXPECT_EQ(Random::value(), 0.0f);
  Random::InitState(kSeedFirstDrawOne);
  EXPECT_EQ(Random::value(), 1.0f);

  Random::InitState(kSeedFirstDrawZero);
  EXPECT_EQ(Random::Range(0.1f, 0.3f), 0.1f);
  Random::InitState(kSeedFirstDrawOne);
  EXPECT_EQ(Random::Range(0.1f, 0.3f), 0.3f);
  Random::InitState(kSeedFirstDrawOne);
  EXPECT_EQ(Random::Range(0.3f, 0.1f), 0.3f);  // swapped bounds
}

TEST(Random, IntRangesExcludeTheUpperBound) {
  const int ranges[][2] = {{0, 3}, {-3, 0}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 2, INT_MAX}, {7, 8}};
  Random::InitState(1);
  for (const auto& [min, max] : ranges) {
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(Random::Range(min, max));
    std::set<int> all;
    for (int v = min; v < max; ++v) all.insert(v);
    EXPECT_EQ(seen, all) << min << ".." << max;
  }
  for (int i = 0; i < 300; ++i) {
    int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

std::vector<float> Draws(int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.push_back(Random::value());
  return out;
}

TEST(Random, SeedRepeatsTheSameSequence) {
  // Pinned: a change of algorithm would break recorded runs on every machine.
  Random::InitState(12345);
  const int expected[] = {538, 581, 478, 941, 295, 117};
  for (int e : expected) EXPECT_EQ(Random::Range(0, 1000), e);

  Random::InitState(99);
  std::vector<float> first = Draws(50);
  Random::InitState(99);
  EXPECT_EQ(Draws(50), first);
  Random::InitState(100);
  EXPECT_NE(Draws(50), first);

  uint32_t seed = Random::SeedFromTime();
  std::vector<float> fromTime = Draws(50);
  Random::InitState(seed);
  EXPECT_EQ(Draws(50), fromTime);
}

// A stream beside the shared one repeats with the seed and the salt, and
// drawing from it leaves the shared sequence (and its digest) as it was.
TEST(Random, AStreamBesideTheSharedOneShiftsNothingInIt) {
  auto besideDraws = [](uint32_t salt) {
    Random::Stream s = Random::Stream::Beside(salt);
    std::vector<int> out;
    for (int i = 0; i < 20; ++i) out.push_back(i % 2 ? s.Range(0, 1000) : static_cast<int>(s.value() * 1000));
    return out;
  };
  Random::InitState(12345);
  std::vector<int> first = besideDraws(1);
  EXPECT_EQ(besideDraws(1), first);
  EXPECT_NE(besideDraws(2), first);
  uint64_t digest = Random::StateDigest();
  EXPECT_EQ(Random::Range(0, 1000), 538);  // the pinned first draw of seed 12345, as if nothing had drawn beside it
  EXPECT_NE(Random::StateDigest(), digest);
  Random::InitState(54321);
  EXPECT_NE(besideDraws(1), first);
}

TEST(Random, ShapesStayOnOrInsideTheUnitSphere) {
  Random::InitState(7);
  Vector3 sum(0);
  for (int i = 0; i < 2000; ++i) {
    Vector3 inside = Random::insideUnitSphere();
    ASSERT_LE(Vec::Magnitude(inside), 1.0f);
    sum += inside;
    ASSERT_NEAR(Vec::Magnitude(Random::onUnitSphere()), 1.0f, 1e-6f);
    ASSERT_LE(Vec::Magnitude(Random::insideUnitCircle()), 1.0f);
    Quaternion q = Random::rotationUniform();
    ASSERT_NEAR(glm::length(q), 1.0f, 1e-6f);
  }
  // Spread over the whole ball, not one side of it.
  EXPECT_LT(Vec::Magnitude(sum / 2000.0f), 0.05f);
}

}  // namespace
}  // namespace zs

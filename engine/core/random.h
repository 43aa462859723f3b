#pragma once
// The game's one random generator, shared by the whole process and used from
// the main thread. Its algorithm is fixed so that a seeded run draws the same
// numbers on every machine and compiler: xoshiro128** (Blackman and Vigna),
// its 128-bit state filled from the 32-bit seed by splitmix64. Every draw is
// made from 32-bit outputs with integer and correctly rounded float operations
// only (no library distributions, no sin or cos), and the source is compiled
// without fused multiply-add contraction. Until seeded, it is as if seeded with 0.

#include "engine/core/math.h"

#include <cstdint>

namespace zs::Random {

void InitState(uint32_t seed);
// The seed of the last InitState (0 until seeded).
uint32_t seed();
// A generator of its own, for a user whose draws must not shift the shared
// stream (the bot: a replay plays without it and must draw what the recording drew).
class Stream {
 public:
  explicit Stream(uint32_t seed = 0);
  // Seeded from the shared generator's seed and `salt`: the same in two runs
  // of one seed, another for each salt, and drawing from it shifts nothing
  // in the shared stream.
  static Stream Beside(uint32_t salt);
  float value();               // as Random::value()
  int Range(int min, int max);  // as Random::Range(int, int)

 private:
  uint32_t s_[4];
};

// Seeds from the clock and returns the seed, so that the run can be logged and repeated.
uint32_t SeedFromTime();

// A digest of the generator's state: equal in two runs that drew the same numbers.
uint64_t StateDigest();

// Uniform in [0, 1]; both 0 and 1 occur (2^24 evenly spaced values).
float value();
// Uniform integer in [min, max), without bias; min when max <= min.
int Range(int min, int max);
// Uniform in [min, max], both ends possible; the bounds are swapped when max < min.
float Range(float min, float max);

// Uniform in the ball of radius 1.
Vector3 insideUnitSphere();
// Uniform on the sphere of radius 1.
Vector3 onUnitSphere();
// Uniform in the disc of radius 1.
Vector2 insideUnitCircle();
// Uniform over all orientations.
Quaternion rotationUniform();

}  // namespace zs::Random

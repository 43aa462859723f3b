#include "engine/core/random.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <iterator>
#include <utility>

namespace zs::Random {
namespace {

uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t RotateLeft(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

struct Xoshiro128StarStar {
  uint32_t s[4];

  void Seed(uint32_t seed) {
    uint64_t mix = seed;
    uint64_t a = SplitMix64(mix);
    uint64_t b = SplitMix64(mix);
    s[0] = static_cast<uint32_t>(a);
    s[1] = static_cast<uint32_t>(a >> 32);
    s[2] = static_cast<uint32_t>(b);
    s[3] = static_cast<uint32_t>(b >> 32);
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;  // the all-zero state never leaves zero
  }

  uint32_t Next() {
    uint32_t result = RotateLeft(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = RotateLeft(s[3], 11);
    return result;
  }
};

Xoshiro128StarStar& Generator() {
  static Xoshiro128StarStar generator = [] {
    Xoshiro128StarStar g{};
    g.Seed(0);
    return g;
  }();
  return generator;
}

// Uniform in [0, bound) by Lemire's multiply-and-reject, so no value is favoured.
uint32_t Below(Xoshiro128StarStar& g, uint32_t bound) {
  uint64_t product = uint64_t{g.Next()} * bound;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < bound) {
    uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      product = uint64_t{g.Next()} * bound;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32);
}

int RangeOf(Xoshiro128StarStar& g, int min, int max) {
  if (max <= min) return min;
  uint32_t span = static_cast<uint32_t>(int64_t{max} - int64_t{min});
  return static_cast<int>(int64_t{min} + Below(g, span));
}

// The float arithmetic below stays in this file (internal linkage, compiled
// without contraction): a shared inline helper could be linked in from a file
// compiled with fused multiply-add and round differently.

// Exactly min at u = 0 and max at u = 1.
float Between(float min, float max, float u) {
  return u < 0.5f ? min + (max - min) * u : max - (max - min) * (1.0f - u);
}

template <glm::length_t L>
float SqrLength(const Vec::VecN<L>& p) {
  float sum = 0.0f;
  for (glm::length_t i = 0; i < L; ++i) sum += p[i] * p[i];
  return sum;
}

// A point drawn uniformly in the cube [-1, 1]^L until it falls in the unit ball.
template <glm::length_t L>
Vec::VecN<L> InsideBall() {
  for (;;) {
    Vec::VecN<L> p;
    for (glm::length_t i = 0; i < L; ++i) p[i] = Range(-1.0f, 1.0f);
    if (SqrLength(p) <= 1.0f) return p;
  }
}

// Uniform on the sphere of radius 1: a ball point pushed out, once it is far
// enough from the centre to keep full precision.
template <glm::length_t L>
Vec::VecN<L> OnSphere() {
  for (;;) {
    Vec::VecN<L> p = InsideBall<L>();
    float sqr = SqrLength(p);
    if (sqr >= 1e-8f) return p / std::sqrt(sqr);
  }
}

constexpr float kValueSteps = 16777215.0f;  // 2^24 - 1: the top 24 bits, exact in a float

uint32_t& LastSeed() {
  static uint32_t last = 0;
  return last;
}

}  // namespace

void InitState(uint32_t seed) {
  LastSeed() = seed;
  Generator().Seed(seed);
}

uint32_t seed() { return LastSeed(); }

uint64_t StateDigest() {
  const uint32_t* s = Generator().s;
  return (uint64_t{s[0] ^ s[2]} << 32) | (s[1] ^ s[3]);
}

Stream::Stream(uint32_t seed) {
  Xoshiro128StarStar g{};
  g.Seed(seed);
  std::copy(std::begin(g.s), std::end(g.s), s_);
}

Stream Stream::Beside(uint32_t salt) {
  uint64_t mix = (uint64_t{salt} << 32) | seed();
  return Stream(static_cast<uint32_t>(SplitMix64(mix)));
}

float Stream::value() {
  Xoshiro128StarStar g{};
  std::copy(std::begin(s_), std::end(s_), g.s);
  uint32_t next = g.Next();
  std::copy(std::begin(g.s), std::end(g.s), s_);
  return static_cast<float>(next >> 8) / kValueSteps;
}

int Stream::Range(int min, int max) {
  Xoshiro128StarStar g{};
  std::copy(std::begin(s_), std::end(s_), g.s);
  int drawn = RangeOf(g, min, max);
  std::copy(std::begin(g.s), std::end(g.s), s_);
  return drawn;
}

uint32_t SeedFromTime() {
  uint64_t ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  uint32_t seed = static_cast<uint32_t>(SplitMix64(ticks));
  InitState(seed);
  return seed;
}

float value() { return static_cast<float>(Generator().Next() >> 8) / kValueSteps; }

int Range(int min, int max) { return RangeOf(Generator(), min, max); }

float Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return Mathf::Clamp(Between(min, max, value()), min, max);
}

Vector3 insideUnitSphere() { return InsideBall<3>(); }

Vector3 onUnitSphere() { return OnSphere<3>(); }

Vector2 insideUnitCircle() { return InsideBall<2>(); }

// A point uniform on the 4D sphere is a rotation uniform over all orientations.
Quaternion rotationUniform() {
  Vec::VecN<4> p = OnSphere<4>();
  return Quaternion(p.w, p.x, p.y, p.z);
}

}  // namespace zs::Random

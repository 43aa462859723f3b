/*
 * Checks the particle system through the particles it hands back. The fixture builds systems that
 * stay silent until told to emit and that send particles from one point at a known speed, so
 * counts and positions can be worked out by hand. Tests emit directly or start playback, step the
 * engine by large fixed frames, and then read counts or copies of the particles. They cover the
 * cap on particles, lifetimes, nested effects, simulation space, gravity and the emission shapes.
 */
#include "engine/anim/particle_system.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/run/engine.h"

#include <gtest/gtest.h>

#include <limits>

#include <array>

namespace zs::test {
namespace {

class Particles : public ::testing::Test {
 protected:
  // The fixed seed makes the random positions and directions repeat from run to run.
  void SetUp() override { Random::InitState(7); }
  // A system that emits only when told, from a point, straight ahead at 2 m/s.
  ParticleSystem& Make(const char* name = "effect", Transform* parent = nullptr) {
    auto* go = &World::Current().Create(name);
    if (parent) go->transform().SetParent(parent);
    // The system is set up while inactive, so that playOnAwake is already off when activation
    // comes.
    go->SetActive(false);
    ParticleSystem& ps = go->AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.shape = ParticleSystemShape::Box;
    // A box of no size puts new particles at the object's origin, and the box shape sends them
    // straight forward.
    ps.shapeBoxSize = {0, 0, 0};
    ps.startSpeed = 2;
    ps.startLifetime = 1;
    ps.maxParticles = 8;
    go->SetActive(true);
    return ps;
  }
  std::vector<Particle> Read(const ParticleSystem& ps, std::size_t room = 16) {
    std::vector<Particle> out(room);
    // GetParticles returns how many it filled in, and the buffer is cut to that number. If more
    // are alive than there is room for, the oldest are left out.
    out.resize(static_cast<std::size_t>(ps.GetParticles(out)));
    return out;
  }
  void Frames(int n, float seconds) {
    for (int i = 0; i < n; ++i) engine.Frame(seconds);
  }
  Engine engine;
};

TEST_F(Particles, ReadBackGivesTheOldestFirstAndTheNewestLast) {
  ParticleSystem& ps = Make();
  ps.startSize = 1;
  ps.Emit(2);
  ps.startSize = 2;
  ps.Emit(3);
  std::vector<Particle> all = Read(ps);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].startSize, 1);
  EXPECT_EQ(all[1].startSize, 1);
  EXPECT_EQ(all[4].startSize, 2);
  std::vector<Particle> newest = Read(ps, 2);  // too small a buffer keeps the newest
  ASSERT_EQ(newest.size(), 2u);
  // The sizes in order are 1, 1, 2, 2, 2, so a buffer of two that starts with a 2 holds the end of
  // the list and not its beginning.
  EXPECT_EQ(newest[0].startSize, 2);
}

// The field accepts the huge value as it is; the system lowers it later, during emission or the
// frames, and the three particles are not lost by that.
TEST_F(Particles, AnAbsurdCapacityIsLoweredToTheLimit) {
  ParticleSystem& ps = Make();
  ps.maxParticles = std::numeric_limits<int>::max();  // as `set` can ask
  ps.Emit(3);
  Frames(5, 1.0f / 60);
  EXPECT_EQ(ps.maxParticles, ParticleSystem::kMaxParticlesLimit);
  EXPECT_EQ(ps.particleCount(), 3);
}

// Writing back two of four replaces the newest two and leaves the older ones in flight. In 0.1 s
// the older pair covers 0.2 m forward at 2 m/s, and the turned pair covers 1 m upward at 10 m/s.
TEST_F(Particles, WrittenBackParticlesMoveAsWritten) {
  ParticleSystem& ps = Make();
  ps.Emit(4);
  std::array<Particle, 2> newest{};
  ASSERT_EQ(ps.GetParticles(newest), 2);
  for (Particle& p : newest) p.velocity = {0, 10, 0};  // turned along a surface normal
  ps.SetParticles(newest, 2);
  engine.Frame(0.1f);
  std::vector<Particle> all = Read(ps);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_NEAR(all[0].position.z, 0.2f, 1e-5);  // the older ones go on ahead
  EXPECT_NEAR(all[1].position.z, 0.2f, 1e-5);
  EXPECT_NEAR(all[2].position.y, 1, 1e-5);
  EXPECT_NEAR(all[3].position.y, 1, 1e-5);
  EXPECT_EQ(all[3].position.z, 0);
}

TEST_F(Particles, ParticlesLiveTheirLifetimeAndTheBufferNeverGrows) {
  ParticleSystem& ps = Make();
  ps.Emit(20);
  EXPECT_EQ(ps.particleCount(), 8);  // maxParticles
  // Three frames bring the particles to 0.75 s of their 1 s life. The fourth brings them to
  // exactly 1 s, and at that point they must already be gone.
  Frames(3, 0.25f);
  EXPECT_EQ(ps.particleCount(), 8);
  Frames(1, 0.25f);
  EXPECT_EQ(ps.particleCount(), 0);
  std::array<Particle, 12> many{};
  for (Particle& p : many) p.remainingLifetime = 1;
  ps.SetParticles(many, 12);  // added ones are capped too
  EXPECT_EQ(ps.particleCount(), 8);
}

TEST_F(Particles, PlayingEmitsAtTheRateForTheDurationThenEnds) {
  ParticleSystem& ps = Make();
  ps.emissionRate = 4;
  ps.looping = false;
  ps.duration = 1;
  ps.startLifetime = 0.4f;
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  // At a rate of 4, each 0.25 s frame emits one. After four frames the ages are 0.75, 0.5, 0.25
  // and 0 s, and a life of 0.4 s leaves the last two. One frame later only the one aged 0.25 s
  // remains.
  Frames(4, 0.25f);  // one particle a frame for 1 s
  EXPECT_EQ(ps.particleCount(), 2);  // those of the last 0.4 s are alive
  Frames(1, 0.25f);
  EXPECT_EQ(ps.particleCount(), 1);  // no more are emitted
  EXPECT_TRUE(ps.isPlaying());       // until the last is gone
  Frames(1, 0.25f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

// The calls on the root have to reach the child system too. Two frames at a rate of 4 give the
// child two particles; the frame after Stop adds none, and with a life of 1 s none has died yet.
TEST_F(Particles, PlayStopAndClearActOnTheWholeEffect) {
  ParticleSystem& root = Make("effect");
  ParticleSystem& child = Make("sparks", &root.transform());
  root.emissionRate = child.emissionRate = 4;
  root.Play();
  EXPECT_TRUE(child.isPlaying());
  Frames(2, 0.25f);
  root.Stop();
  EXPECT_FALSE(child.isPlaying());
  EXPECT_EQ(child.particleCount(), 2);  // emitted ones live on
  Frames(1, 0.25f);
  EXPECT_EQ(child.particleCount(), 2);
  root.Clear();
  EXPECT_EQ(child.particleCount(), 0);
  child.Emit(1);  // Emit works on a stopped system, for itself only
  EXPECT_EQ(child.particleCount(), 1);
  EXPECT_EQ(root.particleCount(), 0);
}

// The particle is emitted at x = 10 and the object then moves to 20. In world space it stays at
// 10; in local space it travels along, and its position must be converted before comparing. The
// start speed is 0, so nothing else moves it.
TEST_F(Particles, WorldSpaceParticlesStayWhereTheyWereEmitted) {
  for (auto space : {ParticleSystemSimulationSpace::World, ParticleSystemSimulationSpace::Local}) {
    ParticleSystem& ps = Make();
    ps.simulationSpace = space;
    ps.startSpeed = 0;
    ps.transform().SetPositionAndRotation({10, 0, 0}, Quat::Euler(0, 90, 0));
    ps.Emit(1);
    ps.transform().set_position({20, 0, 0});
    engine.Frame(0.1f);
    Vector3 p = Read(ps)[0].position;
    Vector3 world = space == ParticleSystemSimulationSpace::World ? p : ps.transform().TransformPoint(p);
    EXPECT_NEAR(world.x, space == ParticleSystemSimulationSpace::World ? 10 : 20, 1e-4);
  }
}

TEST_F(Particles, GravityPullsByItsModifierOnTheScaledFrameTime) {
  ParticleSystem& ps = Make();
  ps.startSpeed = 0;
  ps.startLifetime = 10;
  ps.gravityModifier = 2;
  ps.transform().set_eulerAngles({0, 0, 90});  // gravity is down in the world, whatever the object's turn
  ps.Emit(1);
  // One second at twice 9.81 m/s² gives 19.62 m/s downward. The ten frames at a time scale of 0
  // must add nothing to that.
  Frames(10, 0.1f);
  Time::set_timeScale(0);
  Frames(10, 0.1f);
  Time::set_timeScale(1);
  // The velocity is read in the object's own space, which is rolled by 90 degrees, so it is turned
  // into world space before its y is checked.
  Vector3 down = ps.transform().TransformDirection(Read(ps)[0].velocity);
  EXPECT_NEAR(down.y, -9.81f * 2, 1e-3);
  EXPECT_NEAR(down.x, 0, 1e-4);
}

TEST_F(Particles, EachShapeEmitsFromItsVolumeInItsDirections) {
  ParticleSystem& ps = Make();
  ps.maxParticles = 200;
  ps.shapeRadius = 2;
  ps.shapeAngle = 30;
  ps.shapeBoxSize = {1, 2, 4};
  for (auto shape : {ParticleSystemShape::Sphere, ParticleSystemShape::Hemisphere, ParticleSystemShape::Cone,
                     ParticleSystemShape::Box}) {
    ps.Clear();
    ps.shape = shape;
    ps.Emit(200);
    // Room for all 200 is passed because the default of 16 would check only the newest few. The
    // small margins below allow for float rounding at the edge of a shape.
    for (const Particle& p : Read(ps, 200)) {
      Vector3 dir = Vec::Normalized(p.velocity);
      EXPECT_NEAR(Vec::Magnitude(p.velocity), 2, 1e-4);
      switch (shape) {
        case ParticleSystemShape::Sphere:
          EXPECT_LE(Vec::Magnitude(p.position), 2 + 1e-4);
          EXPECT_LT(Vec::Angle(p.position, dir), 0.1f);  // outward
          break;
        case ParticleSystemShape::Hemisphere:
          EXPECT_LE(Vec::Magnitude(p.position), 2 + 1e-4);
          EXPECT_GE(dir.z, 0);
          break;
        case ParticleSystemShape::Cone:
          // The cone emits from a flat disc at its base, so z is exactly 0, and its 30 degrees are
          // measured from the forward axis to the side.
          EXPECT_EQ(p.position.z, 0);
          EXPECT_LE(Vec::Magnitude(p.position), 2 + 1e-4);
          EXPECT_LE(Vec::Angle(Vec3::forward, dir), 30 + 1e-3);
          break;
        case ParticleSystemShape::Box:
          // The box is centred on the object, so the limits are half of its size of 1, 2 and 4.
          EXPECT_LE(std::abs(p.position.x), 0.5f);
          EXPECT_LE(std::abs(p.position.y), 1);
          EXPECT_LE(std::abs(p.position.z), 2);
          EXPECT_EQ(dir, Vec3::forward);
          break;
      }
    }
  }
}

}  // namespace
}  // namespace zs::test

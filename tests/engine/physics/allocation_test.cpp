// Steps and queries in a steady scene allocate nothing: every heap request,
// ours and Bullet's, is counted while the scene runs.

#include "physics_fixture.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {
bool g_counting = false;
int g_allocations = 0;

void* Counted(std::size_t size) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(size ? size : 1);
}
void* CountedOrThrow(std::size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
void* BulletAlloc(std::size_t size) { return Counted(size); }
void BulletFree(void* p) { std::free(p); }
}  // namespace

// Every form, so that no allocation and its release come from different heaps.
void* operator new(std::size_t size) { return CountedOrThrow(size); }
void* operator new[](std::size_t size) { return CountedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace zs::physics::test {
namespace {

class Allocations : public PhysicsTest {
 protected:
  void SetUp() override { btAlignedAllocSetCustom(BulletAlloc, BulletFree); }
};

TEST_F(Allocations, NoneInSteadyStepsAndQueries) {
  Ground();
  for (int i = 0; i < 20; ++i) Static(BoxShape{{1, 2, 1}}, {static_cast<float>(i % 5) * 3, 1, static_cast<float>(i / 5) * 3});
  Static(BoxShape{{4, 4, 4}}, {20, 0, 0}, 0, true);
  std::array<BodyId, 10> walkers;
  for (std::size_t i = 0; i < walkers.size(); ++i) walkers[i] = Body(CapsuleShape{0.4f, 1.8f}, {20, 1, 0}, true);
  for (int i = 0; i < 5; ++i) Body(BoxShape{{0.5f, 0.5f, 0.5f}}, {1.5f, 3 + static_cast<float>(i), 1.5f});
  BodyId ball = Body(SphereShape{0.3f}, {-5, 1, 0});

  std::array<RaycastHit, 16> hits;
  std::array<ColliderId, 16> found;
  auto frame = [&](int n) {
    float t = static_cast<float>(n) * kStep;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      float a = t + static_cast<float>(i);
      world.MoveKinematic(walkers[i], {{20 + 3 * std::cos(a), 1, 3 * std::sin(a)}});
    }
    world.AddForce(ball, {std::sin(t), 0, 0}, ForceMode::Force);
    world.Step(kStep);
    RaycastHit hit;
    world.Raycast({20, 1, -10}, {0, 0, 1}, 100, hit);
    world.RaycastAll({-10, 1, 0}, {1, 0, 0}, 100, hits);
    world.SphereCast({0, 5, 0}, 0.3f, {0, -1, 0}, 10, hit);
    world.CapsuleCast({20, 1, -6}, {20, 2, -6}, 0.3f, {0, 0, 1}, 20, hit);
    world.OverlapSphere({20, 1, 0}, 3, found);
    world.CheckCapsule({1.5f, 0.5f, 1.5f}, {1.5f, 2, 1.5f}, 0.4f);
  };
  for (int n = 0; n < 400; ++n) frame(n);  // one full turn of the walkers, and more
  g_counting = true;
  for (int n = 400; n < 700; ++n) frame(n);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_FALSE(world.Events().empty()) << "the scene has contacts to report";
}

// Objects taken out of the world and put back (pooled copies): once the world
// has held as many, making them again takes what the last ones left.
TEST_F(Allocations, NoneForBodiesAndCollidersMadeWhereOthersWent) {
  ColliderId ground = Ground();
  int landings = 0;
  // Enough walkers made at one spot that their tree is rebuilt in each round.
  std::array<BodyId, 20> walkers;
  std::array<ColliderId, 20> walkerColliders;
  auto round = [&] {
    ColliderId box;
    BodyId falling = Body(BoxShape{{0.5f, 0.5f, 0.5f}}, {0, 0.25f, 0}, false, &box);  // on the ground
    ColliderId sensor = Attach(falling, SphereShape{1}, {}, 0, true);  // a trigger follows the body on its own
    for (std::size_t i = 0; i < walkers.size(); ++i)
      walkers[i] = Body(CapsuleShape{0.4f, 1.8f}, {3, 1, 0}, true, &walkerColliders[i]);
    ColliderId post = Static(BoxShape{{1, 2, 1}}, {-3, 1, 0});
    for (int n = 0; n < 5; ++n) {
      for (std::size_t i = 0; i < walkers.size(); ++i)
        world.MoveKinematic(walkers[i], {{3 + 0.1f * static_cast<float>(i * n), 1, 0.1f * static_cast<float>(n)}});
      world.Step(kStep);
      landings += Count(ContactEventType::CollisionEnter, box, ground);
    }
    for (ColliderId c : {box, sensor, post}) world.DestroyCollider(c);
    for (ColliderId c : walkerColliders) world.DestroyCollider(c);
    world.DestroyBody(falling);
    for (BodyId b : walkers) world.DestroyBody(b);
  };
  for (int i = 0; i < 3; ++i) round();
  g_counting = true;
  for (int i = 0; i < 3; ++i) round();
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_EQ(landings, 6) << "each box made again touches the ground";
}

}  // namespace
}  // namespace zs::physics::test

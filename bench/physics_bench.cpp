// Costs of the physics world, each against raw Bullet on the same seeded
// scene in the same run (these machines are shared and noisy):
//   rays, first hit and all hits nearest first, through 1,000 static boxes
//   and 50 / 500 / 2,000 kinematic capsules;
//   a step over kinematic capsules moved every step and a few dynamic props;
//   a wave of 500 capsules created at one spot that then spread out;
//   and the step through the game's components against the world API.

#include "bench/ratio_reporter.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zs::physics {
namespace {

constexpr float kStep = 0.02f;
constexpr int kBoxes = 1000;
constexpr int kRays = 1000;
constexpr float kRayLength = 30;
// The height is the full one, caps included.
constexpr float kCapsuleRadius = 0.4f, kCapsuleHeight = 1.8f;

// ---- The seeded scene ----

struct Scene {
  // Sizes are full edge lengths; the raw world halves them for Bullet.
  struct Box {
    Vector3 centre, size;
  };
  struct Ray {
    Vector3 origin, direction;
  };
  std::vector<Box> boxes;
  std::vector<Vector3> capsules;
  std::vector<Ray> rays;
};

// The fixed seed gives the same scene for the same capsule count, which is what lets separate
// benchmarks be compared. Boxes are drawn first, so they are alike for every count, while the rays
// come after the capsules and differ between counts. Reordering the draws changes the scene.
Scene MakeScene(int capsules) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> area(-100, 100), size(0.5f, 3), turn(0, 6.2831853f);
  Scene s;
  for (int i = 0; i < kBoxes; ++i) {
    Vector3 extent{size(rng), size(rng), size(rng)};
    // Half the height as the centre's y puts the bottom of the box on y = 0, as with the capsules
    // below.
    s.boxes.push_back({{area(rng), extent.y / 2, area(rng)}, extent});
  }
  for (int i = 0; i < capsules; ++i) s.capsules.push_back({area(rng), kCapsuleHeight / 2, area(rng)});
  for (int i = 0; i < kRays; ++i) {
    float a = turn(rng);
    // The direction has length 1, so kRayLength is in metres. Rays run level at y = 1: they pass
    // over boxes lower than that and can meet the capsules, which reach from 0 to 1.8.
    s.rays.push_back({{area(rng) * 0.9f, 1, area(rng) * 0.9f}, {std::sin(a), 0, std::cos(a)}});
  }
  return s;
}

// Where capsule i stands at step n: walking small circles, as agents would.
Vector3 Walk(const Vector3& home, int i, int n) {
  // The angle grows by 0.03 rad a step, which on the 2 m circle is 3 m/s. Adding i shifts the
  // phase, so the capsules do not all move the same way at once.
  float a = static_cast<float>(n) * kStep * 1.5f + static_cast<float>(i);
  return home + Vector3{std::cos(a), 0, std::sin(a)} * 2.0f;
}

// ---- Raw Bullet ----

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }

// Member order matters: the world is built from pointers to the members above it, so they must be
// constructed before it and outlive it. The shapes likewise come before the objects that point to
// them.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet takes the length between the centres of the two caps, not the full height: 1.8 - 2 *
  // 0.4 = 1.0.
  btCapsuleShape capsule{kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius};
  // Half extents, so the prop is a cube of 0.5 m, the same as in the other two worlds.
  btBoxShape prop{btVector3(0.25f, 0.25f, 0.25f)};
  std::vector<std::unique_ptr<btBoxShape>> boxShapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> kinematics;

  explicit RawWorld(const Scene& s) {
    for (const Scene::Box& b : s.boxes) AddBox(b.centre, b.size);
    for (const Vector3& p : s.capsules) AddKinematic(p);
  }
  // The world does not own what was added to it, and the bodies and statics are destroyed before
  // it because they are declared later. They are taken out here so that it is not left with
  // dangling pointers.
  ~RawWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  void AddBox(const Vector3& centre, const Vector3& size) {
    // The collision object keeps only a pointer to its shape, so boxShapes holds each one for the
    // life of the world.
    boxShapes.push_back(std::make_unique<btBoxShape>(Bt(size * 0.5f)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(boxShapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(centre)));
    // The mask is every group but the static one, so boxes that overlap each other form no pairs
    // and add nothing to a step.
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics.push_back(std::move(o));
  }
  void AddKinematic(const Vector3& p) {
    // Mass 0 makes the body immovable to the solver, and without a motion state the start pose is
    // read from the info.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsule);
    info.m_startWorldTransform.setOrigin(Bt(p));
    auto b = std::make_unique<btRigidBody>(info);
    b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Keeps Bullet from putting the capsule to sleep, since it is moved on every step.
    b->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(b.get());
    kinematics.push_back(b.get());
    bodies.push_back(std::move(b));
  }
  void AddProp(const Vector3& p) {
    // A body with mass needs the inertia of its shape; with zero inertia it would not turn when
    // hit.
    btVector3 inertia;
    prop.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &prop, inertia);
    info.m_startWorldTransform.setOrigin(Bt(p));
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
  }
  void Move(int i, const Vector3& p) {
    kinematics[static_cast<std::size_t>(i)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(p)));
  }
};

// ---- Ours ----

struct OurWorld {
  // The constructor, AddKinematic, AddProp and Move match those of RawWorld, because StepOver and
  // Wave are templates written against both.
  PhysicsWorld world;
  std::vector<BodyId> kinematics;

  explicit OurWorld(const Scene& s) {
    for (const Scene::Box& b : s.boxes) {
      ColliderDef def;
      // Takes the full size where btBoxShape takes half. No body is set, so the box stands as a
      // static collider.
      def.shape = BoxShape{b.size};
      def.pose.position = b.centre;
      world.CreateCollider(def);
    }
    for (const Vector3& p : s.capsules) AddKinematic(p);
  }
  void AddKinematic(const Vector3& p) {
    BodyDef def;
    def.pose.position = p;
    def.kinematic = true;
    kinematics.push_back(world.CreateBody(def));
    ColliderDef c;
    // The full height goes in here, where the raw shape gets 1.0 for the same capsule.
    c.shape = CapsuleShape{kCapsuleRadius, kCapsuleHeight};
    c.body = kinematics.back();
    world.CreateCollider(c);
  }
  void AddProp(const Vector3& p) {
    BodyDef def;
    def.pose.position = p;
    ColliderDef c;
    c.shape = BoxShape{Vector3{0.5f}};
    c.body = world.CreateBody(def);
    world.CreateCollider(c);
  }
  void Move(int i, const Vector3& p) { world.MoveKinematic(kinematics[static_cast<std::size_t>(i)], {p}); }
};

// ---- Through the components the game uses ----

// The scene as game objects: static BoxColliders, kinematic Rigidbodies with
// CapsuleColliders moved through their transforms, props with BoxColliders,
// stepped by the PhysicsSystem.
struct ComponentWorld {
  // Declared before system, which is constructed from it and so must also be destroyed first.
  Engine engine;
  PhysicsSystem system{engine};
  std::vector<Transform*> kinematics;

  explicit ComponentWorld(const Scene& s) {
    for (const Scene::Box& b : s.boxes) {
      GameObject& go = World::Current().Create("box");
      go.transform().set_position(b.centre);
      go.AddComponent<BoxCollider>().set_size(b.size);
    }
    for (const Vector3& p : s.capsules) AddKinematic(p);
  }
  void AddKinematic(const Vector3& p) {
    GameObject& go = World::Current().Create("capsule");
    go.SetActive(false);  // joins the world once set up, as a loaded zombie does
    go.transform().set_position(p);
    go.AddComponent<Rigidbody>().set_isKinematic(true);
    CapsuleCollider& c = go.AddComponent<CapsuleCollider>();
    c.set_radius(kCapsuleRadius);
    c.set_height(kCapsuleHeight);
    go.SetActive(true);
    kinematics.push_back(&go.transform());
  }
  void AddProp(const Vector3& p) {
    GameObject& go = World::Current().Create("prop");
    go.transform().set_position(p);
    go.AddComponent<Rigidbody>();
    go.AddComponent<BoxCollider>().set_size(Vector3{0.5f});
  }
  // Only the transform changes here. Carrying it over to the physics world is left to the system,
  // and that is part of the cost being compared.
  void Move(int i, const Vector3& p) { kinematics[static_cast<std::size_t>(i)]->set_position(p); }
  void Step() { system.OnFixedStep(kStep); }
};

// Ours through the components against ours through the world API, on the
// same scene in one process, stepped in alternating rounds so that load on
// the machine falls on both alike, each going first in every other round so
// that neither gains from the caches the other leaves: the median over rounds
// of the ratio.
void StepComponentsAgainstWorld(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Scene scene = MakeScene(static_cast<int>(state.range(0)));
  // Keeps the first 100 of the 1,000 boxes. The floor added next has its top at y = 0 and reaches
  // 110 m each way, beyond the 102 m a walking capsule can get to.
  scene.boxes.resize(100);
  scene.boxes.push_back({{0, -0.5f, 0}, {220, 1, 220}});  // the floor
  ComponentWorld components(scene);
  OurWorld world(scene);
  for (int i = 0; i < 5; ++i) {
    // The props stand at x = -6, -3, 0, 3 and 6, with centres half an edge above the floor so that
    // they start at rest on it.
    components.AddProp({static_cast<float>(i) * 3 - 6, 0.25f, 5});
    world.AddProp({static_cast<float>(i) * 3 - 6, 0.25f, 5});
  }
  // The step number is shared by both worlds: move places the capsules for whatever n holds, so it
  // has to be advanced before each step.
  int n = 0;
  auto move = [&](auto& w) {
    for (int i = 0; i < static_cast<int>(scene.capsules.size()); ++i)
      w.Move(i, Walk(scene.capsules[static_cast<std::size_t>(i)], i, n));
  };
  auto stepComponents = [&] {
    move(components);
    components.Step();
  };
  auto stepWorld = [&] {
    move(world);
    world.world.Step(kStep);
  };
  for (int i = 0; i < 50; ++i) {  // settled
    ++n;
    stepComponents();
    stepWorld();
  }
  constexpr int kRounds = 301, kStepsPerRound = 10;
  // Seconds for one round's steps, from the round's first placement.
  auto time = [&](int first, auto& step) {
    // Winding n back makes both worlds walk the same stretch. The first round starts from 50, so
    // each side steps through 51 to 60, and the next round goes on from 60 without a jump.
    n = first;
    auto start = Clock::now();
    for (int i = 0; i < kStepsPerRound; ++i) {
      ++n;
      step();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (auto _ : state) {
    ratios.clear();
    for (int round = 0; round < kRounds; ++round) {
      const int first = n;
      double c, w;
      if (round % 2 == 0) {
        c = time(first, stepComponents);
        w = time(first, stepWorld);
      } else {
        w = time(first, stepWorld);
        c = time(first, stepComponents);
      }
      ratios.push_back(c / w);
    }
  }
  // With 301 rounds the median is the ratio at index 150, so a few rounds disturbed by other load
  // do not move it.
  std::sort(ratios.begin(), ratios.end());
  state.counters["components_per_world"] = ratios[ratios.size() / 2];
}

// ---- Rays ----

void RayFirstRaw(benchmark::State& state) {
  Scene scene = MakeScene(static_cast<int>(state.range(0)));
  RawWorld raw(scene);
  int hits = 0;
  for (auto _ : state)
    for (const Scene::Ray& r : scene.rays) {
      btVector3 from = Bt(r.origin), to = Bt(r.origin + r.direction * kRayLength);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      raw.world.rayTest(from, to, cb);
      // Adding up the hits and handing the sum to DoNotOptimize keeps the compiler from dropping
      // the casts.
      hits += cb.hasHit();
    }
  benchmark::DoNotOptimize(hits);
}

void RayFirstOurs(benchmark::State& state) {
  Scene scene = MakeScene(static_cast<int>(state.range(0)));
  OurWorld ours(scene);
  int hits = 0;
  for (auto _ : state)
    for (const Scene::Ray& r : scene.rays) {
      RaycastHit hit;
      hits += ours.world.Raycast(r.origin, r.direction, kRayLength, hit);
    }
  benchmark::DoNotOptimize(hits);
}

void RayAllRaw(benchmark::State& state) {
  Scene scene = MakeScene(static_cast<int>(state.range(0)));
  RawWorld raw(scene);
  // One callback serves all rays, so its arrays keep their capacity and the raw side does not pay
  // for fresh allocations on each ray.
  btCollisionWorld::AllHitsRayResultCallback cb({0, 0, 0}, {0, 0, 0});
  std::vector<int> order;
  order.reserve(64);
  long long hits = 0;
  for (auto _ : state)
    for (const Scene::Ray& r : scene.rays) {
      btVector3 from = Bt(r.origin), to = Bt(r.origin + r.direction * kRayLength);
      // Everything left by the previous ray has to be reset: the end points, the closest fraction
      // back to 1, and the four hit arrays, which would otherwise go on growing.
      cb.m_rayFromWorld = from;
      cb.m_rayToWorld = to;
      cb.m_closestHitFraction = 1;
      cb.m_collisionObject = nullptr;
      cb.m_collisionObjects.resize(0);
      cb.m_hitFractions.resize(0);
      cb.m_hitNormalWorld.resize(0);
      cb.m_hitPointWorld.resize(0);
      raw.world.rayTest(from, to, cb);
      order.resize(static_cast<std::size_t>(cb.m_hitFractions.size()));
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
      // Bullet reports hits in no set order, so indices are sorted by fraction to match the
      // nearest-first result of the other side. Fractions 0.7, 0.2, 0.5 give the order 1, 2, 0.
      std::sort(order.begin(), order.end(), [&](int a, int b) { return cb.m_hitFractions[a] < cb.m_hitFractions[b]; });
      hits += static_cast<long long>(order.size());
    }
  benchmark::DoNotOptimize(hits);
}

void RayAllOurs(benchmark::State& state) {
  Scene scene = MakeScene(static_cast<int>(state.range(0)));
  OurWorld ours(scene);
  // Reused for every ray, with room for 64 hits, so no result storage is allocated inside the
  // loop.
  std::vector<RaycastHit> buffer(64);
  long long hits = 0;
  for (auto _ : state)
    for (const Scene::Ray& r : scene.rays) hits += ours.world.RaycastAll(r.origin, r.direction, kRayLength, buffer);
  benchmark::DoNotOptimize(hits);
}

// ---- Steps ----

template <class World>
void StepOver(benchmark::State& state) {
  // World is the template parameter here, RawWorld or OurWorld, and not the engine's World.
  Scene scene = MakeScene(static_cast<int>(state.range(0)));
  scene.boxes.resize(100);
  scene.boxes.push_back({{0, -0.5f, 0}, {220, 1, 220}});  // the floor
  World w(scene);
  for (int i = 0; i < 5; ++i) w.AddProp({static_cast<float>(i) * 3 - 6, 0.25f, 5});
  int n = 0;
  // The step counter runs on from the settling steps into the timed ones, so the capsules keep to
  // their circles instead of leaping when timing starts.
  auto step = [&] {
    ++n;
    for (int i = 0; i < static_cast<int>(scene.capsules.size()); ++i)
      w.Move(i, Walk(scene.capsules[static_cast<std::size_t>(i)], i, n));
    // Only the matching branch is compiled, as the two worlds have different step calls. The 0
    // substeps passed to Bullet make it advance by the whole kStep at once rather than in its own
    // fixed steps.
    if constexpr (std::is_same_v<World, OurWorld>)
      w.world.Step(kStep);
    else
      w.world.stepSimulation(kStep, 0);
  };
  for (int i = 0; i < 50; ++i) step();  // settled
  for (auto _ : state) step();
}

// The making time is contained in the first step's time, so peak is never below it.
struct WaveFigures {
  double peak = 0, steady = 0, making = 0;  // seconds
};
// By benchmark name, for the summary.
std::map<std::string, WaveFigures>& Waves() {
  // Looking up a name adds an entry of zeros if its benchmark did not run, so the summary can
  // print it regardless.
  static std::map<std::string, WaveFigures> figures;
  return figures;
}

// A wave of 500 capsules made at one spot, then walking apart at 2 m/s: the
// slowest step against the median step of the same 500 spread over the map,
// walking as agents do. The making lands in the spawn frame: it counts in
// the first step.
template <class World>
void Wave(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  // 150 steps are 3 s, in which each capsule gets 6 m from the spot.
  constexpr int kWave = 500, kSteps = 150;
  auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
  auto step = [](World& w) {
    if constexpr (std::is_same_v<World, OurWorld>)
      w.world.Step(kStep);
    else
      w.world.stepSimulation(kStep, 0);
  };
  double peak = 0, steady = 0, making = 0;
  for (auto _ : state) {
    Scene spread = MakeScene(kWave);
    spread.boxes.resize(100);
    spread.boxes.push_back({{0, -0.5f, 0}, {220, 1, 220}});
    std::vector<double> times;
    {
      // The inner scope destroys this world before the wave's own is built, so the two never exist
      // together.
      World w(spread);
      for (int n = 1; n <= 100; ++n) {
        auto start = Clock::now();
        for (int i = 0; i < kWave; ++i) w.Move(i, Walk(spread.capsules[static_cast<std::size_t>(i)], i, n));
        step(w);
        // The first 50 steps let the scene settle; the other 50 are kept, and the median is the
        // one at index 25 after sorting.
        if (n > 50) times.push_back(seconds(start));
      }
    }
    std::sort(times.begin(), times.end());
    steady = times[times.size() / 2];

    // The same boxes and floor without the capsules, so that the wave is all that walks here.
    Scene empty = spread;
    empty.capsules.clear();
    World w(empty);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> turn(0, 6.2831853f);
    std::vector<Vector3> heading;
    Vector3 spot{0, kCapsuleHeight / 2, 0};
    // This start is not renewed for the first step, which therefore includes the making: 4 ms of
    // making and a 3 ms step count as 7 ms.
    auto start = Clock::now();
    for (int i = 0; i < kWave; ++i) {
      w.AddKinematic(spot);
      float a = turn(rng);
      heading.push_back({std::sin(a), 0, std::cos(a)});
    }
    making = seconds(start);
    peak = 0;
    for (int n = 1; n <= kSteps; ++n) {
      if (n > 1) start = Clock::now();
      for (int i = 0; i < kWave; ++i)
        w.Move(i, spot + heading[static_cast<std::size_t>(i)] * (2.0f * kStep * static_cast<float>(n)));
      step(w);
      peak = std::max(peak, seconds(start));
    }
  }
  // The key has to equal the registered benchmark name, since main looks the figures up by it.
  Waves()[std::is_same_v<World, OurWorld> ? "WaveOurs" : "WaveRaw"] = {peak, steady, making};
  state.counters["peak_per_steady"] = peak / steady;
}

// Main puts its lookup keys together from these names and arguments, such as RayFirstOurs/50, so
// renaming one or dropping a size means changing main as well.
BENCHMARK(RayFirstRaw)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RayFirstOurs)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RayAllRaw)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RayAllOurs)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepOver<RawWorld>)->Name("StepRaw")->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepOver<OurWorld>)->Name("StepOurs")->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
// One iteration is enough, since it already runs 301 rounds of 10 steps on each side.
BENCHMARK(StepComponentsAgainstWorld)->Arg(50)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Wave<RawWorld>)->Name("WaveRaw")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Wave<OurWorld>)->Name("WaveOurs")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zs::physics

int main(int argc, char** argv) {
  // Each figure as ours against raw Bullet in this run.
  return RunBenchmarksWithRatios(argc, argv, [](BenchTimes& t) {
    auto ratio = [&](const std::string& label, const std::string& name, const char* arg) {
      // For RayFirst and 50 this divides the time of RayFirstOurs/50 by that of RayFirstRaw/50,
      // and ours may take at most a tenth longer.
      Goals::AtMost(label + ", ours / raw", t[name + "Ours/" + arg] / t[name + "Raw/" + arg], 1.10);
    };
    for (const char* n : {"50", "500", "2000"}) {
      ratio(std::string("first hit, ") + n + " capsules", "RayFirst", n);
      ratio(std::string("all hits, ") + n + " capsules", "RayAll", n);
    }
    for (const char* n : {"50", "500"}) ratio(std::string("step, ") + n + " kinematic + 5 dynamic", "Step", n);
    for (const char* w : {"WaveOurs", "WaveRaw"}) {
      const zs::physics::WaveFigures& f = zs::physics::Waves()[w];
      // The figures are kept in seconds, hence the factor of 1e3 for milliseconds.
      std::printf("%s: peak %.2f ms (making %.2f ms in it) / steady %.2f ms\n", w, f.peak * 1e3, f.making * 1e3,
                  f.steady * 1e3);
    }
    for (const char* n : {"50", "500"})
      Goals::AtMost(std::string("step, ") + n + " kinematic + 5 dynamic, components / world API",
                    t.Counter(std::string("StepComponentsAgainstWorld/") + n, "components_per_world"), 1.10);
    // Raw Bullet is shown for scale only: it piles up.
    Goals::AtMost("wave of 500 made at one spot: peak step / steady step", t.Counter("WaveOurs", "peak_per_steady"), 3,
                  1);
  });
}

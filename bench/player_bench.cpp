// The player's costs against raw Bullet on the same room in the same run
// (these machines are shared and noisy):
//   one physics step of the movement component walking forward, against the
//   same queries (forward capsule cast, step ray, ground capsule cast, slope
//   ray) written directly against Bullet;
//   10 s of an automatic rifle firing into a room of props (a frame with the
//   trigger held less the same frame with it released), against the same
//   count of shot rays written directly against Bullet.
// Goals: both ratios at most 1.25; 0 heap allocations per step and per frame.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/ratio_reporter.h"
#include "engine/core/assets.h"
#include "engine/core/time.h"
#include "engine/physics/physics_system.h"
#include "engine/run/controls.h"
#include "engine/run/engine.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/player_weapons.h"
#include "game/player/weapon_behavior.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFireFrames = 600;  // 10 s
constexpr int kProps = 60;

struct Box {
  zs::Vector3 centre, size;
};

// A 40 m room: floor, four walls and crates and drums around the player.
std::vector<Box> Room() {
  std::vector<Box> boxes{{{0, -0.5f, 0}, {40, 1, 40}},
                         {{0, 2, 20}, {40, 4, 0.5f}},
                         {{0, 2, -20}, {40, 4, 0.5f}},
                         {{20, 2, 0}, {0.5f, 4, 40}},
                         {{-20, 2, 0}, {0.5f, 4, 40}}};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(-18, 18), size(0.4f, 1.2f);
  for (int i = 0; i < kProps; ++i) {
    float s = size(rng);
    float x = at(rng), z = at(rng);
    if (std::abs(x) < 2 && z < 2) z += 6;  // leave the player's spot clear
    boxes.push_back({{x, s / 2, z}, {s, s, s}});
  }
  return boxes;
}

// ---- The game's side: the shipped rig in the room ----

struct Game {
  zs::Engine engine;
  zs::PhysicsSystem physics{engine};
  zs::GameObject* body = nullptr;
  game::FPSRigidBodyWalker* walker = nullptr;
  game::PlayerWeapons* weapons = nullptr;

  Game() {
    zs::Json doc = zs::Json::object();
    doc["objects"] = zs::Json::array();
    int i = 0;
    for (const Box& b : Room())
      doc["objects"].push_back({{"name", "Box " + std::to_string(i++)},
                                {"tag", i % 2 ? "Wood" : "Metal"},
                                {"position", {b.centre.x, b.centre.y, b.centre.z}},
                                {"scale", {b.size.x, b.size.y, b.size.z}},
                                {"components", {{{"type", "BoxCollider"}}}}});
    doc["objects"].push_back({{"prefab", "player"}, {"name", "Player"}, {"position", {0, 1, 0}}});
    zs::BuildResult built = zs::BuildObjects(doc, "bench_room.json", false);
    if (!built.error.empty()) std::fprintf(stderr, "%s\n", built.error.c_str());
    for (zs::GameObject* root : built.roots) zs::World::Current().Activate(*root);
    body = zs::GameObject::Find("Player/Body");
    walker = body->GetComponent<game::FPSRigidBodyWalker>();
    weapons = zs::GameObject::Find("Player/Main Camera/CamAnim/Weapons")->GetComponent<game::PlayerWeapons>();
    Frames(180);  // past the level's first seconds
    zs::Controls::Tap("Select Weapon 4");
    Frames(90);
    // One string of fire first: the pools' copies and the sound voices are made on first use.
    Gun().bulletsLeft = Gun().bulletsPerClip = 100000;
    zs::Controls::Hold("Fire");
    Frames(kFireFrames);
    zs::Controls::Release("Fire");
    Frames(30);
  }
  ~Game() { zs::Controls::Reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  game::WeaponBehavior& Gun() { return *weapons->CurrentWeaponBehaviorComponent; }
};

Game& TheGame() {
  static Game game;
  return game;
}

// ---- Raw Bullet on the same room ----

btVector3 Bt(zs::Vector3 v) { return {v.x, v.y, v.z}; }

struct Raw {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btCapsuleShape forwardCapsule{0.45f * 0.36f, 0.8f * 0.36f};
  btCapsuleShape groundCapsule{0.9f * 0.36f, 0.8f * 0.4f};

  Raw() {
    for (const Box& b : Room()) {
      shapes.push_back(std::make_unique<btBoxShape>(Bt(b.size * 0.5f)));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(b.centre)));
      world.addCollisionObject(o.get());
      objects.push_back(std::move(o));
    }
    world.updateAabbs();
  }
  bool Ray(zs::Vector3 from, zs::Vector3 to) {
    btCollisionWorld::ClosestRayResultCallback cb(Bt(from), Bt(to));
    world.rayTest(Bt(from), Bt(to), cb);
    return cb.hasHit();
  }
  bool Sweep(btConvexShape& shape, zs::Vector3 from, zs::Vector3 to) {
    btCollisionWorld::ClosestConvexResultCallback cb(Bt(from), Bt(to));
    world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), Bt(from)),
                          btTransform(btQuaternion::getIdentity(), Bt(to)), cb);
    return cb.hasHit();
  }
};

Raw& TheRaw() {
  static Raw raw;
  return raw;
}

// ---- Benchmarks ----

void BM_PlayerStep(benchmark::State& state) {
  Game& g = TheGame();
  zs::Controls::Hold("Forward");
  g.Frames(30);
  zs::TimeState& t = zs::MutableTimeState();
  t.inFixedStep = true;
  t.deltaTime = t.fixedDeltaTime;
  for (int i = 0; i < 100; ++i) g.walker->FixedUpdate();  // warm
  long long allocations = AllocationsDuring([&] {
    for (auto _ : state) g.walker->FixedUpdate();
  });
  t.inFixedStep = false;
  zs::Controls::Release("Forward");
  state.counters["allocations_per_step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerStep);

void BM_RawPlayerQueries(benchmark::State& state) {
  Raw& raw = TheRaw();
  zs::Vector3 p{0, 1, 0};
  int hits = 0;
  for (auto _ : state) {
    hits += raw.Sweep(raw.forwardCapsule, p, p + zs::Vector3{0, 0, 0.5f});             // the obstacle ahead
    hits += raw.Ray(p - zs::Vector3{0, 0.72f, 0}, p + zs::Vector3{0, -0.72f, 0.64f});  // the step ray
    hits += raw.Sweep(raw.groundCapsule, p, p - zs::Vector3{0, 1.08f, 0});             // the ground
    hits += raw.Ray(p, p - zs::Vector3{0, 2.6f, 0});                                   // the slope
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RawPlayerQueries);

// 10 s of frames, with the trigger held (arg 1) or released (arg 0).
void BM_FiringFrames(benchmark::State& state) {
  Game& g = TheGame();
  bool fire = state.range(0) == 1;
  long long allocations = 0, frames = 0;
  int shots = 0;
  for (auto _ : state) {
    g.Gun().bulletsLeft = 100000;
    g.Gun().bulletsPerClip = 100000;
    if (fire) zs::Controls::Hold("Fire");
    int before = g.Gun().bulletsLeft;
    g.Frames(60);  // the string of fire settles
    allocations += AllocationsDuring([&] { g.Frames(kFireFrames - 60); });
    frames += kFireFrames - 60;
    shots += before - g.Gun().bulletsLeft;
    zs::Controls::Release("Fire");
    state.PauseTiming();
    g.Frames(30);
    state.ResumeTiming();
  }
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["shots_per_10s"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FiringFrames)->Arg(0)->Arg(1)->Iterations(5);

// The shot rays of 10 s of that rifle (fire rate 0.07 s: 143 shots) across the room.
void BM_RawShotRays(benchmark::State& state) {
  Raw& raw = TheRaw();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> spread(-0.03f, 0.03f);
  int hits = 0;
  for (auto _ : state)
    for (int i = 0; i < 143; ++i) {
      zs::Vector3 eye{0, 1.89f, 0};
      hits += raw.Ray(eye, eye + zs::Vector3{spread(rng), spread(rng), 1} * 90.0f);
    }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RawShotRays);

}  // namespace

int main(int argc, char** argv) {
  int failed = 0;
  RunBenchmarksWithRatios(argc, argv, [&](BenchTimes& t) {
    double step = t["BM_PlayerStep"] / t["BM_RawPlayerQueries"];
    auto frames = [&](const char* arg) {
      for (const auto& [name, time] : t)
        if (name.rfind(std::string("BM_FiringFrames/") + arg, 0) == 0) return time;
      return 0.0;
    };
    double firing = (frames("1") - frames("0")) / t["BM_RawShotRays"];
    std::printf("\nplayer physics step / the same raw Bullet queries: %.2f (goal <= 1.25)\n", step);
    std::printf("10 s of automatic fire (held - released) / the same count of raw shot rays: %.2f (goal <= 1.25)\n",
                firing);
    std::printf("allocations: see allocations_per_step and allocations_per_frame above (goal 0)\n");
    failed = step > 1.25 || firing > 1.25;
  });
  return failed;
}

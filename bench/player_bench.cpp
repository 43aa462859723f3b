// The player's costs against raw Bullet on the same room in the same run
// (these machines are shared and noisy):
//   one physics step of the movement component walking forward, against the
//   same queries (forward capsule cast, step ray, ground capsule cast, slope
//   ray: same shapes, lengths, masks, from where the walker stands, with the
//   player's own capsule in the raw world too) written directly against Bullet;
//   the physics queries of a string of an automatic rifle's shots into a room
//   of props (the same rays through the game's queries, with the gun's mask
//   and range, from where the gun fired), against as many shot rays written
//   directly against Bullet;
//   what the rest of a shot costs, the effects a player sees and hears (kick,
//   animation, sound, impact particles, mark, tracer, and their later frames):
//   frames with the trigger held less the same frames with it released (the
//   median of interleaved pairs), less the shots' queries, per shot, in raw
//   shot rays.
// Goals: both query ratios at most 1.25, a shot's effects at most 10 raw shot
// rays; 0 heap allocations per step and per frame.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/ratio_reporter.h"
#include "engine/audio/audio_system.h"
#include "engine/core/assets.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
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
  zs::AudioSystem audio{engine, nullptr};  // as the game has (silent): its clock ends the gun's sounds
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

// The walker's and the guns' masks (tools/make_player_prefab.py): every layer
// but 2 and the player's 11 and 20; the walker also leaves out zombie parts (13).
constexpr int kShotMask = ~((1 << 2) | (1 << 11) | (1 << 20));
constexpr int kClipMask = kShotMask & ~(1 << 13);

// Where the walker's step ran and which way it walked: the raw queries run there.
zs::Vector3 stepAt{0, 1, 0}, stepAhead{0, 0, 1};
// The shots of one timed string of fire, from where and which way the gun fired, how far its rays
// reach and what they see: both query benchmarks cast as many of the same rays.
int shotsTimed = 143;
zs::Vector3 shotFrom{0, 1.89f, 0}, shotAhead{0, 0, 1};
float shotRange = 100;
int shotMask = kShotMask;

// The rays of one string, the same for both sides: the gun's spread around where it points.
template <class Cast>
int CastShotRays(Cast&& cast) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> spread(-0.03f, 0.03f);
  int hits = 0;
  for (int i = 0; i < shotsTimed; ++i)
    hits += cast(glm::normalize(shotAhead + zs::Vector3{spread(rng), spread(rng), spread(rng)}));
  return hits;
}

struct Raw {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btConvexShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  // The walker's casts (capsule radius 0.4, check radius 0.36, height 2), as
  // Bullet capsules of the same radius and sphere-centre distance.
  btCapsuleShape forwardCapsule{0.45f * 0.36f, 0.3f * 0.36f + 0.5f};
  btCapsuleShape groundCapsule{0.9f * 0.36f, 0.8f * 0.4f};

  Raw() {
    for (const Box& b : Room()) Add(std::make_unique<btBoxShape>(Bt(b.size * 0.5f)), b.centre, 1);
    // The player's own capsule and head, on its layer, where the game's queries start.
    Add(std::make_unique<btCapsuleShape>(0.4f, 2 - 0.8f), stepAt, 1 << 11);
    Add(std::make_unique<btSphereShape>(0.3f), stepAt + zs::Vector3{0, 0.7f, 0}, 1 << 11);
    world.updateAabbs();
  }
  void Add(std::unique_ptr<btConvexShape> shape, zs::Vector3 at, int group) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    world.addCollisionObject(o.get(), group, -1);
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(o));
  }
  bool Ray(zs::Vector3 from, zs::Vector3 to, int mask) {
    btCollisionWorld::ClosestRayResultCallback cb(Bt(from), Bt(to));
    cb.m_collisionFilterMask = mask;
    world.rayTest(Bt(from), Bt(to), cb);
    return cb.hasHit();
  }
  bool Sweep(btConvexShape& shape, zs::Vector3 from, zs::Vector3 to, int mask) {
    btCollisionWorld::ClosestConvexResultCallback cb(Bt(from), Bt(to));
    cb.m_collisionFilterMask = mask;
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
  stepAt = g.body->transform().position();
  stepAhead = g.body->transform().forward();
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
  zs::Vector3 p = stepAt, ahead = stepAhead;
  int hits = 0;
  // As the walker places them: the forward cast's capsule from 0.3 × 0.36 below
  // the body's centre to 0.5 above, 0.2 × (2 − 2.24) + 0.5 ahead; the ground
  // cast's from the centre to 0.32 above, 1.2 × 0.45 × 2 down; the step ray
  // 0.7 × 0.4 above the feet, 1.6 × 0.4 long; the slope ray 1.3 × 2 down.
  zs::Vector3 forward{0, (0.5f - 0.3f * 0.36f) / 2, 0}, ground{0, 0.16f, 0};
  for (auto _ : state) {
    hits += raw.Sweep(raw.forwardCapsule, p + forward, p + forward + ahead * 0.452f, kClipMask);
    hits += raw.Ray(p - zs::Vector3{0, 0.72f, 0}, p - zs::Vector3{0, 0.72f, 0} + ahead * 0.64f, kClipMask);
    hits += raw.Sweep(raw.groundCapsule, p + ground, p + ground - zs::Vector3{0, 1.08f, 0}, kClipMask);
    hits += raw.Ray(p, p - zs::Vector3{0, 2.6f, 0}, kClipMask);
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RawPlayerQueries);

// Seconds that `body` takes.
template <class Body>
double SecondsOf(Body&& body) {
  auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 10 s of frames with the trigger held, each against the same frames with it
// released, in turns (frame costs drift on a shared machine): held less
// released is what the shots cost. After each pair, the string's shot rays
// through the game's queries and written against Bullet: the medians of the
// pairs' ratios are the figures.
void BM_FiringFrames(benchmark::State& state) {
  Game& g = TheGame();
  Raw& raw = TheRaw();
  const zs::Transform& camera = zs::GameObject::Find("Player/Main Camera")->transform();
  constexpr int kPairs = 90, kRayStrings = 20;
  long long allocations = 0, frames = 0;
  std::vector<double> queries, effects, whole;
  // The frames of one string less its settling; the shots it fired.
  auto string = [&](bool fire, int& shots) {
    g.Gun().bulletsLeft = 100000;
    g.Gun().bulletsPerClip = 100000;
    if (fire) zs::Controls::Hold("Fire");
    g.Frames(60);  // the string of fire settles
    const int before = g.Gun().bulletsLeft;
    long long made = 0;
    const double took = SecondsOf([&] { made = AllocationsDuring([&] { g.Frames(kFireFrames - 60); }); });
    shots = before - g.Gun().bulletsLeft;
    if (fire) {
      allocations += made;
      frames += kFireFrames - 60;
      shotFrom = camera.position();
      shotAhead = camera.forward();
    }
    zs::Controls::Release("Fire");
    g.Frames(30);
    return took;
  };
  shotRange = g.Gun().range;
  shotMask = g.Gun().bulletMask.value;
  zs::RaycastHit hit;
  int hits = 0;
  for (auto _ : state)
    for (int i = 0; i < kPairs; ++i) {
      int none = 0;
      const double released = string(false, none);
      const double held = string(true, shotsTimed);
      const double ours = SecondsOf([&] {
                            for (int k = 0; k < kRayStrings; ++k)
                              hits += CastShotRays([&](zs::Vector3 ray) {
                                return zs::Physics::Raycast(shotFrom, ray, hit, shotRange, shotMask);
                              });
                          }) / kRayStrings;
      const double bare = SecondsOf([&] {
                            for (int k = 0; k < kRayStrings; ++k)
                              hits += CastShotRays([&](zs::Vector3 ray) {
                                return raw.Ray(shotFrom, shotFrom + ray * shotRange, shotMask);
                              });
                          }) / kRayStrings;
      queries.push_back(ours / bare);
      effects.push_back((held - released - ours) / bare);
      whole.push_back((held - released) / bare);
    }
  benchmark::DoNotOptimize(hits);
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["queries_per_raw"] = median(queries);
  state.counters["effects_in_raw_rays"] = median(effects);
  state.counters["whole_in_raw_rays"] = median(whole);
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["shots_per_string"] = shotsTimed;
}
BENCHMARK(BM_FiringFrames)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv, [&](BenchTimes& t) {
    double step = t["BM_PlayerStep"] / t["BM_RawPlayerQueries"];
    Goals::AtMost("player physics step / the same raw Bullet queries", step, 1.25);
    Goals::AtMost("automatic fire's shot queries / the same raw shot rays",
                  t.Counter("BM_FiringFrames", "queries_per_raw"), 1.25);
    Goals::AtMost("a shot's effects and their frames, in raw shot rays",
                  t.Counter("BM_FiringFrames", "effects_in_raw_rays"), 10);
    std::printf("(the whole shot, held - released frames, in raw shot rays: %.2f)\n",
                t.Counter("BM_FiringFrames", "whole_in_raw_rays"));
    Goals::AtMost("allocations per physics step", t.Counter("BM_PlayerStep", "allocations_per_step"), 0);
    Goals::AtMost("allocations per frame of steady fire", t.Counter("BM_FiringFrames", "allocations_per_frame"), 0,
                  3);
  });
}

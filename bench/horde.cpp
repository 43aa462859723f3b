// A horde of zombies chasing the player headless with their full behaviour
// (routines, senses, the registry's target search, crowd, turns, animation,
// physics), against the raw floor on the same seeded yard: Bullet kinematic
// capsules, DetourCrowd and as many sight rays, written against the libraries.
// Both run in one process in alternating rounds. Also: heap allocations per
// tick, the worst tick when a wave of 200 appears at once, and how the
// per-zombie cost grows with the horde.
//
// That growth is measured at constant density, as a level spreads its zombies:
// two hostile packs mixed over a yard whose area grows with the horde, each
// zombie finding its nearest enemy through the registry, watching it, walking
// up and striking. Its goal is on instructions per zombie tick, the work done:
// wall time also measures the caches, which a horde of 250 fits in and one of
// 1,000 no longer does. The wall-clock growth is printed beside, the hordes
// running round by round in turn (each in a process of its own) so that a
// change in the machine's load meets them alike. A horde converging on one
// player packs ever more zombies round him, and the crowd's neighbour work,
// the sight rays through the crowd and the raw floor itself grow with that;
// its growth is printed beside too.

#include "bench/alloc_counter.h"
#include "bench/instruction_counter.h"
#include "bench/ratio_reporter.h"
#include "bench/raw_crowd.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/run/engine.h"
#include "engine/scene/scene_file.h"
#include "game/npc/ai.h"
#include "game/npc/character_damage.h"
#include "game/npc/npc_registry.h"
#include "game/player/camera_control.h"
#include "engine/render/camera.h"
#include "game/player/fps_player.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/player_weapons.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)  // scripts/bench installs it; a build without it cannot count this way
#include <valgrind/callgrind.h>
#define ZS_HAVE_CALLGRIND 1
#endif

#include <algorithm>
#include <optional>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zs::Vector3;

constexpr float kStep = 0.02f;        // s, one 50 Hz tick
constexpr float kSensePeriod = 0.3f;  // s between two steps of a zombie's routine (one sight ray each)
const int kStepTicks = static_cast<int>(std::lround(kSensePeriod / kStep));
const int kHordes[] = {250, 1000, 4000};
const int kSpreadHordes[] = {250, 1000, 4000};
constexpr int kTicksPerRound = 15;  // a round of spread ticks holds one step of every routine
constexpr int kWave = 200;
constexpr float kAreaPerZombie = 6.0f;  // m² of yard

// Where the zombies stand: spread over the yard, half hunting the player (they converge on him), or
// two hostile packs mixed (each zombie fights its neighbours, so the density stays what it was).
enum class Scene { Converging, Spread };

// How the standing horde came: over one routine step, a group a tick, as a level's spawners bring
// zombies in over time, or all in one tick. Zombies made in the same tick take their routine steps
// (and sight rays) in the same ticks ever after.
enum class Arrival { OverAStep, Together };

// A yard whose area grows with the horde; the converging one is at least 40 m across, room for the chase.
float SideFor(int n, Scene scene) {
  const float side = std::sqrt(static_cast<float>(n) * kAreaPerZombie);
  return scene == Scene::Converging ? std::max(40.0f, side) : side;
}

// Seeded spots on the yard, away from its centre where the player stands.
std::vector<Vector3> Spots(int n, float side) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-side / 2 + 1, side / 2 - 1);
  std::vector<Vector3> out;
  while (static_cast<int>(out.size()) < n) {
    Vector3 p{coord(rng), 0, coord(rng)};
    if (zs::Vec::Magnitude(p) > 4) out.push_back(p);
  }
  return out;
}

// The navigation cache of this process (hordes build side by side in processes of their own).
fs::path Cache() { return fs::temp_directory_path() / ("zs_bench_horde_" + std::to_string(getpid())); }

// ---- Ours: the game's zombies ----

class Horde {
 public:
  explicit Horde(int n, Scene scene = Scene::Converging, Arrival arrival = Arrival::OverAStep)
      : side_(SideFor(n, scene)) {
    zs::Random::InitState(11);
    zs::GameObject& floor = zs::World::Current().Create("Ground");
    floor.transform().set_position({0, -0.1f, 0});
    floor.transform().set_localScale({side_, 0.2f, side_});
    floor.AddComponent<zs::BoxCollider>();
    floor.AddComponent<zs::NavMeshSource>();
    zs::World::Current().Create("NPC Manager").AddComponent<game::NPCRegistry>();
    MakePlayer();
    nav_.BuildMesh(engine_.world().roots(),
                   {{"agentRadius", 0.35}, {"agentHeight", 1.8}, {"maxAgents", n + kWave + 16}});
    const std::vector<Vector3> spots = Spots(n, side_);
    const std::size_t groups = arrival == Arrival::OverAStep ? static_cast<std::size_t>(kStepTicks) : 1;
    for (std::size_t i = 0; i < spots.size(); ++i) {
      Add(spots[i], scene, i % 2 == 0);
      if ((i + 1) * groups / spots.size() != i * groups / spots.size()) Tick();
    }
    // 20 s: everyone has found the player, and the routine frames and sound lists have grown to their need.
    for (int i = 0; i < 1000; ++i) Tick();
  }
  ~Horde() {
    engine_.world().Clear();
    fs::remove_all(Cache());
  }
  void Tick() { engine_.Frame(kStep); }
  // Zombies made now but asleep, to appear together later.
  void PrepareWave(int n) {
    for (const Vector3& p : Spots(n, side_)) {
      zs::GameObject& z = zs::InstantiateInactive(*zs::Prefabs::Get("zombie_plain"), nullptr);
      z.transform().set_position(p);
      wave_.push_back(&z);
    }
  }
  void ReleaseWave() {
    for (zs::GameObject* z : wave_) z->SetActive(true);
  }
  float side() const { return side_; }

 private:
  // What the zombies read of the player: his body capsule, his vitals, the camera rig that publishes
  // them. The player's own per-frame work is not the horde's, so his components stay disabled.
  static void MakePlayer() {
    zs::GameObject& body = zs::World::Current().Create("Player");
    body.set_layer(11);
    body.transform().set_position({0, 1, 0});
    auto& capsule = body.AddComponent<zs::CapsuleCollider>();
    auto& walker = body.AddComponent<game::FPSRigidBodyWalker>();
    walker.capsule = &capsule;
    walker.set_enabled(false);
    auto& vitals = body.AddComponent<game::FPSPlayer>();
    vitals.invulnerable = true;
    vitals.set_enabled(false);
    zs::GameObject& camera = zs::World::Current().Create("Main Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<zs::Camera>();
    zs::GameObject& weapons = zs::World::Current().Create("Weapons");
    weapons.AddComponent<game::PlayerWeapons>().set_enabled(false);
    auto& rig = camera.AddComponent<game::CameraControl>();
    rig.playerObj = &body;
    rig.weaponObj = &weapons;
    rig.set_enabled(false);
  }

  // Converging: half the horde hunts the player; the other half stands watch and searches for a target
  // every step. Spread: every other zombie joins the pack of faction 3, which is hostile to the zombies'
  // faction 2 and they to it; all stand watch and search.
  void Add(Vector3 at, Scene scene, bool odd) {
    zs::GameObject& z = zs::Instantiate(*zs::Prefabs::Get("zombie_plain"), at, zs::Quat::Euler(0, 180, 0));
    game::AI& ai = *z.GetComponent<game::AI>();
    // Crowded round the player, their blows land on each other too: they take the damage but do not
    // die, so that the measure is of a standing horde (deaths and appearances are events: WaveOf200).
    z.GetComponent<game::CharacterDamage>()->hitPoints = 1e9f;
    if (!odd) return;
    if (scene == Scene::Spread) {
      ai.ChangeFaction(3);
      return;
    }
    ai.huntPlayer = true;
    ai.SpawnNPC();
  }

  zs::Engine engine_;
  zs::AudioSystem audio_{engine_};  // the headless game's: sounds end on its clock
  zs::PhysicsSystem physics_{engine_};
  zs::NavSystem nav_{engine_, Cache()};
  float side_;
  std::vector<zs::GameObject*> wave_;
};

// ---- The floor: the same yard on the libraries alone ----

class RawHorde {
 public:
  explicit RawHorde(int n) {
    const float side = SideFor(n, Scene::Converging);
    zs::NavGeometry geometry;
    geometry.AddBox({-side / 2, -0.2f, -side / 2}, {side / 2, 0, side / 2}, true);
    zs::NavMeshBuildSettings settings;
    settings.agentRadius = 0.35f;
    settings.agentHeight = 1.8f;
    const zs::NavBuildResult built = zs::BuildNavMeshData(geometry, settings);
    detour_.emplace(built.data, n, 0.35f);
    query_ = detour_->query();
    crowd_ = detour_->crowd();
    const dtCrowdAgentParams params = zs::bench::RawAgentParams(0.35f, 1.8f, 60, 4.2f);

    world_.setGravity({0, -9.81f, 0});
    floor_.setCollisionShape(&floorShape_);
    floor_.getWorldTransform().setOrigin({0, -0.1f, 0});
    world_.addCollisionObject(&floor_);
    const std::vector<Vector3> spots = Spots(n, side);
    bodies_.reserve(spots.size());
    for (const Vector3& p : spots) {
      crowd_->addAgent(&p.x, &params);
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsule_);
      auto& body = *bodies_.emplace_back(std::make_unique<btRigidBody>(info));
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setActivationState(DISABLE_DEACTIVATION);
      body.getWorldTransform().setOrigin({p.x, 0.88f, p.z});
      world_.addRigidBody(&body);
    }
    for (int i = 0; i < 250; ++i) Tick();
  }
  ~RawHorde() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    world_.removeCollisionObject(&floor_);
  }
  void Tick() {
    const int n = static_cast<int>(bodies_.size());
    // Every zombie asks for the player's position once per routine step, spread over the ticks.
    for (int i = tick_ % kStepTicks; i < n; i += kStepTicks) {
      const float target[3] = {0, 0, 0}, extents[3] = {1, 2, 1};
      dtPolyRef ref = 0;
      float nearest[3];
      query_->findNearestPoly(target, extents, crowd_->getFilter(0), &ref, nearest);
      if (ref) crowd_->requestMoveTarget(i, ref, nearest);
    }
    crowd_->update(kStep, nullptr);
    for (int i = 0; i < n; ++i) {
      const float* p = crowd_->getAgent(i)->npos;
      bodies_[static_cast<std::size_t>(i)]->getWorldTransform().setOrigin({p[0], p[1] + 0.88f, p[2]});
    }
    world_.stepSimulation(kStep, 0);
    // As many sight rays, all hits, nearest first, from the eye to the player.
    for (int i = tick_ % kStepTicks; i < n; i += kStepTicks) {
      const float* p = crowd_->getAgent(i)->npos;
      const btVector3 from(p[0], p[1] + 1.5f, p[2]), to(0, 1.5f, 0);
      btCollisionWorld::AllHitsRayResultCallback hits(from, to);
      world_.rayTest(from, to, hits);
      hits.m_hitFractions.quickSort(std::less<float>());
      benchmark::DoNotOptimize(hits.m_hitFractions.size());
    }
    ++tick_;
  }

 private:
  std::optional<zs::bench::RawDetour> detour_;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  btBoxShape floorShape_{btVector3(500, 0.1f, 500)};
  btCollisionObject floor_;
  btCapsuleShape capsule_{0.3f, 1.15f};
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  int tick_ = 0;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Ours in rounds of 15 ticks, each round followed by `between()` (untimed by
// ours): ours' median time per zombie per tick and allocations per tick as the
// run's counters; returns each round's seconds.
template <class Between>
std::vector<double> OursInRounds(benchmark::State& state, Horde& ours, int n, Between&& between) {
  constexpr int kRounds = 21;
  std::vector<double> seconds, perZombie;
  long long allocations = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const auto start = Clock::now();
      allocations += AllocationsDuring([&] {
        for (int i = 0; i < kTicksPerRound; ++i) ours.Tick();
      });
      seconds.push_back(Seconds(Clock::now() - start));
      perZombie.push_back(seconds.back() / (kTicksPerRound * n));
      between(kTicksPerRound);
    }
  }
  state.counters["us_per_zombie_tick"] = Median(perZombie) * 1e6;
  state.counters["allocs_per_tick"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * kRounds * kTicksPerRound);
  return seconds;
}

// Ours and the floor in alternating rounds: the median of (ours ÷ floor) per
// round, besides ours' counters.
void HordeAgainstFloor(benchmark::State& state) {
  zs::Log::SetStderr(false);
  const int n = static_cast<int>(state.range(0));
  Horde ours(n);
  RawHorde raw(n);
  std::vector<double> floor;
  const std::vector<double> seconds = OursInRounds(state, ours, n, [&](int ticks) {
    const auto start = Clock::now();
    for (int i = 0; i < ticks; ++i) raw.Tick();
    floor.push_back(Seconds(Clock::now() - start));
  });
  std::vector<double> ratios;
  for (std::size_t i = 0; i < seconds.size(); ++i) ratios.push_back(seconds[i] / floor[i]);
  state.counters["ours_per_floor"] = Median(ratios);
}
BENCHMARK(HordeAgainstFloor)->Arg(250)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Hordes at constant density, each in a process of its own, run in turn ----

// What a round of ticks of one horde measured.
struct Round {
  double seconds = 0;
  long long allocations = 0;
  long long instructions = -1;  // -1: no counter
};

// A pipe's whole message, or false when the other end has gone.
bool ReadAll(int fd, void* data, std::size_t size) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = read(fd, at, size);
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// A spread horde of n zombies in a child process, which builds it and then runs
// a round of ticks each time it is asked. Two engines cannot both be current
// in one process; two processes keep the hordes apart, and their rounds can
// still alternate as closely as rounds of one process would.
class HordeProcess {
 public:
  explicit HordeProcess(int n) : n_(n) {
    int ask[2], answer[2];
    if (pipe(ask) != 0 || pipe(answer) != 0) return;
    std::fflush(nullptr);  // nothing buffered is printed twice
    pid_ = fork();
    if (pid_ == 0) {
      close(ask[1]);
      close(answer[0]);
      _exit(Serve(n, ask[0], answer[1]));
    }
    close(ask[0]);
    close(answer[1]);
    ask_ = ask[1];
    answer_ = answer[0];
  }
  ~HordeProcess() {
    // A round of no ticks ends the child: the other children hold copies of this pipe, so it would
    // not see the end of it.
    if (ask_ >= 0) {
      const int stop = 0;
      [[maybe_unused]] const ssize_t sent = write(ask_, &stop, sizeof stop);
      close(ask_);
    }
    if (answer_ >= 0) close(answer_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  HordeProcess(const HordeProcess&) = delete;
  HordeProcess& operator=(const HordeProcess&) = delete;

  int n() const { return n_; }
  // The child's next round of `ticks`; nullopt when it failed or ended.
  std::optional<Round> Run(int ticks) {
    Round round;
    if (pid_ <= 0 || write(ask_, &ticks, sizeof ticks) != static_cast<ssize_t>(sizeof ticks) ||
        !ReadAll(answer_, &round, sizeof round))
      return std::nullopt;
    return round;
  }

 private:
  static int Serve(int n, int ask, int answer) {
    try {
      Horde horde(n, Scene::Spread);
      InstructionCounter counter;
      int ticks = 0;
      while (ReadAll(ask, &ticks, sizeof ticks) && ticks > 0) {
        Round round;
        const auto start = Clock::now();
        round.allocations = AllocationsDuring([&] {
          round.instructions = counter.During([&] {
            for (int i = 0; i < ticks; ++i) horde.Tick();
          });
        });
        round.seconds = Seconds(Clock::now() - start);
        if (write(answer, &round, sizeof round) != static_cast<ssize_t>(sizeof round)) return 1;
      }
      return 0;
    } catch (...) {
      return 1;
    }
  }

  int n_;
  pid_t pid_ = -1;
  int ask_ = -1, answer_ = -1;
};

// ---- Instructions where the machine has no hardware counter ----
// Callgrind counts them instead: this program runs again under it with kCountFlag, builds the same
// spread horde, and collects one round of ticks; the count is the dump's summary. Slow (minutes at
// 4,000) but the same work, counted exactly.

constexpr const char* kCountFlag = "--count-instructions";

// In that child, under callgrind.
int CountOneRound(int n) {
#ifdef ZS_HAVE_CALLGRIND
  zs::Log::SetStderr(false);
  Horde horde(n, Scene::Spread);
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_TOGGLE_COLLECT;
  for (int i = 0; i < kTicksPerRound; ++i) horde.Tick();
  CALLGRIND_TOGGLE_COLLECT;
  return 0;
#else
  (void)n;
  return 1;  // built without valgrind's header
#endif
}

class CallgrindCount {
 public:
  explicit CallgrindCount(int n)
      : n_(n), out_(fs::temp_directory_path() / ("zs_bench_horde_ir_" + std::to_string(getpid()) + "_" +
                                                std::to_string(n))) {
    const std::string self = fs::read_symlink("/proc/self/exe").string(), file = "--callgrind-out-file=" + out_.string(),
                      count = std::to_string(n);
    std::vector<const char*> args = {"valgrind", "--tool=callgrind", "--instr-atstart=no", "--collect-atstart=no",
                                     file.c_str(), self.c_str(), kCountFlag, count.c_str(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "valgrind", &quiet, nullptr, const_cast<char* const*>(args.data()), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&quiet);
  }
  ~CallgrindCount() { fs::remove(out_); }
  CallgrindCount(const CallgrindCount&) = delete;
  CallgrindCount& operator=(const CallgrindCount&) = delete;

  // Instructions per zombie tick once the child has ended; nullopt when valgrind could not count.
  std::optional<double> PerZombieTick() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return std::nullopt;
    std::ifstream in(out_);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("summary:", 0) == 0) {
        const double total = std::strtod(line.c_str() + 8, nullptr);
        return total > 0 ? std::optional(total / (static_cast<double>(kTicksPerRound) * n_)) : std::nullopt;
      }
    return std::nullopt;
  }

 private:
  int n_;
  fs::path out_;
  pid_t pid_ = -1;
};

// Why the instruction counts are missing, when they are; and who counted them when the hardware could not.
std::string g_noInstructions, g_countedBy;

// The growth figure's two hordes counted by callgrind, side by side.
void CountUnderCallgrind(benchmark::State& state) {
  CallgrindCount few(kSpreadHordes[0]), many(kSpreadHordes[2]);
  const std::optional<double> a = few.PerZombieTick(), b = many.PerZombieTick();
  if (!a || !b) {
    g_noInstructions += ", and callgrind could not count them (is valgrind installed?)";
    return;
  }
  state.counters["instructions_per_zombie_tick_" + std::to_string(kSpreadHordes[0])] = *a;
  state.counters["instructions_per_zombie_tick_" + std::to_string(kSpreadHordes[2])] = *b;
  g_noInstructions.clear();
  g_countedBy = "callgrind: no hardware counter here";
}

// Every spread horde in rounds of 15 ticks, one horde's round after another's.
// For each n: the median time and instructions per zombie per tick, and
// allocations per tick.
void SpreadHorde(benchmark::State& state) {
  zs::Log::SetStderr(false);
  constexpr int kRounds = 21;
  g_noInstructions = InstructionCounter().problem();
  std::vector<std::unique_ptr<HordeProcess>> hordes;
  for (int n : kSpreadHordes) hordes.push_back(std::make_unique<HordeProcess>(n));
  for (auto _ : state) {
    // The first round of each waits for its build; once all have answered, none is building.
    for (auto& horde : hordes)
      if (!horde->Run(kTicksPerRound)) return state.SkipWithError("a horde's process failed");
    std::vector<std::vector<Round>> rounds(hordes.size());
    for (int r = 0; r < kRounds; ++r)
      for (std::size_t h = 0; h < hordes.size(); ++h) {
        const std::optional<Round> round = hordes[h]->Run(kTicksPerRound);
        if (!round) return state.SkipWithError("a horde's process failed");
        rounds[h].push_back(*round);
      }
    for (std::size_t h = 0; h < hordes.size(); ++h) {
      const double zombieTicks = static_cast<double>(kTicksPerRound) * hordes[h]->n();
      std::vector<double> perZombie, instructions;
      long long allocations = 0;
      bool counted = g_noInstructions.empty();
      for (const Round& round : rounds[h]) {
        counted = counted && round.instructions >= 0;
        perZombie.push_back(round.seconds / zombieTicks);
        instructions.push_back(static_cast<double>(round.instructions) / zombieTicks);
        allocations += round.allocations;
      }
      const std::string n = std::to_string(hordes[h]->n());
      state.counters["us_per_zombie_tick_" + n] = Median(perZombie) * 1e6;
      if (counted) state.counters["instructions_per_zombie_tick_" + n] = Median(instructions);
      state.counters["allocs_per_tick_" + n] = static_cast<double>(allocations) / (kRounds * kTicksPerRound);
    }
  }
  hordes.clear();  // their processes end before callgrind's start
  if (!g_noInstructions.empty()) CountUnderCallgrind(state);
}
BENCHMARK(SpreadHorde)->Iterations(1)->Unit(benchmark::kMillisecond);

// 1,000 zombies chasing; then 200 more, made asleep beforehand, appear in one
// tick: the worst of that and the next 50 ticks against the median steady tick.
// The goal is on a standing horde that came over a routine step; one that came
// all in one tick has bursts of its own every step (printed beside).
void WaveOf200(benchmark::State& state, Arrival arrival) {
  zs::Log::SetStderr(false);
  Horde ours(1000, Scene::Converging, arrival);
  ours.PrepareWave(kWave);
  std::vector<double> steady;
  double worst = 0;
  for (auto _ : state) {
    for (int i = 0; i < 101; ++i) {
      const auto start = Clock::now();
      ours.Tick();
      steady.push_back(Seconds(Clock::now() - start));
    }
    const auto start = Clock::now();
    ours.ReleaseWave();
    ours.Tick();
    worst = Seconds(Clock::now() - start);
    for (int i = 0; i < 50; ++i) {
      const auto t = Clock::now();
      ours.Tick();
      worst = std::max(worst, Seconds(Clock::now() - t));
    }
  }
  state.counters["worst_per_steady"] = worst / Median(steady);
}
BENCHMARK_CAPTURE(WaveOf200, standing_horde_over_a_step, Arrival::OverAStep)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WaveOf200, standing_horde_in_one_tick, Arrival::Together)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == kCountFlag) return CountOneRound(std::atoi(argv[2]));
  return RunBenchmarksWithRatios(argc, argv, [](BenchTimes& t) {
    const std::string run = "HordeAgainstFloor/";
    Goals::AtMost("horde / raw floor per zombie tick, 1,000 zombies", t.Counter(run + "1000", "ours_per_floor"), 1.25);
    // The goal is on the work per zombie. Wall time is printed beside with the same goal, for
    // reading: against 250 it measures the caches more than the work (the data of 250 zombies fits
    // in them, that of 1,000 no longer does).
    const auto spread = [&](const char* counter, int n) {
      return t.Counter("SpreadHorde", counter + std::to_string(n));
    };
    const std::string growthFigure = "instructions per zombie tick at 4,000 / at 250, constant density";
    if (!g_noInstructions.empty()) {
      Goals::Fail(growthFigure, g_noInstructions);
    } else {
      if (!g_countedBy.empty()) std::printf("(instructions counted by %s)\n", g_countedBy.c_str());
      Goals::AtMost(growthFigure,
                    spread("instructions_per_zombie_tick_", 4000) / spread("instructions_per_zombie_tick_", 250), 1.3);
    }
    for (const auto& [base, name] : {std::pair{1000, "1,000"}, std::pair{250, "250"}}) {
      const double wall = spread("us_per_zombie_tick_", 4000) / spread("us_per_zombie_tick_", base);
      if (std::isfinite(wall))
        std::printf("(wall clock, constant density, per-zombie tick at 4,000 / at %s: %.2f, goal <= 1.30 %s)\n", name,
                    wall, wall <= 1.3 ? "met" : "missed");
    }
    const double growth = t.Counter(run + "4000", "us_per_zombie_tick") / t.Counter(run + "250", "us_per_zombie_tick");
    const double floorGrowth =
        growth * t.Counter(run + "250", "ours_per_floor") / t.Counter(run + "4000", "ours_per_floor");
    if (std::isfinite(floorGrowth))
      std::printf("(converging on the player, per-zombie tick at 4,000 / at 250: ours %.2f, the raw floor's %.2f)\n",
                  growth, floorGrowth);
    for (int n : kHordes)
      Goals::AtMost("heap allocations per tick, " + std::to_string(n) + " zombies",
                    t.Counter(run + std::to_string(n), "allocs_per_tick"), 0);
    for (int n : kSpreadHordes)
      Goals::AtMost("heap allocations per tick, " + std::to_string(n) + " zombies, constant density",
                    spread("allocs_per_tick_", n), 0);
    Goals::AtMost("worst tick / steady tick, a wave of 200 appearing",
                  t.Counter("WaveOf200/standing_horde_over_a_step", "worst_per_steady"), 3);
    const double inPhase = t.Counter("WaveOf200/standing_horde_in_one_tick", "worst_per_steady");
    if (std::isfinite(inPhase))
      std::printf("(the same, the standing horde made in one tick: %.2f)\n", inPhase);
  });
}

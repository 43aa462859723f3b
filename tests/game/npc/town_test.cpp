#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/run/engine.h"
#include "engine/core/time.h"
#include "engine/platform/player_prefs.h"
#include "game/level/level_handeling.h"
#include "game/level/missions.h"
#include "game/npc/ai.h"
#include "game/npc/character_damage.h"
#include "game/npc/npc_registry.h"
#include "game/player/fps_player.h"
#include "game/npc/npc_spawner.h"
#include "game/npc/waypoint_group.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace game::test {
namespace {

// How far a start point must see ahead, at eye height, over ground the zombies walk.
// Agents placed in the twenty levels and their waves: 262 zombies (spawned ones come later) and
// mode-2 level 7's running survivor.
constexpr std::size_t kPlacedAgents = 263;
constexpr float kSightAhead = 18;
constexpr float kEyeAbovePoint = 0.6f;  // start points stand 1 m up, the eyes 1.6 m
constexpr float kTownHalfSize = 120;     // the ground's square

// The level scene's town as a place to fight in: every start point stands on
// the navigation mesh and on ground the player's shots and steps meet, facing
// open ground where its fight comes from (no wall, no edge of the world), the
// town's edge is walled, and
// every placed zombie, spawner and patrol point finds the mesh when its level
// or wave comes to life.
TEST(Town, StartPointsAndPlacedZombiesStandOnTheNavigationMesh) {
  zs::Log::SetStderr(false);
  zs::Engine engine;
  zs::PhysicsSystem physics{engine};
  zs::NavSystem nav{engine, std::filesystem::path(::testing::TempDir()) / "zs_town" / "navmesh"};
  std::string error;
  ASSERT_TRUE(engine.LoadSceneAndStart("game_play", error)) << error;
  ASSERT_NE(nav.mesh(), nullptr);

  zs::Transform& points = zs::GameObject::Find("StartPoints")->transform();
  int checked = 0;
  for (int m = 0; m < points.childCount(); ++m) {
    zs::Transform& mode = *points.GetChild(m);
    for (int l = 0; l < mode.childCount(); ++l, ++checked) {
      const zs::Transform& point = *mode.GetChild(l);
      const zs::Vector3 p = point.position();
      const std::string where = mode.gameObject().name + " level " + std::to_string(l + 1);
      EXPECT_TRUE(nav.mesh()->IsOnMesh(p - zs::Vector3{0, 1, 0}, 0.5f)) << where;
      zs::RaycastHit hit;
      EXPECT_TRUE(zs::Physics::Raycast(p, {0, -1, 0}, hit, 2)) << "ground under " << where;
      const zs::Vector3 ahead = point.forward();
      const zs::Vector3 eye = p + zs::Vector3{0, kEyeAbovePoint, 0};
      EXPECT_FALSE(zs::Physics::Raycast(eye, ahead, hit, kSightAhead, zs::Physics::kDefaultRaycastLayers,
                                        zs::QueryTriggerInteraction::Ignore))
          << where << " faces " << (hit.collider ? hit.collider->gameObject().name : "?") << " " << hit.distance
          << " m ahead";
      EXPECT_TRUE(nav.mesh()->IsOnMesh(p - zs::Vector3{0, 1, 0} + ahead * kSightAhead, 0.5f))
          << where << " faces the edge of the walkable ground";
    }
  }
  EXPECT_EQ(checked, 20);

  // The town's edge holds: walking out from the middle of each side meets a wall before the ground ends.
  const zs::Vector3 outwards[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
  for (const zs::Vector3& out : outwards) {
    zs::RaycastHit hit;
    EXPECT_TRUE(zs::Physics::Raycast(out * 100.0f + zs::Vector3{0, 1, 0}, out, hit, kTownHalfSize - 100.0f))
        << "no edge toward " << out.x << ", " << out.z;
  }

  for (const char* group : {"Levels/Mode1", "Levels/Mode2", "Waves"}) {
    zs::Transform& g = zs::GameObject::Find(group)->transform();
    for (int i = 0; i < g.childCount(); ++i) g.GetChild(i)->gameObject().SetActive(true);
  }
  std::vector<zs::NavMeshAgent*> agents;
  for (zs::GameObject* root : engine.world().roots()) root->GetComponentsInChildren(agents);
  EXPECT_EQ(agents.size(), kPlacedAgents);
  for (zs::NavMeshAgent* a : agents)
    EXPECT_TRUE(a->isOnNavMesh()) << a->transform().parent()->parent()->gameObject().name << "/" << a->gameObject().name;
  std::vector<NPCSpawner*> spawners;
  std::vector<WaypointGroup*> routes;
  for (zs::GameObject* root : engine.world().roots()) {
    root->GetComponentsInChildren(spawners);
    root->GetComponentsInChildren(routes);
  }
  EXPECT_FALSE(spawners.empty());
  for (NPCSpawner* s : spawners)
    EXPECT_TRUE(nav.mesh()->IsOnMesh(s->transform().position(), 0.5f)) << s->transform().parent()->parent()->gameObject().name;
  EXPECT_FALSE(routes.empty());
  for (WaypointGroup* r : routes)
    for (const auto& w : r->wayPoints)
      EXPECT_TRUE(nav.mesh()->IsOnMesh(w->position(), 0.5f)) << r->transform().parent()->parent()->gameObject().name
                                                              << "/" << w->gameObject().name;
  engine.world().Clear();
  zs::Log::SetStderr(true);
}

// Every level can be played to its end: with each zombie shot dead as soon as it
// comes to life (in the level object, out of a spawner or in a released wave),
// the counter falls to exactly 0 as the last one dies, every wave of the
// schedule has come out and every spawner has let out all of its zombies.
class LevelClearing : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LevelClearing, KillingEveryZombieThatComesOutEndsTheCounterAtZero) {
  using n_level_handeling::level_handeling;
  const auto [mode, level] = GetParam();
  zs::Log::SetStderr(false);
  zs::PrefStore store;
  zs::PlayerPrefs::Install(&store);
  zs::PlayerPrefs::SetInt("SelectMode", mode);
  zs::PlayerPrefs::SetInt("SelectLevel", level);
  {
    zs::Engine engine;
    zs::PhysicsSystem physics{engine};
    zs::NavSystem nav{engine, std::filesystem::path(::testing::TempDir()) / "zs_town" / "navmesh"};
    std::string error;
    ASSERT_TRUE(engine.LoadSceneAndStart("game_play", error)) << error;
    zs::GameObject::Find("Player/Body")->GetComponent<FPSPlayer>()->invulnerable = true;
    const int total = level_handeling::i_totSoldier;
    ASSERT_GT(total, 0);
    level_handeling::is_time = true;
    NPCRegistry& registry = *zs::GameObject::Find("NPC Manager")->GetComponent<NPCRegistry>();
    int killed = 0;
    for (int frame = 0; frame < 60 * 120 && level_handeling::i_totSoldier > 0; ++frame) {
      std::vector<AI*> alive;
      for (const auto& npc : registry.Npcs)
        if (npc && npc->CharacterDamageComponent) alive.push_back(npc.get());
      for (AI* npc : alive) {
        npc->CharacterDamageComponent->ApplyDamage(1000, {0, 0, 1}, npc->transform().position(), nullptr, true,
                                                   false, nullptr, 0);
        ++killed;
      }
      engine.Frame(1.0f / 60);
    }
    EXPECT_EQ(level_handeling::i_totSoldier, 0);
    EXPECT_EQ(killed, total);
    if (const auto* waves = n_level_handeling::WavesOf(level))
      for (int w = 1; w <= waves->count; ++w) {
        const std::string name = "Waves/mode1_l" + std::to_string(waves->group) + "_wave" + std::to_string(w);
        EXPECT_TRUE(zs::GameObject::Find(name)->activeSelf()) << name;
      }
    std::vector<NPCSpawner*> spawners;
    for (zs::GameObject* root : engine.world().roots()) root->GetComponentsInChildren(spawners);
    for (NPCSpawner* s : spawners)
      if (s->isActiveAndEnabled()) EXPECT_EQ(s->spawnedNpcAmt, s->NpcsToSpawn);
    engine.world().Clear();
  }
  zs::PlayerPrefs::Install(nullptr);
  level_handeling::i_totSoldier = 0;
  level_handeling::is_time = level_handeling::is_complete = false;
  zs::Log::SetStderr(true);
}

std::vector<std::pair<int, int>> AllLevels() {
  std::vector<std::pair<int, int>> levels;
  for (int mode = 1; mode <= 2; ++mode)
    for (int level = 1; level <= 10; ++level) levels.emplace_back(mode, level);
  return levels;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelClearing, ::testing::ValuesIn(AllLevels()),
                         [](const auto& info) {
                           return "Mode" + std::to_string(info.param.first) + "Level" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace game::test

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/run/engine.h"
#include "game/npc/ai.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace game::test {
namespace {

// The level scene's town as a place to fight in: every start point stands on
// the navigation mesh and on ground the player's shots and steps meet, every
// placed zombie finds the mesh when its level or wave comes to life.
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
      const zs::Vector3 p = mode.GetChild(l)->position();
      EXPECT_TRUE(nav.mesh()->IsOnMesh(p - zs::Vector3{0, 1, 0}, 0.5f)) << mode.gameObject().name << " " << l + 1;
      zs::RaycastHit hit;
      EXPECT_TRUE(zs::Physics::Raycast(p, {0, -1, 0}, hit, 2)) << "ground under start point " << l + 1;
    }
  }
  EXPECT_EQ(checked, 20);

  for (const char* group : {"Levels/Mode1", "Levels/Mode2", "Waves"}) {
    zs::Transform& g = zs::GameObject::Find(group)->transform();
    for (int i = 0; i < g.childCount(); ++i) g.GetChild(i)->gameObject().SetActive(true);
  }
  std::vector<zs::NavMeshAgent*> agents;
  for (zs::GameObject* root : engine.world().roots()) root->GetComponentsInChildren(agents);
  EXPECT_EQ(agents.size(), 120u);
  for (zs::NavMeshAgent* a : agents)
    EXPECT_TRUE(a->isOnNavMesh()) << a->transform().parent()->parent()->gameObject().name << "/" << a->gameObject().name;
  engine.world().Clear();
  zs::Log::SetStderr(true);
}

}  // namespace
}  // namespace game::test

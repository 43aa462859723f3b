#pragma once
// The arena (the shipped sandbox: a 60 m yard, one wall, the player at the
// origin facing +Z, "NPC Manager") with real physics and navigation, the
// level's counters reset, and zombies placed exactly from the shipped templates.

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_system.h"
#include "engine/run/engine.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_handeling.h"
#include "game/npc/ai.h"
#include "game/npc/character_damage.h"
#include "game/npc/location_damage.h"
#include "game/npc/npc_attack.h"
#include "game/npc/npc_registry.h"
#include "game/player/camera_control.h"
#include "game/player/fps_player.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/player_weapons.h"
#include "game/player/weapon_behavior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace game::test {

using n_level_handeling::level_handeling;

class NpcTest : public ::testing::Test {
 protected:
  NpcTest() {
    zs::Log::SetStderr(false);
    zs::Random::InitState(7);
    level_handeling::i_totSoldier = level_handeling::i_tot_headShot = 0;
    level_handeling::is_complete = false;
    std::string error;
    EXPECT_TRUE(engine.LoadSceneAndStart("arena", error)) << error;
  }
  ~NpcTest() override {
    engine.world().Clear();
    zs::Log::SetStderr(true);
  }

  // A zombie from a template at (x, 0, z) turned `yaw` degrees (0 faces +Z).
  AI& Spawn(float x, float z, float yaw = 180, const char* tmpl = "zombie") {
    zs::GameObject* t = zs::Prefabs::Get(tmpl);
    EXPECT_NE(t, nullptr);
    return *zs::Instantiate(*t, {x, 0, z}, zs::Quat::Euler(0, yaw, 0)).GetComponent<AI>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  // Frames until done() holds, at most `seconds`; the game time it took, or -1.
  template <class F>
  float Until(double seconds, F done) {
    const float start = zs::Time::time();
    for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
      if (done()) return zs::Time::time() - start;
      engine.Frame(1.0f / 60);
    }
    return done() ? zs::Time::time() - start : -1;
  }

  static zs::GameObject& PlayerObject() { return *MainCameraControl()->playerObj; }
  static FPSPlayer& Player() { return *PlayerObject().GetComponent<FPSPlayer>(); }
  static FPSRigidBodyWalker& Walker() { return *PlayerObject().GetComponent<FPSRigidBodyWalker>(); }
  static WeaponBehavior& Gun() {
    return *MainCameraControl()->weaponObj->GetComponentInChildren<PlayerWeapons>(true)->CurrentWeaponBehaviorComponent;
  }
  static NPCRegistry& Registry() { return *zs::GameObject::Find("NPC Manager")->GetComponent<NPCRegistry>(); }

  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zs_npc";
  zs::Engine engine;
  zs::PhysicsSystem physics{engine};
  zs::NavSystem nav{engine, folder / "navmesh"};
};

}  // namespace game::test

#pragma once
// The shipped player rig on a small yard (tests/scenarios/fixtures/player_yard.json:
// a floor with its top at 0, a wall, a kerb, a ledge, two towers, a low roof and
// a target that has shown itself), with real physics, frames of 1/60 s and an
// in-memory store.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/player_prefs.h"
#include "engine/run/controls.h"
#include "engine/run/engine.h"
#include "engine/scene/world.h"
#include "game/player/fps_player.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/input_control.h"
#include "game/player/player_weapons.h"
#include "game/player/smooth_mouse_look.h"
#include "game/player/weapon_behavior.h"

namespace game::test {

class PlayerYard : public ::testing::Test {
 protected:
  PlayerYard() {
    zs::PlayerPrefs::Install(&store);
    zs::Controls::Reset();
  }
  ~PlayerYard() override {
    zs::Controls::Reset();
    zs::PlayerPrefs::Install(nullptr);
  }
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneAndStart(ZS_TEST_SUPPORT_DIR "/../scenarios/fixtures/player_yard.json", error))
        << error;
    Frames(1);
    body = zs::GameObject::Find("Player/Body");
    ASSERT_TRUE(body);
    player = body->GetComponent<FPSPlayer>();
    walker = body->GetComponent<FPSRigidBodyWalker>();
    input = body->GetComponent<InputControl>();
    weapons = zs::GameObject::Find("Player/Main Camera/CamAnim/Weapons")->GetComponent<PlayerWeapons>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  template <class F>
  double Until(F done, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      if (done()) return i / 60.0;
      Frames(1);
    }
    return -1;
  }
  // Puts the body (feet at `feet`) there, at rest.
  void PlaceBody(zs::Vector3 feet) {
    walker->body->set_position(feet + zs::Vector3{0, 1, 0});
    walker->body->set_velocity(zs::Vector3{0.0f});
  }
  zs::Vector3 Position() const { return body->transform().position(); }
  float HorizontalSpeed() const {
    zs::Vector3 v = walker->body->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
  }
  WeaponBehavior* Gun(const char* name) const {
    zs::Transform* t = weapons->transform().Find(name);
    return t ? t->gameObject().GetComponent<WeaponBehavior>() : nullptr;
  }

  zs::PrefStore store;  // declared first: it outlives the engine's objects
  zs::Engine engine;
  zs::PhysicsSystem physics{engine};
  zs::GameObject* body = nullptr;
  FPSPlayer* player = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
  InputControl* input = nullptr;
  PlayerWeapons* weapons = nullptr;
};

}  // namespace game::test

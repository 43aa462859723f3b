#pragma once
// Small scenes with real physics for the mission scripts: trigger boxes, and
// kinematic bodies standing in for the player and zombies, moved by placement
// as a walking body would be.

#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "tests/game/level/level_fixture.h"

namespace game::test {

// A fresh engine with physics, for one case of a table (it becomes the current one).
struct Stage {
  zs::Engine engine;
  zs::PhysicsSystem physics{engine};
};

// Once the level end has loaded, the scene's objects are gone: a test reads
// only the level's class-wide values after that.
class MissionScene : public LevelTest {
 protected:
  // A box of `size` at `at`: a trigger volume, or a solid wall.
  static zs::GameObject& Box(const char* name, zs::Vector3 at, zs::Vector3 size, bool trigger, int layer = 0) {
    zs::GameObject& go = Make(name);
    go.set_layer(layer);
    go.transform().set_position(at);
    auto& box = go.AddComponent<zs::BoxCollider>();
    box.set_size(size);
    box.set_isTrigger(trigger);
    return go;
  }
  static zs::GameObject& Zone(const char* name, zs::Vector3 at) { return Box(name, at, {2, 2, 2}, true); }
  // A kinematic half-metre body with that tag (the player's "Player", a zombie's "Flesh").
  static zs::GameObject& Walker(const char* tag, zs::Vector3 at) {
    zs::GameObject& go = Box(tag, at, {0.5f, 0.5f, 0.5f}, false);
    go.tag = tag;
    go.AddComponent<zs::Rigidbody>().set_isKinematic(true);
    return go;
  }
  // Moves a body and lets two physics steps see it there.
  void Put(zs::GameObject& body, zs::Vector3 at) {
    body.transform().set_position(at);
    Seconds(0.05);
  }
  static bool LevelEndRequested() {
    return zs::SceneManager::Current().loadPending() || zs::SceneManager::ActiveSceneName() == "level_end";
  }
  // Frames of 1/60 s until the level end is asked for, at most `seconds`; the game time it took, or -1.
  double SecondsUntilLevelEnd(double seconds) {
    for (int i = 0; i <= static_cast<int>(seconds * 60); ++i) {
      if (LevelEndRequested()) return i / 60.0;
      Frames(1);
    }
    return -1;
  }

  zs::PhysicsSystem physics{engine};
};

}  // namespace game::test

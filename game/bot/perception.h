#pragma once
// What the bot knows of the level, read and never written: the player's rig
// through the main camera, the living zombies through the NPC registry, and
// whether a line of sight from the eye reaches a point.

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace zs {
class GameObject;
class Transform;
}  // namespace zs

namespace game {
class AI;
class CameraControl;
class NPCRegistry;
class FPSPlayer;
class FPSRigidBodyWalker;
class PlayerWeapons;
class SmoothMouseLook;
}  // namespace game

namespace n_level_handeling {
class level_handeling;
}

namespace game::bot {

// The scene objects the bot finds by name or type, looked for again only
// when they are gone (a new scene) and then at most a few times a second, so
// that the bot costs nothing like a search of the scene each frame.
class Landmarks {
 public:
  void Update(double now);
  n_level_handeling::level_handeling* director() const;
  NPCRegistry* registry() const;
  zs::GameObject* next() const { return next_.get(); }    // the level end's "next" after a win
  zs::GameObject* retry() const { return retry_.get(); }  // and its "retry" after a loss

 private:
  zs::Ref<n_level_handeling::level_handeling> director_;
  zs::Ref<NPCRegistry> registry_;
  zs::Ref<zs::GameObject> next_, retry_;
  double searchedAt_ = -1e9;
};

struct Rig {
  FPSPlayer* player = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
  SmoothMouseLook* look = nullptr;
  PlayerWeapons* weapons = nullptr;
  zs::Transform* body = nullptr;  // the player object
  zs::Transform* eye = nullptr;   // the main camera
};

// The level's player rig; false outside a level or while it is not all there.
// Its components are kept between frames, searched for again once gone or
// when the camera's rig names other objects.
class RigFinder {
 public:
  bool Find(Rig& rig);

 private:
  zs::Ref<CameraControl> control_;
  zs::Ref<FPSPlayer> player_;
  zs::Ref<FPSRigidBodyWalker> walker_;
  zs::Ref<SmoothMouseLook> look_;
  zs::Ref<PlayerWeapons> weapons_;
};

struct Foe {
  AI* ai = nullptr;
  zs::Vector3 feet{0};
  zs::Vector3 chest{0};  // the body centre
  zs::Vector3 head{0};
  float distance = 0;    // m from the eye to the chest
  bool shown = false;    // it has shown itself (it takes the crosshair)
};

// The registered, living zombies, nearest first; `out` keeps its room.
void FindFoes(const Rig& rig, const NPCRegistry* registry, std::vector<Foe>& out);

// Whether a shot from the eye toward `point` reaches `target` (any part of it)
// before anything else: the current gun's own ray (its layers, and trigger
// volumes too, as its shots meet them).
bool ClearShot(const Rig& rig, zs::Vector3 point, const zs::GameObject& target);
// Whether nothing solid stands between the eye and `point`.
bool ClearView(const Rig& rig, zs::Vector3 point);

}  // namespace game::bot

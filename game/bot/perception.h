#pragma once
// What the bot knows of the level, read and never written: the player's rig
// through the main camera, the living zombies through the NPC registry, and
// whether a line of sight from the eye reaches a point.

#include <vector>

#include "engine/core/math.h"

namespace zs {
class GameObject;
class Transform;
}  // namespace zs

namespace game {
class AI;
class FPSPlayer;
class FPSRigidBodyWalker;
class PlayerWeapons;
class SmoothMouseLook;
}  // namespace game

namespace game::bot {

struct Rig {
  FPSPlayer* player = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
  SmoothMouseLook* look = nullptr;
  PlayerWeapons* weapons = nullptr;
  zs::Transform* body = nullptr;  // the player object
  zs::Transform* eye = nullptr;   // the main camera
};

// The level's player rig; false outside a level or while it is not all there.
bool FindRig(Rig& rig);

struct Foe {
  AI* ai = nullptr;
  zs::Vector3 feet{0};
  zs::Vector3 chest{0};  // the body centre
  zs::Vector3 head{0};
  float distance = 0;    // m from the eye to the chest
  bool shown = false;    // it has shown itself (it takes the crosshair)
};

// The registered, living zombies, nearest first; `out` keeps its room.
void FindFoes(const Rig& rig, std::vector<Foe>& out);

// Whether a shot from the eye toward `point` reaches `target` (any part of it)
// before anything else.
bool ClearShot(const Rig& rig, zs::Vector3 point, const zs::GameObject& target);
// Whether nothing solid stands between the eye and `point`.
bool ClearView(const Rig& rig, zs::Vector3 point);

}  // namespace game::bot

/*
 * Moves objects along looping waypoint paths. The walkers hand their speed times the frame time to
 * the shared WaypointPath::Step, which keeps its place in the loop in currentPoint. One walker
 * steers a navigation agent instead, and move_towasdssss bypasses the loop to head for a single
 * target.
 */
#include "game/level/waypoint_walkers.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "game/level/level_handeling.h"

namespace n_level_handeling {

ZS_REGISTER_COMPONENT(char_walk)
ZS_REGISTER_COMPONENT(soldier_running)
ZS_REGISTER_COMPONENT(pathFollower)
ZS_REGISTER_COMPONENT(pathFollower2)
ZS_REGISTER_COMPONENT(move_towasdssss)

void WaypointPath::Step(zs::Transform& self, float maxMove, zs::NavMeshAgent* agent) {
  if (path.empty()) return;
  // currentPoint is a public field, so an out-of-range value falls back to the first waypoint.
  if (currentPoint < 0 || currentPoint >= static_cast<int>(path.size())) currentPoint = 0;
  zs::GameObject* point = path[static_cast<std::size_t>(currentPoint)].get();
  if (!point) return;
  const zs::Vector3 goal = point->transform().position();
  const float before = zs::Vec::Distance(goal, self.position());
  if (agent)
    agent->SetDestination(goal);
  else
    self.set_position(zs::Vec::MoveTowards(self.position(), goal, maxMove));
  self.LookAt(goal);
  if (before < reachDistance) currentPoint += 1;
  if (currentPoint >= static_cast<int>(path.size())) currentPoint = 0;
}

void char_walk::Start() { speed = 1; }
void char_walk::Update() { Step(transform(), speed * zs::Time::deltaTime()); }

void soldier_running::Update() { Step(transform(), speed * zs::Time::deltaTime()); }

void pathFollower::Start() { speed = kStartSpeed; }
void pathFollower::Update() {
  Step(transform(), speed * zs::Time::deltaTime());
  // Tested after the step, so the frame that first sees the win still moves at the old speed.
  if (level_handeling::is_complete) speed = 0;
}

void pathFollower2::Update() {
  // The 0 is not used as a distance, since Step ignores maxMove when it has an agent.
  if (auto* agent = GetComponent<zs::NavMeshAgent>()) Step(transform(), 0, agent);
}

void move_towasdssss::Update() {
  if (zs::GameObject* goal = target.get())
    transform().set_position(
        zs::Vec::MoveTowards(transform().position(), goal->transform().position(), speed * zs::Time::deltaTime()));
}

}  // namespace n_level_handeling

/*
 * Plans a path of corners over the current navigation mesh and hands out the corner to walk at.
 * Toward stores the goal and corners that Next reads, so it comes first. Stuck compares positions
 * about a second apart and drops the plan when the feet have hardly moved, which makes the
 * following Toward plan again.
 */
#include "game/bot/navigation.h"

#include <optional>
#include <span>

#include "engine/nav/nav_system.h"

namespace game::bot {
namespace {

constexpr double kProgressSeconds = 1.0;
constexpr float kProgressMetres = 0.5f;  // a walk covers more than this in a second (it runs at 4 m/s or more)

}  // namespace

bool WalkableLine(zs::Vector3 from, zs::Vector3 to) {
  zs::NavSystem* nav = zs::NavSystem::Current();
  zs::NavMesh* mesh = nav ? nav->mesh() : nullptr;
  if (!mesh) return true;
  std::optional<zs::NavRaycastHit> hit = mesh->Raycast(from, to);
  // A raycast without a result counts as not walkable, unlike a missing mesh.
  return hit && !hit->blocked;
}

void Route::Toward(zs::Vector3 from, zs::Vector3 goal, double now) {
  // An empty plan is never fresh, so after Forget or a failed search the next call plans at once.
  bool fresh = count_ > 0 && FlatDistance(goal, goal_) < kReplanDistance && now < plannedAt_ + kReplanSeconds;
  if (fresh) return;
  goal_ = goal;
  plannedAt_ = now;
  count_ = 0;
  next_ = 0;
  zs::NavSystem* nav = zs::NavSystem::Current();
  zs::NavMesh* mesh = nav ? nav->mesh() : nullptr;
  // Leaving with no corners is a valid state: Next then answers the goal itself, a straight walk.
  if (!mesh) return;
  zs::NavPathResult path = mesh->FindPath(from, goal, std::span<zs::Vector3>(corners_));
  if (path.status == zs::NavPathStatus::Invalid) return;
  count_ = path.cornerCount;
  next_ = count_ > 1 ? 1 : 0;  // the first corner is where the walk starts
}

// Corners are passed in order and never revisited. The last one is not skipped even when reached,
// so the index stays within the path.
zs::Vector3 Route::Next(zs::Vector3 at) {
  if (count_ == 0) return goal_;
  while (next_ < count_ - 1 && FlatDistance(at, corners_[static_cast<std::size_t>(next_)]) < kReachedCorner) ++next_;
  return corners_[static_cast<std::size_t>(next_)];
}

bool Route::Stuck(zs::Vector3 at, bool walking, double now) {
  if (!walking) {
    checking_ = false;
    return false;
  }
  // A clock that reads earlier than the last check also restarts the window.
  if (!checking_ || now < checkAt_) {
    checking_ = true;
    checkAt_ = now;
    checkFrom_ = at;
    return false;
  }
  if (now < checkAt_ + kProgressSeconds) return false;
  // Example: 0.3 m covered since the check began is stuck, 0.5 m is not. Only the net distance
  // counts, so circling back to the start is stuck too.
  bool stuck = FlatDistance(at, checkFrom_) < kProgressMetres;
  checkAt_ = now;
  checkFrom_ = at;
  if (stuck) Forget();
  return stuck;
}

}  // namespace game::bot

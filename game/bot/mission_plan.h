#pragma once
// What the bot sets out to do next in the running level. It reads the active
// level object's mission scripts once per level (rescue, reach-the-spot and
// defusal zones, guarded spots, placed drums) and the level's counters, and
// answers with a place to walk to and whether to stand still there. Picking
// and shooting a target is the fight's job (autoplay.cpp); a kill-all level
// is one with no mission scripts at all.

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace zs {
class GameObject;
}

namespace n_level_handeling {
class level_handeling;
}

namespace game::bot {

struct Foe;

enum class ZoneKind {
  Rescue,  // won on entering once no zombie is left (counter <= 0)
  Reach,   // won on entering when the counter is exactly 0
  Defuse,  // won after standing inside for 500 physics steps, counter <= 0
};

struct Zone {
  ZoneKind kind = ZoneKind::Rescue;
  zs::Ref<zs::GameObject> object;
  zs::Vector3 centre{0};
};

struct MissionScripts {
  zs::Ref<zs::GameObject> level;          // the active level object they were read from
  std::vector<Zone> zones;
  std::vector<zs::Vector3> guarded;       // spots that no zombie may reach
  std::vector<zs::Ref<zs::GameObject>> drums;  // placed explosive drums
  std::vector<zs::Ref<zs::GameObject>> spawners;

  // Reads the scripts of the director's active level object; true when it changed.
  bool Refresh(const n_level_handeling::level_handeling* director);
  // A placed drum not yet gone off, nearest to `from`, or null.
  zs::GameObject* NextDrum(zs::Vector3 from) const;
};

struct Orders {
  bool walk = false;
  zs::Vector3 walkTo{0};
  bool standStill = false;  // inside a zone that wants the player to stay put
};

// Where to go when no zombie is in sight. `foes` is nearest first.
class MissionPlan {
 public:
  void Reset();
  Orders Next(const MissionScripts& scripts, zs::Vector3 feet, const std::vector<Foe>& foes, double now);

  // Drums are shot from at least this far (their blast reaches 7 m).
  static constexpr float kDrumStandOff = 10.0f;

 private:
  Orders ZoneOrders(const Zone& zone, zs::Vector3 feet, double now);

  // Re-entering a zone whose entry did not count: walk out, then back in.
  double insideSince_ = -1;
  double leaveUntil_ = -1;
  zs::Vector3 leaveTo_{0};
};

// Whether the level's counter lets this zone's entry count.
bool ZoneOpen(ZoneKind kind);

}  // namespace game::bot

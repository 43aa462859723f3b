/*
 * Turns a level's scripts and its soldier counter into one order per call: a place to walk to, or
 * standing still. Refresh caches what it finds under the active level object, and Next works from
 * that cache, so Refresh has to run first. Next goes down a fixed ladder: level complete, open
 * zone, nearest foe, nearest drum, nearest spawner. Between calls MissionPlan itself remembers
 * only the timing and target of stepping out of a zone and coming back.
 */
#include "game/bot/mission_plan.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "game/bot/navigation.h"
#include "game/bot/perception.h"
#include "game/level/explosive_object.h"
#include "game/level/level_handeling.h"
#include "game/level/mission_triggers.h"
#include "game/npc/npc_spawner.h"

namespace game::bot {
namespace {

using n_level_handeling::level_handeling;

constexpr float kInZone = 0.7f;        // m from the zone's centre: surely inside
constexpr double kEntryCounts = 1.5;   // s inside without a win: that entry did not count
// The walk out ends by this time alone; kLeaveMetres only places its target, reached or not.
constexpr double kLeaveSeconds = 2.0;  // s walking out before coming back
constexpr float kLeaveMetres = 6.0f;


// The active level object of either mode's list.
zs::GameObject* ActiveLevel(const level_handeling* level) {
  if (!level) return nullptr;
  // mode1_level is searched first, so its active object wins if both lists have one.
  for (const auto* list : {&level->mode1_level, &level->mode2_level})
    for (const auto& entry : *list)
      if (zs::GameObject* go = entry.get(); go && go->activeInHierarchy()) return go;
  return nullptr;
}

template <class T>
void Collect(zs::GameObject& level, std::vector<T*>& out) {
  // Inactive children are collected too, so a script switched off at this moment is not missed.
  // Users of the lists must check activity themselves, as NextDrum does.
  out.clear();
  level.GetComponentsInChildren(out, true);
}

}  // namespace

// The counter can be told apart below zero: at -1 Rescue and Defuse are open, while Reach is not.
bool ZoneOpen(ZoneKind kind) {
  int left = level_handeling::i_totSoldier;
  return kind == ZoneKind::Reach ? left == 0 : left <= 0;
}

bool MissionScripts::Refresh(const level_handeling* director) {
  zs::GameObject* active = ActiveLevel(director);
  // While the same object stays active the lists are kept, so the child searches below run once
  // per level object.
  if (active == level.get()) return false;
  level = active;
  zones.clear();
  guarded.clear();
  drums.clear();
  spawners.clear();
  if (!active) return true;
  // Next takes the first open zone in the list, so the order of the three searches below is a
  // priority: Rescue, then Reach, then Defuse. The centre is copied here and does not follow the
  // object later.
  auto zone = [&](ZoneKind kind, zs::Component& c) {
    zones.push_back({kind, &c.gameObject(), c.transform().position()});
  };
  std::vector<n_level_handeling::hostage_save*> rescues;
  Collect(*active, rescues);
  for (auto* c : rescues) zone(ZoneKind::Rescue, *c);
  std::vector<n_level_handeling::player_enter*> reaches;
  Collect(*active, reaches);
  for (auto* c : reaches) zone(ZoneKind::Reach, *c);
  std::vector<n_level_handeling::diffuse_bomb*> bombs;
  Collect(*active, bombs);
  for (auto* c : bombs) zone(ZoneKind::Defuse, *c);
  std::vector<n_level_handeling::soldier_enter*> spots;
  Collect(*active, spots);
  for (auto* c : spots) guarded.push_back(c->transform().position());
  std::vector<n_level_handeling::ExplosiveObject*> placed;
  Collect(*active, placed);
  for (auto* c : placed)
    if (c->objectPoolIndex == 0) drums.push_back(&c->gameObject());
  std::vector<NPCSpawner*> found;
  Collect(*active, found);
  for (auto* c : found) spawners.push_back(&c->gameObject());
  return true;
}

// Scans the whole cached list and checks each drum's state afresh, so destroyed, detonated or
// inactive drums drop out without the list being edited. Of two equally near drums the earlier one
// stays.
zs::GameObject* MissionScripts::NextDrum(zs::Vector3 from) const {
  zs::GameObject* best = nullptr;
  float bestDistance = 0;
  for (const auto& ref : drums) {
    zs::GameObject* go = ref.get();
    auto* drum = go ? go->GetComponent<n_level_handeling::ExplosiveObject>() : nullptr;
    if (!drum || drum->detonated || !go->activeInHierarchy()) continue;
    float d = zs::Vec::Distance(from, go->transform().position());
    if (!best || d < bestDistance) best = go, bestDistance = d;
  }
  return best;
}

// A negative time means "not set" in both fields, which relies on `now` never being negative.
void MissionPlan::Reset() {
  insideSince_ = -1;
  leaveUntil_ = -1;
}

Orders MissionPlan::ZoneOrders(const Zone& zone, zs::Vector3 feet, double now) {
  Orders o;
  // Tested before the position, because a bot that starts to walk out is still inside the zone and
  // would otherwise be told to stand still.
  if (now < leaveUntil_) {
    o.walk = true;
    o.walkTo = leaveTo_;
    return o;
  }
  bool inside = FlatDistance(feet, zone.centre) < kInZone;
  if (!inside) {
    // Each new entry must be timed from its own start, so being outside forgets the last one.
    insideSince_ = -1;
    o.walk = true;
    o.walkTo = zone.centre;
    return o;
  }
  if (insideSince_ < 0) insideSince_ = now;
  if (zone.kind == ZoneKind::Defuse) {
    o.standStill = true;  // 500 steps in a row; walking out starts them over
    return o;
  }
  // Example: inside since 10.0, the first call after 11.5, say 11.6, aims 6 m from the centre on
  // the side where the feet are and sets the walk out to end at 13.6. This call still answers
  // "stand still"; the walk starts with the next one, and after 13.6 the bot heads for the centre
  // again.
  if (now > insideSince_ + kEntryCounts) {
    // The trigger counts entries only: step out and come back.
    zs::Vector3 away = feet - zone.centre;
    away.y = 0;
    float length = zs::Vec::Magnitude(away);
    // Within 0.1 m of the centre the offset gives no useful direction, and dividing by zero must
    // be avoided, so the x axis serves.
    away = length > 0.1f ? away / length : zs::Vector3(1, 0, 0);
    leaveTo_ = zone.centre + away * kLeaveMetres;
    leaveUntil_ = now + kLeaveSeconds;
    insideSince_ = -1;
  }
  o.standStill = true;
  return o;
}

Orders MissionPlan::Next(const MissionScripts& scripts, zs::Vector3 feet, const std::vector<Foe>& foes, double now) {
  Orders o;
  if (level_handeling::is_complete) {
    o.standStill = true;
    return o;
  }
  // A zone wins only once the counter allows it; until then the zombies come first.
  for (const Zone& zone : scripts.zones)
    if (zone.object.get() && ZoneOpen(zone.kind)) return ZoneOrders(zone, feet, now);
  if (!foes.empty()) {
    o.walk = true;
    o.walkTo = foes.front().feet;
    return o;
  }
  if (zs::GameObject* drum = scripts.NextDrum(feet)) {
    // Into range, but out of its blast: the fight shoots it from there.
    const zs::Vector3 at = drum->transform().position();
    const float d = FlatDistance(feet, at);
    // With a stand-off of 10 m: beyond 14 m the bot walks at the drum, under 10.5 m it backs away
    // to 12.5 m, and between the two it has no walking order. The retreat target lies inside that
    // quiet band, so arriving there does not set off another move.
    if (d > kDrumStandOff + 4.0f) {
      o.walk = true;
      o.walkTo = at;
    } else if (d < kDrumStandOff + 0.5f) {
      zs::Vector3 away = feet - at;
      away.y = 0;
      const float length = zs::Vec::Magnitude(away);
      away = length > 1e-3f ? away / length : zs::Vector3{1, 0, 0};
      o.walk = true;
      o.walkTo = at + away * (kDrumStandOff + 2.5f);
    }
    // Returned even without a walk, so that spawners are not considered while a drum is left.
    return o;
  }
  // Nothing registered yet: spawners and waves send theirs; meet them at the nearest spawner.
  const zs::GameObject* nearest = nullptr;
  for (const auto& ref : scripts.spawners) {
    const zs::GameObject* go = ref.get();
    if (go && (!nearest || FlatDistance(feet, go->transform().position()) < FlatDistance(feet, nearest->transform().position())))
      nearest = go;
  }
  // Within 8 m of the spawner the orders stay empty: neither a walk nor standing still.
  if (nearest && FlatDistance(feet, nearest->transform().position()) > 8.0f) {
    o.walk = true;
    o.walkTo = nearest->transform().position();
  }
  return o;
}

}  // namespace game::bot

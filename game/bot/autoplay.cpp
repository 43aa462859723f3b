#include "game/bot/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/run/controls.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/level/level_handeling.h"
#include "game/npc/ai.h"
#include "game/player/fps_player.h"
#include "game/player/player_weapons.h"
#include "game/player/smooth_mouse_look.h"
#include "game/player/weapon_behavior.h"

namespace game::bot {
namespace {

namespace Controls = zs::Controls;
using n_level_handeling::level_handeling;

constexpr double kReadSeconds = 0.8;      // s a person takes to press a button that has come up
constexpr double kLevelEndSeconds = 2.5;  // s looking at the level-end screen before going on
constexpr double kReactSeconds = 0.15;    // s from seeing a new target to pulling the trigger
constexpr double kTapSpacing = 0.4;       // s between taps of the reload and weapon keys
constexpr float kHeadShotRange = 14.0f;   // m: nearer than this the head is worth the aim
constexpr float kFightRange = 45.0f;      // m: farther zombies are walked toward, not shot
constexpr float kTooClose = 2.2f;         // m: back off while firing
constexpr float kBackStep = 1.0f;         // m of ground a step back needs behind the feet
constexpr const char* kWeaponKeys[] = {"Select Weapon 0", "Select Weapon 1", "Select Weapon 2", "Select Weapon 3",
                                       "Select Weapon 4", "Select Weapon 5", "Select Weapon 6", "Select Weapon 7",
                                       "Select Weapon 8", "Select Weapon 9"};

zs::Vector3 Flat(zs::Vector3 v) { return {v.x, 0, v.z}; }

bool Active(const zs::GameObject* go) { return go && go->activeInHierarchy(); }

WeaponBehavior* WeaponIn(const PlayerWeapons& weapons, int slot) {
  if (slot < 0 || slot >= static_cast<int>(weapons.weaponOrder.size())) return nullptr;
  zs::GameObject* go = weapons.weaponOrder[static_cast<std::size_t>(slot)].get();
  return go ? go->GetComponent<WeaponBehavior>() : nullptr;
}

bool Loaded(const WeaponBehavior& w) { return w.bulletsLeft > 0 || w.ammo > 0; }

}  // namespace

Autoplay::Autoplay(zs::Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

Autoplay::~Autoplay() {
  LetGo();
  engine_.RemoveSystem(this);
}

Autoplay* Autoplay::Current() { return zs::CurrentService<Autoplay>::Find(); }

void Autoplay::SetOn(bool on) {
  if (on_ && !on) LetGo();
  on_ = on;
  buttonSeen_ = nullptr;
}

void Autoplay::LetGo() {
  if (holdingFire_) Controls::Release("Fire");
  holdingFire_ = false;
  if (holdingMove_) {
    Controls::SetAxis("Joystick Move X", 0);
    Controls::SetAxis("Joystick Move Y", 0);
  }
  holdingMove_ = false;
  Controls::SetAxis("Mouse X", 0);
  Controls::SetAxis("Mouse Y", 0);
}

void Autoplay::OnFrameEnd(float) {
  if (!on_) return;
  double now = zs::Time::time();
  landmarks_.Update(now);
  PressButtons(now);
  if (zs::SceneManager::ActiveSceneName() == "game_play" && level_handeling::is_time && rigFinder_.Find(rig_)) {
    Play(now, zs::Time::deltaTime());
  } else {
    LetGo();
    scripts_ = {};
    plan_.Reset();
    route_.Forget();
  }
}

// The buttons a person presses to get into a level and on from its end.
void Autoplay::PressButtons(double now) {
  zs::GameObject* button = nullptr;
  double wait = kReadSeconds;
  const std::string& scene = zs::SceneManager::ActiveSceneName();
  if (scene == "game_play" && !level_handeling::is_time) {
    level_handeling* level = landmarks_.director();
    if (level && Active(level->ok_btn.get())) button = level->ok_btn.get();
  } else if (scene == "level_end") {
    wait = kLevelEndSeconds;
    zs::GameObject* won = landmarks_.next();
    zs::GameObject* lost = landmarks_.retry();
    button = Active(won) ? won : Active(lost) ? lost : nullptr;
  }
  if (button != buttonSeen_) {
    buttonSeen_ = button;
    buttonSince_ = now;
    return;
  }
  if (button && now >= buttonSince_ + wait) {
    zs::UI::Click(*button);
    buttonSeen_ = nullptr;
  }
}

bool Autoplay::ChooseTarget(zs::Vector3& aimAt, float& radius) {
  // Guarded spots first: the zombie nearest to reaching one.
  const Foe* best = nullptr;
  float bestScore = 0;
  for (const Foe& foe : foes_) {
    if (foe.distance > kFightRange) break;
    float score = foe.distance;
    for (zs::Vector3 spot : scripts_.guarded) score = std::min(score, zs::Vec::Distance(Flat(foe.feet), Flat(spot)));
    // Sight rays are the costly part: none for a zombie that could not win even if seen.
    if (best && score >= bestScore) continue;
    bool head = foe.distance < kHeadShotRange && ClearShot(rig_, foe.head, foe.ai->gameObject());
    zs::Vector3 point = head ? foe.head : foe.chest;
    if (!head && !ClearShot(rig_, point, foe.ai->gameObject())) continue;
    best = &foe;
    bestScore = score;
    aimAt = point;
    radius = head ? 0.12f : 0.2f;
  }
  if (best) {
    if (target_ != best->ai) targetSince_ = zs::Time::time();
    target_ = best->ai;
    return true;
  }
  if (zs::GameObject* drum = scripts_.NextDrum(rig_.eye->position())) {
    zs::Vector3 at = drum->transform().position();
    float d = zs::Vec::Distance(rig_.eye->position(), at);
    if (d >= MissionPlan::kDrumStandOff && d < kFightRange && ClearShot(rig_, at, *drum)) {
      if (target_ != drum) targetSince_ = zs::Time::time();
      target_ = drum;
      aimAt = at;
      radius = 0.25f;
      return true;
    }
  }
  target_ = nullptr;
  return false;
}

void Autoplay::Guns(Intent& intent, bool targetInSight, double now) {
  PlayerWeapons& weapons = *rig_.weapons;
  WeaponBehavior* gun = weapons.CurrentWeaponBehaviorComponent.get();
  if (!gun || weapons.switching) return;
  bool canTap = now >= lastTapAt_ + kTapSpacing;
  // Spent: a loaded gun of another slot, by its key.
  if (gun->bulletsLeft == 0 && gun->ammo == 0) {
    intent.fire = false;
    for (int slot = 1; canTap && slot < 10; ++slot) {
      WeaponBehavior* other = WeaponIn(weapons, slot);
      if (other && other != gun && other->haveWeapon && Loaded(*other)) {
        intent.selectSlot = slot;
        lastTapAt_ = now;
        break;
      }
    }
    return;
  }
  // An empty magazine reloads once the trigger is let go; a low one is topped up between fights.
  bool low = gun->bulletsLeft < std::max(1, gun->bulletsPerClip / 3);
  if (gun->bulletsLeft == 0 || gun->reloading() || (low && !targetInSight && gun->ammo > 0)) {
    intent.fire = false;
    if (!gun->reloading() && gun->ammo > 0 && canTap && !holdingFire_) {
      intent.reload = true;
      lastTapAt_ = now;
    }
    return;
  }
  // A semi-automatic gun fires once per pull.
  if (gun->semiAuto && intent.fire) intent.fire = (++fireFrame_ % 2) == 0;
}

void Autoplay::Walk(Intent& intent, const Orders& orders, ViewAngles view, double now) {
  zs::Vector3 feet = rig_.body->position();
  zs::Vector3 heading{0};
  if (orders.walk) {
    route_.Toward(feet, orders.walkTo, now);
    heading = Flat(route_.Next(feet) - feet);
  }
  // A zombie at arm's length is backed away from, unless a zone wants the feet to stay, or the step
  // back would leave the walkable ground (past the town's edge it is a fall without end).
  if (!orders.standStill && !foes_.empty() && foes_.front().distance < kTooClose) {
    zs::Vector3 away = Flat(feet - foes_.front().feet);
    float length = zs::Vec::Magnitude(away);
    if (length > 1e-3f && WalkableLine(feet, feet + away * (kBackStep / length))) heading = away;
  }
  float length = zs::Vec::Magnitude(heading);
  bool walking = length > 0.05f;
  if (route_.Stuck(feet, walking, now)) {
    intent.jump = true;
    sidestepSide_ = dice_.value() < 0.5f ? -1.0f : 1.0f;
    sidestepUntil_ = now + 0.6;
  }
  if (!walking) return;
  heading /= length;
  float yaw = view.yaw * zs::Mathf::kDeg2Rad;
  zs::Vector3 forward(std::sin(yaw), 0, std::cos(yaw)), right(std::cos(yaw), 0, -std::sin(yaw));
  intent.move = {zs::Vec::Dot(heading, right), zs::Vec::Dot(heading, forward)};
  if (now < sidestepUntil_) intent.move = {sidestepSide_, 0.3f};
}

void Autoplay::Play(double now, float dt) {
  Intent intent;
  if (rig_.player->hitPoints < 1 || level_handeling::is_complete) {
    Drive(intent);
    return;
  }
  if (scripts_.Refresh(landmarks_.director())) {
    plan_.Reset();
    route_.Forget();
  }
  FindFoes(rig_, landmarks_.registry(), foes_);
  ViewAngles view = ViewOf(*rig_.look);
  zs::Vector3 aimAt{0};
  float radius = 0.2f;
  bool inSight = ChooseTarget(aimAt, radius);
  Orders orders = plan_.Next(scripts_, rig_.body->position(), foes_, now);
  // With a zombie in sight the feet stop, unless a zone wants them somewhere.
  if (inSight) orders.walk = false;
  Walk(intent, orders, view, now);

  ViewAngles want = view;
  if (inSight) {
    want = AnglesTo(rig_.eye->position(), aimAt);
    float distance = zs::Vec::Distance(rig_.eye->position(), aimAt);
    float tolerance = std::max(0.6f, zs::Mathf::kRad2Deg * std::atan2(radius, distance));
    intent.fire = AimError(view, want) < tolerance && now >= targetSince_ + kReactSeconds;
  } else if (zs::Vec::Magnitude(intent.move) > 0.1f) {
    zs::Vector3 feet = rig_.body->position();
    zs::Vector3 ahead = route_.planned() ? route_.Next(feet) : orders.walkTo;
    if (zs::Vec::Magnitude(Flat(ahead - feet)) > 0.3f) want = {AnglesOf(Flat(ahead - feet)).yaw, 0};
  }
  intent.look = LookDeltas(view, want, dt, rig_.look->sensitivityAmt, TurnLimits{});
  Guns(intent, inSight, now);
  Drive(intent);
}

// The one place the bot touches the inputs.
void Autoplay::Drive(const Intent& intent) {
  Controls::SetAxis("Joystick Move X", intent.move.x);
  Controls::SetAxis("Joystick Move Y", intent.move.y);
  holdingMove_ = intent.move.x != 0 || intent.move.y != 0;
  Controls::SetAxis("Mouse X", intent.look.x);
  Controls::SetAxis("Mouse Y", intent.look.y);
  if (intent.fire != holdingFire_) {
    if (intent.fire)
      Controls::Hold("Fire");
    else
      Controls::Release("Fire");
    holdingFire_ = intent.fire;
  }
  if (intent.reload) Controls::Tap("Reload");
  if (intent.selectSlot > 0) Controls::Tap(kWeaponKeys[intent.selectSlot]);
  if (intent.jump) Controls::Tap("Jump");
}

}  // namespace game::bot

#pragma once
// The trigger volumes that end a level other than by killing everything:
// reaching the hostage or a marked spot, defusing a bomb, a zombie reaching a
// guarded spot; and the ambush that drops a hidden zombie in. They talk to
// the level only through the director's class-wide values and by loading the
// level-end scene, which shows a win exactly when `is_complete` is set.
//
// A failed tag or counter test leaves nothing behind: a player who reached
// the hostage too early has to leave and come in again. A load once
// scheduled is never called off.

#include "engine/anim/particle_system.h"
#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace zs {
class Image;
}

namespace n_level_handeling {

// Rescue: the player entering once no zombie is left (the counter at or below 0) wins, 2 s later.
class hostage_save : public zs::Behaviour {
  ZS_COMPONENT(hostage_save)
  void OnTriggerEnter(zs::Collider& other) override;
  void LoadNextScene();
  BOOST_DESCRIBE_CLASS(hostage_save, (), (LoadNextScene), (), ())
};

// Reach the spot: the player entering when the counter is exactly 0 wins, 3 s
// later; the marker (its mesh and capsule) disappears at once.
class player_enter : public zs::Behaviour {
  ZS_COMPONENT(player_enter)
  void OnTriggerEnter(zs::Collider& other) override;
  void LoadNextScene();
  BOOST_DESCRIBE_CLASS(player_enter, (), (LoadNextScene), (), ())
};

// Defusal: once no zombie is left, 500 physics steps of the player inside
// fill the bar named "img_fill"; then the level is won, 2 s later. Anything
// leaving the zone starts it over.
class diffuse_bomb : public zs::Behaviour {
  ZS_COMPONENT(diffuse_bomb)
  static constexpr float kSteps = 500;

  // ---- Fields ----
  float counter = 0;  // physics steps the player has spent in the zone so far

  void OnTriggerStay(zs::Collider& other) override;
  void OnTriggerExit(zs::Collider& other) override;
  void LoadNextScene();
  BOOST_DESCRIBE_CLASS(diffuse_bomb, (), (counter, LoadNextScene), (), ())

 private:
  zs::Image* DefusalBar();
  zs::Ref<zs::Image> bar_;
};

// A guarded spot: a zombie's body reaching it loads the level end at once,
// without touching `is_complete` (a loss, unless another trigger already won).
class soldier_enter : public zs::Behaviour {
  ZS_COMPONENT(soldier_enter)
  void OnTriggerEnter(zs::Collider& other) override;
  BOOST_DESCRIBE_CLASS(soldier_enter, (), (), (), ())
};

// An ambush: when the player (tag "player") comes in, this hidden body drops
// where it stands, `act` marks the spot and the body shows 1 s later.
class enemyactive : public zs::Behaviour {
  ZS_COMPONENT(enemyactive)
  static constexpr float kShowDelay = 1;

  // ---- Fields ----
  zs::Ref<zs::ParticleSystem> act;

  void OnTriggerEnter(zs::Collider& other) override;
  BOOST_DESCRIBE_CLASS(enemyactive, (), (act), (), ())

 private:
  zs::Routine ShowAmbusher();
};

}  // namespace n_level_handeling

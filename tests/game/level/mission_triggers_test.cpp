/*
 * Drives the mission scripts through real trigger contacts. Typically a test builds a zone
 * carrying one script, sets the count of zombies left in level_handeling, moves tagged bodies in
 * and out with Put, and reads the win flag and the time until the level end is asked for. The
 * count and the flag are class-wide and outlive an engine, so the tables set them anew for each
 * case. Once the level end loads, the zones and bodies are gone, so checks on them come before the
 * wait. The last test builds the scripts from scene JSON instead of in code.
 */
#include "game/level/mission_triggers.h"

#include "engine/anim/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "game/level/edge_climb_trigger_activate.h"
#include "game/level/explosive_object.h"
#include "game/level/waypoint_walkers.h"
#include "game/player/level_load_fade.h"
#include "tests/game/level/mission_scene.h"
#include "tests/support/scene_json.h"

#include <string>

namespace game::test {
namespace {

using n_level_handeling::diffuse_bomb;
using n_level_handeling::enemyactive;
using n_level_handeling::hostage_save;
using n_level_handeling::player_enter;
using n_level_handeling::soldier_enter;

// Zones reach 1 m from their centre, so a walker at kOutside, 10 m away, touches none placed at
// kInside.
constexpr zs::Vector3 kInside{0, 1, 0};
constexpr zs::Vector3 kOutside{0, 1, 10};

// ---- Rescue and reach-the-spot ----

TEST_F(MissionScene, TheEndTriggersWinOnlyWhenTheirCounterRuleHoldsAndTheirTagEnters) {
  struct Case {
    const char* trigger;
    int soldiers;     // i_totSoldier as the body enters
    const char* tag;  // of the entering body
    double delay;     // seconds until the level end is asked for, or -1: nothing happens
  };
  // hostage_save accepts a count of zero or below, as its -2 row shows, while player_enter wants
  // exactly zero and ignores -1. Tags are compared with their case: "player" does not count as
  // "Player".
  const Case cases[] = {
      {"hostage_save", 0, "Player", 2},    {"hostage_save", -2, "Player", 2}, {"hostage_save", 1, "Player", -1},
      {"hostage_save", 0, "player", -1},   {"hostage_save", 0, "Flesh", -1},  {"player_enter", 0, "Player", 3},
      {"player_enter", -1, "Player", -1},  {"player_enter", 2, "Player", -1}, {"player_enter", 0, "Untagged", -1},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.trigger) + " at " + std::to_string(c.soldiers) + " by " + c.tag;
    Stage stage;
    level_handeling::is_complete = false;
    level_handeling::i_totSoldier = c.soldiers;
    const bool marker = std::string(c.trigger) == "player_enter";
    // The rescue zone is a box; the marked spot a visible capsule.
    zs::GameObject& zone = marker ? Make("Spot") : Zone("Hostage", kInside);
    zone.transform().set_position(kInside);
    auto* capsule = marker ? &zone.AddComponent<zs::CapsuleCollider>() : nullptr;
    if (marker) {
      capsule->set_isTrigger(true);
      zone.AddComponent<zs::MeshRenderer>();
      zone.AddComponent<player_enter>();
    } else {
      zone.AddComponent<hostage_save>();
    }
    zs::GameObject& body = Walker(c.tag, kOutside);
    Put(body, kInside);
    const bool wins = c.delay > 0;
    EXPECT_EQ(level_handeling::is_complete, wins) << what;
    if (marker) {
      EXPECT_EQ(zone.GetComponent<zs::MeshRenderer>()->enabled(), !wins) << what;  // the marker goes at once
      EXPECT_EQ(capsule->enabled(), !wins) << what;
    }
    if (!wins) {
      EXPECT_EQ(SecondsUntilLevelEnd(4), -1) << what;
      continue;
    }
    // Put has already used 3 frames, 0.05 s, of the delay: a 2 s rescue has about 1.95 s left.
    EXPECT_NEAR(SecondsUntilLevelEnd(4), c.delay - 0.05, 0.05) << what;  // counted from the entry
    EXPECT_TRUE(level_handeling::is_complete) << what;
  }
}

TEST_F(MissionScene, APlayerWhoReachedTheHostageTooEarlyHasToComeInAgain) {
  level_handeling::i_totSoldier = 1;
  Zone("Hostage", kInside).AddComponent<hostage_save>();
  zs::GameObject& player = Walker("Player", kOutside);
  Put(player, kInside);
  level_handeling::i_totSoldier = 0;  // the last zombie dies while the player waits inside
  // The count is tested on entry only, so reaching zero later starts nothing; 3 s would cover the
  // 2 s delay.
  EXPECT_EQ(SecondsUntilLevelEnd(3), -1);
  EXPECT_FALSE(level_handeling::is_complete);
  Put(player, kOutside);
  Put(player, kInside);
  EXPECT_TRUE(level_handeling::is_complete);
  EXPECT_GT(SecondsUntilLevelEnd(3), 1.8);
}

// ---- Defusal ----

class Defusal : public MissionScene {
 protected:
  // The bomb is not handed the bar: only the name img_fill ties the two together.
  Defusal() {
    bar = &Make("img_fill").AddComponent<zs::Image>();
    bomb = &Zone("Bomb", kInside).AddComponent<diffuse_bomb>();
    player = &Walker("Player", kOutside);
  }
  // Frames until the counter reaches `steps` (one physics step adds one).
  bool CountTo(float steps) {
    // The limit of 720 frames, 12 s, turns a counter that stands still into a failed test.
    // Equality works because a float holds whole numbers of this size exactly.
    for (int i = 0; i < 60 * 12 && bomb->counter < steps; ++i) Frames(1);
    return bomb->counter == steps;
  }
  zs::Image* bar;
  diffuse_bomb* bomb;
  zs::GameObject* player;
};

TEST_F(Defusal, AnythingLeavingBeforeTheFiveHundredthStepEmptiesTheBar) {
  for (const char* leaver : {"Player", "Flesh"}) {
    level_handeling::i_totSoldier = 0;
    // The zombie stands inside from the start, so that its leaving can be told apart from the
    // player's.
    zs::GameObject& zombie = Walker("Flesh", kInside);
    Put(*player, kInside);
    ASSERT_TRUE(CountTo(499)) << leaver << ": " << bomb->counter;
    EXPECT_NEAR(bar->fillAmount(), 499.0f / 500, 1e-6) << leaver;
    Put(std::string(leaver) == "Player" ? *player : zombie, kOutside);
    // When the zombie leaves, the player is still inside and counting starts again within the 0.05
    // s that Put runs; when the player leaves, nothing adds to the zero.
    EXPECT_LE(bomb->counter, 2) << leaver;  // emptied, and at most a step or two of the player since
    if (std::string(leaver) == "Player") {
      EXPECT_EQ(bomb->counter, 0);
      EXPECT_EQ(bar->fillAmount(), 0);
    }
    EXPECT_FALSE(level_handeling::is_complete) << leaver;
    zs::Destroy(zombie);
    Put(*player, kOutside);
  }
}

TEST_F(Defusal, TheCounterStandsStillWhileZombiesRemainAndCompletesAfterFiveHundredSteps) {
  level_handeling::i_totSoldier = 1;
  // Starting at 120 instead of zero tells a counter that stands still from one that was emptied.
  bomb->counter = 120;
  Put(*player, kInside);
  Seconds(1);
  EXPECT_EQ(bomb->counter, 120);  // neither counts nor starts over
  level_handeling::i_totSoldier = 0;
  ASSERT_TRUE(CountTo(500));
  EXPECT_TRUE(bar->enabled());
  // Step 500 only fills the bar; the win comes with the following step inside, hence the short
  // wait.
  EXPECT_FALSE(level_handeling::is_complete);
  Seconds(0.03);  // the next step inside
  EXPECT_FALSE(bar->enabled());
  EXPECT_TRUE(level_handeling::is_complete);
  // Further steps inside must not push the load back: it stays 2 s from the step that won.
  EXPECT_NEAR(SecondsUntilLevelEnd(3), 2, 0.05);  // the first scheduled load, while the player stays in
}

TEST_F(Defusal, ABarSwappedDuringTheDefusalIsTheOneThatFills) {
  level_handeling::i_totSoldier = 0;
  Put(*player, kInside);
  ASSERT_TRUE(CountTo(100));
  // Replaced by a new one of the same name, then that one hidden for a third.
  zs::Destroy(bar->gameObject());
  // This frame clears the old bar away, and the defusal has to carry on with no bar at all.
  Frames(1);
  zs::Image& second = Make("img_fill").AddComponent<zs::Image>();
  ASSERT_TRUE(CountTo(200));
  EXPECT_NEAR(second.fillAmount(), 200.0f / 500, 1e-6);
  // A hidden object of the same name is passed over, so the third bar takes the steps from here
  // on.
  second.gameObject().SetActive(false);
  zs::Image& third = Make("img_fill").AddComponent<zs::Image>();
  ASSERT_TRUE(CountTo(300));
  EXPECT_NEAR(third.fillAmount(), 300.0f / 500, 1e-6);
  EXPECT_NEAR(second.fillAmount(), 200.0f / 500, 1e-6);  // hidden, it fills no further
}

// ---- Guarded spot ----

TEST_F(MissionScene, AZombieReachingAGuardedSpotEndsTheLevelAtOnceWithWhateverTheFlagSays) {
  for (bool wonBefore : {false, true}) {
    Stage stage;
    level_handeling::is_complete = false;
    level_handeling::i_totSoldier = wonBefore ? 0 : 3;
    Zone("Guarded", kInside).AddComponent<soldier_enter>();
    zs::GameObject& hostage = Zone("Hostage", {0, 1, -10});
    hostage.AddComponent<hostage_save>();
    if (wonBefore) Put(Walker("Player", {0, 1, -20}), {0, 1, -10});  // a win, its load 2 s away
    EXPECT_EQ(level_handeling::is_complete, wonBefore);
    zs::GameObject& player = Walker("Player", kOutside);
    Put(player, kInside);  // the player is no zombie
    EXPECT_FALSE(LevelEndRequested());
    zs::GameObject& zombie = Walker("Flesh", kOutside);
    zombie.transform().set_position(kInside);
    const double took = SecondsUntilLevelEnd(0.1);  // on the frame of the physics step it entered
    // Above zero, as contact needs a physics step; below 0.04 s allows 2 frames at most (2/60 =
    // 0.033 s), far ahead of the 2 s load of the earlier win.
    EXPECT_GT(took, 0) << wonBefore;
    EXPECT_LT(took, 0.04) << wonBefore;
    EXPECT_EQ(level_handeling::is_complete, wonBefore);            // the screen shows a win only after a win
  }
}

// ---- Ambush and re-arming ----

TEST_F(MissionScene, AnAmbusherDropsWhereItStandsMarkedAndShowsASecondLater) {
  level_handeling::i_totSoldier = 5;
  zs::GameObject& ambusher = Zone("Ambusher", {4, 3, 0});
  ambusher.transform().set_eulerAngles({0, 90, 0});
  auto& body = ambusher.AddComponent<zs::Rigidbody>();
  body.set_isKinematic(true);
  auto& skin = ambusher.AddComponent<zs::SkinnedMeshRenderer>();
  skin.set_enabled(false);
  zs::GameObject& mark = Make("Marker", false);
  auto& marker = mark.AddComponent<zs::ParticleSystem>();
  // Cleared while the object is inactive, so waking it does not start the particles and isPlaying
  // can only come from the ambush.
  marker.playOnAwake = false;
  mark.SetActive(true);
  ambusher.AddComponent<enemyactive>().act = &marker;
  zs::GameObject& player = Walker("Player", {4, 3, 10});
  Put(player, {4, 3, 0});  // the upper-case tag is not the one it waits for
  EXPECT_TRUE(body.isKinematic());
  player.tag = "player";
  // A new tag on a body already inside is no new entry, so the player has to leave and come back.
  Put(player, {4, 3, 10});
  Put(player, {4, 3, 0});
  EXPECT_FALSE(body.isKinematic());
  EXPECT_TRUE(marker.isPlaying());
  // The marker keeps the spot of the entry, although the ambusher has been falling since.
  EXPECT_EQ(marker.transform().position(), zs::Vector3(4, 3, 0));
  EXPECT_NEAR(marker.transform().eulerAngles().y, 90, 1e-3);
  // With the 0.05 s of Put this is 0.9 s after the entry, just short of the second; the next 0.2 s
  // pass it.
  Seconds(0.85);
  EXPECT_FALSE(skin.enabled());
  EXPECT_LT(ambusher.transform().position().y, 3);  // falling
  Seconds(0.2);
  EXPECT_TRUE(skin.enabled());
}

TEST_F(MissionScene, AnythingEnteringTheArmingTriggerSwitchesTheClimbingZoneBackOn) {
  auto* climb = Box("Climb Zone", {0, 1, 20}, {2, 2, 2}, true).GetComponent<zs::BoxCollider>();
  climb->set_enabled(false);
  Zone("Arming", kInside).AddComponent<n_level_handeling::EdgeClimbTriggerActivate>().triggerToActivate = climb;
  Seconds(0.1);
  EXPECT_FALSE(climb->enabled());
  Put(Walker("Untagged", kOutside), kInside);
  EXPECT_TRUE(climb->enabled());
}


// The level scenes name these scripts and their fields; a wrong name or type would reject the whole scene.
TEST_F(LevelTest, EveryMissionScriptTakesItsFieldsByNameFromASceneFile) {
  // References are given as object names: a GameObject field takes the object itself, a component
  // field such as act or triggerToActivate the component of its type on that object.
  const zs::Json doc = zs::Json::parse(R"({"objects": [
    {"name": "W1"}, {"name": "W2"},
    {"name": "Marker", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
    {"name": "Climb", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
    {"name": "Fade", "components": [{"type": "Image"},
      {"type": "LevelLoadFade", "fields": {"LevelLoadFadeobj": "Fade", "fadeImage": "Fade"}}]},
    {"name": "Scripts", "components": [
      {"type": "hostage_save"}, {"type": "player_enter"}, {"type": "soldier_enter"},
      {"type": "diffuse_bomb", "fields": {"counter": 3}},
      {"type": "enemyactive", "fields": {"act": "Marker"}},
      {"type": "EdgeClimbTriggerActivate", "fields": {"triggerToActivate": "Climb"}},
      {"type": "char_walk", "fields": {"path": ["W1", "W2"], "speed": 4, "reachDistance": 0.7, "currentPoint": 1}},
      {"type": "soldier_running", "fields": {"path": ["W2"], "speed": 3}},
      {"type": "pathFollower", "fields": {"path": ["W1"]}},
      {"type": "pathFollower2", "fields": {"path": ["W1", "W2"], "reachDistance": 1}},
      {"type": "move_towasdssss", "fields": {"target": "W2", "speed": 4}}]},
    {"name": "Drum", "components": [{"type": "ExplosiveObject", "fields": {
      "hitPoints": 60, "explosionDamage": 150, "damageDelay": 0.5, "blastForce": 10, "radius": 5,
      "blastMask": [0, 11, 13], "objectPoolIndex": 2, "destroy_obj": "W1", "destroy_obj2": "W2"}}]}]})");
  std::string error;
  zs::test::BuildScene(doc, &error);
  // Stops here on an error, because the lookups below are used without a null check. Scripts such
  // as pathFollower are not read back, so this is their only check.
  ASSERT_EQ(error, "");
  zs::GameObject* scripts = zs::GameObject::Find("Scripts");
  ASSERT_TRUE(scripts);
  EXPECT_EQ(scripts->GetComponent<n_level_handeling::diffuse_bomb>()->counter, 3);
  EXPECT_TRUE(scripts->GetComponent<n_level_handeling::enemyactive>()->act);
  EXPECT_TRUE(scripts->GetComponent<n_level_handeling::EdgeClimbTriggerActivate>()->triggerToActivate);
  auto* walk = scripts->GetComponent<n_level_handeling::char_walk>();
  EXPECT_EQ(walk->path.size(), 2u);
  EXPECT_FLOAT_EQ(walk->reachDistance, 0.7f);
  EXPECT_EQ(walk->currentPoint, 1);
  EXPECT_EQ(scripts->GetComponent<n_level_handeling::soldier_running>()->speed, 3);
  EXPECT_FLOAT_EQ(scripts->GetComponent<n_level_handeling::pathFollower2>()->reachDistance, 1);
  EXPECT_EQ(scripts->GetComponent<n_level_handeling::move_towasdssss>()->speed, 4);
  auto* drum = zs::GameObject::Find("Drum")->GetComponent<n_level_handeling::ExplosiveObject>();
  EXPECT_EQ(drum->hitPoints, 60);
  // The JSON lists layer numbers and the mask holds one bit for each: 1 + 2048 + 8192 = 10241.
  EXPECT_EQ(drum->blastMask.value, (1 << 0) | (1 << 11) | (1 << 13));
  EXPECT_EQ(drum->objectPoolIndex, 2);
  EXPECT_TRUE(drum->destroy_obj2);
  auto* fade = zs::GameObject::Find("Fade")->GetComponent<LevelLoadFade>();
  EXPECT_TRUE(fade->LevelLoadFadeobj);
  EXPECT_TRUE(fade->fadeImage);
}

}  // namespace
}  // namespace game::test

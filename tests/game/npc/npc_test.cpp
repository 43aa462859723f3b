/*
 * Runs NPCs in a fixture scene and checks how they pick targets, sense the player, attack, die,
 * spawn and follow routes. A test places an AI, writes the fields that the rule under test reads,
 * then either calls the method directly or steps simulated time until the effect shows. Target
 * searches go through the registry, and damage enters through ApplyDamage on the body or on the
 * head's own component. The level counters and the saved preferences are static state shared
 * between tests, so the tests that depend on them write them before the kill.
 */
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/player_prefs.h"
#include "game/common/store_keys.h"
#include "game/level/mission_triggers.h"
#include "game/level/waypoint_walkers.h"
#include "game/npc/level_furniture.h"
#include "game/npc/npc_spawner.h"
#include "game/npc/remove_body.h"
#include "game/npc/waypoint_group.h"
#include "tests/game/npc/npc_fixture.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace game::test {
namespace {

// ---- Target search ----

class TargetSearch : public NpcTest {
 protected:
  TargetSearch() {
    // With the player at the origin, an NPC's distance to him can be read straight off its
    // coordinates.
    PlayerObject().transform().set_position({0, 0, 0});
    Frames(1);  // registrations
  }
  // A plain zombie of `faction` placed at (x, 0, z), registered and with no target.
  AI& Npc(float x, float z, int faction) {
    AI& ai = Spawn(x, z, 180, "zombie_plain");
    // The faction is written straight to the field, without ChangeFaction, and a frame passes
    // before a search can read it.
    ai.factionNum = faction;
    Frames(1);
    return ai;
  }
  void Search(AI& n, float range = 30) {
    PlayerObject().transform().set_position({0, 0, 0});
    // Both target fields are cleared because a search that finds nothing leaves the old target in
    // place. Without this, a result left by an earlier search could pass for a new one.
    n.target = nullptr;
    n.TargetAIComponent = nullptr;
    Registry().FindClosestTarget(&n.gameObject(), &n, n.Position(), range, n.factionNum);
  }
};

TEST_F(TargetSearch, EqualDistancesGoToTheEarlierRegisteredAndThePlayerMustBeStrictlyNearer) {
  AI& searcher = Npc(20, 0, 1);
  // Both candidates stand exactly 5 m from the searcher, one on each side, so only the order of
  // registration can decide between them.
  AI& first = Npc(20, 5, 2);
  Npc(20, -5, 2);
  Search(searcher);
  EXPECT_EQ(searcher.TargetAIComponent.get(), &first);
  EXPECT_FALSE(searcher.TargetIsPlayer()) << "an ally never chooses the player";

  // The enemy is 10 m from the player at the origin and 10 m from the ally at (-10, 10). The tie
  // goes to the ally. The second search changes nothing but huntPlayer, so the flag alone turns
  // the choice to the player.
  AI& enemy = Npc(-10, 0, 2);
  AI& ally = Npc(-10, 10, 1);  // as far from the enemy as the player is
  Search(enemy);
  EXPECT_EQ(enemy.TargetAIComponent.get(), &ally);
  enemy.huntPlayer = true;
  Search(enemy);
  EXPECT_TRUE(enemy.TargetIsPlayer()) << "a hunter always chooses the player";
}

TEST_F(TargetSearch, StanceShortensTheRangeInWhichThePlayerIsNoticed) {
  AI& n = Npc(0, 0, 2);
  // With a search range of 30 the rows bracket each limit: crouched, 11.9 m is noticed and 12.5 m
  // is not; prone, 8.9 m is and 9.5 m is not. With both flags set the crouched limit holds, since
  // 11.9 m would be too far for prone. A player already heard is noticed at 12.5 m although he
  // crouches.
  struct Row {
    float distance;
    bool crouched, prone, heard, noticed;
  } rows[] = {{20, false, false, false, true},  {12.5f, true, false, false, false}, {11.9f, true, false, false, true},
              {9.5f, false, true, false, false}, {8.9f, false, true, false, true},   {11.9f, true, true, false, true},
              {12.5f, true, true, false, false}, {12.5f, true, false, true, true}};
  for (const Row& r : rows) {
    Walker().crouched = r.crouched;
    Walker().prone = r.prone;
    // Search does not reset this flag, so it has to be written for each row or the last value
    // would carry over.
    n.heardPlayer = r.heard;
    n.transform().set_position({r.distance, 0, 0});
    Search(n);
    EXPECT_EQ(n.TargetIsPlayer(), r.noticed) << r.distance << " crouched " << r.crouched << " prone " << r.prone;
  }
  // Nothing in range: the previous target stays.
  n.transform().set_position({29, 0, 29});
  // The point (29, 29) is about 41 m from the player, beyond the range of 30. The registry is
  // called directly here because Search would clear the very target that has to survive.
  n.target = &PlayerObject().transform();
  Registry().FindClosestTarget(&n.gameObject(), &n, n.Position(), 30, 2);
  EXPECT_TRUE(n.TargetIsPlayer());
}

// The grid keeps the factions of its last rebuild, and skips a search when no enemy faction is
// registered: a faction changed after a search in the same frame must count in the next one.
TEST_F(TargetSearch, AFactionChangedInTheFrameCountsAtOnce) {
  AI& searcher = Npc(20, 0, 2);
  AI& other = Npc(20, 5, 2);
  // The rows build on each other: each one starts with the factions the row before it left. Equal
  // numbers are not enemies, and different numbers need not be either, as 5 against 1 shows.
  struct Row {
    int mine, theirs;
    bool targeted;
  } rows[] = {{2, 3, true}, {2, 2, false}, {3, 4, true}, {3, 3, false}, {1, 1, false}, {1, 2, true}, {5, 1, false}};
  for (const Row& r : rows) {
    Search(searcher);  // the grid is built for this frame
    other.ChangeFaction(r.theirs);
    searcher.ChangeFaction(r.mine);
    Search(searcher);
    // Only the NPC target is compared. When the two are not enemies the searcher may well pick the
    // player, and that counts as not targeted here.
    EXPECT_EQ(searcher.TargetAIComponent.get() == &other, r.targeted) << r.mine << " against " << r.theirs;
  }
}

// The grid finds exactly what a scan of the list in registration order finds, ties included.
TEST_F(TargetSearch, TheGridKeepsThePlainScansResult) {
  std::vector<AI*> npcs;
  for (int i = 0; i < 400; ++i) {
    // These NPCs are bare objects with an AI, registered by hand, so the loop order is the
    // registration order that decides ties.
    zs::GameObject& go = zs::World::Current().Create("npc");
    // On a 2 m lattice, so that many distances tie exactly.
    go.transform().set_position({2.0f * zs::Random::Range(-25, 25), 0, 2.0f * zs::Random::Range(-25, 25)});
    AI& ai = go.AddComponent<AI>();
    ai.factionNum = zs::Random::Range(1, 4);
    Registry().Register(ai);
    npcs.push_back(&ai);
  }
  Frames(1);
  // Ranges that the grid searches in rings, nearest first (a longer one scans the list), and how
  // many searchers find an enemy at least.
  struct Row {
    float range;
    int found;
  } rows[] = {{5, 150}, {12, 300}, {30, 300}, {60, 300}};
  for (const Row& row : rows) {
    int checked = 0;
    for (AI* n : npcs) {
      // The reference scan starts at the range and accepts only strictly smaller distances. An NPC
      // exactly at the range is therefore not found, and among equals the first in the list stays.
      // The grid has to reproduce both rules.
      float nearest = row.range;
      AI* expected = nullptr;
      for (const auto& c : Registry().Npcs) {
        const float d = zs::Vec::Distance(n->Position(), c->Position());
        if (c.get() != n && d < nearest && NPCRegistry::IsEnemyFaction(n->factionNum, c->factionNum)) {
          nearest = d;
          expected = c.get();
        }
      }
      // An old target must go first, since a search without a result would keep it and the
      // comparison with a null expectation would fail.
      n->TargetAIComponent = nullptr;
      n->heardPlayer = false;
      n->huntPlayer = false;
      Registry().playerTransform = nullptr;  // NPC candidates only
      Registry().FindClosestTarget(&n->gameObject(), n, n->Position(), row.range, n->factionNum);
      EXPECT_EQ(n->TargetAIComponent.get(), expected) << "range " << row.range;
      // Counts the searchers that had an enemy in range. Without this count the test would also
      // pass if nearly every search were empty and both sides agreed on null.
      checked += expected != nullptr;
    }
    EXPECT_GT(checked, row.found) << "range " << row.range;
  }
}

// ---- Senses ----

TEST_F(NpcTest, SensesWakeOneSecondAfterSpawningThenSeeThePlayerAhead) {
  AI& z = Spawn(0, 8);
  z.TargetPlayer();
  z.CanSeeTarget();
  EXPECT_FALSE(z.targetVisible);
  // The two waits bracket the limit: 0.9 s is still inside the first second, and 0.9 + 0.15 = 1.05
  // s is just past it.
  Seconds(0.9);
  z.TargetPlayer();
  z.CanSeeTarget();
  EXPECT_FALSE(z.targetVisible);
  Seconds(0.15);
  z.TargetPlayer();
  z.CanSeeTarget();
  EXPECT_TRUE(z.targetVisible);
}

TEST_F(NpcTest, AZombieEnabledAgainKeepsItsTwoVoices) {
  AI& z = Spawn(0, 8);
  Frames(1);
  auto voices = [&] {
    std::vector<zs::AudioSource*> sources;
    z.gameObject().GetComponents(sources);
    return sources.size();
  };
  // The count after the first frame is the baseline. If enabling the object added its audio
  // sources anew, three rounds of off and on would raise it.
  const std::size_t first = voices();
  for (int i = 0; i < 3; ++i) {
    z.gameObject().SetActive(false);
    z.gameObject().SetActive(true);
    Frames(1);
  }
  EXPECT_EQ(voices(), first);
  EXPECT_EQ(&z.footstepsFx->gameObject(), &z.gameObject());
  EXPECT_NE(z.footstepsFx.get(), z.vocalFx.get());
}

TEST_F(NpcTest, HearingNeedsAnAudibleShotWithinTwoSecondsAndThirtyMetres) {
  AI& z = Spawn(0, 20, 0);  // facing away from the player
  Seconds(1.1);
  // The first row is heard, and the rows after it change one value each. A distance of 30 m and a
  // shot 2.0 s old already fail, so both limits are exclusive. A drop 2.4 s ago also suppresses
  // hearing, while one 2.6 s ago no longer does.
  struct Row {
    float distance, shotAgo, dropAgo;
    bool silent, heard;
  } rows[] = {{29, 0.5f, 10, false, true}, {30, 0.5f, 10, false, false}, {29, 0.5f, 10, true, false},
              {29, 2.0f, 10, false, false}, {29, 0.5f, 2.4f, false, false}, {29, 0.5f, 2.6f, false, true}};
  for (const Row& r : rows) {
    // The shot and drop times are set back from this one clock reading. No frame runs inside the
    // loop, so the ages in the table are exact when CanSeeTarget reads them.
    const float now = zs::Time::time();
    z.transform().set_position({0, 0, r.distance});
    z.heardPlayer = false;
    z.target = nullptr;
    Gun().shootStartTime = now - r.shotAgo;
    Gun().silentShots = r.silent;
    Walker().dropTime = now - r.dropAgo;
    z.CanSeeTarget();
    EXPECT_EQ(z.heardPlayer, r.heard) << r.distance << " m, " << r.shotAgo << " s after the shot";
    if (r.heard) EXPECT_FLOAT_EQ(z.timeout, now + 6);
  }
}

TEST_F(NpcTest, ThePlayerBehindIsUnseenUnlessHeSprints) {
  AI& z = Spawn(0, 6, 0);  // facing +Z, the player behind it
  Seconds(1.1);
  // The pose is written again after 1.1 s of running frames, so that the sight test starts from a
  // known place and direction.
  z.transform().set_position({0, 0, 6});
  z.transform().set_rotation(zs::Quat::Euler(0, 0, 0));
  z.timeout = 0;
  z.TargetPlayer();
  z.CanSeeTarget();
  EXPECT_TRUE(z.playerIsBehind);
  EXPECT_FALSE(z.targetVisible);
  // Sprinting is the only change between the two calls; the zombie still has its back to the
  // player.
  Walker().sprintActive = true;
  z.CanSeeTarget();
  EXPECT_FALSE(z.playerIsBehind);
  EXPECT_TRUE(z.targetVisible);
}

TEST_F(NpcTest, TheWallBlocksSightAndTheRangeEndsAtAttackRangeAmt) {
  AI& z = Spawn(0, 20);  // beyond the wall at z = 15
  Seconds(1.1);
  z.transform().set_position({0, 0, 20});
  z.TargetPlayer();
  z.CanSeeTarget();
  EXPECT_FALSE(z.targetVisible);
  // This flag tells a blocked line of sight from a target that is merely out of range; both leave
  // targetVisible false.
  EXPECT_TRUE(z.sightBlocked);
  z.transform().set_position({25, 0, 0});  // in the open, 25 m away
  // A yaw of 270 degrees turns +Z to -X, so the zombie at x = 25 looks at the player and only the
  // range can decide. The limit is inclusive: 25 m passes with a range of 25 and fails with 24.99.
  z.transform().set_rotation(zs::Quat::Euler(0, 270, 0));
  z.attackRangeAmt = 25;
  z.CanSeeTarget();
  EXPECT_TRUE(z.targetVisible) << "exactly at the range is still tested";
  z.attackRangeAmt = 24.99f;
  z.CanSeeTarget();
  EXPECT_FALSE(z.targetVisible);
}

// ---- The attack ----

TEST_F(NpcTest, TheBlowLandsWindUpAfterTheAttackStartsAndHoldsTwoSeconds) {
  AI& z = Spawn(0, 1.6f);
  // The > 0 check ends the test here if no attack starts within 4 s, as the timings below would
  // mean nothing without one.
  ASSERT_GT(Until(4, [&] { return !z.attackFinished; }), 0);
  const float start = zs::Time::time();
  ASSERT_GT(Until(1, [&] { return Player().hitPoints < 100; }), 0);
  const float blow = zs::Time::time();
  // Events are noticed only at frame steps, so the times may be off by up to one and a half
  // sixtieths of a second.
  EXPECT_NEAR(blow - start, 0.35f, 1.5f / 60);
  EXPECT_NEAR(z.attackTime, blow + 2, 1.5f / 60);
  EXPECT_GE(100 - Player().hitPoints, 8) << "damage from [damage, 2 damage]";
  EXPECT_LE(100 - Player().hitPoints, 16);
  ASSERT_GT(Until(2, [&] { return z.attackFinished; }), 0);
  // The shortest attack is 0.7 + 0.3 = 1.0 s and the longest 1.45 + 0.3 = 1.75 s, each widened by
  // the frame tolerance.
  EXPECT_GE(zs::Time::time() - start, 0.7f + 0.3f - 1.5f / 60) << "wind-up, recovery and the template's shotDuration";
  EXPECT_LE(zs::Time::time() - start, 1.45f + 0.3f + 1.5f / 60);
}

TEST_F(NpcTest, BurstsHaveBurstShotsPlusTheRandomExtras) {
  AI& z = Spawn(0, 10, 0);  // facing away: its own routines leave the attack alone
  NPCAttack& attack = *z.NPCAttackComponent;
  Player().invulnerable = true;  // the shots hit him: he must not die and end the scene
  z.TargetPlayer();
  // The position is written by hand because the zombie faces away and is not meant to find the
  // player by sight.
  z.lastVisibleTargetPosition = PlayerObject().transform().position();
  // burstShots, randomShots, fewest and most shots of a burst.
  for (auto [burst, random, fewest, most] : {std::tuple{0, 0, 1, 1}, {0, 3, 1, 1}, {3, 3, 3, 5}}) {
    // With burstShots at 0 a single shot is fired, and randomShots adds nothing to it. With 3 and
    // 3 the burst has 3 to 5 shots, so the extra is at most 2 and randomShots itself is an
    // excluded upper bound.
    attack.burstShots = burst;
    attack.randomShots = random;
    // The extras are random, so one burst would prove little; twelve give an out-of-range count a
    // chance to show.
    for (int i = 0; i < 12; ++i) {
      Seconds(0.2);
      z.TargetPlayer();
      attack.Fire();
      // The highest count seen is kept, so the result does not depend on what the counter holds
      // once the burst is over. The cap of 120 frames keeps a burst that does not end from hanging
      // the test.
      int shots = attack.shotsFired;
      for (int f = 0; f < 120 && !attack.doneShooting; ++f) {
        Frames(1);
        shots = std::max(shots, attack.shotsFired);
      }
      EXPECT_GE(shots, fewest) << burst << "+" << random;
      EXPECT_LE(shots, most) << burst << "+" << random;
    }
  }
}

// Both templates are seen running up and striking: the animator finds every bone its clips move, the legs
// swing on the way and the striking arm turns with the blow; the plain zombie stays one body for physics.
TEST_F(NpcTest, EachTemplateRunsAndStrikesOnTheBonesItsAnimationsMove) {
  for (const auto& [tmpl, bodies] : {std::tuple{"zombie", 7u}, std::tuple{"zombie_plain", 1u}}) {
    SCOPED_TRACE(tmpl);
    zs::LogCapture log;
    // The blow is recognised by hit points below 100, so the damage from the template before has
    // to be undone first.
    Player().hitPoints = 100;
    AI& z = Spawn(0, 10, 180, tmpl);
    std::vector<zs::Rigidbody*> found;
    z.gameObject().GetComponentsInChildren(found, true);
    EXPECT_EQ(found.size(), bodies);
    zs::Transform* leg = z.transform().Find("Hips/LeftUpLeg");
    zs::Transform* arm = z.transform().Find("Hips/Spine/RightArm");
    ASSERT_TRUE(leg && arm);
    // The condition handed to Until also does the sampling: it keeps the largest angle between the
    // leg and its unrotated pose until the attack starts.
    float swing = 0;
    ASSERT_GT(Until(8, [&] {
                swing = std::max(swing, zs::Quat::Angle(zs::Quat::Identity(), leg->localRotation()));
                return !z.attackFinished;
              }),
              0);
    EXPECT_GT(swing, 20) << "the legs move on the way";
    // The arm's pose at the start of the attack is the reference, so movement from the run does
    // not count as the strike.
    const zs::Quaternion before = arm->localRotation();
    float strike = 0;
    ASSERT_GT(Until(1, [&] {
                strike = std::max(strike, zs::Quat::Angle(before, arm->localRotation()));
                return Player().hitPoints < 100;
              }),
              0);
    EXPECT_GT(strike, 30) << "the arm swings with the blow";
    EXPECT_EQ(log.CountErrors(), 0u);
    // The first zombie has to be gone before the next round, or its blow could be taken for that
    // of the second template.
    zs::Destroy(z.gameObject());
    Frames(1);
  }
}

// ---- Damage and death ----

TEST_F(NpcTest, RetaliationStartsBelowSixtyFivePerCentAndABackstabMultipliesByThirtyTwo) {
  // The health before the hit decides: a hit of 1 at 65.0 does not provoke the zombie, though it
  // leaves less than 65, while the same hit at 64.9 does.
  for (auto [health, turns] : {std::pair{65.0f, false}, {64.9f, true}}) {
    AI& z = Spawn(10, 10);
    CharacterDamage& d = *z.CharacterDamageComponent;
    d.hitPoints = health;
    z.target = nullptr;
    d.ApplyDamage(1, {0, 0, 0}, {0, 1, 0}, &PlayerObject().transform(), true, false, nullptr, 0);
    EXPECT_EQ(z.playerAttacked, turns) << health;
    EXPECT_EQ(z.TargetIsPlayer(), turns) << health;
  }
  AI& z = Spawn(-10, 10);
  // With five left, this kill does not end the level. The second ApplyDamage strikes a zombie that
  // is already dead, so the counter must stop at 4.
  level_handeling::i_totSoldier = 5;
  z.playerIsBehind = true;
  Gun().meleeActive = true;
  z.CharacterDamageComponent->ApplyDamage(10, {0, 0, 1}, {0, 1, 0}, &PlayerObject().transform(), true, false,
                                          nullptr, 0);
  // The multiplier of 32 turns 10 into 320, and 100 - 320 = -220. Hit points are not clamped at
  // zero.
  EXPECT_FLOAT_EQ(z.CharacterDamageComponent->hitPoints, -220);
  z.CharacterDamageComponent->ApplyDamage(10, {0, 0, 1}, {0, 1, 0}, nullptr, true, false, nullptr, 0);
  EXPECT_EQ(level_handeling::i_totSoldier, 4) << "counted once";
}

TEST_F(NpcTest, AKillingHeadHitCountsAHeadShotFromUnderFifteenMetres) {
  for (auto [distance, counted] : {std::pair{14.9f, 1}, {15.0f, 0}}) {
    level_handeling::i_tot_headShot = 0;
    AI& z = Spawn(5, 5);
    auto* head = z.transform().Find("Hips/Spine/Head")->GetComponent<LocationDamage>();
    ASSERT_NE(head, nullptr);
    // The shot's origin lies exactly `distance` along +Z from the head, so the limit is measured
    // from the head and not from the zombie's feet. At 15.0 m the kill no longer counts.
    const zs::Vector3 from = head->transform().position() + zs::Vector3{0, 0, distance};
    head->ApplyDamage(30, {0, 0, -1}, from, &PlayerObject().transform(), true, false);
    EXPECT_FLOAT_EQ(z.CharacterDamageComponent->hitPoints, 40) << "the head doubles the player's damage";
    // The first hit took 2 * 30 = 60 and left 40. This one deals 80 and kills, so it is the hit
    // whose distance decides the count.
    head->ApplyDamage(40, {0, 0, -1}, from, &PlayerObject().transform(), true, false);
    EXPECT_EQ(level_handeling::i_tot_headShot, counted) << distance;
  }
}

TEST_F(NpcTest, TheLastKillWinsTheLevelThreeSecondsLaterThoughTheZombiesObjectIsGone) {
  // One zombie left makes the next kill the last one. The level counts as complete at once, but
  // the scene changes only later.
  level_handeling::i_totSoldier = 1;
  AI& z = Spawn(0, 10, 180, "zombie_plain");
  Frames(2);
  z.CharacterDamageComponent->ApplyDamage(150, {0, 0, -1}, {0, 1, 0}, &PlayerObject().transform(), true, false,
                                          nullptr, 0);
  EXPECT_TRUE(level_handeling::is_complete);
  EXPECT_EQ(level_handeling::i_totSoldier, 0);
  Frames(1);
  EXPECT_EQ(zs::GameObject::Find("zombie_plain(Clone)"), nullptr) << "replaced at once";
  EXPECT_NE(zs::GameObject::Find("zombie_dead(Clone)"), nullptr);
  // One frame and 2.9 s stay just short of the three seconds, and another 0.15 s goes past them.
  // The zombie's object is gone by then, so the delay must not run on it.
  Seconds(2.9);
  EXPECT_EQ(zs::SceneManager::ActiveSceneName(), "arena");
  Seconds(0.15);
  EXPECT_EQ(zs::SceneManager::ActiveSceneName(), "level_end");
}

TEST_F(NpcTest, InModeTwoTheLastKillWinsOnlyWhenNoMissionIsLeft) {
  struct Case {
    int mode;
    bool zone;  // a rescue zone in the level
    int drums;  // placed drums still standing
    bool wins;
  };
  for (const Case& c : {Case{1, true, 1, true}, Case{2, false, 0, true}, Case{2, true, 0, false},
                        Case{2, false, 1, false}}) {
    // The mode is stored before the kill that should be judged by it. In mode 1 the zone and the
    // drum are ignored; in mode 2 either of them alone prevents the win.
    zs::PlayerPrefs::SetInt(game::keys::kSelectMode, c.mode);
    zs::GameObject* zone = nullptr;
    if (c.zone) {
      zone = &zs::World::Current().Create("Rescue Zone");
      zone->AddComponent<n_level_handeling::hostage_save>();
    }
    level_handeling::i_totDrum = c.drums;
    level_handeling::is_complete = false;
    level_handeling::i_totSoldier = 1;
    AI& z = Spawn(0, 10, 180, "zombie_plain");
    Frames(2);
    z.CharacterDamageComponent->ApplyDamage(150, {0, 0, -1}, {0, 1, 0}, &PlayerObject().transform(), true, false,
                                            nullptr, 0);
    EXPECT_EQ(level_handeling::i_totSoldier, 0) << "counted either way";
    EXPECT_EQ(level_handeling::is_complete, c.wins) << c.mode << " " << c.zone << " " << c.drums;
    // A zone left standing would count as an open mission in the next case, so it is destroyed and
    // given a frame to go.
    if (zone) zs::Destroy(*zone);
    Frames(1);
  }
  // The counter and the stored mode outlive this test, so both are put back for the tests that
  // follow.
  level_handeling::i_totDrum = 0;
  zs::PlayerPrefs::SetInt(game::keys::kSelectMode, 0);
}

TEST_F(NpcTest, ARagdollDeathFreesTheBonesAndTheBodyGoesAfterItsStay) {
  AI& z = Spawn(0, 10);
  Seconds(2);  // the stay counts from the death, not from the spawn
  CharacterDamage& d = *z.CharacterDamageComponent;
  d.bodyStayTime = 1;
  d.ApplyDamage(150, {0, 0, 1}, {0, 1, 0}, nullptr, false, false, nullptr, 0);
  EXPECT_TRUE(d.ragdollActive);
  // Only the AI component is switched off. The object stays in the scene as the corpse, though the
  // registry no longer lists it.
  EXPECT_FALSE(z.enabled());
  Frames(1);
  for (const auto& bone : d.bodies) EXPECT_FALSE(bone->isKinematic());
  // The joints hold the pose; the parts do not collide with each other as well.
  zs::Collider& head = *z.transform().Find("Hips/Spine/Head")->GetComponent<zs::Collider>();
  zs::Collider& leg = *z.transform().Find("Hips/LeftUpLeg")->GetComponent<zs::Collider>();
  zs::Collider& arm = *z.transform().Find("Hips/Spine/RightArm")->GetComponent<zs::Collider>();
  EXPECT_TRUE(zs::Physics::GetIgnoreCollision(head, leg));
  EXPECT_TRUE(zs::Physics::GetIgnoreCollision(arm, leg));
  EXPECT_EQ(z.gameObject().tag, "Flesh");
  EXPECT_EQ(Registry().Npcs.size(), 0u);
  // The id is kept instead of a reference, because the object is destroyed below and Resolve can
  // still be asked about it then. With a stay of 1 s it exists after 0.9 s and is gone after 1.1
  // s.
  const zs::ObjectId id = z.gameObject().id();
  Seconds(0.9);
  EXPECT_NE(zs::Object::Resolve(id), nullptr);
  Seconds(0.2);
  EXPECT_EQ(zs::Object::Resolve(id), nullptr) << "removed after bodyStayTime";
}

TEST_F(NpcTest, AFallenRagdollSleepsOnceStillAndAPushWakesIt) {
  level_handeling::i_totSoldier = 5;  // no level end while it lies there
  AI& z = Spawn(0, 10);
  Seconds(2);
  CharacterDamage& d = *z.CharacterDamageComponent;
  zs::Rigidbody* hips = z.transform().Find("Hips")->GetComponent<zs::Rigidbody>();
  const float standing = hips->position().y;
  d.ApplyDamage(150, {0, 0, 1}, {0, 1, 0}, nullptr, false, false, nullptr, 0);
  // True only when all the bodies sleep; a bone that no longer exists counts as awake, so a
  // vanished corpse cannot pass as a resting one.
  auto asleep = [&] {
    for (const auto& bone : d.bodies)
      if (!bone || !bone->IsSleeping()) return false;
    return true;
  };
  const float fall = Until(6, asleep);
  EXPECT_GE(fall, 0.5f) << "it sleeps only after lying still for a moment";
  // Without the drop of at least 0.4 m a ragdoll that froze upright would pass the sleep check as
  // well.
  EXPECT_LT(hips->position().y, standing - 0.4f) << "it fell down first";

  const zs::Vector3 lying = hips->position();
  hips->AddForce({0, 20, 30}, zs::ForceMode::Impulse);
  Frames(6);
  EXPECT_FALSE(asleep());
  EXPECT_GT(zs::Vec::Distance(hips->position(), lying), 0.1f) << "a push moves a sleeping corpse";
  EXPECT_GT(Until(6, asleep), 0.5f) << "and it sleeps again once still";
}

// ---- Spawners and routes ----

TEST_F(NpcTest, ASpawnerCreatesAtOnceThenEverySpawnDelayAndAtMostItsLimit) {
  level_handeling::i_totSoldier = 100;  // the kill below must not end the level and unload the spawner
  zs::GameObject& s = zs::World::Current().Create("Spawner");
  s.transform().set_position({10, 0, 25});
  NPCSpawner& spawner = s.AddComponent<NPCSpawner>();
  spawner.NPCTemplate = zs::Prefabs::Get("zombie_plain");
  spawner.spawnDelay = 2;
  // The first NPC comes without waiting for spawnDelay. The next is due 2 s later, so there is
  // still one after 1.9 s and there are two after 2.1 s.
  Frames(1);
  EXPECT_EQ(spawner.spawnedNpcAmt, 1);
  Seconds(1.9);
  EXPECT_EQ(spawner.spawnedNpcAmt, 1);
  Seconds(0.2);
  EXPECT_EQ(spawner.spawnedNpcAmt, 2);
  Seconds(10);
  EXPECT_EQ(spawner.spawnedNpcAmt, 3) << "never more than maxActiveNpcs alive";

  // The dead NPC leaves the spawner's list within this call, before a frame runs. That frees a
  // place under maxActiveNpcs, while spawnedNpcAmt keeps counting all that were created.
  spawner.Npcs.front()->CharacterDamageComponent->ApplyDamage(200, {}, {}, nullptr, false, false, nullptr, 0);
  EXPECT_EQ(spawner.Npcs.size(), 2u);
  Frames(1);
  EXPECT_EQ(spawner.spawnedNpcAmt, 4) << "the last creation was long ago";

  // Four have been created by now, so the total of 5 allows one more. The live limit of 10 is out
  // of the way, and 20 s at a 2 s delay would leave time for far more.
  spawner.unlimitedSpawning = false;
  spawner.NpcsToSpawn = 5;
  spawner.maxActiveNpcs = 10;
  Seconds(20);
  EXPECT_EQ(spawner.spawnedNpcAmt, 5);
}

TEST_F(NpcTest, ATwoWaypointRouteIsWalkedBackAndForthAndAOneWayPatrolEndsOnWatch) {
  zs::GameObject& route = zs::World::Current().Create("Route");
  WaypointGroup& group = route.AddComponent<WaypointGroup>();
  for (float x : {-5.0f, 5.0f}) {
    zs::GameObject& p = zs::World::Current().Create("Point");
    p.transform().set_position({x, 0, 26});
    group.wayPoints.emplace_back(&p.transform());
  }
  for (bool once : {false, true}) {
    // The zombie starts midway between the points and faces -X, toward the point with index 0.
    AI& z = Spawn(0, 26, 270, "zombie_plain");
    z.waypointGroup = &group;
    z.walkOnPatrol = false;
    z.patrolOnce = once;
    // Called after the route fields are set, so that the NPC starts out with this route and not
    // with what it had when spawned.
    z.SpawnNPC();
    std::vector<int> visited;
    for (int i = 0; i < 60 * 12; ++i) {
      Frames(1);
      const int at = group.IndexOf(z.curWayPoint.get());
      // Only changes of the waypoint are recorded, so the list shows the order of the visits and
      // not the time spent on each.
      if (visited.empty() || visited.back() != at) visited.push_back(at);
    }
    if (!once) {
      ASSERT_GE(visited.size(), 4u);
      EXPECT_EQ((std::vector<int>(visited.begin(), visited.begin() + 4)), (std::vector<int>{0, 1, 0, 1}));
    } else {
      EXPECT_EQ(visited.back(), 1);
      // At the end of a one-way patrol the last point becomes the start position, and the zombie
      // stays within 2.5 m of it.
      EXPECT_NEAR(z.startPosition.x, 5, 1e-4);
      EXPECT_NEAR(z.Position().x, 5, 2.5f);
    }
    zs::Destroy(z.gameObject());
  }
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// A scripted walker that lets its agent find the way: the agent goes to each
// waypoint in turn, at the agent's own speed, and the loop starts over.
TEST_F(NpcTest, AnAgentWalkerSendsItsAgentToEachWaypointInTurn) {
  std::vector<zs::Ref<zs::GameObject>> path;
  for (zs::Vector3 p : {zs::Vector3{10, 0, -4}, zs::Vector3{16, 0, -10}}) {
    zs::GameObject& point = zs::World::Current().Create("Waypoint");
    point.transform().set_position(p);
    path.emplace_back(&point);
  }
  zs::GameObject& go = zs::World::Current().Create("Walker");
  // The object stays inactive until the agent's speed and the walker's path are set, so that
  // neither starts half configured.
  go.SetActive(false);
  go.transform().set_position({10, 0, -10});
  auto& agent = go.AddComponent<zs::NavMeshAgent>();
  agent.speed = 3;
  auto& walker = go.AddComponent<n_level_handeling::pathFollower2>();
  walker.path = path;
  go.SetActive(true);
  Frames(1);
  EXPECT_NEAR(agent.destination().z, -4, 0.1f);
  EXPECT_EQ(walker.currentPoint, 0);
  // 6 m at 3 m/s, with the agent's start and stop.
  const float took = Until(4, [&] { return walker.currentPoint == 1; });

  // The ideal time is 6 / 3 = 2 s. The lower bound rules out a walker that moves faster than its
  // agent's speed, and the upper one leaves room for speeding up and braking.
  EXPECT_GT(took, 1.9f);
  EXPECT_LT(took, 3.5f);
  Frames(1);
  // The destination is read one frame after the index has changed, which gives the walker time to
  // pass the new point to its agent.
  EXPECT_NEAR(agent.destination().x, 16, 0.1f);
  EXPECT_NEAR(agent.destination().z, -10, 0.1f);
  EXPECT_GT(Until(6, [&] { return walker.currentPoint == 0; }), 0);  // and back to the first
}

}  // namespace
}  // namespace game::test

// The player's movement on the yard: stance speeds, the jump guard, falls,
// step-ups and sprinting with its stamina.

#include "game/player/edge_climb_trigger.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

namespace Controls = zs::Controls;

// Each test presses named controls, steps the engine for a set time and then reads the walker's
// state or the body's position and velocity, so input, walker and physics are exercised together.
// PlaceBody puts the body's origin one unit above the given feet, so a body standing on the floor
// reads y = 1. Until returns -1 on timeout, so a result of 0 or more means the event happened.
// Loops run their cases on one rig, so whatever a case leaves held or moving reaches the next one.
struct SpeedCase {
  const char* name;
  const char* hold1;
  const char* hold2;
  const char* stance;  // "crouch", "prone" or ""
  float expected;      // units per second
};

TEST_F(PlayerYard, EachStanceAndDirectionSettlesAtItsShareOfTheWalkingSpeed) {
  const SpeedCase cases[] = {
      {"walk", "Forward", nullptr, "", 4.0f},
      {"backward", "Back", nullptr, "", 2.4f},
      {"strafe", "Left", nullptr, "", 3.2f},
      {"diagonal", "Forward", "Right", "", 4.0f * 0.7071f * 1.4142f},
      {"crouched", "Forward", nullptr, "crouch", 2.2f},
      {"prone", "Forward", nullptr, "prone", 0.99f},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceBody({25, 0, 0});
    // The stance flags are set directly, without the crouch input, so this checks only the speed
    // each stance gives.
    walker->crouched = std::string(c.stance) == "crouch";
    walker->prone = std::string(c.stance) == "prone";
    Controls::Hold(c.hold1);
    if (c.hold2) Controls::Hold(c.hold2);
    // 150 frames, so that the speed has settled and the acceleration at the start is not measured.
    Seconds(2.5);
    EXPECT_NEAR(HorizontalSpeed(), c.expected, 0.12f);
    Controls::Release(c.hold1);
    if (c.hold2) Controls::Release(c.hold2);
    walker->crouched = walker->prone = false;
    // Lets the body come to rest and return to standing height before the next stance is set.
    Seconds(1.5);
  }
}

TEST_F(PlayerYard, HoldingJumpJumpsOnceAndTheNextJumpNeedsAReleaseAndTimeOnTheGround) {
  Seconds(0.5);
  Controls::Hold("Jump");
  int jumps = 0;
  bool wasUp = false;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    // Standing reads 1, so this means more than 0.2 off the floor. Counting only the change from
    // down to up makes a whole flight one jump, however many frames it lasts.
    bool up = Position().y > 1.2f;
    if (up && !wasUp) ++jumps;
    wasUp = up;
  }
  EXPECT_EQ(jumps, 1);
  Controls::Release("Jump");
  Frames(1);
  // Released: the next press jumps once the body has stood 0.35 s since landing.
  ASSERT_TRUE(walker->grounded);
  // Confirms that the wait since landing is already over, so the tap below tests the release and
  // not the timer.
  EXPECT_GT(zs::Time::time(), walker->landStartTime + walker->antiBunnyHopFactor);
  Controls::Tap("Jump");
  Seconds(0.3);
  EXPECT_GT(Position().y, 1.3f);
  // Just after that landing a press does nothing.
  ASSERT_GE(Until([&] { return walker->grounded && !walker->jumping; }, 3), 0);
  // The wait has only just begun here, so 0.2 s later the body must still be below the 1.2 that
  // counts as up.
  Controls::Tap("Jump");
  Seconds(0.2);
  EXPECT_LT(Position().y, 1.2f);
}

TEST_F(PlayerYard, FallsOfFiveUnitsLandWithoutHarmAndOfTenUnitsCostTwentyHitPoints) {
  struct Fall {
    float height;
    float minDamage, maxDamage;
    bool landingFeedback;
  };
  for (Fall f : {Fall{1.5f, 0, 0, false}, Fall{5, 0, 0, true}, Fall{10, 18.5f, 20.5f, true}}) {
    SCOPED_TRACE(f.height);
    player->hitPoints = 100;
    Seconds(0.5);
    float before = player->hitPoints;
    // Until tests its condition before it runs a frame, and the walker can still be marked
    // grounded from before the move. Requiring a later landing time keeps the old landing from
    // passing for the new one.
    float landedBefore = walker->landStartTime;
    PlaceBody({5, f.height, -5});
    ASSERT_GE(Until([&] { return walker->grounded && !walker->falling && walker->landStartTime > landedBefore; }, 5),
              0);
    float damage = before - player->hitPoints;
    EXPECT_GE(damage, f.minDamage);
    EXPECT_LE(damage, f.maxDamage);
    EXPECT_EQ(walker->landfx != nullptr && f.landingFeedback, f.landingFeedback);
  }
}

TEST_F(PlayerYard, AKneeHighLedgeIsSteppedOntoAndAKerbClimbedByTheCapsule) {
  // The ledge (0.6 high) at x 8…12, z 3…7; walk into it from the west.
  PlaceBody({6, 0, 5});
  // Body and mouse look get the same yaw of 90 degrees, so that Forward leads along +x to the
  // ledge.
  body->transform().set_rotation(zs::Quat::Euler(0, 90, 0));
  zs::GameObject::Find("Player/Main Camera")->GetComponent<SmoothMouseLook>()->rotationX = 90;
  Controls::Hold("Forward");
  // The ledge starts at x = 8, so at 8.6 the body's centre is well over it and not merely pressed
  // against its side.
  ASSERT_GE(Until([&] { return Position().x > 8.6f; }, 4), 0);
  Seconds(0.5);
  // Taking off the one unit between feet and origin leaves the height of the feet, which should
  // match the ledge's 0.6.
  EXPECT_NEAR(Position().y - 1, 0.6f, 0.15f);
  Controls::Release("Forward");
}

TEST_F(PlayerYard, SprintModeBothTapsOnAndOffAndALongHoldEndsOnRelease) {
  PlaceBody({25, 0, -25});  // off the target's line: aiming at it would fire, which ends a sprint
  Controls::Hold("Forward");
  Seconds(0.5);
  Controls::Tap("Sprint");
  Seconds(0.3);
  EXPECT_TRUE(walker->sprintActive);
  EXPECT_TRUE(walker->canRun);
  Controls::Tap("Sprint");
  Seconds(0.3);
  EXPECT_FALSE(walker->sprintActive);
  // Unlike the two taps, this press lasts 0.6 s, and letting go must then end the sprint without
  // another tap.
  Controls::Hold("Sprint");
  Seconds(0.6);
  EXPECT_TRUE(walker->canRun);
  Controls::Release("Sprint");
  Seconds(0.1);
  EXPECT_FALSE(walker->sprintActive);
  Controls::Release("Forward");
}

TEST_F(PlayerYard, BackwardOrSidewaysTheSprintInputNeverRuns) {
  for (const char* dir : {"Back", "Left"}) {
    SCOPED_TRACE(dir);
    Controls::Hold(dir);
    Controls::Hold("Sprint");
    Seconds(1);
    EXPECT_FALSE(walker->canRun);
    Controls::Release("Sprint");
    Controls::Release(dir);
    // Half a second without input keeps the first direction's motion out of the second case.
    Seconds(0.5);
  }
}

TEST_F(PlayerYard, FiveSecondsOfRunningEmptyTheStaminaWhichRefillsAtOnceThreeSecondsLater) {
  PlaceBody({25, 0, -28});
  Controls::Hold("Forward");
  Seconds(0.2);
  Controls::Hold("Sprint");
  // Runs 0.3 s past the five seconds, so the stamina is spent while Sprint is still held.
  Seconds(5.3);
  EXPECT_LE(walker->staminaForSprintAmt, 0.0f);
  EXPECT_TRUE(walker->staminaDepleted);
  EXPECT_FALSE(walker->canRun);
  Controls::Release("Sprint");
  // Read before the refused tap, so the recovery is timed from the end of the run and not from the
  // release or a later press.
  float stopped = walker->sprintStopTime;
  Seconds(0.1);
  Controls::Tap("Sprint");  // refused: still out of breath
  Seconds(0.3);
  EXPECT_FALSE(walker->canRun);
  // About 0.7 s of the three have passed by now: 0.3 held after running dry, then 0.1 and 0.3.
  // Some 2.3 s remain, within the limit of 4.
  ASSERT_GE(Until([&] { return !walker->staminaDepleted; }, 4), 0);
  EXPECT_NEAR(zs::Time::time() - stopped, 3.0f, 0.1f);
  // Full in the same frame in which the depleted flag clears, so the refill is one step and not
  // gradual.
  EXPECT_FLOAT_EQ(walker->staminaForSprintAmt, walker->staminaForSprint);
  Controls::Release("Forward");
}

TEST_F(PlayerYard, CrouchingUnderALowRoofAndPressingCrouchAgainKeepsThePlayerDown) {
  Controls::Tap("Crouch");
  Seconds(1);
  ASSERT_TRUE(walker->crouched);
  PlaceBody({0, 0, -20});  // under the roof, whose underside is at 1.5
  Seconds(1);
  Controls::Tap("Crouch");
  Seconds(0.5);
  EXPECT_TRUE(walker->crouched);
  // Clear of the roof, the same press must now stand the player up, which shows that the roof
  // caused the refusal.
  PlaceBody({0, 0, -14});
  Seconds(1);
  Controls::Tap("Crouch");
  Seconds(0.5);
  EXPECT_FALSE(walker->crouched);
}

TEST_F(PlayerYard, AStickInsideTheDeadZoneMovesNothingAndFullDeflectionIsFullLength) {
  // The pairs fit a dead zone of 0.2 with the rest stretched to full range: (0.6 - 0.2) / 0.8 =
  // 0.5, while 0.19 gives 0.
  const std::pair<float, float> cases[] = {{0.19f, 0}, {0.6f, 0.5f}, {1.0f, 1.0f}};
  for (auto [deflection, length] : cases) {
    Controls::SetAxis("Joystick Move Y", deflection);
    Frames(1);
    EXPECT_NEAR(input->moveY, length, 1e-4) << deflection;
  }
  // Stick and key both ask for full forward, yet the sum stays at 1, and Left and Right cancel to
  // 0.
  Controls::SetAxis("Joystick Move Y", 1);
  Controls::Hold("Forward");
  Controls::Hold("Left");
  Controls::Hold("Right");
  Frames(1);
  EXPECT_FLOAT_EQ(input->moveY, 1);
  EXPECT_FLOAT_EQ(input->moveX, 0);
  Controls::SetAxis("Joystick Move Y", 0);
}


TEST_F(PlayerYard, AnEdgeClimbZonePullsThePlayerUpAndSwitchesItselfOffWhenLeft) {
  zs::GameObject& zone = zs::World::Current().Create("Ledge Zone");
  zone.transform().set_position({-25, 1, 20});
  // The scaled box spans y 0 to 2 and z 19 to 21, so a body placed at its foot has its origin in
  // the centre.
  zone.transform().set_localScale({2, 2, 2});
  auto& box = zone.AddComponent<zs::BoxCollider>();
  box.set_isTrigger(true);
  zone.AddComponent<EdgeClimbTrigger>();
  // Gives the new collider a physics step to enter the world before the body is put inside it.
  Seconds(0.1);
  PlaceBody({-25, 0, 20});
  float before = Position().y;
  ASSERT_GE(Until([&] { return walker->climbing; }, 1), 0);
  EXPECT_TRUE(walker->grounded);
  EXPECT_TRUE(walker->noClimbingSfx);
  // No control is held yet, so this forward input does not come from the player.
  EXPECT_FLOAT_EQ(walker->inputY, 1);
  Controls::Hold("Forward");  // walking into the ledge climbs it
  Seconds(0.3);
  EXPECT_GT(Position().y, before + 0.05f);
  Controls::Release("Forward");
  PlaceBody({-25, 0, 10});  // out of the zone
  ASSERT_GE(Until([&] { return !walker->climbing; }, 1), 0);
  EXPECT_FALSE(walker->noClimbingSfx);
  EXPECT_FALSE(box.enabled());  // until its arming trigger switches it on again
}

}  // namespace
}  // namespace game::test

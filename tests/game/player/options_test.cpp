// The player's options where the rig applies them: look sensitivity and
// invert in the mouse look, hold or toggle for crouch, sprint and aim.

#include "game/common/player_options.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

// Checks options by their effect on the live rig: each test installs a PlayerOptions value with
// SetCurrentOptions, drives the controls and compares the result with one measured under other
// options. The look tests take their baseline from the rig itself, so they check ratios and do not
// depend on the rig's own turn rate. The options are set through a free function and not on the
// rig, so the destructor puts the defaults back for the next test.
class PlayerOptionsYard : public PlayerYard {
 protected:
  ~PlayerOptionsYard() override { SetCurrentOptions(PlayerOptions{}); }
  SmoothMouseLook& Look() { return *zs::GameObject::Find("Player/Main Camera")->GetComponent<SmoothMouseLook>(); }
  // The yaw and pitch one frame of mouse motion (1, 1) turns the view by.
  zs::Vector2 TurnOfOneFrame() {
    SmoothMouseLook& look = Look();
    float x = look.rotationX, y = look.rotationY;
    zs::Controls::SetAxis("Mouse X", 1);
    zs::Controls::SetAxis("Mouse Y", 1);
    Frames(1);
    zs::Controls::SetAxis("Mouse X", 0);
    zs::Controls::SetAxis("Mouse Y", 0);
    // Runs a frame with the mouse still, so the next measurement starts clean; any turn made in
    // this frame is counted too.
    Frames(1);
    return {look.rotationX - x, look.rotationY - y};
  }
};

TEST_F(PlayerOptionsYard, LookSensitivityScalesEachAxisAndInvertTurnsThePitchOver) {
  zs::Vector2 shipped = TurnOfOneFrame();
  // With a baseline of zero every scaled expectation would also be zero and the cases would prove
  // nothing.
  ASSERT_GT(shipped.x, 0);
  ASSERT_GT(shipped.y, 0);
  struct Case {
    float x, y;
    bool invert;
    float expectX, expectY;  // × the shipped turn
  } cases[] = {{2, 1, false, 2, 1}, {1, 0.5f, false, 1, 0.5f}, {1, 1, true, 1, -1}, {0.5f, 2, true, 0.5f, -2}};
  for (const Case& c : cases) {
    PlayerOptions o;
    o.lookSensitivityX = c.x;
    o.lookSensitivityY = c.y;
    o.invertLook = c.invert;
    SetCurrentOptions(o);
    Look().rotationY = 0;  // away from the pitch limits
    zs::Vector2 turn = TurnOfOneFrame();
    EXPECT_NEAR(turn.x, shipped.x * c.expectX, 1e-3) << c.x << " " << c.y << " " << c.invert;
    EXPECT_NEAR(turn.y, shipped.y * c.expectY, 1e-3) << c.x << " " << c.y << " " << c.invert;
  }
}

TEST_F(PlayerOptionsYard, TheAimingSensitivityAppliesOnlyWhileAiming) {
  zs::Controls::Hold("Zoom");
  // Half a second to get into the aim, so that the baseline is not taken on the way there.
  Frames(30);
  zs::Vector2 aiming = TurnOfOneFrame();
  PlayerOptions o;
  o.aimSensitivity = 0.5f;
  SetCurrentOptions(o);
  EXPECT_NEAR(TurnOfOneFrame().x, aiming.x * 0.5f, 1e-3);
  zs::Controls::Release("Zoom");
  Frames(30);
  // Measured with the halved aiming sensitivity still installed, then compared with the defaults:
  // equal turns show that it has no effect outside aiming.
  zs::Vector2 free = TurnOfOneFrame();
  SetCurrentOptions(PlayerOptions{});
  EXPECT_NEAR(TurnOfOneFrame().x, free.x, 1e-3);
}

TEST_F(PlayerOptionsYard, HoldFollowsTheInputAndToggleFlipsAtEachPress) {
  struct Case {
    const char* input;
    PressMode PlayerOptions::*mode;
    bool InputHolds::*held;
  } cases[] = {{"Crouch", &PlayerOptions::crouchMode, &InputHolds::crouchHold},
               {"Sprint", &PlayerOptions::sprintMode, &InputHolds::sprintHold},
               {"Zoom", &PlayerOptions::aimMode, &InputHolds::zoomHold}};
  for (const Case& c : cases) {
    SetCurrentOptions(PlayerOptions{});
    // A reference to the rig's own flag, so each check below reads its value at that moment.
    bool& held = static_cast<InputHolds&>(*input).*c.held;
    zs::Controls::Hold(c.input);
    Frames(2);
    EXPECT_TRUE(held) << c.input;
    zs::Controls::Release(c.input);
    Frames(2);
    EXPECT_FALSE(held) << c.input << " (hold)";

    PlayerOptions o;
    // The member pointer picks the one mode under test; the other two keep their defaults.
    o.*c.mode = PressMode::Toggle;
    SetCurrentOptions(o);
    zs::Controls::Tap(c.input);
    // The input has long been up after 30 frames, so only the toggle can be keeping the flag on.
    Frames(30);
    EXPECT_TRUE(held) << c.input << " stays on after the first press";
    zs::Controls::Hold(c.input);
    Frames(10);
    EXPECT_FALSE(held) << c.input << " goes off at the second press, held or not";
    // The release must not count as another flip, so the flag stays off.
    zs::Controls::Release(c.input);
    Frames(10);
    EXPECT_FALSE(held) << c.input;
    SetCurrentOptions(PlayerOptions{});
    Frames(2);
    EXPECT_FALSE(held) << c.input << " back to hold";
  }
}

}  // namespace
}  // namespace game::test

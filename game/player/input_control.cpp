/*
 * Turns the named inputs into one snapshot per frame for the player rig. Update first checks the
 * player, then reads buttons and sticks, shapes the sticks and adds them to the direction buttons
 * and the mouse. Aim, crouch and sprint pass through a PressToggle, which applies the player's
 * hold or toggle option. The d-pad arrives as axes, so its press flags are derived here from the
 * previous frame's state.
 */
#include "game/player/input_control.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/run/controls.h"
#include "game/player/fps_player.h"

namespace game {

ZS_REGISTER_COMPONENT(InputControl)

void InputControl::Reflect(zs::TypeInfo& t) {
  // The flags live in two base structs with describe lists of their own, which the class's own
  // list doesn't repeat, so each struct is added as a group.
  AddFieldGroup<InputControl, InputHolds>(t);
  AddFieldGroup<InputControl, InputPresses>(t);
}

namespace Controls = zs::Controls;

namespace {

// One d-pad direction: held while the axis points its way, pressed on the first such frame.
void DpadSide(bool on, bool& hold, bool& press, bool& latch) {
  hold = on;
  // The latch still holds the previous frame's state here, so it must be updated last.
  press = on && !latch;
  latch = on;
}

}  // namespace

// Call it once per frame for each input, since it detects a press by comparing with the previous
// call. In toggle mode, held values of no, yes, yes, no, yes give off, on, on, on, off.
bool PressToggle::Follow(PressMode mode, bool held) {
  if (mode == PressMode::Hold) {
    // Clearing the state means that a later change to toggle mode starts from off.
    on = false;
  } else if (held && !wasHeld) {
    on = !on;
  }
  // Recorded in both modes, so a button held while the mode changes doesn't count as a new press.
  wasHeld = held;
  return mode == PressMode::Hold ? held : on;
}

void InputControl::Start() { FPSPlayerComponent = GetComponent<FPSPlayer>(); }

float InputControl::AccelerateInput(float input) {
  // Multiplying by the absolute value squares the size but keeps the sign: at 60 frames per
  // second, -0.5 becomes -0.25.
  return input * std::fabs(input) * zs::Time::smoothDeltaTime() * 60.0f;
}

zs::Vector2 InputControl::DeadZone(zs::Vector2 v) const {
  float length = std::sqrt(v.x * v.x + v.y * v.y);
  // The second test prevents a division by zero for a centred stick when deadzone is 0.
  if (length < deadzone || length <= 0) return {0, 0};
  return v / length * ((length - deadzone) / (1 - deadzone));
}

bool InputControl::SelectWeapPress(int k) const {
  // Slot 0 comes first, so that the index equals the slot number.
  const bool presses[10] = {selectWeap0Press, selectWeap1Press, selectWeap2Press, selectWeap3Press, selectWeap4Press,
                            selectWeap5Press, selectWeap6Press, selectWeap7Press, selectWeap8Press, selectWeap9Press};
  return k >= 0 && k < 10 && presses[k];
}

void InputControl::Update() {
  FPSPlayer* player = FPSPlayerComponent.get();
  if (!player || player->restarting) {
    // Leaves before any input is read, so a trigger held into a restart doesn't go on firing.
    fireHold = false;
    return;
  }
  leftHold = Controls::GetButton("Left");
  rightHold = Controls::GetButton("Right");
  forwardHold = Controls::GetButton("Forward");
  backHold = Controls::GetButton("Back");
  // Opposite directions held together cancel to 0.
  moveXButton = leftHold && !rightHold ? -1.0f : rightHold && !leftHold ? 1.0f : 0.0f;
  moveYButton = forwardHold && !backHold ? 1.0f : backHold && !forwardHold ? -1.0f : 0.0f;

  moveInput = DeadZone({Controls::GetAxis("Joystick Move X"), Controls::GetAxis("Joystick Move Y")});
  // The dead zone acts on the squared value: at 60 frames per second a stick at 0.5 gives 0.25,
  // then 0.0625.
  lookInput = DeadZone(
      {AccelerateInput(Controls::GetAxis("Joystick Look X")), AccelerateInput(Controls::GetAxis("Joystick Look Y"))});
  // A button and the stick can add up to 1.5, so the sum is limited to full speed; the look sums
  // below are not limited.
  moveX = zs::Mathf::Clamp(moveXButton + moveInput.x, -1.0f, 1.0f);
  moveY = zs::Mathf::Clamp(moveYButton + moveInput.y, -1.0f, 1.0f);
  lookX = Controls::GetAxisRaw("Mouse X") + lookInput.x;
  lookY = Controls::GetAxisRaw("Mouse Y") + lookInput.y;

  fireHold = Controls::GetButton("Fire") || player->isFiring;
  const PlayerOptions& options = CurrentOptions();
  // Trigger and button share one toggle, so pressing one while the other is held isn't a new
  // press.
  zoomHold = aimToggle_.Follow(options.aimMode,
                               Controls::GetAxisRaw("Xbox L Trigger") > 0.1f || Controls::GetButton("Zoom"));

  float dpadX = Controls::GetAxisRaw("Xbox Dpad X");
  DpadSide(dpadX > 0, xboxDpadRightHold, xboxDpadRightPress, xbdpRstate);
  DpadSide(dpadX < 0, xboxDpadLeftHold, xboxDpadLeftPress, xbdpLstate);
  float dpadY = Controls::GetAxisRaw("Xbox Dpad Y");
  DpadSide(dpadY > 0, xboxDpadUpHold, xboxDpadUpPress, xbdpUstate);
  DpadSide(dpadY < 0, xboxDpadDownHold, xboxDpadDownPress, xbdpDstate);

  mouseWheel = Controls::GetAxis("Mouse Scroll Wheel");
  // While isFiring is set this is true on every frame, unlike the flags from GetButtonDown.
  firePress = player->isFiring || Controls::GetButtonDown("Fire");

  zoomPress = Controls::GetButtonDown("Zoom");
  reloadPress = Controls::GetButtonDown("Reload");
  fireModePress = Controls::GetButtonDown("Fire Mode");
  jumpHold = Controls::GetButton("Jump");
  jumpPress = Controls::GetButtonDown("Jump");
  crouchHold = crouchToggle_.Follow(options.crouchMode, Controls::GetButton("Crouch"));
  proneHold = Controls::GetButton("Prone");
  sprintHold = sprintToggle_.Follow(options.sprintMode, Controls::GetButton("Sprint"));
  leanLeftHold = Controls::GetButton("Lean Left");
  leanRightHold = Controls::GetButton("Lean Right");
  useHold = Controls::GetButton("Use");
  usePress = Controls::GetButtonDown("Use");
  usePressUp = Controls::GetButtonUp("Use");
  toggleCameraHold = Controls::GetButton("Toggle Camera");
  toggleCameraDown = Controls::GetButtonDown("Toggle Camera");
  grenadeHold = Controls::GetButton("Throw Grenade");
  meleePress = Controls::GetButtonDown("Melee Attack");
  flashlightPress = Controls::GetButtonDown("Toggle Flashlight");
  holsterPress = Controls::GetButtonDown("Holster Weapon");
  dropPress = Controls::GetButtonDown("Drop Weapon");
  bulletTimePress = Controls::GetButtonDown("Bullet Time");
  deadzonePress = Controls::GetButtonDown("Toggle Deadzone Aiming");
  helpPress = Controls::GetButtonDown("Help");
  menuPress = Controls::GetButtonDown("Main Menu");
  pausePress = Controls::GetButtonDown("Pause");
  selectNextPress = Controls::GetButtonDown("Select Next Weapon");
  selectPrevPress = Controls::GetButtonDown("Select Previous Weapon");
  selectGrenPress = Controls::GetButtonDown("Select Next Grenade");
  selectWeap1Press = Controls::GetButtonDown("Select Weapon 1");
  selectWeap2Press = Controls::GetButtonDown("Select Weapon 2");
  selectWeap3Press = Controls::GetButtonDown("Select Weapon 3");
  selectWeap4Press = Controls::GetButtonDown("Select Weapon 4");
  selectWeap5Press = Controls::GetButtonDown("Select Weapon 5");
  selectWeap6Press = Controls::GetButtonDown("Select Weapon 6");
  selectWeap7Press = Controls::GetButtonDown("Select Weapon 7");
  selectWeap8Press = Controls::GetButtonDown("Select Weapon 8");
  selectWeap9Press = Controls::GetButtonDown("Select Weapon 9");
  selectWeap0Press = Controls::GetButtonDown("Select Weapon 0");
}

}  // namespace game

#pragma once
// The one place where the player rig reads its controls: once per frame it
// asks the named inputs (touch controls, keyboard, mouse, gamepad) for a fixed
// set of axes and buttons and keeps the answers in plain fields that every
// other player component reads. The fire input is also held and pressed
// while the crosshair rests on a zombie (FPSPlayer::isFiring): the gun fires
// on its own.

#include "engine/core/math.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "game/common/field_group.h"
#include "game/common/player_options.h"

namespace game {

class FPSPlayer;

// The held flags of the snapshot.
struct InputHolds {
  bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
  bool fireHold = false, zoomHold = false, jumpHold = false, crouchHold = false, proneHold = false, sprintHold = false,
       leanLeftHold = false, leanRightHold = false, useHold = false, toggleCameraHold = false, grenadeHold = false;
  bool xboxDpadLeftHold = false, xboxDpadRightHold = false, xboxDpadUpHold = false, xboxDpadDownHold = false;
  bool xbdpLstate = false, xbdpRstate = false, xbdpUstate = false, xbdpDstate = false;  // d-pad press latches
  bool moveHold = false, movePress = false, throwHold = false;  // kept for other rigs; not written here
};
BOOST_DESCRIBE_STRUCT(InputHolds, (),
                      (leftHold, rightHold, forwardHold, backHold, fireHold, zoomHold, jumpHold, crouchHold, proneHold,
                       sprintHold, leanLeftHold, leanRightHold, useHold, toggleCameraHold, grenadeHold,
                       xboxDpadLeftHold, xboxDpadRightHold, xboxDpadUpHold, xboxDpadDownHold, xbdpLstate, xbdpRstate,
                       xbdpUstate, xbdpDstate, moveHold, movePress, throwHold))

// The pressed-this-frame flags of the snapshot.
struct InputPresses {
  bool firePress = false, zoomPress = false, reloadPress = false, fireModePress = false, jumpPress = false;
  bool usePress = false, usePressUp = false, toggleCameraDown = false, meleePress = false, flashlightPress = false,
       holsterPress = false, dropPress = false, bulletTimePress = false, deadzonePress = false, helpPress = false,
       menuPress = false, pausePress = false;
  bool selectNextPress = false, selectPrevPress = false, selectGrenPress = false;
  bool selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false, selectWeap4Press = false,
       selectWeap5Press = false, selectWeap6Press = false, selectWeap7Press = false, selectWeap8Press = false,
       selectWeap9Press = false, selectWeap0Press = false;
  bool xboxDpadLeftPress = false, xboxDpadRightPress = false, xboxDpadUpPress = false, xboxDpadDownPress = false;
};
BOOST_DESCRIBE_STRUCT(InputPresses, (),
                      (firePress, zoomPress, reloadPress, fireModePress, jumpPress, usePress, usePressUp,
                       toggleCameraDown, meleePress, flashlightPress, holsterPress, dropPress, bulletTimePress,
                       deadzonePress, helpPress, menuPress, pausePress, selectNextPress, selectPrevPress,
                       selectGrenPress, selectWeap1Press, selectWeap2Press, selectWeap3Press, selectWeap4Press,
                       selectWeap5Press, selectWeap6Press, selectWeap7Press, selectWeap8Press, selectWeap9Press,
                       selectWeap0Press, xboxDpadLeftPress, xboxDpadRightPress, xboxDpadUpPress, xboxDpadDownPress))

// Hold or toggle for one held input: with Toggle each press flips it.
struct PressToggle {
  bool on = false, wasHeld = false;
  // The held flag for this frame, from whether the input is held now.
  bool Follow(PressMode mode, bool held);
};

class InputControl : public zs::Behaviour, public InputHolds, public InputPresses {
  ZS_COMPONENT(InputControl)
  // Ahead of the components that read the snapshot in the same frame.
  static constexpr int kExecutionOrder = -50;

  // ---- Fields (with the held and pressed flags above) ----
  float moveXButton = 0, moveYButton = 0;  // −1, 0 or 1 from the direction buttons
  zs::Vector2 moveInput{0, 0};             // movement stick after the dead zone
  zs::Vector2 lookInput{0, 0};             // look stick, accelerated, after the dead zone
  float moveX = 0, moveY = 0;              // combined movement, −1…1
  float lookX = 0, lookY = 0;              // mouse plus look stick
  float deadzone = 0.2f;
  float mouseWheel = 0;
  zs::Ref<FPSPlayer> FPSPlayerComponent;

  // ---- Lifecycle ----
  void Start() override;
  void Update() override;

  // ---- Operations ----
  // input × |input| × smoothed frame time × 60: a squared response at 60 frames per second.
  float AccelerateInput(float input);
  // Slot k's pressed flag (0 to 9).
  bool SelectWeapPress(int k) const;

  static void Reflect(zs::TypeInfo& t);
  BOOST_DESCRIBE_CLASS(InputControl, (),
                       (moveXButton, moveYButton, moveInput, lookInput, moveX, moveY, lookX, lookY, deadzone,
                        mouseWheel, FPSPlayerComponent, AccelerateInput),
                       (), ())

 private:
  PressToggle crouchToggle_, sprintToggle_, aimToggle_;
  // The radial dead zone, rescaled so that the output starts at 0 at its edge.
  zs::Vector2 DeadZone(zs::Vector2 v) const;
};

}  // namespace game

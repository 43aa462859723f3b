#pragma once
// Named inputs of the touch controls: axes and buttons answered by name
// ("Fire", "Jump", "Joystick Move X", "Mouse X", ...). On-screen sticks,
// devices and the automation console all drive the same names; game code
// reads a snapshot taken once per frame (frame phase 2).

#include <functional>
#include <string>
#include <string_view>

namespace zs::Controls {

// ---- As game code reads them ----
float GetAxis(std::string_view name);     // smoothed value
float GetAxisRaw(std::string_view name);  // raw value
bool GetButton(std::string_view name);    // held
bool GetButtonDown(std::string_view name);  // pressed this frame
bool GetButtonUp(std::string_view name);    // released this frame
bool cursorLocked();
void SetCursorLocked(bool locked);
bool cursorVisible();
void SetCursorVisible(bool visible);

// ---- As drivers set them (devices, on-screen controls, the console) ----
void Hold(std::string_view button);
void Release(std::string_view button);
// Pressed at the next snapshot, released at the one after.
void Tap(std::string_view button);
// Holds until changed. `smoothed` defaults to the raw value.
void SetAxis(std::string_view axis, float raw);
void SetAxis(std::string_view axis, float raw, float smoothed);
// Forget every input (a new run or test).
void Reset();

// ---- Replays ----
// Sets what drivers say for a button exactly: held or not, with no tap pending.
void Drive(std::string_view button, bool held);
// Every input the controls know, in name order: each button as the last
// snapshot holds it, each axis as it is now (during the input phase, what
// the frame reads).
void VisitInputs(const std::function<void(std::string_view, bool)>& button,
                 const std::function<void(std::string_view, float raw, float smoothed)>& axis);

// Frame phase 2: what was driven since the last snapshot becomes visible.
void Snapshot();

}  // namespace zs::Controls

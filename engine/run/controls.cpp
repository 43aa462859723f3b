/*
 * Holds named buttons, axes and the cursor flags in one shared state. Drivers change what a button
 * is asked to be, and Snapshot turns that into what game code reads, keeping the previous value so
 * that presses and releases show as differences. Axes skip this step: a value set is readable at
 * once.
 */
#include "engine/run/controls.h"

#include <map>

namespace zs::Controls {
namespace {

struct Button {
  bool driven = false;   // what drivers say now
  bool tapPending = false;
  bool held = false;     // snapshot
  bool wasHeld = false;  // previous snapshot
};

struct Axis {
  float raw = 0;
  float smoothed = 0;
};

struct State {
  // The transparent comparator finds a string_view without building a string, and the map's
  // ordering gives VisitInputs its name order.
  std::map<std::string, Button, std::less<>> buttons;
  std::map<std::string, Axis, std::less<>> axes;
  bool cursorLocked = false;
  bool cursorVisible = true;
};

State& state() {
  static State s;
  return s;
}

Button& ButtonOf(std::string_view name) {
  auto& b = state().buttons;
  auto it = b.find(name);
  if (it == b.end()) it = b.emplace(std::string(name), Button{}).first;
  return it->second;
}

// Reading never adds an entry, so asking for an unknown name answers "not held" and does not make
// it appear in VisitInputs.
const Button* FindButton(std::string_view name) {
  auto& b = state().buttons;
  auto it = b.find(name);
  return it == b.end() ? nullptr : &it->second;
}

const Axis* FindAxis(std::string_view name) {
  auto& a = state().axes;
  auto it = a.find(name);
  return it == a.end() ? nullptr : &it->second;
}

}  // namespace

float GetAxis(std::string_view name) {
  const Axis* a = FindAxis(name);
  return a ? a->smoothed : 0;
}
float GetAxisRaw(std::string_view name) {
  const Axis* a = FindAxis(name);
  return a ? a->raw : 0;
}
bool GetButton(std::string_view name) {
  const Button* b = FindButton(name);
  return b && b->held;
}
bool GetButtonDown(std::string_view name) {
  const Button* b = FindButton(name);
  return b && b->held && !b->wasHeld;
}
bool GetButtonUp(std::string_view name) {
  const Button* b = FindButton(name);
  return b && !b->held && b->wasHeld;
}
bool cursorLocked() { return state().cursorLocked; }
void SetCursorLocked(bool locked) { state().cursorLocked = locked; }
bool cursorVisible() { return state().cursorVisible; }
void SetCursorVisible(bool visible) { state().cursorVisible = visible; }

void Hold(std::string_view button) { ButtonOf(button).driven = true; }
void Release(std::string_view button) { ButtonOf(button).driven = false; }
// Survives until a snapshot takes it, whereas Hold followed by Release between two snapshots
// leaves no trace. Several taps before one snapshot count as one.
void Tap(std::string_view button) { ButtonOf(button).tapPending = true; }
void SetAxis(std::string_view axis, float raw) { SetAxis(axis, raw, raw); }
void SetAxis(std::string_view axis, float raw, float smoothed) {
  auto& a = state().axes;
  auto it = a.find(axis);
  if (it == a.end()) it = a.emplace(std::string(axis), Axis{}).first;
  it->second = {raw, smoothed};
}
// Also unlocks and shows the cursor. A button held at this moment reports no GetButtonUp, since
// its entry is gone.
void Reset() { state() = State{}; }

void Drive(std::string_view button, bool held) {
  Button& b = ButtonOf(button);
  b.driven = held;
  // A tap left pending would make the next snapshot read the button as held even when held is
  // false.
  b.tapPending = false;
}

void VisitInputs(const std::function<void(std::string_view, bool)>& button,
                 const std::function<void(std::string_view, float, float)>& axis) {
  // The callbacks must not call Reset, which would destroy the entries being walked.
  for (const auto& [name, b] : state().buttons) button(name, b.held);
  for (const auto& [name, a] : state().axes) axis(name, a.raw, a.smoothed);
}

void Snapshot() {
  for (auto& [name, b] : state().buttons) {
    b.wasHeld = b.held;
    // After one Tap on an idle button, the first snapshot gives held true and wasHeld false, a
    // press; the second gives false and true, a release. On a button already held, a tap causes no
    // new press.
    if (b.tapPending) {
      b.held = true;
      b.tapPending = false;
    } else {
      b.held = b.driven;
    }
  }
}

}  // namespace zs::Controls

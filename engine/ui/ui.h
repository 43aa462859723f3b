#pragma once
// The event path of the user interface: clicks as the automation console
// and tests press them, and pointer input at screen positions as the
// windowed program feeds it.

#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace zs {

class Canvas;
class Graphic;

namespace UI {

// Presses the button on that object as a player would: pointer down, up and
// click. It acts only when the object is active in the hierarchy, every
// canvas above it is enabled and its button is enabled and interactable.
// Returns whether the press went through.
bool Click(GameObject& go);

// The root canvas an object is drawn on, or null when it is under none or a
// canvas on the way up is disabled.
const Canvas* VisibleCanvas(const GameObject& go);

// The topmost graphic at a screen position (pixels, (0, 0) bottom left) that
// takes pointer hits: higher canvas sorting order first, then later in the
// hierarchy. Null when none.
Graphic* Raycast(Vector2 screenPosition);

// Pointer input, one call per change; pointerId tells fingers apart.
void PointerDown(int pointerId, Vector2 screenPosition);
void PointerMove(int pointerId, Vector2 screenPosition);
void PointerUp(int pointerId, Vector2 screenPosition);
// Whether some pointer is down on an object that takes presses (a button):
// a mouse press that is a click on the interface, not a key to bind.
bool AnyPointerPressing();
// Whether that pointer is: its press belongs to the interface, not to the game.
bool PointerPressing(int pointerId);
// Forgets every pressed or hovered pointer (a scene load).
void ResetPointers();

// Sees every pointer change and every click that went through as they reach
// the interface, so that a recording can play them again.
enum class PointerChange { Down, Move, Up };
class EventObserver {
 public:
  virtual ~EventObserver() = default;
  virtual void OnPointer(PointerChange change, int pointerId, Vector2 screenPosition) = 0;
  virtual void OnClick(GameObject& go) = 0;
};
// One observer at a time; null for none.
void SetObserver(EventObserver* observer);

}  // namespace UI
}  // namespace zs

/*
 * Turns pointer input into handler calls on scene objects. Down, move and up each raycast the
 * position, climb from the graphic hit to the nearest object that handles the event, and send to
 * it through Send. What a pointer hovers, presses or drags stays in a fixed table between calls,
 * where down and move claim a slot and up only looks one up. Click bypasses both raycast and table
 * and sends a whole press to one object. The observer hears of a change before any handler runs.
 */
#include "engine/ui/ui.h"

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

#include <array>
#include <climits>
#include <vector>

namespace zs::UI {
namespace {

constexpr float kDragThreshold = 10;  // pixels a press moves before it becomes a drag
constexpr std::size_t kMaxPointers = 10;

struct PointerState {
  int id = 0;
  bool inUse = false;
  bool dragging = false;
  Ref<GameObject> hover, press, drag;
  Vector2 pressPosition{0, 0};
  Vector2 last{0, 0};
};

std::array<PointerState, kMaxPointers>& pointers() {
  static std::array<PointerState, kMaxPointers> all;
  return all;
}

PointerState* Find(int id) {
  for (PointerState& p : pointers())
    if (p.inUse && p.id == id) return &p;
  return nullptr;
}

// A slot stays with its id after the release, because the hover outlives the press. Only
// ResetPointers frees slots, so ids should come from a small, reused set.
PointerState* FindOrAdd(int id) {
  if (PointerState* p = Find(id)) return p;
  for (PointerState& p : pointers())
    if (!p.inUse) {
      p = PointerState{};
      p.id = id;
      p.inUse = true;
      return &p;
    }
  return nullptr;  // more fingers than we track
}

// The nearest object from `go` upwards with an enabled component implementing H.
template <class H>
GameObject* HandlerAbove(GameObject* go) {
  // The search starts at the object itself, and a null `go` gives null, so a raycast that hit
  // nothing needs no check by the callers.
  for (; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
    for (const auto& c : go->components())
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return go;
  return nullptr;
}

// Calls `f` on every enabled H of the object; handlers may add or remove components meanwhile.
template <class H, class F>
void Send(GameObject* go, F&& f) {
  if (!go) return;
  // Targets are collected before the first call, so a handler that changes the component list does
  // not disturb this loop. Each is looked up again before its own call, which skips one that an
  // earlier handler removed or disabled.
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->components())
    if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  for (const Ref<Component>& ref : targets)
    if (Component* c = ref.get(); c && c->isActiveAndEnabled()) f(*dynamic_cast<H*>(c));
}

EventObserver*& uiObserver() {
  static EventObserver* current = nullptr;
  return current;
}

void Observe(PointerChange change, int pointerId, Vector2 position) {
  if (EventObserver* o = uiObserver()) o->OnPointer(change, pointerId, position);
}

GameObject* ObjectOf(Graphic* g) { return g ? &g->gameObject() : nullptr; }

PointerEventData EventOf(const PointerState& p, Vector2 position) {
  PointerEventData e;
  e.pointerId = p.id;
  e.position = position;
  e.pressPosition = p.pressPosition;
  // Measured from the last stored position. PointerMove stores the new one only at its end, so
  // everything sent for one move carries the same delta.
  e.delta = position - p.last;
  return e;
}

// Exit goes out before enter, and nothing is sent while the pointer stays on the same object.
void Hover(PointerState& p, GameObject* now, const PointerEventData& e) {
  if (p.hover.get() == now) return;
  Send<PointerHandler>(p.hover.get(), [&](PointerHandler& h) { h.OnPointerExit(e); });
  p.hover = now;
  Send<PointerHandler>(now, [&](PointerHandler& h) { h.OnPointerEnter(e); });
}

}  // namespace

const Canvas* VisibleCanvas(const GameObject& go) {
  const Canvas* root = nullptr;
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) {
      if (!c->enabled()) return nullptr;
      // The walk goes on to the top, so the highest canvas ends up as the result and a disabled
      // one further up still hides the object.
      root = c;
    }
  return root;
}

bool Click(GameObject& go) {
  if (!go.activeInHierarchy() || !VisibleCanvas(go)) return false;
  Button* button = go.GetComponent<Button>();
  if (!button || !button->IsInteractable()) return false;
  if (EventObserver* o = uiObserver()) o->OnClick(go);  // before its handlers can change the hierarchy
  PointerEventData e;
  // An id outside the pointer table: Click leaves real pointers' hover and press alone.
  e.pointerId = -1;
  e.position = e.pressPosition = RectTransform::ScreenRectOf(go).center();
  Send<PointerHandler>(&go, [&](PointerHandler& h) { h.OnPointerEnter(e); });
  Send<PointerHandler>(&go, [&](PointerHandler& h) { h.OnPointerDown(e); });
  Send<PointerHandler>(&go, [&](PointerHandler& h) { h.OnPointerUp(e); });
  Send<PointerHandler>(&go, [&](PointerHandler& h) { h.OnPointerClick(e); });
  Send<PointerHandler>(&go, [&](PointerHandler& h) { h.OnPointerExit(e); });
  return true;
}

Graphic* Raycast(Vector2 screenPosition) {
  Graphic* best = nullptr;
  int bestOrder = INT_MIN;
  // The callback returns false for every object, which turns the search into a walk over all of
  // them.
  World::Current().FindFirst([&](GameObject& go) {
    if (!go.activeInHierarchy()) return false;
    for (const auto& c : go.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
      const Canvas* canvas = VisibleCanvas(go);
      if (!canvas || !RectTransform::ScreenRectOf(go).Contains(screenPosition)) continue;
      // Later in the hierarchy draws on top, so it wins a tie.
      if (canvas->sortingOrder >= bestOrder) {
        best = g;
        bestOrder = canvas->sortingOrder;
      }
    }
    return false;
  });
  return best;
}

void PointerDown(int pointerId, Vector2 position) {
  Observe(PointerChange::Down, pointerId, position);
  PointerState* p = FindOrAdd(pointerId);
  if (!p) return;
  GameObject* hit = ObjectOf(Raycast(position));
  // Set before EventOf, so the event of a press has a zero delta.
  p->pressPosition = p->last = position;
  p->dragging = false;
  PointerEventData e = EventOf(*p, position);
  Hover(*p, HandlerAbove<PointerHandler>(hit), e);
  p->press = HandlerAbove<PointerHandler>(hit);
  // Press and drag may be different objects: on a button inside a draggable panel, the button
  // takes the press and the panel the drag.
  p->drag = HandlerAbove<DragHandler>(hit);
  Send<PointerHandler>(p->press.get(), [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void PointerMove(int pointerId, Vector2 position) {
  Observe(PointerChange::Move, pointerId, position);
  PointerState* p = FindOrAdd(pointerId);
  if (!p) return;
  PointerEventData e = EventOf(*p, position);
  Hover(*p, HandlerAbove<PointerHandler>(ObjectOf(Raycast(position))), e);
  bool pressed = p->press || p->drag;
  if (pressed && !p->dragging && p->drag) {
    Vector2 moved = position - p->pressPosition;
    // Squares are compared to spare the root: a move of (6, 8) gives 36 + 64 = 100 and just starts
    // a drag.
    if (moved.x * moved.x + moved.y * moved.y >= kDragThreshold * kDragThreshold) {
      p->dragging = true;
      Send<DragHandler>(p->drag.get(), [&](DragHandler& h) { h.OnBeginDrag(e); });
      // A drag taken by another object cancels the press: no click follows.
      if (p->press.get() != p->drag.get()) {
        Send<PointerHandler>(p->press.get(), [&](PointerHandler& h) { h.OnPointerUp(e); });
        p->press = nullptr;
      }
    }
  }
  // The move that crosses the threshold sends OnBeginDrag and then OnDrag with the same event.
  if (p->dragging) Send<DragHandler>(p->drag.get(), [&](DragHandler& h) { h.OnDrag(e); });
  p->last = position;
}

void PointerUp(int pointerId, Vector2 position) {
  Observe(PointerChange::Up, pointerId, position);
  // Find, not FindOrAdd: a release without a slot has nothing to end.
  PointerState* p = Find(pointerId);
  if (!p) return;
  PointerEventData e = EventOf(*p, position);
  GameObject* over = HandlerAbove<PointerHandler>(ObjectOf(Raycast(position)));
  if (GameObject* press = p->press.get()) {
    Send<PointerHandler>(press, [&](PointerHandler& h) { h.OnPointerUp(e); });
    // A click needs the release over the pressed object and no drag, even when that object took
    // the drag itself.
    if (!p->dragging && over == press) Send<PointerHandler>(press, [&](PointerHandler& h) { h.OnPointerClick(e); });
  }
  if (p->dragging) Send<DragHandler>(p->drag.get(), [&](DragHandler& h) { h.OnEndDrag(e); });
  // The pointer keeps hovering where it was let go until it moves.
  p->press = nullptr;
  p->drag = nullptr;
  p->dragging = false;
  p->last = position;
}

bool AnyPointerPressing() {
  for (const PointerState& p : pointers())
    if (p.inUse && p.press.get()) return true;
  return false;
}

bool PointerPressing(int pointerId) {
  for (const PointerState& p : pointers())
    if (p.inUse && p.id == pointerId) return p.press.get() != nullptr;
  return false;
}

// Sends no exit, up or end of drag: the slots are simply emptied.
void ResetPointers() { pointers() = {}; }

// Only the pointer is kept, so the observer must be replaced or set to null before it is
// destroyed.
void SetObserver(EventObserver* o) { uiObserver() = o; }

}  // namespace zs::UI

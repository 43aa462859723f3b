#pragma once
// The player's editor of the touch layout, an overlay over the touch
// controls: drag a control to move it, pinch it or press − and + to resize
// the control touched last, Reset for the shipped layout, Done to keep it
// (the options in force, then the console's `options save`). Opened by the
// console command `touch_layout edit`, where a level's combat HUD shows the
// controls, or over a copy of them anywhere else (the menus).

#include <string>
#include <vector>

#include "engine/automation/console.h"
#include "engine/run/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "game/common/player_options.h"
#include "game/player/touch_layout.h"

namespace game {

class TouchLayoutEditor final : public zs::Behaviour {
  ZS_COMPONENT(TouchLayoutEditor)

 public:
  static constexpr float kResizeStep = 1.15f;

  // Opens the editor (or returns the open one); null with `error` when no touch layout can be shown.
  // Done runs `options save` on `console` (may be null: then only the options in force change).
  static TouchLayoutEditor* Open(zs::Console* console, std::string& error);
  static TouchLayoutEditor* Current();

  // ---- Lifecycle ----
  void LateUpdate() override;  // the handles follow their controls
  void OnDestroy() override;

  // ---- Operations (the handles and the buttons) ----
  void Select(int control);
  // Moves control `control` by `screenDelta` pixels.
  void Move(int control, zs::Vector2 screenDelta);
  // Resizes control `control` by `factor` (1.15 bigger, 1 / 1.15 smaller).
  void Resize(int control, float factor);
  void Reset();
  void Done();

  const PlayerOptions& draft() const { return draft_; }
  TouchLayout* layout() const { return layout_.get(); }
  int selected() const { return selected_; }
  // The index in the layout's controls of the control keyed `key`, or −1.
  int IndexOf(std::string_view key) const;

  BOOST_DESCRIBE_CLASS(TouchLayoutEditor, (), (), (Reset, Done), ())

 private:
  void Build();
  zs::GameObject& Part(const char* name, zs::Transform& parent, zs::Vector2 anchorMin, zs::Vector2 anchorMax,
                       zs::Vector2 size, zs::Vector2 position);
  void AddButton(const char* name, const char* caption, float width, zs::Vector2 position,
                 std::function<void()> onClick);
  TouchPlacement PlacementNow(int control) const;
  void Place(const TouchPlacement& placement);
  void ShowSelection();

  zs::Console* console_ = nullptr;
  zs::Ref<TouchLayout> layout_;
  zs::Ref<zs::GameObject> preview_;  // the copy of the controls, when the scene has none
  PlayerOptions draft_;
  std::vector<zs::Ref<zs::RectTransform>> handles_;  // by the layout's control index; null for one not placed
  zs::Ref<zs::Text> status_;
  int selected_ = -1;
};

// A control's frame in the editor: one finger drags it, two pinch it.
class TouchLayoutHandle final : public zs::Component, public zs::PointerHandler, public zs::DragHandler {
  ZS_COMPONENT(TouchLayoutHandle)

 public:
  int control = -1;
  zs::Ref<TouchLayoutEditor> editor;

  void OnPointerDown(const zs::PointerEventData& e) override;
  void OnPointerUp(const zs::PointerEventData& e) override;
  void OnDrag(const zs::PointerEventData& e) override;

  BOOST_DESCRIBE_CLASS(TouchLayoutHandle, (), (control), (), ())

 private:
  struct Finger {
    int id = -1;
    zs::Vector2 at{0, 0};
  };
  Finger fingers_[2];
};

// The console's `touch_layout edit`.
void AddTouchLayoutCommand(zs::Console& console);

}  // namespace game

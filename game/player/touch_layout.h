#pragma once
// The combat HUD's touch controls as the player arranged them, on the object
// that holds them (a rectangle covering the safe area): mirrored for the
// left hand (the move stick right, looking and firing left), and each
// control the player moved or resized (PlayerOptions::touchPlacements, by
// the named input it drives) where he put it, kept inside the safe area and
// no smaller than `minSide`. Laid out again whenever the options change.

#include <string>
#include <vector>

#include "engine/run/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/rect_transform.h"
#include "game/common/player_options.h"

namespace game {

class TouchLayout final : public zs::Behaviour {
  ZS_COMPONENT(TouchLayout)

 public:
  // ---- Fields ----
  float minScale = 0.6f, maxScale = 2.0f;  // of the shipped size
  float minSide = 64;                      // canvas units: a control stays big enough to hit
  // Parts of the HUD beside the controls that swap sides with them for the left hand (the health).
  std::vector<zs::Ref<zs::RectTransform>> mirroredToo;

  // ---- Lifecycle ----
  void Start() override;
  void Update() override;  // lays out again when the options or the safe area change

  // ---- Operations ----
  // Lays the controls out for `options` (the options in force, or the editor's draft).
  void Apply(const PlayerOptions& options);
  // The key of a control's placement: the named input it drives ("Fire", "Joystick Move"), empty for
  // a control that cannot be placed (the look area, plain buttons).
  static std::string PlacementKey(const zs::GameObject& control);
  // `placement` kept inside an area of `area` canvas units for a control shipped `shipped` units big.
  TouchPlacement Clamped(TouchPlacement placement, zs::Vector2 shipped, zs::Vector2 area) const;
  // The controls' area in canvas units.
  zs::Vector2 AreaSize() const;

  struct Control {
    zs::Ref<zs::RectTransform> rect;
    std::string key;  // see PlacementKey; empty for a part that is only mirrored
    zs::Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;  // as shipped
  };
  const std::vector<Control>& controls() const { return controls_; }

  BOOST_DESCRIBE_CLASS(TouchLayout, (), (minScale, maxScale, minSide, mirroredToo), (), ())

 private:
  void Capture();
  std::vector<Control> controls_;
  unsigned appliedGeneration_ = 0;
  zs::Vector2 appliedArea_{0, 0};
  bool captured_ = false;
};

// The placement of `key` in `options`, or null.
const TouchPlacement* PlacementOf(const PlayerOptions& options, std::string_view key);

}  // namespace game

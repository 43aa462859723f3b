#pragma once
// The root of a user interface drawn over the screen. Disabling the canvas
// hides everything under it and lets no click through. Layout sizes are in
// canvas units, scaled from the reference resolution to the screen's safe
// area (what its insets leave free; see Screen::SetSafeAreaInsets), which a
// root canvas covers: its controls keep out of a notch and rounded corners.

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

namespace zs {

class Canvas final : public Component {
  ZS_COMPONENT(Canvas)

  // ---- Fields ----
  Vector2 referenceResolution{1280, 720};  // the screen size the layout was made for, pixels
  float matchWidthOrHeight = 0;            // 0 scales with the width, 1 with the height
  int sortingOrder = 0;                    // higher draws on top

  // Screen pixels per canvas unit.
  float scaleFactor() const;

  BOOST_DESCRIBE_CLASS(Canvas, (), (referenceResolution, matchWidthOrHeight, sortingOrder), (), ())
};

}  // namespace zs

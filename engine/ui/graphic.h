#pragma once
// What the user interface draws: text labels and images. A graphic's colour
// is its own; the tint is laid over it by a button's state (normal,
// highlighted, pressed, disabled) and never changes `color`.

#include "engine/core/math.h"
#include "engine/scene/asset_codec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/sprite.h"

#include <memory>
#include <string>

namespace zs {

class Graphic : public Component {
  ZS_COMPONENT(Graphic)

  Color color = Color::white();
  bool raycastTarget = true;  // takes pointer hits

  Color tint() const { return tint_; }
  void set_tint(Color c) { tint_ = c; }
  Color drawColor() const { return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a}; }

  BOOST_DESCRIBE_CLASS(Graphic, (), (color, raycastTarget), (), ())

 private:
  Color tint_ = Color::white();
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
BOOST_DESCRIBE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                    LowerCenter, LowerRight)

class Text final : public Graphic {
  ZS_COMPONENT(Text)

  std::string text;
  int fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;

  Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

  BOOST_DESCRIBE_CLASS(Text, (Graphic), (text, fontSize, alignment), (), ())
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
BOOST_DESCRIBE_ENUM(ImageType, Simple, Sliced, Tiled, Filled)
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
BOOST_DESCRIBE_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

class Image final : public Graphic {
  ZS_COMPONENT(Image)

  // ---- Fields ----
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Sprite> overrideSprite;  // drawn instead of `sprite` when set
  ImageType imageType = ImageType::Simple;  // "type"
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // The part drawn of a filled image, 0 to 1 (others are clamped).
  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float amount);
  ImageType GetImageType() const { return imageType; }
  void SetImageType(ImageType t) { imageType = t; }
  const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }

  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(Image, (Graphic),
                       (sprite, overrideSprite, fillMethod, fillOrigin, fillClockwise, preserveAspect), (), ())

 private:
  float fillAmount_ = 1;
};

}  // namespace zs

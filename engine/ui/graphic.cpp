#include "engine/ui/graphic.h"

#include <algorithm>

namespace zs {

ZS_REGISTER_COMPONENT(Graphic)
ZS_REGISTER_COMPONENT(Text)
ZS_REGISTER_COMPONENT(Image)

// Written so that NaN reads as empty.
void Image::set_fillAmount(float amount) { fillAmount_ = amount > 0 ? std::min(amount, 1.0f) : 0; }

void Image::Reflect(TypeInfo& t) {
  AddProperty<&Image::fillAmount, &Image::set_fillAmount>(t, "fillAmount");
  AddProperty<&Image::GetImageType, &Image::SetImageType>(t, "type");
}

}  // namespace zs

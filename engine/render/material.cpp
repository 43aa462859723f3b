/*
 * Maps shader property names to a material's colour fields. Both accessors go through ColorOf, so
 * an unknown name is logged there; SetColor then changes nothing and GetColor returns transparent
 * black.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"
#include "engine/scene/json_asset.h"

namespace zs {

template class FileAsset<Material>;

Color* Material::ColorOf(std::string_view property) {
  if (property == "_Color" || property == "_TintColor") return &color;
  if (property == "_EmissionColor") return &emissionColor;
  Log::Errorf("material '{}' has no colour '{}'", name(), property);
  return nullptr;
}

void Material::SetColor(std::string_view property, Color value) {
  if (Color* c = ColorOf(property)) *c = value;
}

Color Material::GetColor(std::string_view property) const {
  const Color* c = const_cast<Material*>(this)->ColorOf(property);
  return c ? *c : Color{0, 0, 0, 0};
}

}  // namespace zs

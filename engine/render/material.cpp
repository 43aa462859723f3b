#include "engine/render/material.h"

#include "engine/core/log.h"
#include "engine/scene/json_asset.h"
#include "engine/scene/value_type.h"

namespace zs {

std::shared_ptr<Material> Material::Load(std::string_view path) {
  static AssetCache<Material> cache;
  return LoadJsonAsset(cache, path, [&](const Json& doc, std::string& error) -> std::shared_ptr<Material> {
    auto m = std::make_shared<Material>();
    ReadContext ctx;
    if (!Codec<Material>::FromJson(*m, doc, ctx)) {
      error = ctx.error;
      return nullptr;
    }
    m->path_ = std::string(path);
    m->name_ = Assets::NameOf(path);
    return m;
  });
}

std::shared_ptr<Material> Material::Instance() const {
  auto copy = std::make_shared<Material>(*this);
  copy->path_.clear();
  copy->name_ = name_ + " (Instance)";
  return copy;
}

Color* Material::ColorOf(std::string_view property) {
  if (property == "_Color" || property == "_TintColor") return &color;
  if (property == "_EmissionColor") return &emissionColor;
  Log::Errorf("material '{}' has no colour '{}'", name_, property);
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

#include "engine/physics/physic_material.h"

#include "engine/scene/json_asset.h"
#include "engine/scene/value_type.h"

namespace zs {

std::shared_ptr<PhysicMaterial> PhysicMaterial::Load(std::string_view path) {
  static AssetCache<PhysicMaterial> cache;
  return LoadJsonAsset(cache, path, [&](const Json& doc, std::string& error) -> std::shared_ptr<PhysicMaterial> {
    auto m = std::make_shared<PhysicMaterial>();
    ReadContext ctx;
    if (!Codec<PhysicMaterial>::FromJson(*m, doc, ctx)) {
      error = ctx.error;
      return nullptr;
    }
    m->path_ = std::string(path);
    m->name_ = Assets::NameOf(path);
    return m;
  });
}

std::shared_ptr<PhysicMaterial> PhysicMaterial::Instance() const {
  auto copy = std::make_shared<PhysicMaterial>(*this);
  copy->path_.clear();
  copy->name_ = name_ + " (Instance)";
  return copy;
}

}  // namespace zs

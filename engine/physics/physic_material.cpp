#include "engine/physics/physic_material.h"

#include "engine/core/asset_cache.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/value_type.h"

namespace zs {

std::shared_ptr<PhysicMaterial> PhysicMaterial::Load(std::string_view path) {
  static AssetCache<PhysicMaterial> cache;
  return cache.Get(path, [&]() -> std::shared_ptr<PhysicMaterial> {
    std::string file = Assets::PathOf(path);
    Json doc;
    std::string error;
    if (!ReadJsonFile(file, doc, error)) {
      Log::Errorf("physic material: {}", error);
      return nullptr;
    }
    auto m = std::make_shared<PhysicMaterial>();
    ReadContext ctx;
    if (!Codec<PhysicMaterial>::FromJson(*m, doc, ctx)) {
      Log::Errorf("physic material {}: {}", file, ctx.error);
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

/*
 * Hands out shared meshes by primitive type or by name. Load tries the primitive names first and
 * goes to the asset cache only for other names, so a file called exactly "cube" is never reached.
 */
#include "engine/render/mesh.h"

#include "engine/core/asset_cache.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"

#include <array>
#include <fstream>

namespace zs {
namespace {
// Positions here are cast to PrimitiveType and back, so the order must match the enum's values.
constexpr std::array<std::string_view, 6> kPrimitiveNames = {"sphere", "capsule", "cylinder", "cube", "plane", "quad"};
}  // namespace

ZS_REGISTER_COMPONENT(MeshFilter)

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  // Built once on first use; later calls return the same object for a type, so a change to it
  // reaches all its holders.
  static const auto all = [] {
    std::array<std::shared_ptr<Mesh>, kPrimitiveNames.size()> meshes;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
      meshes[i] = std::make_shared<Mesh>();
      meshes[i]->name_ = std::string(kPrimitiveNames[i]);
      meshes[i]->primitive_ = static_cast<PrimitiveType>(i);
    }
    return meshes;
  }();
  return all[static_cast<std::size_t>(type)];
}

std::shared_ptr<Mesh> Mesh::Load(std::string_view nameOrPath) {
  for (std::size_t i = 0; i < kPrimitiveNames.size(); ++i)
    if (kPrimitiveNames[i] == nameOrPath) return Primitive(static_cast<PrimitiveType>(i));
  static AssetCache<Mesh> cache;
  return cache.Get(nameOrPath, [&]() -> std::shared_ptr<Mesh> {
    std::string file = Assets::PathOf(nameOrPath);
    if (!std::ifstream(file)) {
      Log::Errorf("mesh '{}' is neither a primitive (cube, sphere, capsule, cylinder, plane, quad) nor a readable file {}",
                  nameOrPath, file);
      return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name_ = std::string(nameOrPath);
    return mesh;
  });
}

}  // namespace zs

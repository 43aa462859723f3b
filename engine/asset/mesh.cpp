/*
 * Hands out shared meshes: primitives built once, OBJ files read through a cache, and geometry
 * supplied by code. Load tries the primitive names first and treats anything else as an asset
 * path. File meshes go through ParseObj and then Create, while primitives are filled in directly
 * so that they also record their type.
 */
#include "engine/asset/mesh.h"

#include "engine/core/asset_cache.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"

#include <array>
#include <fstream>
#include <iterator>

namespace zs {
namespace {
// Must stay in the order of PrimitiveType: the position here is cast to the enum and also indexes
// the built meshes.
constexpr std::array<std::string_view, 6> kPrimitiveNames = {"sphere", "capsule", "cylinder", "cube", "plane", "quad"};
}  // namespace

ZS_REGISTER_COMPONENT(MeshFilter)

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  // The first call builds all six; later calls return the same shared objects, so a change to one
  // would show everywhere it is used.
  static const auto all = [] {
    std::array<std::shared_ptr<Mesh>, kPrimitiveNames.size()> meshes;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
      meshes[i] = std::make_shared<Mesh>();
      meshes[i]->name_ = std::string(kPrimitiveNames[i]);
      meshes[i]->primitive_ = static_cast<PrimitiveType>(i);
      meshes[i]->data_ = BuildPrimitive(static_cast<PrimitiveType>(i));
    }
    return meshes;
  }();
  return all[static_cast<std::size_t>(type)];
}

// Counts from 1, so 0 is not handed out as an id unless the counter wraps.
std::uint64_t Mesh::NextId() {
  static std::uint64_t next = 0;
  return ++next;
}

// Takes the geometry as given and does not run MeshData::Finish, so winding and bounds must
// already be settled. primitive() stays empty.
std::shared_ptr<Mesh> Mesh::Create(std::string name, MeshData data) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name_ = std::move(name);
  mesh->data_ = std::move(data);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Load(std::string_view nameOrPath) {
  // A primitive name wins over a file of the same name.
  for (std::size_t i = 0; i < kPrimitiveNames.size(); ++i)
    if (kPrimitiveNames[i] == nameOrPath) return Primitive(static_cast<PrimitiveType>(i));
  static AssetCache<Mesh> cache;
  return cache.Get(nameOrPath, [&]() -> std::shared_ptr<Mesh> {
    std::string file = Assets::PathOf(nameOrPath);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      Log::Errorf("mesh '{}' is neither a primitive (cube, sphere, capsule, cylinder, plane, quad) nor a readable file {}",
                  nameOrPath, file);
      return nullptr;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MeshData data;
    std::string error;
    if (!ParseObj(text, data, error)) {
      Log::Errorf("mesh {}: {}", file, error);
      return nullptr;
    }
    auto mesh = Create(std::string(nameOrPath), std::move(data));
    return mesh;
  });
}

}  // namespace zs

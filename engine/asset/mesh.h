#pragma once
// Shapes: the built-in primitives ("cube", "sphere", "capsule", "cylinder",
// "plane", "quad"), a Wavefront OBJ file under assets/, or geometry made in
// code. The drawing backend uploads the geometry once per mesh.

#include "engine/asset/mesh_data.h"
#include "engine/scene/asset_codec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zs {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };
BOOST_DESCRIBE_ENUM(PrimitiveType, Sphere, Capsule, Cylinder, Cube, Plane, Quad)

class Mesh {
 public:
  static constexpr std::string_view kAssetKind = "mesh";

  // A primitive by its name, or a mesh file under assets/ ("meshes/zombie.glb");
  // an unknown name or a missing file logs an error and gives null.
  static std::shared_ptr<Mesh> Load(std::string_view nameOrPath);
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  // Geometry made in code (a merged batch, a model built from primitives).
  static std::shared_ptr<Mesh> Create(std::string name, MeshData data);

  const std::string& name() const { return name_; }
  const std::string& path() const { return name_; }  // the primitive's name or the file's path
  std::optional<PrimitiveType> primitive() const { return primitive_; }
  const MeshData& data() const { return data_; }
  // Unique for the run: tells a mesh from a later one at the same address.
  std::uint64_t id() const { return id_; }

 private:
  std::string name_;
  std::optional<PrimitiveType> primitive_;
  MeshData data_;
  std::uint64_t id_ = NextId();
  static std::uint64_t NextId();
};

// Which shape a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
  ZS_COMPONENT(MeshFilter)
  std::shared_ptr<Mesh> mesh;
  BOOST_DESCRIBE_CLASS(MeshFilter, (), (mesh), (), ())
};

}  // namespace zs

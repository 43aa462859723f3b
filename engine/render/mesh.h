#pragma once
// Shapes: the built-in primitives ("cube", "sphere", "capsule", "cylinder",
// "plane", "quad") or a mesh file under assets/. The geometry itself is read
// by the drawing backend; headless, a mesh is its name.

#include "engine/scene/asset_codec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <memory>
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

  const std::string& name() const { return name_; }
  const std::string& path() const { return name_; }  // the primitive's name or the file's path
  std::optional<PrimitiveType> primitive() const { return primitive_; }

 private:
  std::string name_;
  std::optional<PrimitiveType> primitive_;
};

// Which shape a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
  ZS_COMPONENT(MeshFilter)
  std::shared_ptr<Mesh> mesh;
  BOOST_DESCRIBE_CLASS(MeshFilter, (), (mesh), (), ())
};

}  // namespace zs

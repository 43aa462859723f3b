#pragma once
// How a collider's surface slides and bounces. A material file under assets/
// holds its values as JSON:
//   {"dynamicFriction": 0.2, "staticFriction": 0.3, "bounciness": 0, "frictionCombine": "Minimum"}
// Colliders share a loaded material until one asks for its own copy.

#include "engine/scene/file_asset.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace zs {

// How two colliders' values combine; when they differ, the later one here wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };
BOOST_DESCRIBE_ENUM(PhysicMaterialCombine, Average, Minimum, Multiply, Maximum)

class PhysicMaterial : public FileAsset<PhysicMaterial> {
 public:
  static constexpr std::string_view kAssetKind = "physic material";

  float dynamicFriction = 0.6f;  // while sliding
  float staticFriction = 0.6f;   // while at rest on each other
  float bounciness = 0;          // 0 to 1
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
  // Load("physics/ice.json"), Instance(), name() and path(): see FileAsset.
};
BOOST_DESCRIBE_STRUCT(PhysicMaterial, (), (dynamicFriction, staticFriction, bounciness, frictionCombine, bounceCombine))

}  // namespace zs

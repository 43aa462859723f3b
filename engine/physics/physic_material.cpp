/*
 * Instantiates the file asset template for PhysicMaterial, compiling its members here.
 */
#include "engine/physics/physic_material.h"

#include "engine/scene/json_asset.h"

namespace zs {

template class FileAsset<PhysicMaterial>;

}  // namespace zs

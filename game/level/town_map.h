#pragma once
// The town seen from straight above, for the on-screen map: every mesh of
// the map's objects that is active, its triangles laid flat on the ground
// in its material's colour, the highest surface winning (roofs over walls,
// roads over the grass), faces that lean away from the sky shaded darker.

#include "engine/core/math.h"
#include "engine/asset/texture.h"
#include "engine/scene/game_object.h"

namespace game {

// The square of the world centred on `centre` (world x, z) and `size`
// metres across, drawn into a picture of `pixels` × `pixels` (north, +z, up).
// Ground not covered by any mesh is `empty`.
zs::Texture2D DrawTownFromAbove(const zs::GameObject& root, zs::Vector2 centre, zs::Vector2 size, int pixels,
                                zs::Color empty);

}  // namespace game

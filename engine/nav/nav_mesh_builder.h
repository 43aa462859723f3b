#pragma once
// Builds navigation mesh data (one Detour tile covering the whole geometry)
// from a triangle soup. The data is what the cache stores and what NavMesh
// is made from.

#include "engine/nav/nav_build_settings.h"
#include "engine/nav/nav_geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

using NavMeshData = std::vector<std::uint8_t>;

// Called as the build goes on: the stage's name and the fraction of the
// whole build done so far, rising from 0 to 1.
using NavBuildProgress = std::function<void(std::string_view stage, float fraction)>;

struct NavBuildResult {
  NavMeshData data;   // empty on failure
  std::string error;  // why the build failed; empty on success
  bool ok() const { return error.empty(); }
};

// Fails with a clear error for bad geometry or settings, a grid too large
// for the cell size, or geometry with no surface an agent can walk on.
NavBuildResult BuildNavMeshData(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                                const NavBuildProgress& progress = {});

}  // namespace zs

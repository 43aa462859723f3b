#pragma once
// A navigation mesh is built once per geometry and settings, then kept in a
// cache folder under a file named by a hash of both and read back while the
// hash matches. A cache file that does not read back whole is rebuilt, with a
// warning, and replaced.

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace zs {

struct NavMeshLoad {
  std::unique_ptr<NavMesh> mesh;  // null when the mesh could not be built
  bool fromCache = false;         // read from the cache rather than built
  std::string error;              // why there is no mesh
};

// Changes with any vertex, index, walkable flag or setting, and with the
// mesh format, so that a stale file is never read.
std::uint64_t NavMeshCacheKey(const NavGeometry& geometry, const NavMeshBuildSettings& settings);
std::filesystem::path NavMeshCachePath(const std::filesystem::path& cacheFolder, std::uint64_t key);

// Reads the mesh from the cache folder, or builds it and saves it there
// (creating the folder). A cache that cannot be read or written costs a
// logged warning, never the mesh.
NavMeshLoad LoadOrBuildNavMesh(const std::filesystem::path& cacheFolder, const NavGeometry& geometry,
                               const NavMeshBuildSettings& settings, const NavBuildProgress& progress = {});

}  // namespace zs

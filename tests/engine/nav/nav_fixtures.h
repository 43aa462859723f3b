#pragma once
// Tiny hand-built levels for the navigation tests.

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"

#include <gtest/gtest.h>

#include <memory>

namespace zs::navtest {

// A 20 m x 20 m floor (top at y = 0) split by a wall along x = 0 that leaves
// a 4 m gap at z in [6, 10].
inline NavGeometry FloorWithWall() {
  NavGeometry g;
  g.AddBox({-10, -0.2f, -10}, {10, 0, 10}, true);
  g.AddBox({-0.5f, 0, -10}, {0.5f, 3, 6}, false);
  return g;
}

// A lower floor (y = 0, x in [0, 10]) and an upper floor (y = rise,
// x in [20, 30]) joined by a ramp, or, without a ramp, an upper floor that
// starts right at x = 10 as a step.
inline NavGeometry TwoFloors(float rise, bool ramp) {
  NavGeometry g;
  g.AddBox({0, -0.2f, 0}, {10, 0, 6}, true);
  if (ramp) {
    g.AddQuad({10, 0, 0}, {10, 0, 6}, {20, rise, 6}, {20, rise, 0}, true);
    g.AddBox({20, rise - 0.2f, 0}, {30, rise, 6}, true);
  } else {
    g.AddBox({10, -0.2f, 0}, {20, rise, 6}, true);
  }
  return g;
}

inline std::unique_ptr<NavMesh> Build(const NavGeometry& g, const NavMeshBuildSettings& s = {}) {
  NavBuildResult built = BuildNavMeshData(g, s);
  EXPECT_TRUE(built.ok()) << built.error;
  std::string error;
  auto mesh = NavMesh::FromData(built.data, &error);
  EXPECT_NE(mesh, nullptr) << error;
  return mesh;
}

}  // namespace zs::navtest

#pragma once
// Builds objects from a scene document in the current world and wakes them,
// as a scene load does, for tests that write their scene as JSON.

#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"

#include <string>
#include <vector>

namespace zs::test {

// The woken roots; empty with `error` set when the document is rejected.
inline std::vector<GameObject*> BuildScene(const Json& doc, std::string* error = nullptr) {
  BuildResult built = BuildObjects(doc, "test.json", false);
  if (error) *error = built.error;
  for (GameObject* root : built.roots) World::Current().Activate(*root);
  return built.roots;
}

}  // namespace zs::test

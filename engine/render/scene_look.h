#pragma once
// How a scene is lit and fogged, from the "render" object at the top of its
// scene file:
//   "render": {"ambient": [0.3, 0.3, 0.4], "fog": true, "fogColor": [0.4, 0.3, 0.35], "fogDensity": 0.03}
// Fog is exponential squared: a surface d metres away keeps exp(-(density × d)²) of its colour.

#include "engine/core/math.h"
#include "engine/scene/value_type.h"

#include <string>

namespace zs {

struct SceneLook {
  Color ambient{0.32f, 0.32f, 0.36f, 1};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.55f, 1};
  float fogDensity = 0.02f;  // per metre

  // Reads the "render" object of a scene file's top level; a missing one gives the defaults,
  // a bad value logs an error naming it and keeps the default.
  static SceneLook FromSceneSettings(const Json& settings, std::string_view sceneName);
};

}  // namespace zs

/*
 * Turns a scene's "render" settings into a SceneLook. It starts from the defaults and overwrites
 * them key by key, so one bad or unknown key costs an error in the log and the other keys still
 * apply.
 */
#include "engine/render/scene_look.h"

#include "engine/core/bounded_input.h"
#include "engine/core/log.h"

namespace zs {
namespace {
// Checks the whole array before writing, so a rejected colour leaves out as it was. Three numbers
// get alpha 1: [0.3, 0.3, 0.4] becomes (0.3, 0.3, 0.4, 1).
bool ReadColor(const Json& j, Color& out) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  for (const Json& c : j)
    if (!IsFloat32(c)) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
  return true;
}
}  // namespace

SceneLook SceneLook::FromSceneSettings(const Json& settings, std::string_view sceneName) {
  SceneLook look;
  if (!settings.is_object() || !settings.contains("render")) return look;
  const Json& r = settings["render"];
  auto bad = [&](std::string_view key) { Log::Errorf("scene {}: render.{} has the wrong type", sceneName, key); };
  if (!r.is_object()) {
    bad("(the object itself)");
    return look;
  }
  for (const auto& [key, value] : r.items()) {
    if (key == "ambient") {
      if (!ReadColor(value, look.ambient)) bad(key);
    } else if (key == "fogColor") {
      if (!ReadColor(value, look.fogColor)) bad(key);
    } else if (key == "fog") {
      if (value.is_boolean()) look.fog = value.get<bool>(); else bad(key);
    } else if (key == "fogDensity") {
      if (IsFloat32(value) && value.get<float>() >= 0) look.fogDensity = value.get<float>(); else bad(key);
    } else {
      Log::Errorf("scene {}: render.{} is not a setting (ambient, fog, fogColor, fogDensity)", sceneName, key);
    }
  }
  return look;
}

}  // namespace zs

#pragma once
// A light source. Its kind is the field "type" in scene files and the console.

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <vector>

namespace zs {

enum class LightType { Spot, Directional, Point, Area };
BOOST_DESCRIBE_ENUM(LightType, Spot, Directional, Point, Area)

class Light final : public Component {
  ZS_COMPONENT(Light)

  // ---- Fields ----
  LightType lightType = LightType::Point;  // "type"
  Color color = Color::white();
  float intensity = 1;
  float range = 10;      // metres, for point and spot lights
  float spotAngle = 30;  // degrees

  void OnEnable() override;
  void OnDisable() override;
  // Every enabled light of an active object, for the drawing backend.
  static const std::vector<Light*>& enabledLights();

  LightType GetLightType() const { return lightType; }
  void SetLightType(LightType t) { lightType = t; }

  static void Reflect(TypeInfo& t) { AddProperty<&Light::GetLightType, &Light::SetLightType>(t, "type"); }
  BOOST_DESCRIBE_CLASS(Light, (), (color, intensity, range, spotAngle), (), ())
};

}  // namespace zs

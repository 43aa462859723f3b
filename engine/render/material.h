#pragma once
// How a surface looks: a colour (with opacity), a picture and an emission
// colour. A material file under assets/ holds its values as JSON:
//   {"color": [1, 0, 0, 0.5], "mainTexture": "textures/zombie.png", "emissionColor": [0, 0, 0]}
// Renderers share a loaded material until one asks for its own copy.

#include "engine/core/math.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace zs {

class Material {
 public:
  static constexpr std::string_view kAssetKind = "material";

  Color color = Color::white();
  std::string mainTexture;  // path of a picture under assets/, or empty
  Color emissionColor{0, 0, 0, 1};

  // The material of a file under assets/ ("materials/zombie.json"), shared
  // while held; a missing or malformed file logs an error and gives null.
  static std::shared_ptr<Material> Load(std::string_view path);
  // A copy of this one, owned by whoever asked ("NAME (Instance)").
  std::shared_ptr<Material> Instance() const;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }  // empty for a copy or one made in code

  // Colours by shader property name: "_Color" (and "_TintColor") is `color`,
  // "_EmissionColor" is `emissionColor`; another name logs an error.
  void SetColor(std::string_view property, Color value);
  Color GetColor(std::string_view property) const;

 private:
  Color* ColorOf(std::string_view property);
  std::string name_;
  std::string path_;
};
BOOST_DESCRIBE_STRUCT(Material, (), (color, mainTexture, emissionColor))

}  // namespace zs

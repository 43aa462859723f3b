#pragma once
// How a surface looks: a colour (with opacity), a picture and an emission
// colour. A material file under assets/ holds its values as JSON:
//   {"color": [1, 0, 0, 0.5], "mainTexture": "textures/zombie.png", "emissionColor": [0, 0, 0]}
// Renderers share a loaded material until one asks for its own copy.

#include "engine/core/math.h"
#include "engine/scene/file_asset.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace zs {

class Material : public FileAsset<Material> {
 public:
  static constexpr std::string_view kAssetKind = "material";

  Color color = Color::white();
  std::string mainTexture;  // path of a picture under assets/, or empty
  Color emissionColor{0, 0, 0, 1};

  // Load("materials/zombie.json"), Instance(), name() and path(): see FileAsset.

  // Colours by shader property name: "_Color" (and "_TintColor") is `color`,
  // "_EmissionColor" is `emissionColor`; another name logs an error.
  void SetColor(std::string_view property, Color value);
  Color GetColor(std::string_view property) const;

 private:
  Color* ColorOf(std::string_view property);
};
BOOST_DESCRIBE_STRUCT(Material, (), (color, mainTexture, emissionColor))

}  // namespace zs

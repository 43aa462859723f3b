#pragma once
// A keyframed motion of an object's parts, read from a JSON file under
// assets/animations/:
//   {"length": 0.8, "loop": true,
//    "curves": [{"path": "Arm/Hand", "property": "Rotation",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [40, 0, 0]}]}]}
// `path` names a part below the animated object ("" is the object itself);
// `property` is its local Position, Rotation (Euler degrees) or Scale.
// Values are interpolated linearly between keys (rotations along the
// shorter turn) and held before the first and after the last key. `length`
// (seconds) defaults to the last key's time.

#include "engine/core/math.h"
#include "engine/scene/value_type.h"

#include <boost/describe/enum.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

enum class TransformProperty { Position, Rotation, Scale };
BOOST_DESCRIBE_ENUM(TransformProperty, Position, Rotation, Scale)

// A local position, rotation or scale of one part.
struct PartValue {
  Vector3 vector{0.0f};                 // position or scale
  Quaternion rotation{1, 0, 0, 0};
};

class AnimationClip {
 public:
  static constexpr std::string_view kAssetKind = "animation clip";

  struct Curve {
    std::string path;
    TransformProperty property = TransformProperty::Position;
    std::vector<float> times;  // seconds, ascending
    std::vector<PartValue> values;
  };

  // The clip of a file under assets/ ("animations/zombie_walk.json"), shared
  // while held; a missing or malformed file logs an error and gives null.
  static std::shared_ptr<AnimationClip> Load(std::string_view path);
  // A clip from its JSON document; null with `error` set when it is malformed.
  static std::shared_ptr<AnimationClip> FromJson(const Json& doc, std::string name, std::string& error);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }  // empty for a clip made in code
  float length() const { return length_; }           // seconds
  bool loop() const { return loop_; }
  const std::vector<Curve>& curves() const { return curves_; }

  // The clip's time for a time since it started: wrapped when it loops, else held at the ends.
  float LocalTime(float seconds) const;
  // The value of curve `index` at a local time.
  PartValue Sample(std::size_t index, float localTime) const;

 private:
  std::string name_;
  std::string path_;
  std::vector<Curve> curves_;
  float length_ = 0;
  bool loop_ = false;
};

}  // namespace zs

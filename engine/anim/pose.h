#pragma once
// What animators and animations write: the parts (position, rotation or
// scale of a transform below the animated object) their clips move. A
// channel list names them once for a set of clips; a Pose finds them under
// one object and poses them from a clip, blended with the values they held
// when a cross-fade began. Binding allocates; posing does not.

#include "engine/anim/animation_clip.h"
#include "engine/scene/game_object.h"

#include <string>
#include <string_view>
#include <vector>

namespace zs {

struct PartChannel {
  std::string path;
  TransformProperty property = TransformProperty::Position;
};

class ChannelList {
 public:
  // For each curve of the clip, its channel (added when new).
  std::vector<int> Add(const AnimationClip& clip);
  const std::vector<PartChannel>& channels() const { return channels_; }

 private:
  std::vector<PartChannel> channels_;
};

class Pose {
 public:
  // Finds every channel's part below `root` ("" is root itself); a missing
  // part is logged under `owner` and left alone.
  void Bind(Transform& root, const ChannelList& list, std::string_view owner);
  bool bound() const { return bound_; }
  // Remembers the parts' current values: the start of a cross-fade.
  void Capture();
  // Poses the clip's parts at `localTime`; `weight` below 1 blends from the
  // captured values toward the clip's.
  void Apply(const AnimationClip& clip, const std::vector<int>& curveChannels, float localTime, float weight);

 private:
  std::vector<Ref<Transform>> parts_;
  std::vector<TransformProperty> properties_;
  std::vector<PartValue> captured_;
  bool bound_ = false;
};

}  // namespace zs

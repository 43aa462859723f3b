/*
 * Moves transforms from animation clips. ChannelList::Add merges the curves of several clips into
 * one list of distinct parts and returns each clip's curve-to-channel map. Pose::Bind then looks
 * those parts up under one object, and Apply uses the map to write sampled values to them. Bind
 * must therefore come after the last Add and before Apply, with the same list. Capture stores the
 * values that Apply blends from during a cross-fade.
 */
#include "engine/anim/pose.h"

#include "engine/core/log.h"

namespace zs {
namespace {

// Fills only the member that belongs to the property; Write reads the same one.
PartValue Read(const Transform& t, TransformProperty property) {
  PartValue v;
  switch (property) {
    case TransformProperty::Position: v.vector = t.localPosition(); break;
    case TransformProperty::Rotation: v.rotation = t.localRotation(); break;
    case TransformProperty::Scale: v.vector = t.localScale(); break;
  }
  return v;
}

// Writes only a change, so that a held pose does not count as movement.
void Write(Transform& t, TransformProperty property, const PartValue& v) {
  switch (property) {
    case TransformProperty::Position:
      if (t.localPosition() != v.vector) t.set_localPosition(v.vector);
      break;
    case TransformProperty::Rotation:
      if (t.localRotation() != v.rotation) t.set_localRotation(v.rotation);
      break;
    case TransformProperty::Scale:
      if (t.localScale() != v.vector) t.set_localScale(v.vector);
      break;
  }
}

}  // namespace

std::vector<int> ChannelList::Add(const AnimationClip& clip) {
  std::vector<int> map;
  for (const AnimationClip::Curve& curve : clip.curves()) {
    int index = 0;
    while (index < static_cast<int>(channels_.size()) &&
           (channels_[index].path != curve.path || channels_[index].property != curve.property))
      ++index;
    // A part that two clips move gets one shared channel, so both maps hold the same index and a
    // fade between the clips works on the same captured value.
    if (index == static_cast<int>(channels_.size())) channels_.push_back({curve.path, curve.property});
    map.push_back(index);
  }
  return map;
}

void Pose::Bind(Transform& root, const ChannelList& list, std::string_view owner) {
  parts_.clear();
  properties_.clear();
  for (const PartChannel& c : list.channels()) {
    Transform* part = c.path.empty() ? &root : root.Find(c.path);
    if (!part) Log::Errorf("{}: no part '{}' below '{}' to animate", owner, c.path, root.gameObject().name);
    // A missing part is stored as null to keep parts_, properties_ and captured_ in step with the
    // channel indices.
    parts_.emplace_back(part);
    properties_.push_back(c.property);
  }
  captured_.assign(parts_.size(), PartValue{});
  bound_ = true;
  // Gives an Apply with weight below 1 real values to blend from, even before a later Capture.
  Capture();
}

void Pose::Capture() {
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (Transform* t = parts_[i].get()) captured_[i] = Read(*t, properties_[i]);
}

void Pose::Apply(const AnimationClip& clip, const std::vector<int>& curveChannels, float localTime, float weight) {
  for (std::size_t curve = 0; curve < curveChannels.size(); ++curve) {
    auto channel = static_cast<std::size_t>(curveChannels[curve]);
    Transform* t = parts_[channel].get();
    if (!t) continue;
    PartValue v = clip.Sample(curve, localTime);
    if (weight < 1) {
      const PartValue& from = captured_[channel];
      // Both members are blended whatever the property is, since Write picks the one that counts.
      // At weight 0.25 a position going from 0 to 4 is written as 1.
      v.vector = Vec::Lerp(from.vector, v.vector, weight);
      v.rotation = Quat::Slerp(from.rotation, v.rotation, weight);
    }
    Write(*t, properties_[channel], v);
  }
}

}  // namespace zs

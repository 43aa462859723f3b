/*
 * Turns a JSON document into a clip and samples it. FromJson decodes the document into plain
 * records, has ReadCurve check, sort and convert each curve, and gives up on the first error, so a
 * caller gets a complete clip or null. For playback, LocalTime turns elapsed seconds into clip
 * time, and Sample blends the two keys around that time.
 */
#include "engine/anim/animation_clip.h"

#include "engine/scene/json_asset.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>

namespace zs {
namespace {

// The file's layout, read through the described-record codec so that a
// misspelt or mistyped entry is named in the error.
struct KeyFile {
  float time = 0;
  Vector3 value{0.0f};
};
BOOST_DESCRIBE_STRUCT(KeyFile, (), (time, value))

struct CurveFile {
  std::string path;
  TransformProperty property = TransformProperty::Position;
  std::vector<KeyFile> keys;
};
BOOST_DESCRIBE_STRUCT(CurveFile, (), (path, property, keys))

struct ClipFile {
  float length = -1;  // negative: the last key's time
  bool loop = false;
  std::vector<CurveFile> curves;
};
BOOST_DESCRIBE_STRUCT(ClipFile, (), (length, loop, curves))

PartValue ValueOf(TransformProperty property, Vector3 v) {
  PartValue out;
  // Euler degrees become a quaternion once, at load, so that Sample can slerp between keys
  // directly.
  if (property == TransformProperty::Rotation)
    out.rotation = Quat::Euler(v);
  else
    out.vector = v;
  return out;
}

// On failure `error` holds only the end of a sentence, which FromJson completes: "curve 2 ('Arm')
// has no keys". The path is moved out of `in` only after the checks, since that message still
// needs it.
bool ReadCurve(CurveFile& in, AnimationClip::Curve& out, std::string& error) {
  if (in.keys.empty()) {
    error = "has no keys";
    return false;
  }
  for (const KeyFile& k : in.keys)
    if (!std::isfinite(k.time) || k.time < 0) {
      error = "has a key time that is not a number of seconds from 0 on";
      return false;
    }
  // Sample's binary search needs ascending times. The stable sort keeps keys of equal time in file
  // order, so two keys at 0.5 make a jump: the first is approached before 0.5, the second holds
  // from 0.5 on.
  std::stable_sort(in.keys.begin(), in.keys.end(), [](const KeyFile& a, const KeyFile& b) { return a.time < b.time; });
  out.path = std::move(in.path);
  out.property = in.property;
  for (const KeyFile& k : in.keys) {
    out.times.push_back(k.time);
    out.values.push_back(ValueOf(in.property, k.value));
  }
  return true;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& doc, std::string name, std::string& error) {
  ClipFile file;
  ReadContext ctx;
  if (!Codec<ClipFile>::FromJson(file, doc, ctx)) {
    error = ctx.error;
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  clip->name_ = std::move(name);
  clip->loop_ = file.loop;
  float lastKey = 0;
  for (std::size_t i = 0; i < file.curves.size(); ++i) {
    Curve curve;
    if (!ReadCurve(file.curves[i], curve, error)) {
      error = "curve " + std::to_string(i) + " ('" + file.curves[i].path + "') " + error;
      return nullptr;
    }
    // One curve per property of a part, so that a clip never holds two answers for the same value.
    for (const Curve& other : clip->curves_)
      if (other.path == curve.path && other.property == curve.property) {
        error = "two curves move the " + std::string(boost::describe::enum_to_string(curve.property, "?")) +
                " of '" + curve.path + "'";
        return nullptr;
      }
    // The keys are sorted and not empty by now, so the last time is the latest.
    lastKey = std::max(lastKey, curve.times.back());
    clip->curves_.push_back(std::move(curve));
  }
  if (!std::isfinite(file.length)) {
    error = "'length' is not a number of seconds";
    return nullptr;
  }
  // A given length may differ from the last key: with 1.0 and a last key at 0.8, the final value
  // is held for 0.2 s.
  clip->length_ = file.length >= 0 ? file.length : lastKey;
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Load(std::string_view path) {
  static AssetCache<AnimationClip> cache;
  return LoadJsonAsset(cache, path, [&](const Json& doc, std::string& error) {
    auto clip = FromJson(doc, Assets::NameOf(path), error);
    if (clip) clip->path_ = std::string(path);
    return clip;
  });
}

float AnimationClip::LocalTime(float seconds) const {
  // A clip of no length, such as a single key at 0, has just this one time; it also keeps a zero
  // length away from Repeat.
  if (length_ <= 0) return 0;
  return loop_ ? Mathf::Repeat(seconds, length_) : Mathf::Clamp(seconds, 0.0f, length_);
}

PartValue AnimationClip::Sample(std::size_t index, float localTime) const {
  const Curve& c = curves_[index];
  // Finds the first key strictly later than localTime, so key i-1 is at or before it and the
  // division below never has a zero gap. With keys at 0 and 0.4, time 0.1 gives i = 1 and t =
  // 0.25.
  auto after = std::upper_bound(c.times.begin(), c.times.end(), localTime);
  if (after == c.times.begin()) return c.values.front();
  if (after == c.times.end()) return c.values.back();
  std::size_t i = static_cast<std::size_t>(after - c.times.begin());
  float t = (localTime - c.times[i - 1]) / (c.times[i] - c.times[i - 1]);
  const PartValue& a = c.values[i - 1];
  const PartValue& b = c.values[i];
  PartValue out;
  if (c.property == TransformProperty::Rotation)
    out.rotation = Quat::Slerp(a.rotation, b.rotation, t);
  else
    out.vector = Vec::Lerp(a.vector, b.vector, t);
  return out;
}

}  // namespace zs

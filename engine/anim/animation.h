#pragma once
// Named clips played on an object (weapons, cameras, menu buttons): one
// clip plays at a time, by the clip's name, at once or cross-faded from the
// pose the parts hold. It advances every frame after the game's Updates on
// the scaled frame time × the clip state's speed. A clip that does not loop
// stops at its end and holds its last pose (normalised time 1).

#include "engine/anim/anim_order.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/pose.h"
#include "engine/scene/asset_codec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

// One clip of an Animation with its playback.
struct AnimationState {
  std::shared_ptr<AnimationClip> clip;
  std::vector<int> curveChannels;
  float speed = 1;  // playback rate; negative plays backwards from the end
  float time = 0;   // seconds into the clip since it started (past the length when it loops)

  const std::string& name() const { return clip->name(); }
  float length() const { return clip->length(); }
  float normalizedTime() const { return length() > 0 ? time / length() : 1.0f; }
  void set_normalizedTime(float t) { time = t * length(); }
};

class Animation final : public Component {
  ZS_COMPONENT(Animation)
  static constexpr int kExecutionOrder = kAnimationExecutionOrder;

  // ---- Fields ----
  std::shared_ptr<AnimationClip> clip;  // the default clip
  std::vector<std::shared_ptr<AnimationClip>> clips;
  bool playAutomatically = true;  // plays the default clip each time it becomes enabled

  // ---- Lifecycle ----
  void OnEnable() override;
  void Update() override;

  // ---- Operations ----
  // Plays the clip of that name ("" the default clip) from its start; an
  // unknown name is logged and ignored.
  void Play(std::string_view name);
  // Blends into the clip over `fadeSeconds`, starting it; a clip that is
  // already playing goes on where it is.
  void CrossFade(std::string_view name, float fadeSeconds);
  void Stop();
  bool isPlaying() const { return playing_; }
  bool IsPlaying(std::string_view name) const;
  // The state of a clip by name, or null (logged).
  AnimationState* GetState(std::string_view name);
  // The clip playing or played last, or null.
  AnimationState* current();

  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(Animation, (), (clip, clips, playAutomatically, Play, CrossFade, Stop, IsPlaying), (), ())

 private:
  // (Re)builds the states when the clip fields changed.
  void Prepare();
  int Find(std::string_view name);
  void Begin(int state, float fadeSeconds);

  std::vector<AnimationState> states_;
  std::vector<const AnimationClip*> preparedFrom_;
  ChannelList channels_;
  Pose pose_;
  int current_ = -1;
  bool playing_ = false;
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;
};

}  // namespace zs

/*
 * Plays one named clip at a time on an object. Play and CrossFade look the clip up with Find and
 * pass its index to Begin, which sets the start time and the fade; Update then advances the time
 * and writes the pose. Prepare runs ahead of these steps and rebuilds states_, channels_ and pose_
 * together, because each state's curveChannels come from the channel list the pose is bound to.
 */
#include "engine/anim/animation.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace zs {

ZS_REGISTER_COMPONENT(Animation)

void Animation::Reflect(TypeInfo& t) { AddProperty<&Animation::isPlaying>(t, "isPlaying"); }

void Animation::Prepare() {
  // The default clip first, then the list; checked without building a list, since this runs every frame.
  auto forEachClip = [this](auto&& f) {
    if (clip) f(clip);
    for (const auto& c : clips)
      if (c && c != clip) f(c);
  };
  // Compares pointers in order. The count check afterwards catches a shortened list: prepared from
  // A and B with only A left, `same` stays true but 1 differs from 2.
  std::size_t count = 0;
  bool same = true;
  forEachClip([&](const std::shared_ptr<AnimationClip>& c) {
    same = same && count < preparedFrom_.size() && preparedFrom_[count] == c.get();
    ++count;
  });
  if (same && count == preparedFrom_.size()) return;

  states_.clear();
  preparedFrom_.clear();
  channels_ = ChannelList{};
  forEachClip([&](const std::shared_ptr<AnimationClip>& c) {
    states_.push_back({c, channels_.Add(*c)});
    preparedFrom_.push_back(c.get());
  });
  pose_ = Pose{};
  // The old index would point into rebuilt states, so changing the clip fields also ends playback.
  current_ = -1;
  playing_ = false;
  fadeDuration_ = 0;
}

int Animation::Find(std::string_view name) {
  Prepare();
  // An empty name matches the default clip by pointer. Where clips share a name the first wins,
  // the default clip before the list.
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (name.empty() ? states_[i].clip == clip : states_[i].name() == name) return static_cast<int>(i);
  Log::Errorf("Animation on '{}': no clip '{}'", gameObject().name, name.empty() ? "(default)" : name);
  return -1;
}

AnimationState* Animation::GetState(std::string_view name) {
  int i = Find(name);
  return i >= 0 ? &states_[static_cast<std::size_t>(i)] : nullptr;
}

AnimationState* Animation::current() {
  Prepare();
  return current_ >= 0 ? &states_[static_cast<std::size_t>(current_)] : nullptr;
}

bool Animation::IsPlaying(std::string_view name) const {
  return playing_ && current_ >= 0 && states_[static_cast<std::size_t>(current_)].name() == name;
}

void Animation::OnEnable() {
  if (playAutomatically && clip) Play("");
}

void Animation::Begin(int state, float fadeSeconds) {
  // A fade needs a pose to start from even when nothing has played yet, so the parts are bound
  // before the capture.
  if (fadeSeconds > 0 && !pose_.bound()) pose_.Bind(transform(), channels_, "Animation");
  if (pose_.bound()) pose_.Capture();
  current_ = state;
  AnimationState& s = states_[static_cast<std::size_t>(state)];
  // At speed -1 a 0.8 s clip starts at 0.8 and ends at 0.
  s.time = s.speed < 0 ? s.length() : 0.0f;
  playing_ = true;
  fadeElapsed_ = 0;
  fadeDuration_ = std::max(0.0f, fadeSeconds);
}

void Animation::Play(std::string_view name) {
  int i = Find(name);
  if (i >= 0) Begin(i, 0);
}

void Animation::CrossFade(std::string_view name, float fadeSeconds) {
  int i = Find(name);
  // A clip that has stopped does start again, although current_ still names it.
  if (i < 0 || (i == current_ && playing_)) return;
  Begin(i, fadeSeconds);
}

void Animation::Stop() {
  playing_ = false;
  fadeDuration_ = 0;
}

void Animation::Update() {
  Prepare();
  if (!playing_) return;
  if (!pose_.bound()) pose_.Bind(transform(), channels_, "Animation");
  AnimationState& s = states_[static_cast<std::size_t>(current_)];
  float dt = Time::deltaTime();
  s.time += dt * s.speed;
  // The fade ignores the state's speed: a clip at speed 2 still fades in over the seconds asked
  // for.
  if (fadeDuration_ > 0) {
    fadeElapsed_ += dt;
    if (fadeElapsed_ >= fadeDuration_) fadeDuration_ = 0;
  }
  bool ended = !s.clip->loop() && (s.speed >= 0 ? s.time >= s.length() : s.time <= 0);
  if (ended) s.time = Mathf::Clamp(s.time, 0.0f, s.length());
  float weight = fadeDuration_ > 0 ? fadeElapsed_ / fadeDuration_ : 1.0f;
  pose_.Apply(*s.clip, s.curveChannels, s.clip->LocalTime(s.time), weight);
  // Stopping only after Apply lets the final pose be written first.
  if (ended) Stop();
}

}  // namespace zs

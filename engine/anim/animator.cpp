/*
 * Runs a state machine over a controller's states and poses the object from the current one. The
 * setters store into values_, which is indexed like the controller's parameters. Update advances
 * the time, lets TakeTransition test those values through Holds and switch state with Begin, then
 * applies the clip of whichever state it ended in. The running code reads prepared_, not the
 * public controller field; Prepare carries a change of controller across and so must come before
 * any use of values_ or state_.
 */
#include "engine/anim/animator.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

namespace zs {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

ZS_REGISTER_COMPONENT(Animator)

void Animator::Reflect(TypeInfo& t) { AddProperty<&Animator::currentStateName>(t, "currentState"); }

// Costs one pointer comparison when nothing changed, so every entry point can afford it. False
// means there is no controller, and then state_ and values_ must not be used.
bool Animator::Prepare() {
  if (controller == prepared_) return prepared_ != nullptr;
  prepared_ = controller;
  values_.clear();
  // The old pose was bound to the previous controller's channels; Update binds a new one.
  pose_ = Pose{};
  fadeDuration_ = 0;
  if (!prepared_) return false;
  for (const AnimatorController::Parameter& p : prepared_->parameters())
    values_.push_back(p.type == Type::Trigger ? 0.0 : static_cast<double>(p.defaultValue));
  state_ = prepared_->defaultState();
  time_ = 0;
  return true;
}

// Gives the slot in values_, or null. Use the pointer at once, since taking up another controller
// refills the vector. The type must match exactly: asking for a Float where the controller has an
// Int counts as missing. Slots are doubles so that both an int and a float come back unchanged.
double* Animator::Parameter(std::string_view name, Type type) {
  if (Prepare()) {
    int i = prepared_->FindParameter(name);
    if (i >= 0 && prepared_->parameters()[static_cast<std::size_t>(i)].type == type)
      return &values_[static_cast<std::size_t>(i)];
  }
  if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
    reported_.emplace_back(name);
    Log::Errorf("Animator on '{}': no {} parameter '{}' in {}", gameObject().name,
                boost::describe::enum_to_string(type, "?"), name,
                prepared_ ? "controller '" + prepared_->name() + "'" : std::string("a missing controller"));
  }
  return nullptr;
}

// ---- Parameters ----

void Animator::SetInteger(std::string_view name, int value) {
  if (double* v = Parameter(name, Type::Int)) *v = value;
}
int Animator::GetInteger(std::string_view name) {
  double* v = Parameter(name, Type::Int);
  return v ? static_cast<int>(*v) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (double* v = Parameter(name, Type::Float)) *v = value;
}
float Animator::GetFloat(std::string_view name) {
  double* v = Parameter(name, Type::Float);
  return v ? static_cast<float>(*v) : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (double* v = Parameter(name, Type::Bool)) *v = value ? 1 : 0;
}
bool Animator::GetBool(std::string_view name) {
  double* v = Parameter(name, Type::Bool);
  return v && *v != 0;
}
void Animator::SetTrigger(std::string_view name) {
  if (double* v = Parameter(name, Type::Trigger)) *v = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (double* v = Parameter(name, Type::Trigger)) *v = 0;
}

// ---- States ----

void Animator::Play(std::string_view state) { CrossFade(state, 0); }

// Naming the current state is allowed and restarts it from time 0, unlike Animation::CrossFade,
// which leaves a playing clip alone.
void Animator::CrossFade(std::string_view state, float seconds) {
  int index = Prepare() ? prepared_->FindState(state) : -1;
  if (index < 0) {
    Log::Errorf("Animator on '{}': no state '{}' to play", gameObject().name, state);
    return;
  }
  Begin(index, seconds);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() {
  if (!Prepare()) return {};
  const AnimatorController::State& s = prepared_->states()[static_cast<std::size_t>(state_)];
  AnimatorStateInfo info;
  info.name = s.name;
  if (s.clip) {
    info.length = s.clip->length();
    info.loop = s.clip->loop();
  }
  // 1.2 s into a 0.8 s clip gives 1.5. A state without a clip reports 1, as if played through.
  info.normalizedTime = info.length > 0 ? time_ / info.length : 1.0f;
  return info;
}

// Being const, it cannot call Prepare, so it reports on the controller last taken up.
std::string Animator::currentStateName() const {
  return prepared_ ? prepared_->states()[static_cast<std::size_t>(state_)].name : std::string();
}

// ---- Running ----

bool Animator::Holds(const AnimatorController::Transition& t) const {
  // The exit time counts in clip lengths: 0.9 on a 2 s clip is reached at 1.8 s. time_ is not
  // wrapped, so 1.5 falls in the second round of a loop. A state with no clip or no length has
  // nothing to wait for.
  if (t.exitTime >= 0) {
    const AnimatorController::State& s = prepared_->states()[static_cast<std::size_t>(state_)];
    float length = s.clip ? s.clip->length() : 0.0f;
    if (length > 0 && time_ < t.exitTime * length) return false;
  }
  // All conditions must hold. An empty list passes, which leaves the decision to the exit time
  // alone.
  for (const AnimatorController::Condition& c : t.conditions) {
    double v = values_[static_cast<std::size_t>(c.parameter)];
    double threshold = c.threshold;
    bool holds = false;
    switch (c.mode) {
      case Mode::If: holds = v != 0; break;
      case Mode::IfNot: holds = v == 0; break;
      case Mode::Greater: holds = v > threshold; break;
      case Mode::Less: holds = v < threshold; break;
      case Mode::Equals: holds = v == threshold; break;
      case Mode::NotEqual: holds = v != threshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

// Captures the pose the parts hold before switching, as the start of the fade. Until the first
// Update the pose is unbound and the capture is skipped.
void Animator::Begin(int state, float fadeSeconds) {
  if (pose_.bound()) pose_.Capture();
  state_ = state;
  time_ = 0;
  fadeElapsed_ = 0;
  fadeDuration_ = std::max(0.0f, fadeSeconds);
}

// Takes at most one transition a call. Those from any state come first and may interrupt a running
// cross-fade; within each list the first that holds wins, so the order in the file is the
// priority.
void Animator::TakeTransition() {
  const AnimatorController::Transition* taken = nullptr;
  for (const AnimatorController::Transition& t : prepared_->anyState())
    if ((t.to != state_ || t.canTransitionToSelf) && Holds(t)) {
      taken = &t;
      break;
    }
  // A state's own transitions wait until the cross-fade into it has ended.
  if (!taken && fadeDuration_ == 0)
    for (const AnimatorController::Transition& t : prepared_->states()[static_cast<std::size_t>(state_)].transitions)
      if (Holds(t)) {
        taken = &t;
        break;
      }
  if (!taken) return;
  // Uses up only the triggers this transition tested; others stay set for a later one.
  for (const AnimatorController::Condition& c : taken->conditions)
    if (prepared_->parameters()[static_cast<std::size_t>(c.parameter)].type == Type::Trigger)
      values_[static_cast<std::size_t>(c.parameter)] = 0;
  Begin(taken->to, taken->duration);
}

void Animator::Update() {
  if (!Prepare()) return;
  if (!pose_.bound()) pose_.Bind(transform(), prepared_->channels(), "Animator");
  float dt = Time::deltaTime() * speed;
  // State time follows both speeds, the fade only the animator's: at speed 1 with a state speed of
  // 2, a 0.1 s frame adds 0.2 to time_ and 0.1 to the fade.
  time_ += dt * prepared_->states()[static_cast<std::size_t>(state_)].speed;
  // Ending the fade before TakeTransition lets the state's own transitions be tested in this same
  // frame.
  if (fadeDuration_ > 0) {
    fadeElapsed_ += dt;
    if (fadeElapsed_ >= fadeDuration_) fadeDuration_ = 0;
  }
  TakeTransition();

  // Looked up after TakeTransition because state_ may have changed; a new state is applied this
  // frame at time 0, with weight 0 if it fades in and 1 if not.
  const AnimatorController::State& s = prepared_->states()[static_cast<std::size_t>(state_)];
  if (!s.clip) return;
  float weight = fadeDuration_ > 0 ? fadeElapsed_ / fadeDuration_ : 1.0f;
  pose_.Apply(*s.clip, s.curveChannels, s.clip->LocalTime(time_), weight);
}

}  // namespace zs

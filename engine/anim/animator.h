#pragma once
// Runs an animator controller (animator_controller.h) on an object: holds
// its parameters, moves between its states and poses the parts below the
// object from the current state's clip, every frame after the game's
// Updates, on the scaled frame time × speed. While enabled it rewrites the
// pose each frame, so parts it animates (a ragdoll's bones) are held where
// the clip puts them; disabled, it leaves them alone and keeps its state
// and parameters for when it is enabled again.
//
// Parameters are read and written by name; a name the controller lacks, or
// of another type, is logged once per name and ignored (reads give 0).
// A trigger stays set until a transition that tests it fires, or ResetTrigger.

#include "engine/anim/anim_order.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/pose.h"
#include "engine/scene/asset_codec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

// The state an animator is in (or fading into), valid while its controller is held.
struct AnimatorStateInfo {
  std::string_view name;
  float length = 0;          // seconds of the state's clip (0 without one)
  float normalizedTime = 0;  // times through the clip since the state began (past 1 when it loops)
  bool loop = false;
  bool IsName(std::string_view stateName) const { return name == stateName; }
};

class Animator final : public Component {
  ZS_COMPONENT(Animator)
  static constexpr int kExecutionOrder = kAnimationExecutionOrder;

  // ---- Fields ----
  std::shared_ptr<AnimatorController> controller;
  float speed = 1;  // playback rate of every state

  // ---- Lifecycle ----
  void Update() override;

  // ---- Parameters ----
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // ---- States ----
  // Goes to the state from its start, at once (a cross-fade over `seconds`);
  // an unknown state is logged and ignored.
  void Play(std::string_view state);
  void CrossFade(std::string_view state, float seconds);
  AnimatorStateInfo GetCurrentAnimatorStateInfo();
  bool IsInTransition() const { return fadeDuration_ > 0; }

  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(Animator, (), (controller, speed, SetInteger, GetInteger, SetFloat, GetFloat, SetBool, GetBool,
                                      SetTrigger, ResetTrigger, Play, CrossFade),
                       (), ())

 private:
  std::string currentStateName() const;
  // Takes up a newly set controller: its default state and parameter values.
  bool Prepare();
  double* Parameter(std::string_view name, AnimatorParameterType type);
  bool Holds(const AnimatorController::Transition& t) const;
  void Begin(int state, float fadeSeconds);
  void TakeTransition();

  std::shared_ptr<AnimatorController> prepared_;
  std::vector<double> values_;  // one per parameter; triggers and bools are 0 or 1
  std::vector<std::string> reported_;
  Pose pose_;
  int state_ = 0;
  float time_ = 0;  // seconds of state time since the state began
  float fadeElapsed_ = 0;
  float fadeDuration_ = 0;  // 0: no cross-fade running
};

}  // namespace zs

#pragma once
// The state machine an Animator runs, read from a JSON file under
// assets/animations/:
//   {"parameters": [{"name": "AnimState", "type": "Int"}, {"name": "Attack", "type": "Trigger"}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "animations/zombie_idle.json", "speed": 1,
//                "transitions": [{"to": "Walk", "duration": 0.2,
//                                 "conditions": [{"parameter": "AnimState", "mode": "Equals", "threshold": 1}]}]}],
//    "anyState": [{"to": "Attack", "conditions": [{"parameter": "Attack"}], "canTransitionToSelf": true}]}
// Parameters are Int, Float, Bool or Trigger, with an optional
// "defaultValue". A transition fires when all its conditions hold (If: a
// bool is true or a trigger is set; IfNot; Greater, Less for numbers;
// Equals, NotEqual for integers) and, with an "exitTime", once its state has
// played that fraction of its clip; it cross-fades over "duration" seconds.
// "anyState" transitions leave whatever state runs, but not for the state
// they lead to unless "canTransitionToSelf". The default state is the first
// one unless named. A state without a clip holds the pose.

#include "engine/anim/animation_clip.h"
#include "engine/anim/pose.h"

#include <boost/describe/enum.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

enum class AnimatorParameterType { Int, Float, Bool, Trigger };
BOOST_DESCRIBE_ENUM(AnimatorParameterType, Int, Float, Bool, Trigger)
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
BOOST_DESCRIBE_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

class AnimatorController {
 public:
  static constexpr std::string_view kAssetKind = "animator controller";

  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Int;
    float defaultValue = 0;
  };
  struct Condition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
  };
  struct Transition {
    int to = 0;
    std::vector<Condition> conditions;
    float duration = 0;   // seconds of cross-fade
    float exitTime = -1;  // normalised time of the source state; negative: none
    bool canTransitionToSelf = false;
  };
  struct State {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // null: holds the pose
    std::vector<int> curveChannels;        // the clip's curves in channels()
    float speed = 1;
    std::vector<Transition> transitions;
  };

  // The controller of a file under assets/, shared while held; a missing or
  // malformed file logs an error and gives null.
  static std::shared_ptr<AnimatorController> Load(std::string_view path);
  // A controller from its JSON document; null with `error` set when it is malformed.
  static std::shared_ptr<AnimatorController> FromJson(const Json& doc, std::string name, std::string& error);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  const std::vector<Parameter>& parameters() const { return parameters_; }
  const std::vector<State>& states() const { return states_; }
  const std::vector<Transition>& anyState() const { return anyState_; }
  int defaultState() const { return defaultState_; }
  // Every part any state's clip moves.
  const ChannelList& channels() const { return channels_; }

  // Index by name, or -1.
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;

 private:
  friend struct ControllerReader;
  std::string name_;
  std::string path_;
  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<Transition> anyState_;
  int defaultState_ = 0;
  ChannelList channels_;
};

}  // namespace zs

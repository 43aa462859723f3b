/*
 * Builds an animator controller from a JSON document and finds its parameters and states by name.
 * FromJson decodes the document into plain records, then ControllerReader fills the controller in
 * a fixed order: parameters, states, transitions, default state. Names in transitions become
 * indices on the way, so parameters_ and states_ must keep their order afterwards. The first
 * failure sets the error and drops the half-filled controller.
 */
#include "engine/anim/animator_controller.h"

#include "engine/scene/json_asset.h"

#include <boost/describe/enum_to_string.hpp>

#include <cmath>

namespace zs {
namespace {

// The file's layout; names are resolved to indices once everything is read.
struct ConditionFile {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};
BOOST_DESCRIBE_STRUCT(ConditionFile, (), (parameter, mode, threshold))

struct TransitionFile {
  std::string to;
  std::vector<ConditionFile> conditions;
  float duration = 0;
  // Negative means no exit time, so the conditions alone decide.
  float exitTime = -1;
  bool canTransitionToSelf = false;
};
BOOST_DESCRIBE_STRUCT(TransitionFile, (), (to, conditions, duration, exitTime, canTransitionToSelf))

struct StateFile {
  std::string name;
  std::string clip;
  float speed = 1;
  std::vector<TransitionFile> transitions;
};
BOOST_DESCRIBE_STRUCT(StateFile, (), (name, clip, speed, transitions))

struct ParameterFile {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Int;
  float defaultValue = 0;
};
BOOST_DESCRIBE_STRUCT(ParameterFile, (), (name, type, defaultValue))

struct ControllerFile {
  std::vector<ParameterFile> parameters;
  std::string defaultState;
  std::vector<StateFile> states;
  std::vector<TransitionFile> anyState;
};
BOOST_DESCRIBE_STRUCT(ControllerFile, (), (parameters, defaultState, states, anyState))

bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  using M = AnimatorConditionMode;
  // Ints take the modes that compare with a threshold, bools the two that do not. Floats get no
  // equality, which rarely holds exactly for computed values. A trigger can only be tested for
  // being set.
  switch (type) {
    case AnimatorParameterType::Int: return mode != M::If && mode != M::IfNot;
    case AnimatorParameterType::Float: return mode == M::Greater || mode == M::Less;
    case AnimatorParameterType::Bool: return mode == M::If || mode == M::IfNot;
    case AnimatorParameterType::Trigger: return mode == M::If;
  }
  return false;
}

}  // namespace

// Serves one Read on an empty controller, since Read appends to what is there. It holds
// references, so the controller and the error string must outlive it.
struct ControllerReader {
  AnimatorController& out;
  std::string& error;

  // Returns false so that a check can report and leave in one statement.
  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }

  // Needs every parameter and state in place, because it resolves names against them. `from`
  // serves only the error messages.
  bool ReadTransition(const TransitionFile& in, const std::string& from, AnimatorController::Transition& t) {
    std::string where = "transition from '" + from + "' to '" + in.to + "'";
    t.to = out.FindState(in.to);
    if (t.to < 0) return Fail(where + ": no such state");
    if (!std::isfinite(in.duration) || in.duration < 0) return Fail(where + ": 'duration' is not seconds from 0 on");
    t.duration = in.duration;
    t.exitTime = in.exitTime;
    t.canTransitionToSelf = in.canTransitionToSelf;
    // With neither, Animator::Holds would pass on every frame and the state would be left as soon
    // as it was entered.
    if (in.conditions.empty() && in.exitTime < 0) return Fail(where + ": needs a condition or an exit time");
    for (const ConditionFile& c : in.conditions) {
      int p = out.FindParameter(c.parameter);
      if (p < 0) return Fail(where + ": no parameter '" + c.parameter + "'");
      AnimatorParameterType type = out.parameters_[static_cast<std::size_t>(p)].type;
      // Checked at load because Animator::Holds compares the stored number by mode alone and never
      // looks at the type.
      if (!ModeFits(c.mode, type))
        return Fail(where + ": '" + boost::describe::enum_to_string(c.mode, "?") + "' does not test the " +
                    boost::describe::enum_to_string(type, "?") + " '" + c.parameter + "'");
      t.conditions.push_back({p, c.mode, c.threshold});
    }
    return true;
  }

  bool Read(const ControllerFile& file) {
    for (const ParameterFile& p : file.parameters) {
      // The search covers the parameters added so far, so a repeated name is caught at its second
      // appearance.
      if (p.name.empty() || out.FindParameter(p.name) >= 0) return Fail("parameter names must be unique and not empty");
      out.parameters_.push_back({p.name, p.type, p.defaultValue});
    }
    if (file.states.empty()) return Fail("has no states");
    for (const StateFile& s : file.states) {
      if (s.name.empty() || out.FindState(s.name) >= 0) return Fail("state names must be unique and not empty");
      AnimatorController::State state;
      state.name = s.name;
      state.speed = s.speed;
      if (!s.clip.empty()) {
        state.clip = AnimationClip::Load(s.clip);  // a lost clip is logged; the state then holds the pose
        // The clips of all states share one channel list, so an Animator binds its pose once and
        // keeps it across state changes.
        if (state.clip) state.curveChannels = out.channels_.Add(*state.clip);
      }
      out.states_.push_back(std::move(state));
    }
    // A second pass, because a transition may name a state further down: "idle" can lead to a
    // "walk" listed after it. The first pass added exactly one state per record, so index i means
    // the same state in both lists.
    for (std::size_t i = 0; i < file.states.size(); ++i)
      for (const TransitionFile& tf : file.states[i].transitions) {
        AnimatorController::Transition t;
        if (!ReadTransition(tf, file.states[i].name, t)) return false;
        out.states_[i].transitions.push_back(std::move(t));
      }
    for (const TransitionFile& tf : file.anyState) {
      AnimatorController::Transition t;
      if (!ReadTransition(tf, "any state", t)) return false;
      out.anyState_.push_back(std::move(t));
    }
    // Without a name the first state is the default; index 0 exists because an empty list was
    // refused above.
    out.defaultState_ = file.defaultState.empty() ? 0 : out.FindState(file.defaultState);
    if (out.defaultState_ < 0) return Fail("no default state '" + file.defaultState + "'");
    return true;
  }
};

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, std::string name,
                                                                 std::string& error) {
  ControllerFile file;
  ReadContext ctx;
  if (!Codec<ControllerFile>::FromJson(file, doc, ctx)) {
    error = ctx.error;
    return nullptr;
  }
  auto controller = std::make_shared<AnimatorController>();
  controller->name_ = std::move(name);
  ControllerReader reader{*controller, error};
  if (!reader.Read(file)) return nullptr;
  return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view path) {
  static AssetCache<AnimatorController> cache;
  return LoadJsonAsset(cache, path, [&](const Json& doc, std::string& error) {
    auto controller = FromJson(doc, Assets::NameOf(path), error);
    if (controller) controller->path_ = std::string(path);
    return controller;
  });
}

// Gives the index, or -1. An Animator uses the same index for its own values, which it fills in
// this order.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// While the states are still being read, -1 means the name is free; later it means there is no
// such state. The match is exact, including case.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace zs

#pragma once
// The frame loop. One frame, in order:
//   1. physics steps: as many fixed steps as the game clock needs; each runs
//      every FixedUpdate, the physics systems, then the physics-step waits
//   2. input snapshot
//   3. pending Starts, then every Update (execution order, then scene order)
//   4. waiting routines and timed calls that are due
//   5. LateUpdate
//   6. render, then end-of-frame waits
//   7. removals, then a requested scene load

#include "engine/run/scheduler.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"

#include <functional>
#include <vector>

namespace zs {

// Engine modules hook into the frame here (physics, input, navigation, audio, rendering).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnFixedStep(float /*stepSeconds*/) {}  // after the step's FixedUpdates
  // Systems run in this order (then in the order they were added): those
  // that move objects in a step (navigation, -1) before physics steps (0),
  // so that bodies are where their movers put them when rays are cast.
  virtual int order() const { return 0; }
  virtual void OnInput() {}
  virtual void OnAfterUpdate() {}
  virtual void OnRender() {}
  virtual void OnFrameEnd(float /*unscaledSeconds*/) {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  static Engine& Current();
  static bool HasCurrent();

  World& world() { return world_; }
  Scheduler& scheduler() { return scheduler_; }
  SceneManager& scenes() { return scenes_; }

  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  // Runs one frame of `realSeconds` (clamped to the maximum frame time).
  void Frame(float realSeconds);
  // Loads a scene now and runs its Starts: the scene's first frame has begun.
  bool LoadSceneAndStart(std::string_view scene, std::string& error);

  // ---- Quitting ----
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void AddQuitCallback(std::function<void()> callback) { quitCallbacks_.push_back(std::move(callback)); }
  // OnApplicationQuit on every component, then the quit callbacks; runs once.
  void RunQuitCallbacks();

 private:
  void AdvanceClock(float unscaled);

  World world_;
  Scheduler scheduler_{world_};
  SceneManager scenes_{world_};
  std::vector<EngineSystem*> systems_;
  std::vector<std::function<void()>> quitCallbacks_;
  // The game clock is base + frames × step, so N equal frames add exactly N × step.
  double clockBase_ = 0;
  double clockStep_ = -1;
  std::int64_t clockFrames_ = 0;
  double fixedBase_ = 0;
  double fixedStep_ = -1;
  std::int64_t fixedSteps_ = 0;
  bool quitRequested_ = false;
  bool quitDone_ = false;
  Engine* previous_ = nullptr;
};

namespace Application {
// Ends the program at the end of this frame, running the quit callbacks.
void Quit();
}  // namespace Application

}  // namespace zs

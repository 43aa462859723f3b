/*
 * Drives the game one frame at a time: it advances the clocks, catches up on physics steps, then
 * takes components, systems and the scheduler through the later phases. The time state is global
 * and shared with game code, which may change the time scale or step length between and during
 * frames. Both clocks therefore count steps from a base and take a new base when the step changes.
 */
#include "engine/run/engine.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/run/controls.h"
#include "engine/scene/guarded_call.h"

#include <algorithm>
#include <cassert>

namespace zs {
namespace {
// The two clocks round differently, so a step due exactly at the frame's time may compute as
// slightly later; this lets it run now instead of a frame late.
constexpr double kDueTolerance = 1e-6;
}  // namespace

Engine::Engine() {
  MutableTimeState() = TimeState{};
}

Engine::~Engine() {
  // Empties the world while scheduler_ and scenes_, which are destroyed before world_, still
  // exist.
  world_.Clear();
}

Engine& Engine::Current() { return CurrentService<Engine>::Get(); }
bool Engine::HasCurrent() { return CurrentService<Engine>::Find() != nullptr; }

void Engine::AddSystem(EngineSystem* system) {
  // upper_bound places a system behind those of equal order, which keeps the order of adding.
  auto after = std::upper_bound(systems_.begin(), systems_.end(), system->order(),
                                [](int order, const EngineSystem* s) { return order < s->order(); });
  // Inserting shifts or reallocates the list Frame walks, so a system's hooks must not add or
  // remove systems.
  systems_.insert(after, system);
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

void Engine::AdvanceClock(float unscaled) {
  TimeState& t = MutableTimeState();
  double step = static_cast<double>(unscaled) * static_cast<double>(t.timeScale);
  // At time 2.0, a step changing from 0.5 to 0.25 sets the base to 2.0 and the count to 0, so this
  // frame ends at 2.25. The initial step of -1 makes an ordinary first frame take this branch.
  if (step != clockStep_) {
    clockBase_ = t.time;
    clockStep_ = step;
    clockFrames_ = 0;
  }
  ++clockFrames_;
  t.time = clockBase_ + static_cast<double>(clockFrames_) * clockStep_;
  t.deltaTime = static_cast<float>(step);
  // The first frame seeds the average. Later, 0.02 smoothed and a 0.07 frame give 0.016 + 0.014 =
  // 0.03.
  t.smoothDeltaTime = t.frameCount <= 1 ? t.deltaTime : t.smoothDeltaTime * 0.8f + t.deltaTime * 0.2f;
}

void Engine::Frame(float realSeconds) {
  TimeState& t = MutableTimeState();
  float unscaled = std::clamp(realSeconds, 0.0f, t.maximumDeltaTime);
  ++t.frameCount;
  // Needs the new frame number: the scheduler compares it with the frame in which a wait began.
  scheduler_.BeginFrame(t.frameCount);
  t.unscaledDeltaTime = unscaled;
  t.unscaledTime += unscaled;
  t.realtimeSinceStartup += std::max(0.0f, realSeconds);
  AdvanceClock(unscaled);
  // Physics steps overwrite deltaTime with their own length; this copy restores it after each one.
  float frameDelta = t.deltaTime;

  world_.RunPendingStarts();

  // 1. Physics steps, at most kMaxFixedStepsPerFrame: past that the physics
  // clock drops its backlog rather than stall the frame (a huge time scale
  // or a tiny step would otherwise never let the frame end).
  for (int steps = 0;; ++steps) {
    double fixed = static_cast<double>(t.fixedDeltaTime);
    // Read again for each step, as a FixedUpdate may change it. With 0.02 and a clock at 0.05,
    // steps run at 0.02 and 0.04, and 0.06 waits.
    if (fixed != fixedStep_) {
      fixedBase_ = t.fixedTime;
      fixedStep_ = fixed;
      fixedSteps_ = 0;
    }
    double next = fixedBase_ + static_cast<double>(fixedSteps_ + 1) * fixedStep_;
    if (next > t.time + kDueTolerance) break;
    // Also ends the loop for a step length of zero, where next would never pass the clock.
    if (steps == kMaxFixedStepsPerFrame) {
      if (!warnedBacklog_) Log::Warningf("physics: more than {} steps due in one frame; dropping the backlog",
                                         kMaxFixedStepsPerFrame);
      warnedBacklog_ = true;
      fixedBase_ = t.time;
      fixedSteps_ = 0;
      break;
    }
    ++fixedSteps_;
    t.fixedTime = next;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    world_.fixedUpdates().ForEach([](Component& c) { GuardedCall(c, "FixedUpdate", [&c] { c.FixedUpdate(); }); });
    for (EngineSystem* s : systems_) GuardedPhase("a physics step", [&] { s->OnFixedStep(t.fixedDeltaTime); });
    scheduler_.RunAfterFixedStep();
    t.inFixedStep = false;
    t.deltaTime = frameDelta;
  }

  // 2. Input.
  Controls::Snapshot();
  for (EngineSystem* s : systems_) GuardedPhase("the input phase", [s] { s->OnInput(); });

  // 3. Starts and Updates.
  world_.RunPendingStarts();
  world_.updates().ForEach([](Component& c) { GuardedCall(c, "Update", [&c] { c.Update(); }); });
  for (EngineSystem* s : systems_) GuardedPhase("the after-update phase", [s] { s->OnAfterUpdate(); });

  // 4. Routines and timed calls.
  scheduler_.RunDue(t.time);

  // 5. LateUpdate.
  world_.lateUpdates().ForEach([](Component& c) { GuardedCall(c, "LateUpdate", [&c] { c.LateUpdate(); }); });

  // 6. Render and end-of-frame waits.
  for (EngineSystem* s : systems_) GuardedPhase("rendering", [s] { s->OnRender(); });
  scheduler_.RunEndOfFrame();

  // 7. Removals, then a scene load.
  world_.ProcessRemovals(t.time);
  scenes_.ProcessPendingLoad();
  // Receives the clamped time before scaling, so it keeps counting while the time scale is zero.
  for (EngineSystem* s : systems_) GuardedPhase("the end of the frame", [&] { s->OnFrameEnd(unscaled); });
}

bool Engine::LoadSceneAndStart(std::string_view scene, std::string& error) {
  if (!scenes_.LoadNow(scene, error)) return false;
  world_.RunPendingStarts();
  return true;
}

void Engine::RunQuitCallbacks() {
  if (quitDone_) return;
  // Set before the callbacks, so a nested call returns at once.
  quitDone_ = true;
  world_.Quit();
  for (auto& callback : quitCallbacks_) callback();
}

namespace Application {
// Only raises a flag: the caller's code goes on, and whoever drives Frame has to check
// quitRequested.
void Quit() { Engine::Current().RequestQuit(); }
}  // namespace Application

}  // namespace zs

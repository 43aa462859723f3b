#include "engine/run/engine.h"

#include "engine/core/time.h"
#include "engine/run/controls.h"

#include <algorithm>
#include <cassert>

namespace zs {
namespace {
Engine* g_engine = nullptr;
constexpr double kDueTolerance = 1e-6;
}  // namespace

Engine::Engine() : previous_(g_engine) {
  g_engine = this;
  MutableTimeState() = TimeState{};
}

Engine::~Engine() {
  world_.Clear();
  g_engine = previous_;
}

Engine& Engine::Current() {
  assert(g_engine && "no Engine exists");
  return *g_engine;
}
bool Engine::HasCurrent() { return g_engine != nullptr; }

void Engine::AddSystem(EngineSystem* system) {
  auto after = std::upper_bound(systems_.begin(), systems_.end(), system->order(),
                                [](int order, const EngineSystem* s) { return order < s->order(); });
  systems_.insert(after, system);
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

void Engine::AdvanceClock(float unscaled) {
  TimeState& t = MutableTimeState();
  double step = static_cast<double>(unscaled) * static_cast<double>(t.timeScale);
  if (step != clockStep_) {
    clockBase_ = t.time;
    clockStep_ = step;
    clockFrames_ = 0;
  }
  ++clockFrames_;
  t.time = clockBase_ + static_cast<double>(clockFrames_) * clockStep_;
  t.deltaTime = static_cast<float>(step);
  t.smoothDeltaTime = t.frameCount <= 1 ? t.deltaTime : t.smoothDeltaTime * 0.8f + t.deltaTime * 0.2f;
}

void Engine::Frame(float realSeconds) {
  TimeState& t = MutableTimeState();
  float unscaled = std::clamp(realSeconds, 0.0f, t.maximumDeltaTime);
  ++t.frameCount;
  scheduler_.BeginFrame(t.frameCount);
  t.unscaledDeltaTime = unscaled;
  t.unscaledTime += unscaled;
  t.realtimeSinceStartup += std::max(0.0f, realSeconds);
  AdvanceClock(unscaled);
  float frameDelta = t.deltaTime;

  world_.RunPendingStarts();

  // 1. Physics steps.
  for (;;) {
    double fixed = static_cast<double>(t.fixedDeltaTime);
    if (fixed != fixedStep_) {
      fixedBase_ = t.fixedTime;
      fixedStep_ = fixed;
      fixedSteps_ = 0;
    }
    double next = fixedBase_ + static_cast<double>(fixedSteps_ + 1) * fixedStep_;
    if (next > t.time + kDueTolerance) break;
    ++fixedSteps_;
    t.fixedTime = next;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    world_.fixedUpdates().ForEach([](Component& c) { c.FixedUpdate(); });
    for (EngineSystem* s : systems_) s->OnFixedStep(t.fixedDeltaTime);
    scheduler_.RunAfterFixedStep();
    t.inFixedStep = false;
    t.deltaTime = frameDelta;
  }

  // 2. Input.
  Controls::Snapshot();
  for (EngineSystem* s : systems_) s->OnInput();

  // 3. Starts and Updates.
  world_.RunPendingStarts();
  world_.updates().ForEach([](Component& c) { c.Update(); });
  for (EngineSystem* s : systems_) s->OnAfterUpdate();

  // 4. Routines and timed calls.
  scheduler_.RunDue(t.time);

  // 5. LateUpdate.
  world_.lateUpdates().ForEach([](Component& c) { c.LateUpdate(); });

  // 6. Render and end-of-frame waits.
  for (EngineSystem* s : systems_) s->OnRender();
  scheduler_.RunEndOfFrame();

  // 7. Removals, then a scene load.
  world_.ProcessRemovals(t.time);
  scenes_.ProcessPendingLoad();
  for (EngineSystem* s : systems_) s->OnFrameEnd(unscaled);
}

bool Engine::LoadSceneAndStart(std::string_view scene, std::string& error) {
  if (!scenes_.LoadNow(scene, error)) return false;
  world_.RunPendingStarts();
  return true;
}

void Engine::RunQuitCallbacks() {
  if (quitDone_) return;
  quitDone_ = true;
  world_.Quit();
  for (auto& callback : quitCallbacks_) callback();
}

namespace Application {
void Quit() { Engine::Current().RequestQuit(); }
}  // namespace Application

}  // namespace zs

#pragma once
// Runs waiting routines and timed calls. Waits in seconds and timed calls
// share one heap ordered by due time, so a frame in which nothing is due
// costs nothing; the other waits sit in short lists. Nothing resumes twice
// in one frame: a wait begun in frame F is first looked at in frame F+1
// (end-of-frame waits: at the end of F; physics waits: after the next step).

#include "engine/core/current_service.h"
#include "engine/core/slot_map.h"
#include "engine/run/behaviour.h"  // what game scripts derive from; included here for them
#include "engine/run/routine.h"
#include "engine/run/timer_wheel.h"
#include "engine/scene/world.h"

#include <memory>
#include <string_view>
#include <vector>

namespace zs {

class Scheduler : public WorldObserver {
 public:
  explicit Scheduler(World& world);
  ~Scheduler() override;
  static Scheduler& Current();

  // ---- Routines ----
  RoutineRef Start(Component& owner, Routine routine, std::string_view name);
  void Stop(const RoutineRef& ref);
  void StopByName(Component& owner, std::string_view name);
  void StopAll(Component& owner);
  bool Running(const RoutineRef& ref) const;
  std::size_t runningCount() const { return routines_.size(); }

  // ---- Timed calls by operation name ----
  void Invoke(Component& target, std::string_view method, float delaySeconds, float repeatSeconds = -1);
  void CancelInvoke(Component& target, std::string_view method = {});
  bool IsInvoking(const Component& target, std::string_view method = {}) const;
  std::size_t timedCallCount() const { return invokes_.size(); }

  // ---- Frame phases (called by the frame loop) ----
  void BeginFrame(std::int64_t frame) { frame_ = frame; }
  void RunDue(double now);     // after Update: frame waits, conditions, seconds, timed calls
  void RunEndOfFrame();
  void RunAfterFixedStep();

  // ---- Used by the awaiters ----
  void Suspend(Routine::Handle h, WaitKind kind);
  void SuspendSeconds(Routine::Handle h, float seconds);
  void SuspendCondition(Routine::Handle h, bool (*test)(void*), void* self);
  bool SuspendOnRoutine(Routine::Handle waiter, Routine child);
  bool SuspendOnRef(Routine::Handle waiter, const RoutineRef& target);

  void OnComponentDeactivated(Component& c) override { StopAll(c); }
  void OnComponentRemoved(Component& c) override;

 private:
  struct InvokeRecord {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    float repeat = -1;
  };
  struct InvokeHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
  };

  void Resume(RoutineState& s);
  void MakeRoomToWait();
  void Finish(RoutineState& s, bool wakeNow);
  void PushTimed(double due, bool invoke, std::uint32_t index, std::uint32_t generation, std::int64_t queuedFrame);
  void FireInvoke(InvokeHandle handle, double now);
  RoutineState* Resolve(RoutineId id) const {
    RoutineState* const* s = routines_.Get(id);
    return s ? *s : nullptr;
  }
  void RunList(std::vector<RoutineRef>& list, WaitKind kind, bool onlyEarlierFrames);
  static RoutineState& StateOf(Routine::Handle h) { return h.promise().state; }

  World& world_;
  // Each routine's state lives in its frame; the table only finds it by handle.
  SlotMap<RoutineState*, RoutineId> routines_;
  std::vector<RoutineRef> woken_;  // waiters of routines that ended, being resumed
  SlotMap<InvokeRecord, InvokeHandle> invokes_;
  TimerWheel timed_;
  std::vector<TimedEntry> due_;
  std::vector<RoutineRef> nextFrame_, endOfFrame_, fixedStep_, conditions_;
  std::vector<RoutineRef> swap_;
  std::uint64_t sequence_ = 0;
  std::int64_t frame_ = 0;
  bool firingTimed_ = false;
  CurrentService<Scheduler> current_{this};
};

}  // namespace zs

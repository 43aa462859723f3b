#pragma once
// Runs waiting routines and timed calls. Waits in seconds and timed calls
// share one heap ordered by due time, so a frame in which nothing is due
// costs nothing; the other waits sit in short lists. Nothing resumes twice
// in one frame: a wait begun in frame F is first looked at in frame F+1
// (end-of-frame waits: at the end of F; physics waits: after the next step).

#include "engine/core/slot_map.h"
#include "engine/run/behaviour.h"  // what game scripts derive from; included here for them
#include "engine/run/routine.h"
#include "engine/run/timer_wheel.h"
#include "engine/scene/world.h"

#include <memory>
#include <string_view>
#include <vector>

namespace zs {

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, EndOfFrame, FixedStep, Condition, Routine };

struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  std::string_view name;  // must outlive the routine: a literal or a reflected name
  std::uint32_t index = 0;
  std::uint32_t generation = 1;
  std::int64_t queuedFrame = 0;
  WaitKind wait = WaitKind::None;
  bool inUse = false;
  bool running = false;
  bool stopped = false;
  RoutineState* nextOfOwner = nullptr;
  RoutineState* prevOfOwner = nullptr;
  RoutineState* firstWaiter = nullptr;  // routines waiting for this one, linked through nextWaiter
  RoutineState* nextWaiter = nullptr;
  RoutineState* waitingOn = nullptr;  // the routine this one waits for
  bool (*condition)(void*) = nullptr;
  void* conditionSelf = nullptr;
};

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
  std::size_t runningCount() const { return live_; }

  // ---- Timed calls by operation name ----
  void Invoke(Component& target, std::string_view method, float delaySeconds, float repeatSeconds = -1);
  void CancelInvoke(Component& target, std::string_view method = {});
  bool IsInvoking(const Component& target, std::string_view method = {}) const;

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

  RoutineState& Allocate();
  void Resume(RoutineState& s);
  void Finish(RoutineState& s, bool wakeNow);
  void PushTimed(double due, RoutineState* routine, std::uint32_t index, std::uint32_t generation,
                 std::int64_t queuedFrame);
  void FireInvoke(InvokeHandle handle, double now);
  RoutineState* Resolve(std::uint32_t index, std::uint32_t generation);
  void RunList(std::vector<RoutineRef>& list, WaitKind kind, bool onlyEarlierFrames);
  static RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }

  World& world_;
  // States in fixed chunks: they never move (routines keep pointers) and sit
  // side by side in memory, as the frames that resume them walk them.
  static constexpr std::uint32_t kChunkBits = 10;
  RoutineState& StateAt(std::uint32_t index) {
    return chunks_[index >> kChunkBits][index & ((1u << kChunkBits) - 1)];
  }
  std::vector<std::unique_ptr<RoutineState[]>> chunks_;
  std::uint32_t stateCount_ = 0;
  std::vector<std::uint32_t> freeStates_;
  SlotMap<InvokeRecord, InvokeHandle> invokes_;
  TimerWheel timed_;
  std::vector<TimedEntry> due_;
  std::vector<RoutineRef> nextFrame_, endOfFrame_, fixedStep_, conditions_;
  std::vector<RoutineRef> swap_;
  std::uint64_t sequence_ = 0;
  std::int64_t frame_ = 0;
  std::size_t live_ = 0;
  bool firingTimed_ = false;
  std::uint64_t stops_ = 0;  // counts stops and cancels, so that due entries are rechecked only after one
  Scheduler* previous_ = nullptr;
};

}  // namespace zs

#pragma once
// Waiting routines: C++20 coroutines owned by a component.
//
//   Routine level_handeling::showString() {
//     for (char ch : text) { ...; co_await WaitForSeconds(0.1f); }
//   }
//   StartCoroutine(showString(), "showString");
//
// A routine runs inside StartCoroutine up to its first wait. It can wait for
// the next frame, seconds of game time (0 or less: the next frame), the end
// of the frame, the next physics step, a condition, or another routine. It
// ends when it returns, when it is stopped (by name, all of its owner's at
// once), when its owner is removed or its object deactivated; a routine that
// stops itself ends safely once it next suspends or returns.

#include "engine/scene/reflect.h"

#include <coroutine>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zs {

class Component;

// ---- The scheduler's record of a routine ----

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, EndOfFrame, FixedStep, Condition, Routine };

// A routine's slot in the scheduler's table of routines.
struct RoutineId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: no routine
};

// Lives in the routine's own frame (its promise), beside what resuming it
// reads anyway; it ends with the frame. Only the scheduler touches it.
// What every resume and wait reads comes first: with the frame's own resume
// pointer before it, it fills the frame's first cache line.
struct RoutineState {
  // ---- Read by every resume ----
  std::coroutine_handle<> handle;
  RoutineId id;
  std::int64_t queuedFrame = 0;
  RoutineState* waitingOn = nullptr;  // the routine this one waits for
  WaitKind wait = WaitKind::None;
  bool running = false;
  bool stopped = false;
  // ---- Read when it starts, ends, is stopped or waits for a condition or a routine ----
  Component* owner = nullptr;
  std::string name;  // its own copy: StopCoroutine(name) matches it
  RoutineState* nextOfOwner = nullptr;
  RoutineState* prevOfOwner = nullptr;
  RoutineState* firstWaiter = nullptr;  // routines waiting for this one, linked through nextWaiter
  RoutineState* nextWaiter = nullptr;
  bool (*condition)(void*) = nullptr;
  void* conditionSelf = nullptr;
};

// Frames of routines come from a pool so that starting and ending routines
// in steady state allocates nothing. Pooled frames start on a cache line.
namespace RoutineFramePool {
void* Allocate(std::size_t size);
void Free(void* p, std::size_t size);
}  // namespace RoutineFramePool

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineState state;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) { RoutineFramePool::Free(p, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine starts it on the awaiting routine's owner and waits until it ends.
  struct Awaiter;
  Awaiter operator co_await() &&;

  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// A started routine, generation-checked: reads as not running once it ended.
class RoutineRef {
 public:
  RoutineRef() = default;
  bool running() const;
  explicit operator bool() const { return running(); }
  void Stop();

  // Waits until this routine ends.
  bool await_ready() const { return !running(); }
  bool await_suspend(Routine::Handle waiter);
  void await_resume() const {}

 private:
  friend class Scheduler;
  explicit RoutineRef(RoutineId id) : id_(id) {}
  RoutineId id_;
};

// ---- What a routine can wait for ----

struct NextFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

struct WaitForEndOfFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

struct WaitForFixedUpdate {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

// Tested after the frame's Updates, from the next frame on; the condition
// lives in the routine's frame while it waits, so nothing is allocated.
template <class F>
struct WaitUntil {
  explicit WaitUntil(F f) : condition(std::move(f)) {}
  F condition;
  bool await_ready() { return condition(); }
  void await_suspend(Routine::Handle h) {
    SuspendOnCondition(h, [](void* self) { return static_cast<WaitUntil*>(self)->condition(); }, this);
  }
  void await_resume() const {}
  static void SuspendOnCondition(Routine::Handle h, bool (*test)(void*), void* self);
};

template <class F>
auto WaitWhile(F f) {
  return WaitUntil([f = std::move(f)]() mutable { return !f(); });
}

void SuspendRoutineOnCondition(Routine::Handle h, bool (*test)(void*), void* self);
template <class F>
void WaitUntil<F>::SuspendOnCondition(Routine::Handle h, bool (*test)(void*), void* self) {
  SuspendRoutineOnCondition(h, test, self);
}

struct Routine::Awaiter {
  Routine routine;
  RoutineRef started;
  bool await_ready() const { return false; }
  bool await_suspend(Routine::Handle waiter);
  void await_resume() const {}
};

inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this), {}}; }

// An operation that returns a routine starts it on its component when called by name.
RoutineRef StartRoutineOn(Component& owner, Routine routine, std::string_view name);

template <>
struct OpReturn<Routine> {
  static constexpr bool kIsRoutine = true;
  static Json Handle(Component& self, Routine&& r) {
    const char* name = detail::InvokingOp::current;
    StartRoutineOn(self, std::move(r), name ? std::string_view(name) : std::string_view{});
    return nullptr;
  }
};

}  // namespace zs

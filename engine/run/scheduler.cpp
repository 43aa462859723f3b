#include "engine/run/scheduler.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/guarded_call.h"

#include <algorithm>
#include <cassert>

namespace zs {
namespace {
}  // namespace

Scheduler::Scheduler(World& world) : world_(world) {
  world_.AddObserver(this);
}

Scheduler::~Scheduler() {
  world_.RemoveObserver(this);
  routines_.ForEach([](std::uint32_t, RoutineState* s) { s->handle.destroy(); });
}

Scheduler& Scheduler::Current() { return CurrentService<Scheduler>::Get(); }

// ---- Routines ----

RoutineRef Scheduler::Start(Component& owner, Routine routine, std::string_view name) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Errorf("routine {} cannot start: '{}' is inactive", name.empty() ? "(unnamed)" : name, owner.name());
    h.destroy();
    return {};
  }
  RoutineState& s = StateOf(h);
  s.handle = h;
  s.owner = &owner;
  s.name = name;
  s.id = routines_.Insert(&s);
  s.nextOfOwner = owner.routines_;
  if (owner.routines_) owner.routines_->prevOfOwner = &s;
  owner.routines_ = &s;
  MakeRoomToWait();
  RoutineRef ref(s.id);
  Resume(s);
  return ref;
}

// Waiting never allocates: each wait list has room for every live routine. Otherwise a list
// grows in the frame that first sees more waiters than ever, which in a horde can come long after
// the last zombie arrived. Starting allocates anyway (the routine's frame). The list being walked
// (`swap_`) is made room in only before its walk: a routine started during the walk must not move it.
void Scheduler::MakeRoomToWait() {
  const std::size_t live = routines_.size();
  for (std::vector<RoutineRef>* list : {&nextFrame_, &endOfFrame_, &fixedStep_, &conditions_})
    if (list->capacity() < live) list->reserve(std::max(live, 2 * list->capacity()));
}

void Scheduler::Resume(RoutineState& s) {
  s.wait = WaitKind::None;
  s.waitingOn = nullptr;
  s.running = true;
  s.handle.resume();
  s.running = false;
  if (s.handle.done() || s.stopped) Finish(s, !s.stopped);
}

void Scheduler::Finish(RoutineState& s, bool wakeNow) {
  if (s.owner) {
    if (s.prevOfOwner)
      s.prevOfOwner->nextOfOwner = s.nextOfOwner;
    else
      s.owner->routines_ = s.nextOfOwner;
    if (s.nextOfOwner) s.nextOfOwner->prevOfOwner = s.prevOfOwner;
  }
  if (RoutineState* target = std::exchange(s.waitingOn, nullptr)) {
    RoutineState** link = &target->firstWaiter;
    while (*link && *link != &s) link = &(*link)->nextWaiter;
    if (*link) *link = s.nextWaiter;
  }
  // The waiters are held by handle from here on: resuming one may end another.
  const std::size_t first = woken_.size();
  for (RoutineState* w = s.firstWaiter; w;) {
    RoutineState* next = std::exchange(w->nextWaiter, nullptr);
    w->waitingOn = nullptr;
    woken_.push_back(RoutineRef(w->id));
    w = next;
  }
  routines_.Erase(s.id);
  s.handle.destroy();  // the state goes with the frame
  const std::size_t last = woken_.size();
  // Waiters of a routine that ended by itself go on at once; those of a
  // stopped one on the next frame, so that stopping never runs game code.
  for (std::size_t i = first; i < last; ++i) {
    const RoutineRef ref = woken_[i];
    RoutineState* waiter = Resolve(ref.id_);
    if (!waiter || waiter->wait != WaitKind::Routine || waiter->stopped) continue;
    if (wakeNow && !waiter->running) {
      Resume(*waiter);
    } else {
      waiter->wait = WaitKind::NextFrame;
      waiter->queuedFrame = frame_;
      nextFrame_.push_back(ref);
    }
  }
  woken_.resize(first);
}

void Scheduler::Stop(const RoutineRef& ref) {
  RoutineState* s = Resolve(ref.id_);
  if (!s) return;
  if (s->running) {
    s->stopped = true;  // ends when it next suspends or returns
    return;
  }
  Finish(*s, false);
}

void Scheduler::StopByName(Component& owner, std::string_view name) {
  for (RoutineState* s = owner.routines_; s;) {
    RoutineState* next = s->nextOfOwner;
    if (s->name == name) Stop(RoutineRef(s->id));
    s = next;
  }
}

void Scheduler::StopAll(Component& owner) {
  for (RoutineState* s = owner.routines_; s;) {
    RoutineState* next = s->nextOfOwner;
    if (s->running)
      s->stopped = true;
    else
      Finish(*s, false);
    s = next;
  }
}

bool Scheduler::Running(const RoutineRef& ref) const { return Resolve(ref.id_) != nullptr; }

void Scheduler::OnComponentRemoved(Component& c) {
  StopAll(c);
  // Routines that are running right now lose their owner link once they end.
  for (RoutineState* s = c.routines_; s; s = s->nextOfOwner) s->owner = nullptr;
  c.routines_ = nullptr;
}

// ---- Suspending ----

void Scheduler::Suspend(Routine::Handle h, WaitKind kind) {
  RoutineState& s = StateOf(h);
  s.wait = kind;
  s.queuedFrame = frame_;
  RoutineRef ref(s.id);
  switch (kind) {
    case WaitKind::NextFrame: nextFrame_.push_back(ref); break;
    case WaitKind::EndOfFrame: endOfFrame_.push_back(ref); break;
    case WaitKind::FixedStep: fixedStep_.push_back(ref); break;
    case WaitKind::Condition: conditions_.push_back(ref); break;
    default: break;
  }
}

void Scheduler::SuspendSeconds(Routine::Handle h, float seconds) {
  if (seconds <= 0) {
    Suspend(h, WaitKind::NextFrame);
    return;
  }
  RoutineState& s = StateOf(h);
  s.wait = WaitKind::Seconds;
  s.queuedFrame = frame_;
  PushTimed(Time::timeAsDouble() + seconds, false, s.id.index, s.id.generation, frame_);
}

void Scheduler::SuspendCondition(Routine::Handle h, bool (*test)(void*), void* self) {
  RoutineState& s = StateOf(h);
  s.condition = test;
  s.conditionSelf = self;
  Suspend(h, WaitKind::Condition);
}

bool Scheduler::SuspendOnRoutine(Routine::Handle waiter, Routine child) {
  RoutineState& w = StateOf(waiter);
  if (!w.owner) return false;
  RoutineRef started = Start(*w.owner, std::move(child), {});
  if (w.stopped) return true;  // the child stopped us: end at this suspension
  return SuspendOnRef(waiter, started);
}

bool Scheduler::SuspendOnRef(Routine::Handle waiter, const RoutineRef& target) {
  RoutineState& w = StateOf(waiter);
  RoutineState* t = Resolve(target.id_);
  if (!t || t == &w) return w.stopped;  // already over: go on unless stopped
  w.wait = WaitKind::Routine;
  w.queuedFrame = frame_;
  w.nextWaiter = t->firstWaiter;
  w.waitingOn = t;
  t->firstWaiter = &w;
  return true;
}

// ---- Timed entries ----

void Scheduler::PushTimed(double due, bool invoke, std::uint32_t index, std::uint32_t generation,
                          std::int64_t queuedFrame) {
  timed_.Push({due, index, generation, static_cast<std::uint32_t>(sequence_++),
               static_cast<std::uint32_t>(queuedFrame), invoke});
}

void Scheduler::Invoke(Component& target, std::string_view method, float delaySeconds, float repeatSeconds) {
  const OpInfo* op = target.type().FindOp(method);
  if (!op || op->arity != 0) {
    Log::Errorf("timed call: {} has no operation '{}' without arguments (on '{}')", target.type().name, method,
                target.name());
    return;
  }
  InvokeHandle h = invokes_.Insert({&target, op, repeatSeconds});
  // A call asked for while timed calls fire waits for the next frame.
  PushTimed(Time::timeAsDouble() + std::max(0.0f, delaySeconds), true, h.index, h.generation,
            firingTimed_ ? frame_ : frame_ - 1);
}

void Scheduler::CancelInvoke(Component& target, std::string_view method) {
  invokes_.ForEach([&](std::uint32_t i, const InvokeRecord& r) {
    if (r.target.get() == &target && (method.empty() || r.op->name == method)) invokes_.Erase(invokes_.HandleAt(i));
  });
}

bool Scheduler::IsInvoking(const Component& target, std::string_view method) const {
  bool found = false;
  invokes_.ForEach([&](std::uint32_t, const InvokeRecord& r) {
    found = found || (r.target.get() == &target && (method.empty() || r.op->name == method));
  });
  return found;
}

void Scheduler::FireInvoke(InvokeHandle handle, double now) {
  InvokeRecord* r = invokes_.Get(handle);
  if (!r) return;
  Component* target = r->target.get();
  const OpInfo* op = r->op;
  if (target && r->repeat > 0)
    PushTimed(now + r->repeat, true, handle.index, handle.generation, frame_);
  else
    invokes_.Erase(handle);  // done, or its object was removed
  if (!target) return;
  GuardedCall(*target, op->name, [&] {
    ReadContext ctx;
    op->invoke(*target, {}, ctx);
  });
}

// ---- Frame phases ----

void Scheduler::RunList(std::vector<RoutineRef>& list, WaitKind kind, bool onlyEarlierFrames) {
  if (list.empty()) return;
  swap_.clear();
  if (swap_.capacity() < routines_.size()) swap_.reserve(std::max(routines_.size(), 2 * swap_.capacity()));
  swap_.swap(list);  // waits begun while we walk land in `list` again
  for (const RoutineRef& ref : swap_) {
    RoutineState* s = Resolve(ref.id_);
    if (!s || s->wait != kind) continue;
    if (onlyEarlierFrames && s->queuedFrame >= frame_) {
      list.push_back(ref);
      continue;
    }
    if (kind == WaitKind::Condition && !s->condition(s->conditionSelf)) {
      list.push_back(ref);
      continue;
    }
    Resume(*s);
  }
  swap_.clear();
}

void Scheduler::RunDue(double now) {
  RunList(nextFrame_, WaitKind::NextFrame, true);
  RunList(conditions_, WaitKind::Condition, true);
  // Waits begun this frame are first looked at in the next one.
  auto ready = [this](const TimedEntry& e) { return e.queuedFrame != static_cast<std::uint32_t>(frame_); };
  auto stale = [this](const TimedEntry& e) {
    // By handle alone: the routine's frame is read once, when it resumes.
    if (e.isInvoke()) return invokes_.Get({e.index, e.generation}) == nullptr;
    return Resolve({e.index, e.generation}) == nullptr;
  };
  due_.clear();
  timed_.TakeDue(now, ready, stale, due_);
  firingTimed_ = true;
  for (const TimedEntry& t : due_) {
    // Each is looked up as it runs (stopped or cancelled ones find nothing).
    if (t.isInvoke())
      FireInvoke({t.index, t.generation}, now);
    else if (RoutineState* s = Resolve({t.index, t.generation}); s && s->wait == WaitKind::Seconds)
      Resume(*s);
  }
  firingTimed_ = false;
  due_.clear();
}

void Scheduler::RunEndOfFrame() { RunList(endOfFrame_, WaitKind::EndOfFrame, false); }

void Scheduler::RunAfterFixedStep() { RunList(fixedStep_, WaitKind::FixedStep, false); }

// ---- Awaiters and the routine type ----

void Routine::promise_type::unhandled_exception() {
  if (state.owner)
    detail::ReportCallbackFailure(state.owner->id(), state.name.empty() ? std::string_view("a routine") : state.name);
  else
    detail::ReportPhaseFailure("a routine whose owner was removed");
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();  // never started
}

bool Routine::Awaiter::await_suspend(Routine::Handle waiter) {
  return Scheduler::Current().SuspendOnRoutine(waiter, std::move(routine));
}

bool RoutineRef::running() const { return Scheduler::Current().Running(*this); }
void RoutineRef::Stop() { Scheduler::Current().Stop(*this); }
bool RoutineRef::await_suspend(Routine::Handle waiter) { return Scheduler::Current().SuspendOnRef(waiter, *this); }

void NextFrame::await_suspend(Routine::Handle h) const { Scheduler::Current().Suspend(h, WaitKind::NextFrame); }
void WaitForSeconds::await_suspend(Routine::Handle h) const { Scheduler::Current().SuspendSeconds(h, seconds); }
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const { Scheduler::Current().Suspend(h, WaitKind::EndOfFrame); }
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const { Scheduler::Current().Suspend(h, WaitKind::FixedStep); }
void SuspendRoutineOnCondition(Routine::Handle h, bool (*test)(void*), void* self) {
  Scheduler::Current().SuspendCondition(h, test, self);
}

RoutineRef StartRoutineOn(Component& owner, Routine routine, std::string_view name) {
  return Scheduler::Current().Start(owner, std::move(routine), name);
}

}  // namespace zs

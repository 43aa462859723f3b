/*
 * Forwards each call to the current Scheduler, passing this component as the owner or target. No
 * routine or timed call is recorded here, so a Scheduler must be current whenever these run.
 */
#include "engine/run/behaviour.h"

#include "engine/run/scheduler.h"

namespace zs {

RoutineRef Behaviour::StartCoroutine(Routine routine, std::string_view name) {
  return Scheduler::Current().Start(*this, std::move(routine), name);
}
void Behaviour::StopCoroutine(std::string_view name) { Scheduler::Current().StopByName(*this, name); }
// Goes by the reference alone, so it also stops a routine that another component owns.
void Behaviour::StopCoroutine(const RoutineRef& ref) { Scheduler::Current().Stop(ref); }
void Behaviour::StopAllCoroutines() { Scheduler::Current().StopAll(*this); }

void Behaviour::Invoke(std::string_view method, float delaySeconds) {
  Scheduler::Current().Invoke(*this, method, delaySeconds);
}
void Behaviour::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
  // A repeatSeconds of zero or less fires once, like Invoke.
  Scheduler::Current().Invoke(*this, method, delaySeconds, repeatSeconds);
}
void Behaviour::CancelInvoke(std::string_view method) { Scheduler::Current().CancelInvoke(*this, method); }
bool Behaviour::IsInvoking(std::string_view method) const { return Scheduler::Current().IsInvoking(*this, method); }

}  // namespace zs

#pragma once
// Behaviour: the base of every game script. A component (its lifecycle
// callbacks, in calling order, are listed in engine/scene/component.h) that
// also starts waiting routines and timed calls by operation name:
//
//   class level_handeling : public Behaviour {
//     ZS_COMPONENT(level_handeling)
//     Routine showString();                      // co_await WaitForSeconds(0.1f) ...
//     void Start() override { StartCoroutine(showString(), "showString"); Invoke("Spawn", 2); }
//   };
//
// Routines belong to the component: deactivating its object or removing it
// stops them; disabling it does not. Timed calls fire whether or not it is
// enabled; only its removal cancels them. Times are seconds of game time.

#include "engine/run/routine.h"
#include "engine/scene/component.h"

#include <string_view>

namespace zs {

class Behaviour : public Component {
 public:
  // Runs the routine up to its first wait inside this call. `name` is what
  // StopCoroutine(name) matches; the routine keeps its own copy.
  RoutineRef StartCoroutine(Routine routine, std::string_view name = {});
  void StopCoroutine(std::string_view name);
  void StopCoroutine(const RoutineRef& ref);
  void StopAllCoroutines();

  // Calls the reflected operation `method` (no arguments) after `delaySeconds`,
  // then every `repeatSeconds` for InvokeRepeating; an unknown name is logged.
  void Invoke(std::string_view method, float delaySeconds);
  void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
  // Cancels the calls of `method`, or all of this component's when empty.
  void CancelInvoke(std::string_view method = {});
  bool IsInvoking(std::string_view method = {}) const;
};

}  // namespace zs

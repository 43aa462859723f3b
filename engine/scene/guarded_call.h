#pragma once
// Game code runs inside the frame through these guards: an exception thrown
// by one component's callback is logged with its object and type, and the
// frame goes on with the next component. Nothing thrown by game code leaves
// a frame. On the path that does not throw a guard costs nothing.

#include "engine/scene/component.h"

#include <string_view>

namespace zs {

namespace detail {
// Logs the exception being handled, naming the component (found again by id:
// the callback may have removed it) and the callback.
void ReportCallbackFailure(ObjectId component, std::string_view callback) noexcept;
// The same for an engine system's phase of the frame.
void ReportPhaseFailure(std::string_view phase) noexcept;
}  // namespace detail

template <class F>
void GuardedCall(const Component& c, std::string_view callback, F&& call) noexcept {
  const ObjectId id = c.id();
  try {
    call();
  } catch (...) {
    detail::ReportCallbackFailure(id, callback);
  }
}

template <class F>
void GuardedPhase(std::string_view phase, F&& call) noexcept {
  try {
    call();
  } catch (...) {
    detail::ReportPhaseFailure(phase);
  }
}

}  // namespace zs

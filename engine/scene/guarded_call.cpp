/*
 * Turns the exception being handled into a log line, without letting a second failure out of these
 * noexcept functions.
 */
#include "engine/scene/guarded_call.h"

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/type_info.h"

#include <exception>
#include <string>

namespace zs::detail {
namespace {
// Rethrows the current exception to learn its type, so it may only be called while a catch block
// is active, as in both guards; with no exception in flight, the bare throw would end the program.
std::string WhatFailed() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}
}  // namespace

void ReportCallbackFailure(ObjectId component, std::string_view callback) noexcept {
  try {
    std::string what = WhatFailed();
    if (auto* c = dynamic_cast<Component*>(Object::Resolve(component)))
      Log::Errorf("{}.{} on '{}' failed: {}", c->type().name, callback, c->gameObject().name, what);
    else
      Log::Errorf("{} of a component removed meanwhile failed: {}", callback, what);
  } catch (...) {
    // Logging itself failed (out of memory): the frame still goes on.
  }
}

void ReportPhaseFailure(std::string_view phase) noexcept {
  try {
    Log::Errorf("{} failed: {}", phase, WhatFailed());
  } catch (...) {
  }
}

}  // namespace zs::detail

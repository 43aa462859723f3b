/*
 * Reads name and tag from the owning object, and passes changes of the enabled flag on to the
 * World.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace zs {

Component::~Component() = default;

const std::string& Component::name() const { return owner_->name; }
bool Component::CompareTag(std::string_view tag) const { return owner_->tag == tag; }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!awoken_ || removing_ || !World::HasCurrent()) return;
  World& world = World::Current();
  // live_ keeps enabling and disabling paired: disabling a component whose object is inactive only
  // stores the flag.
  if (enabled && owner_->activeInHierarchy() && !live_)
    world.Enable(*this);
  else if (!enabled && live_)
    world.Disable(*this);
}

}  // namespace zs

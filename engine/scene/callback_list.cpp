/*
 * A component sits either in items_, which is sorted, or in the unsorted pending_, and its bit in
 * lists_ says whether this list holds it. Add only queues; Settle, which ForEach runs outside a
 * walk, merges the queue in.
 */
#include "engine/scene/callback_list.h"

#include "engine/scene/component.h"
#include "engine/scene/type_info.h"

#include <algorithm>

namespace zs {

CallbackList::Entry CallbackList::EntryOf(Component& c) {
  return {c.type().executionOrder, c.sequence_, &c};
}

void CallbackList::Add(Component& c) {
  if (c.lists_ & bit_) return;
  c.lists_ |= bit_;
  pending_.push_back(EntryOf(c));
}

void CallbackList::Remove(Component& c) {
  if (!(c.lists_ & bit_)) return;
  c.lists_ &= ~bit_;
  Entry key = EntryOf(c);
  // The search needs order and sequence unchanged since the component was added. A hole keeps its
  // key, so items_ stays searchable during a walk.
  auto it = std::lower_bound(items_.begin(), items_.end(), key);
  if (it != items_.end() && it->component == &c) {
    if (walking_) {
      it->component = nullptr;
      holes_ = true;
    } else {
      items_.erase(it);
    }
    return;
  }
  std::erase_if(pending_, [&](const Entry& e) { return e.component == &c; });
}

void CallbackList::Settle() {
  if (holes_) {
    std::erase_if(items_, [](const Entry& e) { return e.component == nullptr; });
    holes_ = false;
  }
  if (pending_.empty()) return;
  // A merge from the back, in place: no buffer to allocate, and each entry
  // moves once.
  std::sort(pending_.begin(), pending_.end());
  std::size_t kept = items_.size(), added = pending_.size();
  items_.resize(kept + added);
  // `to` always equals kept + added, so no write lands on an item not yet moved. When added
  // reaches 0, the rest are already in place.
  for (std::size_t to = kept + added; added > 0;) {
    if (kept > 0 && pending_[added - 1] < items_[kept - 1])
      items_[--to] = items_[--kept];
    else
      items_[--to] = pending_[--added];
  }
  pending_.clear();
}

}  // namespace zs

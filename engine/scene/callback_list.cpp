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
  if (walking_)
    pending_.push_back(EntryOf(c));
  else
    Insert(EntryOf(c));
}

void CallbackList::Insert(const Entry& e) { items_.insert(std::upper_bound(items_.begin(), items_.end(), e), e); }

void CallbackList::Remove(Component& c) {
  if (!(c.lists_ & bit_)) return;
  c.lists_ &= ~bit_;
  Entry key = EntryOf(c);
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
  for (const Entry& e : pending_) Insert(e);
  pending_.clear();
}

}  // namespace zs

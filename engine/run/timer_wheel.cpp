#include "engine/run/timer_wheel.h"

#include <algorithm>

namespace zs {

void TimerWheel::Push(const TimedEntry& e) {
  // Never into a slot already closed: a call due "now" waits in the open one.
  std::size_t slot = static_cast<std::size_t>(std::max(SlotOf(e.due), firstOpen_)) % kSlots;
  std::uint32_t node;
  if (free_ != kNone) {
    node = free_;
    free_ = nodes_[node].next;
    nodes_[node] = {e, kNone};
  } else {
    node = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({e, kNone});
  }
  if (tail_[slot] == kNone)
    head_[slot] = node;
  else
    nodes_[tail_[slot]].next = node;
  tail_[slot] = node;
  ++count_;
}

void TimerWheel::SortByDue(std::vector<TimedEntry>& v, std::size_t from) {
  auto earlier = [](const TimedEntry& a, const TimedEntry& b) {
    return a.due != b.due ? a.due < b.due : static_cast<std::int32_t>(a.sequence - b.sequence) < 0;
  };
  auto begin = v.begin() + static_cast<long>(from);
  if (!std::is_sorted(begin, v.end(), earlier)) std::sort(begin, v.end(), earlier);
}

}  // namespace zs

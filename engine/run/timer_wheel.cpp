/*
 * Sorts only the entries from `from` on, leaving those already in the vector alone.
 */
#include "engine/run/timer_wheel.h"

#include <algorithm>

namespace zs {

void TimerWheel::SortByDue(std::vector<TimedEntry>& v, std::size_t from) {
  auto earlier = [](const TimedEntry& a, const TimedEntry& b) {
    // The signed difference survives wraparound: 0xffffffff - 0 gives -1, so it sorts before 0.
    return a.due != b.due ? a.due < b.due : static_cast<std::int32_t>(a.sequence - b.sequence) < 0;
  };
  auto begin = v.begin() + static_cast<long>(from);
  if (!std::is_sorted(begin, v.end(), earlier)) std::sort(begin, v.end(), earlier);
}

}  // namespace zs

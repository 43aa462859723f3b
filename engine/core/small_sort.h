#pragma once
// A stable sort for short lists on hot paths: in place, no allocation
// (std::stable_sort takes a heap buffer), quadratic in the worst case.

#include <utility>

namespace zs {

template <class It, class Less>
void StableSortSmall(It first, It last, Less less) {
  if (first == last) return;
  for (It i = first + 1; i != last; ++i)
    for (It j = i; j != first && less(*j, *(j - 1)); --j) std::swap(*j, *(j - 1));
}

}  // namespace zs

#include "engine/run/routine.h"

#include <array>
#include <new>

namespace zs::RoutineFramePool {
namespace {

// Size classes of 64 bytes (a cache line) up to 4 KiB; larger frames use the heap.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;

struct FreeNode {
  FreeNode* next;
};

std::array<FreeNode*, kClasses>& freeLists() {
  static std::array<FreeNode*, kClasses> lists{};
  return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* Allocate(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  FreeNode*& head = freeLists()[c];
  if (head) {
    FreeNode* n = head;
    head = n->next;
    return n;
  }
  // Pooled blocks never go back to the heap, so their alignment is never undone.
  return ::operator new((c + 1) * kGranule, std::align_val_t(kGranule));
}

void Free(void* p, std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(p);
    return;
  }
  auto* n = static_cast<FreeNode*>(p);
  n->next = freeLists()[c];
  freeLists()[c] = n;
}

}  // namespace zs::RoutineFramePool

#pragma once
// Records behind generation-checked handles. Erasing a record moves its
// slot's generation on, so old handles to the slot read as invalid even
// after a new record takes it. Pointers from Get are valid until the next Insert.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zs {

template <class T, class H>
class SlotMap {
 public:
  H Insert(T value) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    slots_[index].value.emplace(std::move(value));
    return H{index, slots_[index].generation};
  }

  void Erase(H handle) {
    if (!Get(handle)) return;
    Slot& slot = slots_[handle.index];
    slot.value.reset();
    if (++slot.generation == 0) slot.generation = 1;  // 0 is the null handle's
    free_.push_back(handle.index);
  }

  T* Get(H handle) {
    if (handle.index >= slots_.size()) return nullptr;
    Slot& slot = slots_[handle.index];
    return slot.value && slot.generation == handle.generation ? &*slot.value : nullptr;
  }
  const T* Get(H handle) const { return const_cast<SlotMap*>(this)->Get(handle); }

  // The live record in a slot, whatever its generation.
  T* At(std::uint32_t index) {
    return index < slots_.size() && slots_[index].value ? &*slots_[index].value : nullptr;
  }
  const T* At(std::uint32_t index) const { return const_cast<SlotMap*>(this)->At(index); }
  H HandleAt(std::uint32_t index) const { return H{index, slots_[index].generation}; }

  // f(index, record) for every live record. f may erase records, not insert them.
  template <class F>
  void ForEach(F&& f) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].value) f(i, *slots_[i].value);
  }
  template <class F>
  void ForEach(F&& f) const {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].value) f(i, *slots_[i].value);
  }

 private:
  struct Slot {
    std::optional<T> value;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

}  // namespace zs

#pragma once
// Records behind generation-checked handles: the one table of that kind in
// the engine (scene objects, routines, timed calls, physics bodies, crowd
// agents, audio voices). Erasing a record moves its slot's generation on, so
// old handles to the slot read as invalid even after a new record takes it.
// A handle is any struct H{index, generation}; generation 0 is never used,
// so H{} is the null handle. Pointers from Get are valid until the next Insert.

#include <algorithm>
#include <cassert>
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
    ++size_;
    return H{index, slots_[index].generation};
  }

  // A record in a slot chosen by the caller (one that mirrors another
  // library's slots); the slot must be empty.
  H InsertAt(std::uint32_t index, T value) {
    if (index >= slots_.size()) {
      for (auto i = static_cast<std::uint32_t>(slots_.size()); i < index; ++i) free_.push_back(i);
      slots_.resize(index + 1);
    } else {
      assert(!slots_[index].value && "the slot is taken");
      std::erase(free_, index);
    }
    slots_[index].value.emplace(std::move(value));
    ++size_;
    return H{index, slots_[index].generation};
  }

  void Erase(H handle) {
    if (!Get(handle)) return;
    Slot& slot = slots_[handle.index];
    slot.value.reset();
    if (++slot.generation == 0) slot.generation = 1;  // 0 is the null handle's
    free_.push_back(handle.index);
    --size_;
  }

  // Live records.
  std::size_t size() const { return size_; }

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
  std::size_t size_ = 0;
};

}  // namespace zs

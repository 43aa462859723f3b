#pragma once
// The components that get one per-frame callback, kept in execution order
// then scene order. Components may be added and removed while the list is
// walked: removals leave a hole, additions wait until the walk ends. Additions
// are merged in once, before the next walk: a wave of objects waking at once
// moves the list once, not once per component.

#include <cstdint>
#include <vector>

namespace zs {

class Component;

// What holds a component, one bit each in its membership mask: the three
// per-frame lists, and the world's queue of Starts still to run.
namespace ListBit {
constexpr std::uint32_t kFixedUpdates = 1u << 0;
constexpr std::uint32_t kUpdates = 1u << 1;
constexpr std::uint32_t kLateUpdates = 1u << 2;
constexpr std::uint32_t kPendingStart = 1u << 3;
}  // namespace ListBit

class CallbackList {
 public:
  explicit CallbackList(std::uint32_t bit) : bit_(bit) {}

  void Add(Component& c);
  void Remove(Component& c);
  bool empty() const { return items_.empty() && pending_.empty(); }
  std::size_t size() const { return items_.size() + pending_.size(); }

  template <class F>
  void ForEach(F&& call) {
    if (walking_ == 0) Settle();
    ++walking_;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (Component* c = items_[i].component) call(*c);
    if (--walking_ == 0) Settle();
  }

 private:
  struct Entry {
    std::int64_t order;
    std::uint64_t sequence;
    Component* component;
    friend bool operator<(const Entry& a, const Entry& b) {
      return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    }
  };
  static Entry EntryOf(Component& c);
  void Settle();

  std::uint32_t bit_;
  std::vector<Entry> items_;
  std::vector<Entry> pending_;
  int walking_ = 0;
  bool holes_ = false;
};

}  // namespace zs

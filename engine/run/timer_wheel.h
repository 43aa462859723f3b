#pragma once
// Due times of waiting routines and timed calls, in a wheel of short time
// slots: adding is constant time, and a frame looks only at the slots its
// time passed, so a frame in which nothing is due costs next to nothing
// however many routines wait. Entries due in one frame come out in due
// order (then in the order they were added).

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zs {


// 32 bytes: the wheel walks these on every frame.
struct TimedEntry {
  double due;              // game seconds
  std::uint32_t index;  // of a waiting routine, or of a timed-call record
  std::uint32_t generation;
  std::uint32_t sequence;     // ties of equal due times keep the order they were added in
  std::uint32_t queuedFrame;  // the low bits of the frame it was added in
  bool invoke;
  bool isInvoke() const { return invoke; }
};

class TimerWheel {
 public:
  static constexpr std::size_t kSlots = 4096;
  static constexpr double kSlotSeconds = 1.0 / 256;  // the wheel turns once in 16 s

  TimerWheel() : head_(kSlots, kNone), tail_(kSlots, kNone) {}

  void Push(const TimedEntry& e);  // inline below: every wait in seconds adds one
  // Moves into `out` every entry due by `now` for which `ready` holds, in due
  // order, stale or not: the caller checks each as it runs it, so a due entry
  // is looked up once. Drops the other entries it looks at for which `stale`
  // holds (stopped routines, cancelled calls).
  template <class Ready, class Stale>
  void TakeDue(double now, Ready&& ready, Stale&& stale, std::vector<TimedEntry>& out);
  std::size_t size() const { return count_; }

 private:
  // Times the slots per second rather than over the slot's length: the same (a power of two), without a division.
  static std::int64_t SlotOf(double t) { return static_cast<std::int64_t>(t * (1 / kSlotSeconds)); }
  static void SortByDue(std::vector<TimedEntry>& v, std::size_t from);

  // Slots are lists threaded through one pool of nodes, so that no slot keeps
  // memory of its own after a busy moment.
  static constexpr std::uint32_t kNone = 0xffffffffu;
  struct Node {
    TimedEntry entry;
    std::uint32_t next;
  };
  void Release(std::uint32_t node) {
    nodes_[node].next = free_;
    free_ = node;
  }
  std::vector<Node> nodes_;
  std::uint32_t free_ = kNone;
  std::vector<std::uint32_t> head_, tail_;
  std::int64_t firstOpen_ = 0;  // every slot before this one lies wholly in the past
  std::size_t count_ = 0;
};

inline void TimerWheel::Push(const TimedEntry& e) {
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

template <class Ready, class Stale>
void TimerWheel::TakeDue(double now, Ready&& ready, Stale&& stale, std::vector<TimedEntry>& out) {
  constexpr double kTolerance = 1e-6;
  std::int64_t last = SlotOf(now + kTolerance);
  std::int64_t first = firstOpen_;
  // A jump of more than a turn looks at every slot once.
  if (last - first >= static_cast<std::int64_t>(kSlots)) first = last - static_cast<std::int64_t>(kSlots) + 1;
  std::size_t start = out.size();
  for (std::int64_t s = first; s <= last; ++s) {
    std::size_t slot = static_cast<std::size_t>(s) % kSlots;
    std::uint32_t node = head_[slot], keptHead = kNone, keptTail = kNone;
    while (node != kNone) {
      std::uint32_t next = nodes_[node].next;
      const TimedEntry& e = nodes_[node].entry;
      if (e.due <= now + kTolerance && ready(e)) {
        out.push_back(e);
        --count_;
        Release(node);
      } else if (stale(e)) {
        --count_;
        Release(node);
      } else {
        nodes_[node].next = kNone;
        if (keptTail == kNone)
          keptHead = node;
        else
          nodes_[keptTail].next = node;
        keptTail = node;
      }
      node = next;
    }
    head_[slot] = keptHead;
    tail_[slot] = keptTail;
  }
  // The last slot may still receive entries due later in it; it stays open.
  firstOpen_ = last;
  SortByDue(out, start);
}

}  // namespace zs

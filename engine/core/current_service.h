#pragma once
// "The current one" of a service (the world, the engine, the scheduler, the
// platform...): the one made last that still lives. Making another stacks it
// over the current one, as tests and the game's start-up do; destroying it
// brings the previous one back.
//
//   class World { ... CurrentService<World> current_{this}; };  // the last member
//
// As the last member it takes over once the other members exist and hands
// back as the owner's destructor body ends, before the other members go.

#include <cassert>

namespace zs {

template <class T>
class CurrentService {
 public:
  explicit CurrentService(T* owner) : previous_(current_) { current_ = owner; }
  ~CurrentService() { current_ = previous_; }
  CurrentService(const CurrentService&) = delete;
  CurrentService& operator=(const CurrentService&) = delete;

  // Null when none exists.
  static T* Find() { return current_; }
  // For services without which nothing runs: asserts that one exists.
  static T& Get() {
    assert(current_ && "no such service exists");
    return *current_;
  }
  // The one that was current before this one (null for the first).
  T* previous() const { return previous_; }

 private:
  static inline T* current_ = nullptr;
  T* previous_;
};

}  // namespace zs

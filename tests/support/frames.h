#pragma once
// Stepping frames in tests: the frame they step by (the game's 60 a second),
// and FramesUntil, which runs frames until a condition holds, for tests that
// wait on a real peer over loopback. Each frame yields the processor for a moment; the wait is
// bounded in real time so that a broken peer fails the test instead of
// hanging it. Returns whether the condition came true.

#include "engine/run/engine.h"

#include <chrono>
#include <thread>

namespace zs::test {

inline constexpr float kFrame = 1.0f / 60;

template <class Condition>
bool FramesUntil(Engine& engine, Condition done, double maxRealSeconds = 10, float frameSeconds = kFrame) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine.Frame(frameSeconds);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

}  // namespace zs::test

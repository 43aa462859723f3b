#include "engine/window/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace zs {

FramePacer::FramePacer(int framesPerSecond) : cap_(framesPerSecond > 0 ? framesPerSecond : 0) {
  if (cap_ > 0)
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap_));
}

FramePacer::Clock::time_point FramePacer::NextStart(Clock::time_point now) {
  if (cap_ <= 0) return now;
  // `due_` is when the frame that just ended was due to start.
  due_ += period_;
  // More than a frame behind (a stall, a scene load, the first frame): start afresh from now.
  if (due_ + period_ < now) due_ = now;
  return std::max(due_, now);
}

void FramePacer::Wait() {
  if (cap_ <= 0) return;
  Clock::time_point start = NextStart(Clock::now());
  std::this_thread::sleep_until(start);
}

}  // namespace zs

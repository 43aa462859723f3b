#pragma once
// Paces a real-time frame loop to a frame cap when the display does not
// (vsync off or not honoured by the driver): after each frame the loop
// sleeps until the next frame is due instead of starting it at once, so an
// idle game does not keep a core busy drawing frames no one sees.

#include <chrono>

namespace zs {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Frames per second; 0 or less: no cap.
  explicit FramePacer(int framesPerSecond = 60);

  int cap() const { return cap_; }
  // When the frame after one that ended at `now` may start. A frame that ran
  // late moves the schedule on rather than letting the next frames catch up
  // in a burst.
  Clock::time_point NextStart(Clock::time_point now);
  // Sleeps until NextStart(now); returns at once without a cap.
  void Wait();

 private:
  int cap_;
  Clock::duration period_{};
  Clock::time_point due_{};
};

}  // namespace zs

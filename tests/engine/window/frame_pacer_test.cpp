#include "engine/window/frame_pacer.h"

#include <gtest/gtest.h>

namespace zs::test {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(FramePacer, FramesStartOnAFixedPeriodWhateverTheyTake) {
  FramePacer pacer(50);  // 20 ms a frame
  Clock::time_point t0 = Clock::now();
  Clock::time_point start = pacer.NextStart(t0);
  EXPECT_EQ(start, t0);  // the first frame does not wait
  // Frames of 3 ms and 15 ms both start 20 ms after the one before.
  start = pacer.NextStart(start + 3ms);
  EXPECT_EQ(start, t0 + 20ms);
  start = pacer.NextStart(start + 15ms);
  EXPECT_EQ(start, t0 + 40ms);
  // A frame 5 ms late starts at once, and the next keeps the schedule.
  start = pacer.NextStart(start + 25ms);
  EXPECT_EQ(start, t0 + 65ms);
  EXPECT_EQ(pacer.NextStart(start + 1ms), t0 + 80ms);
}

TEST(FramePacer, AStallStartsTheScheduleAfreshRatherThanABurst) {
  FramePacer pacer(60);
  Clock::time_point t0 = Clock::now();
  pacer.NextStart(t0);
  Clock::time_point late = t0 + 500ms;  // a scene load
  EXPECT_EQ(pacer.NextStart(late), late);
  EXPECT_GT(pacer.NextStart(late + 1ms), late + 16ms);
}

TEST(FramePacer, NoCapNeverWaits) {
  for (int cap : {0, -5}) {
    FramePacer pacer(cap);
    Clock::time_point t0 = Clock::now();
    EXPECT_EQ(pacer.cap(), 0);
    EXPECT_EQ(pacer.NextStart(t0), t0);
    EXPECT_EQ(pacer.NextStart(t0 + 1ms), t0 + 1ms);
  }
}

}  // namespace
}  // namespace zs::test

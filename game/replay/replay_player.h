#pragma once
// `--replay FILE`: plays a recorded run again. Restore puts the recording's
// start into this run (seed, options, the stored values into the store in
// use, which must be a scratch one, the device clock); then each Step gives
// the next frame its clicks and pointer changes, its named inputs and its
// frame time, runs it, and compares the play's digest where the recording
// took one. Nothing else may drive the inputs meanwhile (no bot, no devices).

#include "engine/run/engine.h"
#include "game/replay/level_tally.h"
#include "game/replay/replay_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zs {
class Platform;
}

namespace game::replay {

// Before the first frame; false with the error when the store refuses the values.
bool Restore(const ReplayHeader& header, zs::Platform& platform, std::string& error);

class ReplayPlayer {
 public:
  // `followScreen`: the screen takes the recorded size changes (headless; a window keeps its own).
  explicit ReplayPlayer(const Replay& replay, bool followScreen = true);

  // Runs the next frame; false when the frames are over or the play has diverged.
  bool Step(zs::Engine& engine);

  std::int64_t framesPlayed() const { return next_; }
  // Empty while the play matches the recording; else where and how it first differed.
  const std::string& divergence() const { return divergence_; }
  LevelSummary summary() const { return tally_.summary(); }
  // Once the frames are over: the end differs from the recording's (a divergence), or the recording has no end.
  bool CompareEnd();

 private:
  void Apply(const UiEvent& e);

  const Replay& replay_;
  bool followScreen_;
  std::int64_t next_ = 0;  // frames played
  std::size_t changesDone_ = 0, eventsDone_ = 0, checksDone_ = 0;
  struct InputState {
    bool held = false;
    float raw = 0, smoothed = 0;
  };
  std::vector<InputState> inputs_;
  LevelTally tally_;
  std::string divergence_;
};

}  // namespace game::replay

// What recording a run costs and what its file weighs: mode-1 level 4 played
// by the bot headless, once as it is, once recorded, and the recording played
// back, each on an engine of its own, all in this one run.
// (A replay allocates more than the run it plays: each recorded click finds
// its button by path, as the console's `click` does.)
// Goals: the recorder allocates at most 0.05 times a frame more than the
// plain run (only when an input is first named), the recorded run takes at
// most 1.15 times the processor time of the plain one (the quicker of two
// runs each; the room is the machine's noise), the file holds at most 64
// bytes a frame, and the replay comes to the recording's end.

#include "bench/alloc_counter.h"
#include "bench/headless_game.h"
#include "bench/ratio_reporter.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/player_prefs.h"
#include "engine/run/controls.h"
#include "engine/ui/ui.h"
#include "game/replay/recorder.h"
#include "game/replay/replay_player.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 2400;  // 40 s: the bot wins level 4 in about 17 s after OK

enum class How { Plain, Recorded, Replayed };

struct Outcome {
  long long allocations = 0;
  double seconds = 0;  // processor time of the frames
  game::replay::LevelSummary summary;
  std::string divergence;
  bool ok = false;
};

// One run of the level as the program makes it, on the shared data folder (its navigation cache built once).
Outcome Play(How how, const fs::path& data, const fs::path& file) {
  Outcome out;
  zs::Controls::Reset();
  zs::UI::ResetPointers();
  game::replay::Replay replay;
  std::string error;
  if (how == How::Replayed && !game::replay::LoadReplay(file, replay, error)) {
    out.divergence = error;
    return out;
  }
  HeadlessGame run(data);
  zs::Engine& engine = run.engine;
  run.bot.SetOn(how != How::Replayed);
  zs::Random::InitState(1);
  zs::PlayerPrefs::SetInt("SelectMode", 1);
  zs::PlayerPrefs::SetInt("SelectLevel", 4);
  zs::PlayerPrefs::SetInt("TotalCash", 0);
  std::unique_ptr<game::replay::Recorder> recorder;
  if (how == How::Replayed && !game::replay::Restore(replay.header, run.platform, error)) {
    out.divergence = error;
    return out;
  }
  if (how == How::Recorded) {
    recorder = game::replay::Recorder::Start(
        engine, file, game::replay::StartOfRun(run.platform, 1, "game_play", "UTC", true), error);
    if (!recorder) {
      out.divergence = error;
      return out;
    }
  }
  if (!engine.LoadSceneAndStart("game_play", error)) {
    out.divergence = error;
    return out;
  }
  game::replay::ReplayPlayer player(replay);
  double start = ThreadSeconds();
  out.allocations = AllocationsDuring([&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      if (how == How::Replayed) {
        if (!player.Step(engine)) break;
      } else {
        engine.Frame(kFrame);
      }
    }
  });
  out.seconds = ThreadSeconds() - start;
  if (how == How::Replayed) {
    player.CompareEnd();
    out.summary = player.summary();
    out.divergence = player.divergence();
    out.ok = out.divergence.empty() && player.framesPlayed() == kFrames;
  } else if (recorder) {
    out.summary = recorder->Finish(out.ok);
  }
  return out;
}

}  // namespace

int main() {
  zs::Log::SetStderr(false);
  const fs::path data = fs::temp_directory_path() / ("zs-bench-replay-" + std::to_string(getpid()));
  const fs::path file = data / "level4.zsr";
  Play(How::Plain, data, file);  // builds the navigation cache
  // Each timed twice, the quicker counting: the machine's other load only ever adds.
  Outcome plain = Play(How::Plain, data, file), recorded = Play(How::Recorded, data, file);
  plain.seconds = std::min(plain.seconds, Play(How::Plain, data, file).seconds);
  recorded.seconds = std::min(recorded.seconds, Play(How::Recorded, data, file).seconds);
  Outcome replayed = Play(How::Replayed, data, file);
  std::error_code ignored;
  auto bytes = static_cast<double>(fs::file_size(file, ignored));
  fs::remove_all(data, ignored);

  std::printf("plain:    %lld allocations, %.3f s of processor time\n", plain.allocations, plain.seconds);
  std::printf("recorded: %s, %lld allocations, %.3f s, %.0f bytes\n", recorded.summary.Line().c_str(),
              recorded.allocations, recorded.seconds, bytes);
  std::printf("replayed: %s, %lld allocations, %.3f s\n\n", replayed.summary.Line().c_str(), replayed.allocations,
              replayed.seconds);
  if (!recorded.ok || recorded.summary.result != game::replay::LevelSummary::Result::Won)
    Goals::Fail("the recorded run wins level 4", recorded.summary.Line());
  if (!replayed.ok || !(replayed.summary == recorded.summary))
    Goals::Fail("the replay comes to the recording's end", replayed.divergence);
  Goals::AtMost("recorder allocations a frame (recorded - plain run)",
                static_cast<double>(recorded.allocations - plain.allocations) / kFrames, 0.05, 3);
  Goals::AtMost("processor time: recorded run / plain run", recorded.seconds / plain.seconds, 1.15);
  Goals::AtMost("replay file bytes a frame (the bot playing)", bytes / kFrames, 64, 1);
  return Goals::ExitStatus();
}

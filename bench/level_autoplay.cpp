// How many times faster than real time a whole level runs headless with the
// bot playing it: the level's full behaviour, physics, navigation, the HUD and
// the null renderer and audio, as `zshooter --headless --autoplay` runs it.
// Each level is played from OK to its level-end screen at the game's fixed
// frame time of 1/60 s; a round's figure is the game time of all of them
// divided by the wall time they took, and the figure is the median of three
// rounds measured in this one run (a burst of the machine's other load falls
// in one round, not in the figure). Goal: at least 200 times real time.

#include "bench/headless_game.h"
#include "bench/ratio_reporter.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/level/level_handeling.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;

constexpr double kLevelLimitSeconds = 600;  // game time: a level not over by then failed
constexpr int kRounds = 3;  // the figure is their median

struct Level {
  int mode, level;
};
// Of each mode a short fight and a long one (a bomb, spawners and a hostage in mode 2).
constexpr Level kLevels[] = {{1, 1}, {1, 6}, {2, 3}, {2, 8}};

// Seconds of one round of the levels, summed.
struct Round {
  double game = 0, wall = 0, cpu = 0;
  bool allEnded = true;
};

// Plays every level once with the bot from the same seed; false (with `error`) when a level did not load.
bool PlayRound(zs::Engine& engine, Round& round, std::string& error) {
  zs::Random::InitState(1);
  for (const Level& l : kLevels) {
    zs::PlayerPrefs::SetInt("SelectMode", l.mode);
    zs::PlayerPrefs::SetInt("SelectLevel", l.level);
    if (!engine.LoadSceneAndStart("game_play", error)) return false;
    // From the first frame of the level (its mesh is built or read by now) to its end screen.
    double startGame = zs::Time::time();
    auto startWall = std::chrono::steady_clock::now();
    double startCpu = ThreadSeconds();
    while (zs::SceneManager::ActiveSceneName() == "game_play" && zs::Time::time() < startGame + kLevelLimitSeconds)
      engine.Frame(kFrame);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
    double cpu = ThreadSeconds() - startCpu;
    double game = zs::Time::time() - startGame;
    bool ended = zs::SceneManager::ActiveSceneName() == "level_end";
    bool won = n_level_handeling::level_handeling::is_complete;
    std::printf("mode %d level %2d: %s after %6.1f s of game time in %6.3f s (%6.3f s of processor time): %5.0f x real "
                "time\n",
                l.mode, l.level, !ended ? "not over" : won ? "won " : "lost", game, wall, cpu, game / wall);
    round.allEnded = round.allEnded && ended;
    round.game += game;
    round.wall += wall;
    round.cpu += cpu;
  }
  return true;
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("zs-bench-autoplay-" + std::to_string(getpid()));
  std::vector<Round> rounds(kRounds);
  {
    HeadlessGame run(data);
    run.bot.SetOn(true);
    for (std::size_t r = 0; r < rounds.size(); ++r) {
      std::string error;
      if (!PlayRound(run.engine, rounds[r], error)) {
        Goals::Fail("level game time / wall time", error);
        return Goals::ExitStatus();
      }
      // On a loaded machine the wall clock also counts other programs' turns; the processor time shows how far.
      std::printf("round %zu: %.0f x real time, game time / processor time of the playing thread %.0f x\n\n", r + 1,
                  rounds[r].game / rounds[r].wall, rounds[r].game / rounds[r].cpu);
    }
  }
  fs::remove_all(data);
  std::vector<double> figures;
  for (const Round& r : rounds) {
    if (!r.allEnded) Goals::Fail("every level played to its end", "a level did not end");
    figures.push_back(r.game / r.wall);
  }
  std::sort(figures.begin(), figures.end());
  Goals::AtLeast("level game time / wall time (bot playing), median of 3 rounds", figures[figures.size() / 2], 200, 0);
  return Goals::ExitStatus();
}

#pragma once
// What a run came to, for a recording and its replay to compare: the last
// level's result, kills, head shots and game time (from OK to the level-end
// screen), and a digest of the play that a replay checks every few frames.

#include "engine/scene/object.h"

#include <cstdint>
#include <string>

namespace game {
class FPSPlayer;
}  // namespace game

namespace game::replay {

struct LevelSummary {
  // None: no level began; Playing: one is still running; Left: the player went to the menu before its end.
  enum class Result { None, Playing, Won, Lost, Left };
  Result result = Result::None;
  int kills = 0, headShots = 0;
  double gameTime = 0;  // s

  // "result won, kills 11, head shots 2, game time 17.117 s"
  std::string Line() const;
  bool operator==(const LevelSummary&) const = default;
};

const char* ResultName(LevelSummary::Result result);
bool ResultFromName(std::string_view name, LevelSummary::Result& out);

// Follows the levels of a run; Update once a frame after it ran.
class LevelTally {
 public:
  void Update();
  // The level that ended last, else the one running (Playing), else None.
  LevelSummary summary() const;
  // The play as it stands: frame, game clock, the random generator, the
  // player's place and health, the level's counters and the scene.
  std::uint64_t PlayDigest();

 private:
  bool running_ = false;
  double start_ = 0;
  LevelSummary last_;
  zs::Ref<FPSPlayer> player_;  // found again only once it is gone
};

}  // namespace game::replay

/*
 * Follows each level from its start to its end and condenses the play into values that two runs
 * can be compared by. Update watches the active scene and the static counters of level_handeling,
 * notes the start time and, at the end, freezes the outcome into last_. While a level runs,
 * summary reads the live counters instead. PlayDigest does not depend on that state: it hashes the
 * play at the moment of the call, so two runs match only if both call it at the same point of a
 * frame.
 */
#include "game/replay/level_tally.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "game/level/level_handeling.h"
#include "game/player/fps_player.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace game::replay {
namespace {

using n_level_handeling::level_handeling;

// The level-end screen's own count: on a win the mission's whole count, on a loss those killed before the end.
int KillsSoFar() {
  // The subtraction is done in 64 bits so that it cannot overflow. With a counter of 12 and an
  // i_totSoldier of 5, a lost level gives 7 kills.
  std::int64_t killed = level_handeling::is_complete
                            ? level_handeling::i_soldier_counter
                            : std::int64_t{level_handeling::i_soldier_counter} - level_handeling::i_totSoldier;
  return static_cast<int>(std::clamp<std::int64_t>(killed, 0, INT32_MAX));
}

// FNV-1a over raw bytes. Add only plain values without padding, since padding bytes may differ
// between equal values.
struct Fnv1a {
  std::uint64_t hash = 14695981039346656037ull;
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
  }
  // A std::string must be passed as a string_view, or the template above would hash the string
  // object's own bytes, pointer included.
  void Add(std::string_view text) {
    for (char c : text) Add(c);
  }
};

}  // namespace

// These words are also what the replay's end record stores, so changing one makes existing files
// unreadable.
const char* ResultName(LevelSummary::Result result) {
  switch (result) {
    case LevelSummary::Result::Playing: return "playing";
    case LevelSummary::Result::Won: return "won";
    case LevelSummary::Result::Lost: return "lost";
    case LevelSummary::Result::Left: return "left";
    default: return "none";
  }
}

// Searches through ResultName, so both directions share one set of words. A new result must be
// added to this list too. `out` is untouched when the name is unknown.
bool ResultFromName(std::string_view name, LevelSummary::Result& out) {
  for (auto r : {LevelSummary::Result::None, LevelSummary::Result::Playing, LevelSummary::Result::Won,
                 LevelSummary::Result::Lost, LevelSummary::Result::Left})
    if (name == ResultName(r)) {
      out = r;
      return true;
    }
  return false;
}

std::string LevelSummary::Line() const {
  return fmt::format("result {}, kills {}, head shots {}, game time {:.3f} s", ResultName(result), kills, headShots,
                     gameTime);
}

void LevelTally::Update() {
  const std::string& scene = zs::SceneManager::ActiveSceneName();
  double now = zs::Time::timeAsDouble();
  if (!running_ && scene == "game_play" && level_handeling::is_time) {
    running_ = true;
    start_ = now;
  } else if (running_ && (scene != "game_play" || !level_handeling::is_time)) {  // ended, or left, or restarted
    running_ = false;
    // Only the "level_end" scene counts as an end. If the timer stops while the scene is still
    // "game_play", the result is Left.
    LevelSummary::Result result = scene != "level_end"          ? LevelSummary::Result::Left
                                  : level_handeling::is_complete ? LevelSummary::Result::Won
                                                                 : LevelSummary::Result::Lost;
    last_ = {result, KillsSoFar(), level_handeling::i_tot_headShot, now - start_};
  }
}

LevelSummary LevelTally::summary() const {
  // A running level takes precedence over the one that ended before it.
  if (!running_) return last_;
  return {LevelSummary::Result::Playing, KillsSoFar(), level_handeling::i_tot_headShot, zs::Time::timeAsDouble() - start_};
}

std::uint64_t LevelTally::PlayDigest() {
  Fnv1a d;
  d.Add(zs::Time::frameCount());
  d.Add(zs::Time::timeAsDouble());
  d.Add(zs::Random::StateDigest());
  d.Add(level_handeling::i_totSoldier);
  d.Add(level_handeling::i_tot_headShot);
  d.Add(level_handeling::is_time);
  d.Add(level_handeling::is_complete);
  d.Add(std::string_view(zs::SceneManager::ActiveSceneName()));
  // The scene is searched only while the cached reference is empty. With no player found, the
  // fields below are left out of the hash.
  if (!player_ && zs::World::HasCurrent())
    if (zs::GameObject* body = zs::World::Current().FindFirstActive(
            [](zs::GameObject& go) { return go.GetComponent<FPSPlayer>() != nullptr; }))
      player_ = body->GetComponent<FPSPlayer>();
  if (FPSPlayer* player = player_.get()) {
    zs::Vector3 at = player->transform().position();
    d.Add(at.x);
    d.Add(at.y);
    d.Add(at.z);
    d.Add(player->hitPoints);
  }
  return d.hash;
}

}  // namespace game::replay

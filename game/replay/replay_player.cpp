/*
 * Puts a recorded run's start in place, then feeds its frames back into the engine one by one and
 * compares the play as it goes. Restore comes first, then repeated calls of Step until it returns
 * false, then CompareEnd. The recording's flat arrays are walked by cursors that only move
 * forward, so one player object serves one pass. The first mismatch fills divergence_, which stops
 * the playback.
 */
#include "game/replay/replay_player.h"

#include "engine/automation/ref_path.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "engine/run/controls.h"
#include "engine/ui/ui.h"
#include "game/common/player_options.h"

#include <fmt/format.h>

namespace game::replay {

// The options are parsed first, so refused ones leave the store and the clock untouched. A clock
// that fails comes after the store was written, so a run must not go on after false.
bool Restore(const ReplayHeader& header, zs::Platform& platform, std::string& error) {
  PlayerOptions options;
  if (!OptionsFromJson(header.options, options, error)) return false;
  if (!header.store.empty() && !platform.prefs().SetMany(header.store))
    return error = "the scratch store refused the recorded values", false;
  if (!platform.clock().SetLocal(header.localTime)) return error = "the recorded local time does not exist here", false;
  SetCurrentOptions(options);
  return true;
}

// The recording is held by reference and must outlive the player. All inputs start up and at zero.
ReplayPlayer::ReplayPlayer(const Replay& replay, bool followScreen)
    : replay_(replay), followScreen_(followScreen), inputs_(replay.inputs.size()) {}

void ReplayPlayer::Apply(const UiEvent& e) {
  switch (e.kind) {
    case UiEvent::Kind::Down: zs::UI::PointerDown(e.pointer, e.at); break;
    case UiEvent::Kind::Move: zs::UI::PointerMove(e.pointer, e.at); break;
    case UiEvent::Kind::Up: zs::UI::PointerUp(e.pointer, e.at); break;
    // A window replays at its own size; headless, the layout follows the recorded one.
    case UiEvent::Kind::Screen:
      if (followScreen_) zs::Screen::SetResolution(static_cast<int>(e.at.x), static_cast<int>(e.at.y));
      break;
    case UiEvent::Kind::Options: {
      PlayerOptions options;
      std::string error;
      // next_ counts the frames already run, so with 41 played the message names frame 42, the one
      // about to run.
      if (OptionsFromJson(replay_.options[e.click], options, error))
        SetCurrentOptions(options);
      else
        divergence_ = fmt::format("before frame {}: the recorded options do not read here ({})", next_ + 1, error);
      break;
    }
    case UiEvent::Kind::Click: {
      const std::string& path = replay_.clicks[e.click];
      std::string error;
      zs::GameObject* go = zs::ResolveObjectRef(path, error);
      if (!go || !zs::UI::Click(*go))
        divergence_ = fmt::format("before frame {}: the recorded click on \"{}\" does not go through", next_ + 1, path);
      break;
    }
  }
}

bool ReplayPlayer::Step(zs::Engine& engine) {
  if (!divergence_.empty() || next_ >= static_cast<std::int64_t>(replay_.frames.size())) return false;
  const FrameRecord& frame = replay_.frames[static_cast<std::size_t>(next_)];
  // eventsEnd is one past the frame's last event: after a frame ending at 2, one ending at 5
  // applies events 2, 3 and 4.
  for (; eventsDone_ < frame.eventsEnd && divergence_.empty(); ++eventsDone_) Apply(replay_.events[eventsDone_]);
  if (!divergence_.empty()) return false;
  for (; changesDone_ < frame.changesEnd; ++changesDone_) {
    const InputChange& c = replay_.changes[changesDone_];
    // Changes go into a remembered state, since an input without a change keeps its value from
    // earlier frames.
    InputState& s = inputs_[c.input];
    if (c.axis) {
      s.raw = c.raw;
      s.smoothed = c.smoothed;
    } else {
      s.held = c.held;
    }
  }
  // Every input as the recording had it, whatever the interface drove between the frames.
  for (std::size_t i = 0; i < inputs_.size(); ++i) {
    zs::Controls::Drive(replay_.inputs[i], inputs_[i].held);
    zs::Controls::SetAxis(replay_.inputs[i], inputs_[i].raw, inputs_[i].smoothed);
  }
  engine.Frame(frame.dt);
  // Counted before the check because recorded check frames start at 1: a check for frame 30 is
  // compared after the thirtieth engine frame.
  ++next_;
  tally_.Update();
  if (checksDone_ < replay_.checks.size() && replay_.checks[checksDone_].frame == next_) {
    std::uint64_t digest = tally_.PlayDigest();
    if (digest != replay_.checks[checksDone_].digest)
      divergence_ = fmt::format("at frame {}: the play differs from the recording (digest {:x}, recorded {:x})", next_,
                                digest, replay_.checks[checksDone_].digest);
    ++checksDone_;
  }
  return divergence_.empty();
}

// False with an empty divergence means the recording has no end to compare with.
bool ReplayPlayer::CompareEnd() {
  if (!replay_.end || !divergence_.empty()) return false;
  LevelSummary now = summary();
  if (!(now == *replay_.end))
    divergence_ = fmt::format("at the end: {} (recorded: {})", now.Line(), replay_.end->Line());
  return divergence_.empty();
}

}  // namespace game::replay

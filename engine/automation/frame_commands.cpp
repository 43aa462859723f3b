// Console commands that advance the game: load, frames, wait, until, quit.
// Each advances at most kMaxFramesPerCommand frames, so a typing slip
// cannot run for hours.

#include "engine/automation/console.h"
#include "engine/automation/ref_path.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"

#include <cmath>

namespace zs {
namespace {

// The frames that cover `seconds` of game time, refused past the command limit.
bool FramesFor(const Console& c, std::string_view word, long long& frames) {
  // Casting an out-of-range double to an integer is undefined, so the limit is tested on the
  // double first. frames is written only on success.
  double seconds;
  if (!ParseNumberArg(word, seconds) || seconds < 0) return false;
  // Rounds up so that the frames cover the whole time, and takes off 1e-9 first so that an exact
  // multiple with a rounding error does not cost an extra frame. With frames of 0.25 s, 1.1 s
  // gives 4.4 and so 5 frames, while 1.0 s gives 4.
  double n = std::ceil(seconds / c.frameSeconds() - 1e-9);
  if (n > static_cast<double>(kMaxFramesPerCommand)) return false;
  frames = std::max(0LL, static_cast<long long>(n));
  return true;
}

std::string TooManyFrames(const char* usage) {
  return std::string(usage) + " (at most " + std::to_string(kMaxFramesPerCommand) + " frames)";
}

ConsoleReply Load(Console& c, std::string_view rest) {
  std::string scene;
  // NextWord has to run before rest is tested: it removes the word and trims what follows, so an
  // empty rest means that nothing came after the name.
  if (!ParseTextArg(NextWord(rest), scene) || scene.empty() || !rest.empty()) return ConsoleReply::Bad("load SCENE");
  std::string error;
  if (!c.engine().LoadSceneAndStart(scene, error)) return ConsoleReply::Bad(error);
  return ConsoleReply::Value(SceneManager::ActiveSceneName());
}

ConsoleReply Frames(Console& c, std::string_view rest) {
  long long n;
  if (!ParseCountArg(NextWord(rest), kMaxFramesPerCommand, n) || !rest.empty())
    return ConsoleReply::Bad(TooManyFrames("frames N: a whole number of frames"));
  c.AdvanceFrames(n);
  return ConsoleReply::Value(Time::frameCount());
}

ConsoleReply Wait(Console& c, std::string_view rest) {
  long long n;
  if (!FramesFor(c, NextWord(rest), n) || !rest.empty()) return ConsoleReply::Bad(TooManyFrames("wait SECONDS"));
  c.AdvanceFrames(n);
  return ConsoleReply::Value(Time::time());
}

ConsoleReply Until(Console& c, std::string_view rest) {
  constexpr const char* kUsage = "until SECONDS REF OP VALUE";
  std::string_view seconds = NextWord(rest);
  long long maxFrames;
  if (!FramesFor(c, seconds, maxFrames)) return ConsoleReply::Bad(TooManyFrames(kUsage));
  std::string_view ref = NextWord(rest);
  std::string_view op = NextWord(rest);
  Json expected;
  std::string error;
  // VALUE is all the text that remains, so a list or a string in it may contain spaces.
  if (!ParseJsonArg(rest, expected, error)) return ConsoleReply::Bad(std::string(kUsage) + ": VALUE: " + error);
  // The test comes before the advance. A condition that already holds answers 0 without running a
  // frame, and a limit of 4 frames allows 5 tests.
  for (long long frame = 0;; ++frame) {
    RefTarget t;
    // The reference is evaluated again in each round, because the frame just run may have created,
    // destroyed or replaced what it names.
    if (!EvaluateRef(ref, t, error)) return ConsoleReply::Bad(error);
    Json actual = t.ToJson();
    std::string cmpError;
    if (CompareValues(actual, op, expected, cmpError))
      return ConsoleReply::Value(static_cast<double>(frame) * c.frameSeconds());
    // A false result with an error set means the two values cannot be compared, which more frames
    // would not change, so it ends the command at once.
    if (!cmpError.empty()) return ConsoleReply::Bad(cmpError);
    // A quit request from the game also ends the waiting, and counts as not reached.
    if (frame >= maxFrames || c.engine().quitRequested())
      return ConsoleReply::Fail("not reached in " + std::string(seconds) + " s; actual " + DumpJson(actual));
    c.AdvanceFrames(1);
  }
}

}  // namespace

void AddFrameCommands(Console& console) {
  console.AddCommand("load", Load);
  console.AddCommand("frames", Frames);
  console.AddCommand("wait", Wait);
  console.AddCommand("until", Until);
  console.AddCommand("quit", [](Console& c, std::string_view) {
    // The callbacks run before the reply is built. The handler stops nothing itself: it marks the
    // reply with quit for the code that runs the commands.
    c.engine().RunQuitCallbacks();
    ConsoleReply r = ConsoleReply::Value(true);
    r.quit = true;
    return r;
  });
}

}  // namespace zs

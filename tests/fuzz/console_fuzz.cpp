// Console lines: each line of the input is a command. Commands that advance
// frames or load scenes are left out (they are bounded, but slow a fuzzer);
// everything that reads words, references, values and arguments is in.

#include "engine/automation/console.h"
#include "engine/platform/player_prefs.h"
#include "engine/scene/world.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool Slow(std::string_view line) {
  std::string_view word = zs::NextWord(line);
  for (std::string_view slow : {"load", "frames", "wait", "until", "screenshot", "quit", "spawn"})
    if (word == slow) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zs::Engine& engine = zs::fuzz::SharedEngine();
  static zs::Console console(engine, 1.0f / 60);
  static zs::PrefStore store;  // in memory
  static const bool setUp = [] {
    zs::PlayerPrefs::Install(&store);
    return true;
  }();
  (void)setUp;
  // A small world to refer to, made afresh for each input.
  zs::GameObject& player = zs::World::Current().Create("Player");
  zs::World::Current().Create("Gun").transform().SetParent(&player.transform());
  std::string_view text = zs::fuzz::Text(data, size);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!Slow(line)) console.Execute(line);
  }
  engine.world().Clear();
  store.DeleteAll();
  return 0;
}

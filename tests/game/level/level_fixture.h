#pragma once
// A fresh run for level tests: an in-memory store, the level's class-wide
// values as the program starts them, and frames of 1/60 s.

#include "engine/platform/player_prefs.h"
#include "engine/run/engine.h"
#include "engine/ui/graphic.h"
#include "game/flow/main_ui.h"
#include "game/level/level_handeling.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game::test {

using n_level_handeling::level_handeling;

class LevelTest : public ::testing::Test {
 protected:
  LevelTest() {
    zs::PlayerPrefs::Install(&store);
    level_handeling::i_totSoldier = level_handeling::i_soldier_counter = level_handeling::i_tot_headShot = 0;
    level_handeling::i_bullet = level_handeling::i_totDrum = 0;
    level_handeling::is_complete = level_handeling::is_time = false;
    main_UI::isFromNext = false;
  }
  ~LevelTest() override { zs::PlayerPrefs::Install(nullptr); }

  // Frames of the current engine (a test may make a fresh one per case).
  void Frames(int n) {
    for (int i = 0; i < n; ++i) zs::Engine::Current().Frame(1.0f / 60);
  }
  // The frames of 1/60 s that make up `seconds`.
  void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }

  static zs::GameObject& Make(const char* name, bool active = true) {
    auto& go = zs::World::Current().Create(name);
    go.SetActive(active);
    return go;
  }
  static zs::Text& MakeText(const char* name) { return Make(name).AddComponent<zs::Text>(); }

  void Choose(int mode, int level) {
    zs::PlayerPrefs::SetInt("SelectMode", mode);
    zs::PlayerPrefs::SetInt("SelectLevel", level);
  }

  zs::PrefStore store;  // declared first: it outlives the engine's objects
  zs::Engine engine;
};

}  // namespace game::test

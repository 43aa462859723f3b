#pragma once
// The fixture of the menu tests: one run of the program (engine, platform
// with its store and wall clock, audio) on a data folder that outlives the
// run, so a test can quit and start the program again on the same store.
// Scenes are small JSON documents loaded the way the program loads a scene.

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "engine/run/engine.h"
#include "engine/scene/world.h"
#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace game::test {

class FlowTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  FlowTest() { StartRun(); }
  ~FlowTest() override {
    run_.reset();
    ForgetClassWideValues();
  }

  // Ends the run, with its quit callbacks or as a crash would, and starts the next one.
  void Restart(bool quitCleanly = true) {
    if (quitCleanly) run_->engine.RunQuitCallbacks();
    run_.reset();
    ForgetClassWideValues();
    StartRun();
  }

  // Loads a scene document as the current scene and runs its Starts.
  void Load(std::string_view json) {
    std::string file = folder_ / ("scene" + std::to_string(++scenes_) + ".json");
    std::ofstream(file) << json;
    std::string error;
    ASSERT_TRUE(run_->engine.LoadSceneAndStart(file, error)) << error;
  }

  // Loads a scene of the game's assets by name.
  void LoadAsset(std::string_view scene) {
    std::string error;
    ASSERT_TRUE(run_->engine.LoadSceneAndStart(scene, error)) << error;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) run_->engine.Frame(kFrame);
  }
  // Frames covering `seconds` of game time.
  void Wait(float seconds) { Frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-4f))); }

  zs::Engine& engine() { return run_->engine; }
  zs::DeviceClock& clock() { return run_->platform.clock(); }

  // An object by name, active or not; the test stops when there is none.
  zs::GameObject& Object(std::string_view name) {
    zs::GameObject* go = zs::World::Current().FindFirst([&](zs::GameObject& g) { return g.name == name; });
    if (!go) throw std::runtime_error("no object " + std::string(name));
    return *go;
  }
  bool Shown(std::string_view name) { return Object(name).activeSelf(); }
  template <class T>
  T& Get(std::string_view name) {
    T* c = Object(name).GetComponent<T>();
    if (!c) throw std::runtime_error(std::string(name) + " has no " + T::StaticType().name);
    return *c;
  }
  // Gives a source a clip made in code, so that playing it can be seen.
  void GiveClip(std::string_view name) {
    Get<zs::AudioSource>(name).clip = zs::AudioClip::Create("click", std::vector<float>(4410), 1, 44100);
  }

  static int Pref(const char* key, int def = 0) { return zs::PlayerPrefs::GetInt(key, def); }
  static void SetPref(const std::string& key, int value) { zs::PlayerPrefs::SetInt(key, value); }

 private:
  struct Run {
    explicit Run(const std::filesystem::path& data) : platform({data, {}, "UTC"}) { engine.AddSystem(&platform); }
    zs::Engine engine;
    zs::Platform platform;
    zs::AudioSystem audio{engine};
  };
  void StartRun() { run_.emplace(folder_.path()); }
  // Class-wide values live for one run of the program.
  static void ForgetClassWideValues();

  zs::test::TempFolder folder_;
  std::optional<Run> run_;
  int scenes_ = 0;
};

}  // namespace game::test

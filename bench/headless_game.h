#pragma once
// The game as `zshooter --headless --autoplay` puts it together, for the
// benchmarks that play whole levels: the engine with its platform services
// (registered first, as the program registers them), audio, physics,
// navigation with its cache in the data folder, and the bot (off until asked).

#include "engine/audio/audio_system.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/platform.h"
#include "engine/run/engine.h"
#include "game/bot/autoplay.h"

#include <ctime>
#include <filesystem>

// Seconds of processor time this thread has used: the machine's other load does not count in it.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct EngineWithPlatform {
  explicit EngineWithPlatform(const std::filesystem::path& data) : platform({data, {}, "UTC"}) {
    engine.AddSystem(&platform);
  }
  zs::Engine engine;
  zs::Platform platform;
};

struct HeadlessGame : EngineWithPlatform {
  explicit HeadlessGame(const std::filesystem::path& data)
      : EngineWithPlatform(data), audio(engine), physics(engine), navigation(engine, data / "navmesh"), bot(engine) {}
  zs::AudioSystem audio;
  zs::PhysicsSystem physics;
  zs::NavSystem navigation;
  game::bot::Autoplay bot;
};

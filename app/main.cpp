// zshooter: the game program. With a display it opens the game's window
// (sound through OpenAL, real frame times); with --headless, or when no
// window opens, it simulates the game with a fixed frame time, null renderer
// and null audio. Under --console or --script the automation console drives
// it, in the window or not.

#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/automation/console.h"
#include "engine/core/assets.h"
#include "engine/core/bounded_input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_system.h"
#include "engine/platform/device_clock.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "engine/run/engine.h"
#include "engine/window/internal/front_end.h"
#include "game/bot/autoplay.h"
#include "game/player/touch_layout_editor.h"
#include "game/settings/options_commands.h"
#include "game/settings/options_service.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

#include <iostream>
#include <optional>
#include <sstream>

namespace {

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string configFile;
  std::optional<std::uint32_t> seed;
  float frameDt = 1.0f / 60.0f;
  std::string scene;
  bool console = false;
  std::string script;
  std::string screen = "1280x720";
  std::string timeZone = "UTC";
  long long frames = -1;
  bool gles = false;
  bool autoplay = false;
};

// A window can open: an X or Wayland display, or SDL told to draw off screen.
bool DisplayExists() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string_view(driver) == "dummy") return false;
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || (driver && std::string_view(driver) == "offscreen");
}

constexpr int kUsageError = 2;

// What the parser cannot check on its own; empty when the options are usable.
std::string UsageProblem(const CLI::App& app, const Options& o) {
  int width = 0, height = 0;
  if (!zs::Screen::ParseSize(o.screen, width, height)) return "--screen wants WxH, got '" + o.screen + "'";
  if (app.count("--data-dir") && o.dataDir.empty()) return "--data-dir needs a folder";
  if (!zs::DeviceClock::IsKnownTimeZone(o.timeZone.empty() ? "UTC" : o.timeZone))
    return "--tz: unknown time zone '" + o.timeZone + "'";
  return {};
}

int Run(const Options& o) {
  int width = 0, height = 0;
  zs::Screen::ParseSize(o.screen, width, height);
  zs::Screen::SetResolution(width, height);
  zs::Engine engine;
  zs::Platform platform({o.dataDir, o.configFile, o.timeZone});
  engine.AddSystem(&platform);
  zs::Log::OpenFile((platform.paths().DataDir() / "zshooter.log").string());
  std::unique_ptr<zs::FrontEnd> frontEnd;
  if (!o.headless) {
    if (DisplayExists()) frontEnd = zs::FrontEnd::Open(engine, platform.settings(), o.gles);
    if (!frontEnd) zs::Log::Warning("no window: running headless");
  }
  std::unique_ptr<zs::AudioBackend> output;
  if (frontEnd) output = zs::OpenAlBackend::Open();
  zs::AudioSystem audio(engine, std::move(output));
  zs::PhysicsSystem physics(engine);
  zs::NavSystem navigation(engine, platform.paths().DataDir() / "navmesh");
  game::settings::OptionsService options(
      engine, platform.paths().ConfigDir() / "settings.json",
      zs::Assets::PathOf(platform.settings().GetString("input.bindingsFile", "config/bindings.json")));
  game::bot::Autoplay bot(engine);
  bot.SetOn(o.autoplay);

  std::uint32_t seed = o.seed ? *o.seed : zs::Random::SeedFromTime();
  zs::Random::InitState(seed);
  bool realTime = frontEnd && o.script.empty() && !o.console;  // the console steps a fixed frame time
  if (realTime)
    zs::Log::Infof("zshooter starting: seed {}, real frame times", seed);
  else
    zs::Log::Infof("zshooter starting: seed {}, frame time {} s", seed, o.frameDt);

  std::string first = o.scene.empty() ? engine.scenes().buildList().front() : o.scene;
  std::string error;
  if (!engine.LoadSceneAndStart(first, error)) {
    zs::Log::Errorf("cannot start: {}", error);
    return 2;
  }

  zs::Console console(engine, o.frameDt);
  game::bot::AddAutoplayCommand(console, bot);
  game::settings::AddOptionsCommands(console);
  game::AddTouchLayoutCommand(console);
  int code = 0;
  if (!o.script.empty()) {
    std::string text, readError;
    if (!zs::ReadBoundedFile(o.script, text, readError)) {
      zs::Log::Errorf("cannot read the script: {}", readError);
      return 2;
    }
    std::istringstream in(text);
    code = console.RunScript(in, std::cout);
  } else if (o.console) {
    code = console.RunInteractive(std::cin, std::cout);
  } else if (frontEnd) {
    frontEnd->RunRealTime(o.frames);
    engine.RunQuitCallbacks();
  } else {
    for (long long n = 0; !engine.quitRequested() && (o.frames < 0 || n < o.frames); ++n) engine.Frame(o.frameDt);
    engine.RunQuitCallbacks();
  }
  platform.prefs().Save();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"zshooter: a first-person zombie shooter"};
  app.add_flag("--headless", o.headless, "Run without a window (null renderer and audio, fixed frame time)");
  app.add_option("--data-dir", o.dataDir, "Folder for the store, caches, screenshots and the log");
  app.add_option("--config", o.configFile, "A settings file read over the shipped and the user's settings");
  app.add_option("--seed", o.seed, "Seed of the random generator (default: from the time)");
  app.add_option("--frame-dt", o.frameDt, "Fixed frame time in seconds (headless and console; default 1/60)")
      ->check(CLI::Range(0.0001f, 1.0f));
  app.add_option("--scene", o.scene, "Scene to start in: a name, a build index or a scene file");
  app.add_flag("--console", o.console, "Read console commands from standard input, answer each in JSON");
  app.add_option("--script", o.script, "Run console commands from a file");
  app.add_option("--screen", o.screen, "Screen size WxH (headless)");
  app.add_option("--tz", o.timeZone, "Time zone of the device's local clock (default UTC)");
  app.add_flag("--gles", o.gles, "Draw with OpenGL ES 3.0, as a phone does (also the setting window.gles)");
  app.add_option("--frames", o.frames, "Without a console: stop after this many frames");
  app.add_flag("--autoplay", o.autoplay, "Hand the player to the bot, which plays each level to its end");
  // Every usage error exits 2 with its message; --help exits 0.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "zshooter: " << e.what() << "\nRun with --help for the options.\n";
    return kUsageError;
  }
  if (std::string problem = UsageProblem(app, o); !problem.empty()) {
    std::cerr << "zshooter: " << problem << "\nRun with --help for the options.\n";
    return kUsageError;
  }
  // Nothing that goes wrong below may end the program without saying what.
  try {
    return Run(o);
  } catch (const std::exception& e) {
    zs::Log::Errorf("zshooter stopped: {}", e.what());
    return 2;
  }
}

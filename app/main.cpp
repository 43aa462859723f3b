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
#include "game/replay/build_identity.h"
#include "game/replay/recorder.h"
#include "game/replay/replay_player.h"
#include "game/settings/options_commands.h"
#include "game/settings/options_service.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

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
  std::string record;
  std::string replay;
  bool window = false;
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
// A replay that played every recorded frame alike, but whose recording run never reached its end.
constexpr int kReplayCutShort = 3;

// What the parser cannot check on its own; empty when the options are usable.
std::string UsageProblem(const CLI::App& app, const Options& o) {
  int width = 0, height = 0;
  if (!zs::Screen::ParseSize(o.screen, width, height)) return "--screen wants WxH, got '" + o.screen + "'";
  if (app.count("--data-dir") && o.dataDir.empty()) return "--data-dir needs a folder";
  if (!zs::DeviceClock::IsKnownTimeZone(o.timeZone.empty() ? "UTC" : o.timeZone))
    return "--tz: unknown time zone '" + o.timeZone + "'";
  if (app.count("--record") && o.record.empty()) return "--record needs a file";
  if (app.count("--record") && !o.scene.empty() && !game::replay::IsSceneName(o.scene))
    return "--record: start in one of the game's scenes (a name or build index), not '" + o.scene + "'";
  if (app.count("--replay")) {
    if (o.replay.empty()) return "--replay needs a file";
    // The replay drives the inputs and starts the run as it was recorded.
    for (const char* other : {"--record", "--autoplay", "--console", "--script", "--seed", "--scene", "--screen",
                              "--tz", "--frames", "--frame-dt"})
      if (app.count(other)) return std::string("--replay cannot be combined with ") + other;
    if (o.window && o.headless) return "--window and --headless exclude each other";
  } else if (o.window) {
    return "--window goes with --replay";
  }
  return {};
}

// A data folder of its own for a replay, removed at the end: a replay never touches the player's progress.
class ScratchFolder {
 public:
  bool Make(std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zshooter-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return error = "cannot make a scratch data folder", false;
    path_ = pattern;
    return true;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The same line ends a recording and its replay, so that the two can be compared.
void PrintSummary(std::ostream& out, const game::replay::LevelSummary& summary) {
  out << "level: " << summary.Line() << std::endl;
}

// Plays the replay to its end; the program's exit code.
int PlayReplay(zs::Engine& engine, const game::replay::Replay& replay, zs::FrontEnd* window) {
  game::replay::ReplayPlayer player(replay, window == nullptr);
  // In the window the frames take the time they took when recorded; a replay that falls behind does not rush.
  using Clock = std::chrono::steady_clock;
  Clock::time_point due = Clock::now();
  while (!engine.quitRequested() && player.Step(engine)) {
    if (!window) continue;
    if (window->quitRequested()) break;
    due += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(replay.frames[static_cast<std::size_t>(player.framesPlayed() - 1)].dt));
    if (Clock::now() > due + std::chrono::milliseconds(250)) due = Clock::now();
    std::this_thread::sleep_until(due);
  }
  engine.RunQuitCallbacks();
  bool played = player.framesPlayed() == static_cast<std::int64_t>(replay.frames.size());
  if (played) player.CompareEnd();
  PrintSummary(std::cout, player.summary());
  if (!player.divergence().empty()) {
    std::cerr << "zshooter: the replay diverged " << player.divergence() << "\n";
    return 1;
  }
  if (!played) {
    std::cerr << "zshooter: the replay was stopped after frame " << player.framesPlayed() << " of "
              << replay.frames.size() << "\n";
    return 1;
  }
  if (!replay.end) {
    std::cerr << "zshooter: the recording stops after frame " << replay.frames.size()
              << " without its end (its run did not finish); every frame until then played alike\n";
    return kReplayCutShort;
  }
  std::cerr << "zshooter: the replay came to the recording's end (" << replay.frames.size() << " frames)\n";
  return 0;
}

int Run(const Options& o) {
  game::replay::Replay replay;
  ScratchFolder scratch;
  bool replaying = !o.replay.empty();
  std::string error;
  if (replaying && (!game::replay::LoadReplay(o.replay, replay, error) || !scratch.Make(error))) {
    std::cerr << "zshooter: cannot replay " << o.replay << ": " << error << "\n";
    return 2;
  }
  const game::replay::ReplayHeader& recorded = replay.header;
  int width = recorded.screenWidth, height = recorded.screenHeight;
  if (!replaying) zs::Screen::ParseSize(o.screen, width, height);
  zs::Screen::SetResolution(width, height);
  zs::Engine engine;
  zs::Platform platform({replaying ? scratch.path() : std::filesystem::path(o.dataDir), o.configFile,
                         replaying ? recorded.timeZone : o.timeZone});
  engine.AddSystem(&platform);
  zs::Log::OpenFile((platform.paths().DataDir() / "zshooter.log").string());
  if (replaying && recorded.build != game::replay::BuildIdentity())
    zs::Log::Warningf("replay: recorded by build {}, played by {}; it may play out differently", recorded.build,
                      game::replay::BuildIdentity());
  std::unique_ptr<zs::FrontEnd> frontEnd;
  if (replaying ? o.window : !o.headless) {
    // A replay's pointer changes are at the recorded screen's pixels.
    if (replaying)
      platform.settings().MergeText(fmt::format(R"({{"window": {{"width": {}, "height": {}}}}})", width, height),
                                    "the replay's screen");
    if (DisplayExists()) frontEnd = zs::FrontEnd::Open(engine, platform.settings(), o.gles);
    if (!frontEnd) zs::Log::Warning("no window: running headless");
    if (frontEnd && replaying) {
      frontEnd->set_inputIgnored(true);
      frontEnd->set_caption("Replay of " + std::filesystem::path(o.replay).filename().string());
    }
  }
  std::unique_ptr<zs::AudioBackend> output;
  if (frontEnd) output = zs::OpenAlBackend::Open();
  zs::AudioSystem audio(engine, std::move(output));
  zs::PhysicsSystem physics(engine);
  // The navigation cache is no progress: a replay shares the player's, and builds nothing again.
  std::filesystem::path navCache = replaying ? zs::DataPaths::FromEnvironment(o.dataDir).DataDir() / "navmesh"
                                             : platform.paths().DataDir() / "navmesh";
  zs::NavSystem navigation(engine, navCache);
  // A replay's options come from its file, and what it saves goes to its scratch folder, not the player's settings.
  game::settings::OptionsService options(
      engine, (replaying ? scratch.path() : platform.paths().ConfigDir()) / "settings.json",
      zs::Assets::PathOf(platform.settings().GetString("input.bindingsFile", "config/bindings.json")));
  game::bot::Autoplay bot(engine);
  bot.SetOn(o.autoplay);

  std::uint32_t seed = replaying ? recorded.seed : o.seed ? *o.seed : zs::Random::SeedFromTime();
  zs::Random::InitState(seed);
  bool realTime = frontEnd && o.script.empty() && !o.console && !replaying;  // the console steps a fixed frame time
  if (replaying)
    zs::Log::Infof("zshooter replaying {}: seed {}, the recorded frame times", o.replay, seed);
  else if (realTime)
    zs::Log::Infof("zshooter starting: seed {}, real frame times", seed);
  else
    zs::Log::Infof("zshooter starting: seed {}, frame time {} s", seed, o.frameDt);

  std::string first = replaying ? recorded.scene : o.scene.empty() ? engine.scenes().buildList().front() : o.scene;
  if (replaying && !game::replay::Restore(recorded, platform, error)) {
    std::cerr << "zshooter: cannot replay " << o.replay << ": " << error << "\n";
    return 2;
  }
  std::unique_ptr<game::replay::Recorder> recorder;
  if (!o.record.empty()) {
    recorder = game::replay::Recorder::Start(
        engine, o.record, game::replay::StartOfRun(platform, seed, first, o.timeZone, o.autoplay), error);
    if (!recorder) {
      std::cerr << "zshooter: cannot record: " << error << "\n";
      return 2;
    }
    if (!o.script.empty() || o.console)
      zs::Log::Warning("replay: only the console's inputs are recorded; its commands that change the game directly "
                       "(load, set, prefs, spawn, ...) are not, and a replay will miss them");
  }
  if (!engine.LoadSceneAndStart(first, error)) {
    zs::Log::Errorf("cannot start: {}", error);
    return 2;
  }
  if (replaying) return PlayReplay(engine, replay, frontEnd.get());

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
  if (recorder) {
    bool saved = false;
    // The console owns standard output.
    PrintSummary(o.script.empty() && !o.console ? std::cout : std::cerr, recorder->Finish(saved));
    if (!saved) {
      std::cerr << "zshooter: the replay " << o.record << " could not be written whole\n";
      code = code == 0 ? 2 : code;
    }
  }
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
  app.add_option("--record", o.record, "Record the run into a replay file: its start and every frame's inputs");
  app.add_option("--replay", o.replay, "Play a replay file again (headless unless --window) and check its end");
  app.add_flag("--window", o.window, "With --replay: play it in the window");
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

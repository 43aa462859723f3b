#pragma once
// `--record FILE`: writes the run as a replay while it plays. The header is
// the run's start (seed, options, the store, the device clock, the scene,
// the screen); then, every frame, the named inputs as the frame read them
// (whoever drove them: a device, the on-screen controls, the console or the
// bot), the pointer changes and clicks the interface took between frames,
// the frame time, and every few frames a digest of the play.

#include "engine/run/engine.h"
#include "engine/ui/ui.h"
#include "game/replay/level_tally.h"
#include "game/replay/replay_file.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zs {
class Platform;
}

namespace game::replay {

// Before every other system's input and frame-end work: the digest is taken
// before anything at the frame's end (the bot's clicks) can change the play,
// as a replay takes it after the frame and before the next frame's clicks.
inline constexpr int kReplayOrder = -100;

// What this run starts from. The device clock is set to the whole second it
// shows, so that the recording and its replay both run it on with the frames.
ReplayHeader StartOfRun(zs::Platform& platform, std::uint32_t seed, const std::string& scene,
                        const std::string& timeZone, bool autoplay);

class Recorder final : public zs::EngineSystem, public zs::UI::EventObserver {
 public:
  // Null, with the error, when the file cannot be written.
  static std::unique_ptr<Recorder> Start(zs::Engine& engine, const std::filesystem::path& file,
                                         const ReplayHeader& header, std::string& error);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  int order() const override { return kReplayOrder; }
  void OnInput() override;
  void OnFrameEnd(float unscaledSeconds) override;
  void OnPointer(zs::UI::PointerChange change, int pointerId, zs::Vector2 screenPosition) override;
  void OnClick(zs::GameObject& go) override;

  // Writes the end with the run's tally and closes the file; the tally. False
  // in `saved` when a write did not reach the file.
  LevelSummary Finish(bool& saved);

 private:
  struct Known {
    int id = 0;
    bool held = false;
    float raw = 0, smoothed = 0;
  };
  Recorder(zs::Engine& engine, int checkEvery);
  Known& Input(std::string_view name, bool& added);
  // Writes the screen's size when it has changed since the last time.
  void NoteScreen();
  void Detach();

  zs::Engine& engine_;
  bool attached_ = false;
  ReplayWriter writer_;
  std::map<std::string, Known, std::less<>> inputs_;
  float dt_ = -1;
  int screenWidth_ = 0, screenHeight_ = 0;
  unsigned optionsGeneration_ = 0;
  std::int64_t frames_ = 0;
  int checkEvery_;
  LevelTally tally_;
};

}  // namespace game::replay

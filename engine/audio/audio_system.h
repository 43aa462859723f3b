#pragma once
// The audio clock and the output. One AudioSystem lives beside the Engine
// (the program and tests make it); at the end of each frame it advances the
// audio clock by the frame's unscaled time, moves every playing source on
// and hands the listener's placement to the backend.

#include "engine/core/current_service.h"
#include "engine/audio/audio_backend.h"
#include "engine/run/engine.h"

#include <memory>

namespace zs {

class AudioSystem final : public EngineSystem {
 public:
  // Without a backend, the null one: nothing is heard.
  explicit AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  // The system in use, or null when the program made none.
  static AudioSystem* Current();

  double dspTime() const { return dspTime_; }
  AudioBackend& backend() { return *backend_; }
  // The game in the background: the output falls silent at once and holds its place; the audio
  // clock moves only with the frames, so it goes on from where it stopped.
  void SetSuspended(bool suspended) { backend_->SetSuspended(suspended); }

  void OnFrameEnd(float unscaledSeconds) override;

 private:
  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  double dspTime_ = 0;
  CurrentService<AudioSystem> current_{this};
};

namespace AudioSettings {
// The audio clock in seconds: unscaled time, whatever the time scale. 0 without an AudioSystem.
double dspTime();
}  // namespace AudioSettings

}  // namespace zs

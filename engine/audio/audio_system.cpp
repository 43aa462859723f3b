/*
 * Runs the audio clock: each frame adds its unscaled seconds, moves the sources over that same
 * span and then places the listener.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace zs {
namespace {
}  // namespace

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine),
      backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {
  engine_.AddSystem(this);
}

AudioSystem::~AudioSystem() {
  // Must come while backend_ still exists, since sources outlive it and would otherwise keep its
  // voice numbers.
  AudioSource::ForgetVoices();
  engine_.RemoveSystem(this);
}

AudioSystem* AudioSystem::Current() { return CurrentService<AudioSystem>::Find(); }

void AudioSystem::OnFrameEnd(float unscaledSeconds) {
  double from = dspTime_;
  dspTime_ += static_cast<double>(unscaledSeconds);
  // Set before the sources advance, because the delays they pass to Start count from this new
  // time.
  backend_->SetClock(dspTime_);
  AudioSource::AdvanceAll(from, dspTime_, *backend_);
  if (AudioListener* listener = AudioListener::active()) {
    Transform& t = listener->transform();
    backend_->SetListener(t.position(), t.rotation(), AudioListener::volume);
  }
}

namespace AudioSettings {
double dspTime() {
  AudioSystem* audio = AudioSystem::Current();
  return audio ? audio->dspTime() : 0;
}
}  // namespace AudioSettings

}  // namespace zs

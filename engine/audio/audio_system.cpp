#include "engine/audio/audio_system.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace zs {
namespace {
AudioSystem* g_audio = nullptr;
}  // namespace

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine),
      backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      previous_(g_audio) {
  g_audio = this;
  engine_.AddSystem(this);
}

AudioSystem::~AudioSystem() {
  AudioSource::ForgetVoices();
  engine_.RemoveSystem(this);
  g_audio = previous_;
}

AudioSystem* AudioSystem::Current() { return g_audio; }

void AudioSystem::OnFrameEnd(float unscaledSeconds) {
  double from = dspTime_;
  dspTime_ += static_cast<double>(unscaledSeconds);
  backend_->SetClock(dspTime_);
  AudioSource::AdvanceAll(from, dspTime_, *backend_);
  if (AudioListener* listener = AudioListener::active()) {
    Transform& t = listener->transform();
    backend_->SetListener(t.position(), t.rotation(), AudioListener::volume);
  }
}

namespace AudioSettings {
double dspTime() { return g_audio ? g_audio->dspTime() : 0; }
}  // namespace AudioSettings

}  // namespace zs

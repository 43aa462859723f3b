#pragma once
// Where sounds are heard. The audio system tells the backend when a voice
// starts, changes, pauses and stops; the backend plays it. Headless runs use
// the null backend, which plays nothing; the windowed program plugs a real
// output (OpenAL) in here.

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace zs {

enum class AudioRolloffMode { Logarithmic, Linear };
BOOST_DESCRIBE_ENUM(AudioRolloffMode, Logarithmic, Linear)

// How a sound plays: what a source and each of its voices share.
struct SoundSettings {
  float pitch = 1;  // playback rate; negative plays at the same speed
  bool loop = false;
  float spatialBlend = 0;  // 0 flat, 1 fully positional
  float minDistance = 1;   // metres
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float dopplerLevel = 1;
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
};

// What a voice sounds like, refreshed each frame while it plays.
struct VoiceParams : SoundSettings {
  Vector3 position{0, 0, 0};
  float volume = 1;  // source volume × one-shot scale; 0 when muted
};

class AudioBackend {
 public:
  using Voice = std::uint32_t;  // 0 is no voice
  static constexpr int kMaxVoices = 64;  // sounds at once; a backend drops further ones
  virtual ~AudioBackend() = default;

  // Starts `clip` at `offsetSeconds` into it; a negative offset starts it after that delay.
  virtual Voice Start(const AudioClip& clip, const VoiceParams& params, double offsetSeconds) = 0;
  virtual void Update(Voice voice, const VoiceParams& params) = 0;
  virtual void SetPaused(Voice voice, bool paused) = 0;
  virtual void Stop(Voice voice) = 0;
  // The voice has reached the end of its clip on the audio clock: a real output lets the
  // device play out what it still holds (it may lag the clock by its latency).
  virtual void Finish(Voice voice) { Stop(voice); }
  virtual void SetListener(Vector3 position, Quaternion rotation, float volume) = 0;
  // The game in the background: silent, and the device holds what it plays until it comes back.
  virtual void SetSuspended(bool /*suspended*/) {}
  // The audio clock at the end of each frame, before the voices move on: "now" for the delays of Start.
  virtual void SetClock(double /*dspSeconds*/) {}
};

class NullAudioBackend final : public AudioBackend {
 public:
  Voice Start(const AudioClip&, const VoiceParams&, double) override { return ++next_; }
  void Update(Voice, const VoiceParams&) override {}
  void SetPaused(Voice, bool) override {}
  void Stop(Voice) override {}
  void SetListener(Vector3, Quaternion, float) override {}

 private:
  Voice next_ = 0;
};

}  // namespace zs

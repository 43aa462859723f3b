#pragma once
// A sound emitter on a scene object. Playback is simulated on the audio
// clock (AudioSettings::dspTime, unscaled time): a sound ends after the
// clip's length ÷ |pitch| of it, unless it loops. The audio backend hears
// about every voice, so the windowed program plays what the headless one
// only counts.

#include "engine/audio/audio_backend.h"
#include "engine/scene/asset_codec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <memory>
#include <vector>

namespace zs {

// What a sound is for, so that the player can set music and effects apart.
enum class AudioGroup { Effects, Music };
BOOST_DESCRIBE_ENUM(AudioGroup, Effects, Music)

namespace AudioMix {
// A factor (0 to 1) on the volume of every source of the group, playing or
// not; 1 until set.
void SetGain(AudioGroup group, float gain);
float Gain(AudioGroup group);
}  // namespace AudioMix

class AudioSource;

// Hears of every sound a source starts (the game's subtitles and its cues for
// sounds off screen). One at a time; it must leave before it goes away.
class SoundStartListener {
 public:
  virtual ~SoundStartListener() = default;
  virtual void OnSoundStarted(const AudioSource& source, const AudioClip& clip) = 0;
};

class AudioSource final : public Component, public SoundSettings {
  ZS_COMPONENT(AudioSource)

  // ---- Fields ----
  std::shared_ptr<AudioClip> clip;
  float volume = 1;  // 0 to 1
  bool playOnAwake = true;  // plays each time the source becomes enabled
  bool mute = false;
  AudioGroup group = AudioGroup::Effects;
  // And from SoundSettings: pitch, loop, spatialBlend, minDistance, maxDistance,
  // rolloffMode, dopplerLevel, bypassEffects, bypassListenerEffects, bypassReverbZones.

  ~AudioSource() override;

  // ---- Lifecycle ----
  void OnEnable() override;
  void OnDisable() override;  // stops every sound of the source

  // ---- Operations ----
  // Plays `clip` from the start (restarting it when it plays).
  void Play();
  void PlayDelayed(float delaySeconds);  // audio-clock seconds from now
  // Starts `clip` when the audio clock reaches `dspTime` (seconds). The source
  // counts as playing from the first frame that ends at or after it; the backend
  // is told up to 1.5 frames ahead, with the exact delay, so that a real output
  // starts the sound on its own sample clock rather than at a frame's end.
  void PlayScheduled(double dspTime);
  // Plays a clip once over whatever plays, at volume × volumeScale; Stop ends it too.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  void Pause();    // keeps the position
  void UnPause();  // goes on from it
  void Stop();
  // True while a clip or a one-shot plays, or a scheduled start waits; false while paused.
  bool isPlaying() const;
  // Seconds into the clip being played (0 when stopped).
  float time() const { return static_cast<float>(position_); }
  void set_time(float seconds);

  // Null leaves the sounds unheard. Remove unsets only the listener in place, so a newer one stays.
  static void SetStartListener(SoundStartListener* listener);
  static void RemoveStartListener(SoundStartListener* listener);

  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(AudioSource, (), (clip, volume, pitch, loop, playOnAwake, mute, group, spatialBlend, minDistance,
                                        maxDistance, rolloffMode, dopplerLevel, bypassEffects, bypassListenerEffects,
                                        bypassReverbZones, Play, PlayDelayed, PlayScheduled, PlayOneShot, Pause, UnPause, Stop),
                       (), ())

 private:
  friend class AudioSystem;
  enum class State : std::uint8_t { Stopped, Scheduled, Playing };
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volumeScale;
    double position;
    AudioBackend::Voice voice;
  };

  // Moves every playing source from one audio-clock reading to the next.
  static void AdvanceAll(double fromDsp, double toDsp, AudioBackend& backend);
  // The backend is going away: its voices are gone, the playback goes on uncounted by it.
  static void ForgetVoices();
  void Advance(double fromDsp, double toDsp, AudioBackend& backend);
  bool canPlay() const;
  void TellStarted(const AudioClip& started) const;
  VoiceParams Params(float volumeScale) const;
  void StartVoice(AudioBackend& backend);
  void StopVoice();
  void UpdateListed();  // joins or leaves the list of sources with something to play
  static std::vector<AudioSource*>& sounding();

  std::shared_ptr<AudioClip> playing_;  // the clip Play started
  std::vector<OneShot> oneShots_;
  double position_ = 0;
  double scheduledAt_ = 0;
  AudioBackend::Voice voice_ = 0;
  State state_ = State::Stopped;
  bool paused_ = false;
  bool listed_ = false;
};

}  // namespace zs

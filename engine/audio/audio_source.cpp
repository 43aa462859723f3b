/*
 * Keeps playback as a position on the audio clock and mirrors it to the backend through voices, so
 * a sound runs its course even where its voice is 0. The play calls put a source on the shared
 * sounding() list, AdvanceAll moves the listed sources each frame, and UpdateListed must follow a
 * change of state or one-shots to keep the list right. playing_ holds the clip that was started,
 * so assigning clip does not alter a sound under way.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace zs {
namespace {
// Float frame times add up with rounding; a sound this close to its end has ended.
constexpr double kEndTolerance = 1e-6;
// A scheduled start is handed to the backend this many frame lengths ahead.
constexpr double kLookaheadFrames = 1.5;

AudioBackend* Backend() {
  AudioSystem* system = AudioSystem::Current();
  return system ? &system->backend() : nullptr;
}

// Computed in double instead of taken from length(), whose float rounding can exceed kEndTolerance
// on long clips.
double LengthOf(const std::shared_ptr<AudioClip>& clip) {
  return clip ? static_cast<double>(clip->samples()) / clip->frequency() : 0;
}
}  // namespace

ZS_REGISTER_COMPONENT(AudioSource)

namespace AudioMix {
namespace {
float gains[2] = {1, 1};
}  // namespace
// The group's enum value is the index, so a new AudioGroup needs a further entry in gains.
void SetGain(AudioGroup group, float gain) { gains[static_cast<int>(group)] = std::clamp(gain, 0.0f, 1.0f); }
float Gain(AudioGroup group) { return gains[static_cast<int>(group)]; }
}  // namespace AudioMix

void AudioSource::Reflect(TypeInfo& t) {
  AddProperty<&AudioSource::isPlaying>(t, "isPlaying");
  AddProperty<&AudioSource::time>(t, "time");
}

AudioSource::~AudioSource() {
  // The list holds bare pointers, so a source must be off it before its memory goes.
  if (listed_) std::erase(sounding(), this);
}

std::vector<AudioSource*>& AudioSource::sounding() {
  static std::vector<AudioSource*> list;
  return list;
}

// ---- Lifecycle ----

void AudioSource::OnEnable() {
  // Room for a few overlapping one-shots, so that steps and voices played later allocate nothing.
  oneShots_.reserve(4);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// ---- Operations ----

bool AudioSource::canPlay() const {
  if (enabled() && gameObject().activeInHierarchy()) return true;
  Log::Warningf("audio source on '{}' cannot play while it is disabled", name());
  return false;
}

namespace {
SoundStartListener* startListener = nullptr;
}  // namespace

void AudioSource::SetStartListener(SoundStartListener* listener) { startListener = listener; }

void AudioSource::RemoveStartListener(SoundStartListener* listener) {
  if (startListener == listener) startListener = nullptr;
}

void AudioSource::TellStarted(const AudioClip& started) const {
  if (startListener) startListener->OnSoundStarted(*this, started);
}

void AudioSource::Play() {
  if (!canPlay()) return;
  StopVoice();
  playing_ = clip;
  position_ = 0;
  paused_ = false;
  state_ = playing_ ? State::Playing : State::Stopped;
  if (AudioBackend* backend = Backend(); backend && playing_) StartVoice(*backend);
  UpdateListed();
  if (playing_) TellStarted(*playing_);
}

void AudioSource::PlayDelayed(float delaySeconds) {
  PlayScheduled(AudioSettings::dspTime() + std::max(0.0f, delaySeconds));
}

void AudioSource::PlayScheduled(double dspTime) {
  if (!canPlay()) return;
  StopVoice();
  playing_ = clip;
  position_ = 0;
  paused_ = false;
  // No voice starts here: Advance does that, shortly ahead or once the time has come. A dspTime
  // already past therefore starts at the next advance.
  scheduledAt_ = dspTime;
  state_ = playing_ ? State::Scheduled : State::Stopped;
  UpdateListed();
  if (playing_) TellStarted(*playing_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warningf("audio source on '{}': PlayOneShot without a clip", name());
    return;
  }
  if (!canPlay()) return;
  AudioBackend* backend = Backend();
  AudioBackend::Voice voice = backend ? backend->Start(*oneShot, Params(volumeScale), 0) : 0;
  if (paused_ && backend) backend->SetPaused(voice, true);
  // A gun overlaps more than a few: room, once, for as many as a backend plays.
  if (oneShots_.size() == oneShots_.capacity() && oneShots_.size() < AudioBackend::kMaxVoices)
    oneShots_.reserve(AudioBackend::kMaxVoices);
  // Taken before the move empties oneShot; the entry in oneShots_ then keeps the clip alive.
  const AudioClip& started = *oneShot;
  oneShots_.push_back({std::move(oneShot), volumeScale, 0, voice});
  UpdateListed();
  TellStarted(started);
}

void AudioSource::Pause() {
  // A source with nothing to play is not listed and does not become paused, so a one-shot played
  // later is not held back.
  if (paused_ || !listed_) return;
  paused_ = true;
  if (AudioBackend* backend = Backend()) {
    if (voice_) backend->SetPaused(voice_, true);
    for (const OneShot& s : oneShots_) backend->SetPaused(s.voice, true);
  }
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioBackend* backend = Backend()) {
    if (voice_) backend->SetPaused(voice_, false);
    for (const OneShot& s : oneShots_) backend->SetPaused(s.voice, false);
  }
}

void AudioSource::Stop() {
  StopVoice();
  if (AudioBackend* backend = Backend())
    for (const OneShot& s : oneShots_) backend->Stop(s.voice);
  oneShots_.clear();
  state_ = State::Stopped;
  position_ = 0;
  paused_ = false;
  playing_.reset();
  UpdateListed();
}

bool AudioSource::isPlaying() const { return !paused_ && (state_ != State::Stopped || !oneShots_.empty()); }

void AudioSource::set_time(float seconds) {
  // A stopped source has no playing_, so the limit comes from clip. A position set then lasts only
  // until Play, which goes back to 0.
  double length = LengthOf(state_ == State::Stopped ? clip : playing_);
  position_ = std::clamp(static_cast<double>(seconds), 0.0, std::max(0.0, length));
  if (state_ != State::Playing) return;
  StopVoice();
  if (AudioBackend* backend = Backend()) StartVoice(*backend);
}

// ---- Playback on the audio clock ----

void AudioSource::AdvanceAll(double fromDsp, double toDsp, AudioBackend& backend) {
  // A source that ends leaves the list; walk a copy of the count from the back.
  auto& list = sounding();
  // Entries behind a removed one move down a place but have had their turn, so none is skipped or
  // advanced twice. The check on i covers several leaving at once.
  for (std::size_t i = list.size(); i-- > 0;)
    if (i < list.size()) list[i]->Advance(fromDsp, toDsp, backend);
}

void AudioSource::ForgetVoices() {
  for (AudioSource* s : sounding()) {
    // With the numbers at 0, the source cannot pass a voice of the old backend to a later one.
    s->voice_ = 0;
    for (OneShot& o : s->oneShots_) o.voice = 0;
  }
}

void AudioSource::Advance(double fromDsp, double toDsp, AudioBackend& backend) {
  if (paused_) return;
  double rate = std::abs(static_cast<double>(pitch));
  // The start may fall inside the frame, so only the time after it counts: a frame from 1.00 to
  // 1.02 with a start at 1.01 and pitch 2 gives position 0.02. A voice handed over earlier is
  // kept. In the next branch, with frames of 0.02 s, a start 0.025 s past the frame's end is
  // within 1.5 × 0.02 = 0.03, so the backend gets the offset -0.025. Looping sources wait for the
  // first branch.
  if (state_ == State::Scheduled && toDsp + kEndTolerance >= scheduledAt_) {
    state_ = State::Playing;
    position_ = (toDsp - std::max(fromDsp, scheduledAt_)) * rate;
    if (!voice_) StartVoice(backend);
  } else if (state_ == State::Scheduled && !voice_ && !loop && scheduledAt_ - toDsp <= kLookaheadFrames * (toDsp - fromDsp)) {
    // Due before the next frame ends: the backend starts it after the exact delay on its own clock.
    voice_ = backend.Start(*playing_, Params(1), -(scheduledAt_ - toDsp));
  } else if (state_ == State::Playing) {
    position_ += (toDsp - fromDsp) * rate;
  }
  if (state_ == State::Playing) {
    double length = LengthOf(playing_);
    // A 2 s clip at position 2.5 wraps to 0.5. A length of 0 must not reach fmod, which would give
    // NaN; such a clip ends at once instead.
    if (loop && length > 0) {
      position_ = std::fmod(position_, length);
    } else if (position_ + kEndTolerance >= length) {
      // Finish rather than Stop, so that a device may play out what it still holds.
      if (voice_) backend.Finish(voice_);
      voice_ = 0;
      state_ = State::Stopped;
      position_ = 0;
      playing_.reset();
    }
    if (voice_) backend.Update(voice_, Params(1));
  }
  // Backwards, so that erasing entry i leaves the indices still to visit unchanged.
  for (std::size_t i = oneShots_.size(); i-- > 0;) {
    OneShot& s = oneShots_[i];
    s.position += (toDsp - fromDsp) * rate;
    if (s.position + kEndTolerance >= LengthOf(s.clip)) {
      if (s.voice) backend.Finish(s.voice);
      oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (s.voice) {
      backend.Update(s.voice, Params(s.volumeScale));
    }
  }
  UpdateListed();
}

VoiceParams AudioSource::Params(float volumeScale) const {
  VoiceParams p;
  static_cast<SoundSettings&>(p) = *this;
  p.position = transform().position();
  // Volume 0.8 with a one-shot scale of 0.5 and a group gain of 0.5 gives 0.2.
  p.volume = mute ? 0 : volume * volumeScale * AudioMix::Gain(group);
  return p;
}

void AudioSource::StartVoice(AudioBackend& backend) {
  voice_ = backend.Start(*playing_, Params(1), position_);
}

void AudioSource::StopVoice() {
  if (!voice_) return;
  if (AudioBackend* backend = Backend()) backend->Stop(voice_);
  voice_ = 0;
}

void AudioSource::UpdateListed() {
  bool sounds = state_ != State::Stopped || !oneShots_.empty();
  if (sounds == listed_) return;
  listed_ = sounds;
  if (sounds)
    sounding().push_back(this);
  else
    std::erase(sounding(), this);
}

}  // namespace zs

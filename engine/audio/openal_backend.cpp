/*
 * Plays voices on a fixed set of OpenAL sources, one to a slot. Start claims a slot, fills its
 * source from a shared whole-clip buffer or from chunks read off the file, and returns a handle
 * that the later calls resolve through SlotOf. SetClock is to be called each frame: it refills the
 * streams and keeps the mapping between audio clock and device clock that Start uses to size a
 * delay. Stop silences a voice and frees its slot at once, while Finish gives up the handle and
 * lets the source play out until FreeSlot reclaims it.
 */
#include "engine/audio/openal_backend.h"

#include "engine/core/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace zs {
namespace {
constexpr std::uint32_t kSlotBits = 8;  // a voice is the low bits of its generation << 8 | slot + 1

// Clamped first, as a sample beyond ±1 would not fit 16 bits; -1 becomes -32767.
std::int16_t ToPcm(float s) { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)); }

// Interleaved floats to 16-bit samples: OpenAL takes mono and stereo; more channels are mixed down to mono.
void ConvertToPcm(const float* samples, std::size_t frames, int channels, std::vector<std::int16_t>& out) {
  const auto n = static_cast<std::size_t>(channels);
  out.resize(frames * (n <= 2 ? n : 1));
  if (n <= 2) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = ToPcm(samples[i]);
    return;
  }
  // The average, not the sum: six channels at 0.5 give 0.5, where their sum of 3 would be clipped.
  for (std::size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (std::size_t c = 0; c < n; ++c) sum += samples[f * n + c];
    out[f] = ToPcm(sum / static_cast<float>(n));
  }
}
}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::Warning("no audio device opens: the game plays without sound");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    Log::Warning("the audio device gives no context: the game plays without sound");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // From here the object owns the device and context, so a later return of null closes both
  // through the destructor.
  std::unique_ptr<OpenAlBackend> b(new OpenAlBackend);
  b->device_ = device;
  b->context_ = context;
  ALCint rate = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  if (rate > 0) b->outputRate_ = rate;
  b->perSourceModels_ = alIsExtensionPresent("AL_EXT_source_distance_model");
  if (alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
    b->deviceClock_ = alcGetProcAddress(device, "alcGetInteger64vSOFT");
  if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
    b->pauseDevice_ = alcGetProcAddress(device, "alcDevicePauseSOFT");
    b->resumeDevice_ = alcGetProcAddress(device, "alcDeviceResumeSOFT");
  }
  if (b->perSourceModels_) alEnable(AL_SOURCE_DISTANCE_MODEL);
  // Set for the whole context too: without the per-source extension every voice, a linear one
  // included, rolls off this way.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  for (Slot& s : b->slots_) {
    alGenSources(1, &s.source);
    alGenBuffers(1, &s.silence);
  }
  // The longest delay in stereo: silence buffers are filled from this without allocating.
  b->zeros_.assign(static_cast<std::size_t>(kMaxDelaySeconds * 96000 * 2), 0);
  // One check covers all the sources and buffers made above.
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("the audio device cannot make its voices: the game plays without sound");
    return nullptr;
  }
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  Log::Infof("audio output: {} at {} Hz", name ? name : "default device", b->outputRate_);
  return b;
}

// OpenAL refuses to delete a buffer that a source still holds, so each source is emptied before
// its own buffers go, and the shared clip buffers go after the last source. The context is
// released as current before it is destroyed, and the device closes last.
OpenAlBackend::~OpenAlBackend() {
  for (Slot& s : slots_) {
    if (s.source) {
      alSourceStop(s.source);
      alSourcei(s.source, AL_BUFFER, 0);
      alDeleteSources(1, &s.source);
    }
    if (s.silence) alDeleteBuffers(1, &s.silence);
    if (s.chunks[0]) alDeleteBuffers(kStreamChunks, s.chunks.data());
  }
  for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
  alcMakeContextCurrent(nullptr);
  if (context_) alcDestroyContext(context_);
  if (device_) alcCloseDevice(device_);
}

// Prefers a slot with neither a voice nor a sound playing out. Null when every slot is still
// sounding or held by a voice.
OpenAlBackend::Slot* OpenAlBackend::FreeSlot() {
  for (Slot& s : slots_)
    if (!s.voice.generation && !s.draining) return &s;
  // Else the first voice that has played out on the device.
  for (Slot& s : slots_) {
    if (!s.draining) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
      Release(s);
      return &s;
    }
  }
  return nullptr;
}

// Undoes the packing of Start. The handle has room for the low 24 bits of the generation only, so
// the shift up and down drops the slot's top eight bits before comparing. 0, which Start returns
// on failure, and a handle whose slot has moved on to another generation both give null.
OpenAlBackend::Slot* OpenAlBackend::SlotOf(Voice voice) {
  std::uint32_t index = (voice & ((1u << kSlotBits) - 1));
  if (index == 0) return nullptr;
  Slot* const* s = voices_.At(index - 1);
  return s && ((*s)->voice.generation << kSlotBits) >> kSlotBits == voice >> kSlotBits ? *s : nullptr;
}

// Uploads a clip on first use and again when its sample pointer or count has changed, into the
// same OpenAL buffer.
const OpenAlBackend::ClipBuffer& OpenAlBackend::BufferOf(const AudioClip& clip) {
  ClipBuffer& b = buffers_[&clip];
  const std::vector<float>& data = clip.data();
  if (b.buffer && b.samples == data.data() && b.count == data.size()) return b;
  if (!b.buffer) alGenBuffers(1, &b.buffer);
  b.samples = data.data();
  b.count = data.size();
  b.frequency = clip.frequency();
  int channels = clip.channels();
  auto frames = data.size() / static_cast<std::size_t>(channels);  // none when the file could not be decoded
  ConvertToPcm(data.data(), frames, channels, convert_);
  // Everything but stereo is mono by now, since ConvertToPcm has mixed down larger channel counts.
  b.format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(b.buffer, b.format, convert_.data(), static_cast<ALsizei>(convert_.size() * sizeof(std::int16_t)),
               clip.frequency());
  return b;
}

void OpenAlBackend::Apply(Slot& s, const VoiceParams& p) {
  // Worked out in the listener's space, so the source is always listener-relative.
  Vector3 local = glm::inverse(listenerRotation_) * (p.position - listenerPosition_);
  // The blend shortens the distance as well as the direction: at 0.5 a source 10 m away is heard
  // as if at 5 m.
  local *= std::clamp(p.spatialBlend, 0.0f, 1.0f);
  alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s.source, AL_POSITION, local.x, local.y, -local.z);  // OpenAL looks down −Z
  alSourcef(s.source, AL_GAIN, std::max(0.0f, p.volume));
  // The sign is dropped, so a pitch of -1 plays forwards at normal speed, and 0 becomes a crawl at
  // 0.01.
  alSourcef(s.source, AL_PITCH, std::max(0.01f, std::abs(p.pitch)));
  alSourcef(s.source, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
  alSourcef(s.source, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
  alSourcef(s.source, AL_ROLLOFF_FACTOR, 1);
  if (perSourceModels_)
    alSourcei(s.source, AL_DISTANCE_MODEL,
              p.rolloffMode == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
}

// A positive offset starts inside the clip. A negative one is a delay, honoured only for a clip
// that does not loop; a looping one starts at once. Returns 0 when nothing plays: an empty clip,
// no free slot, a file that does not open or an OpenAL error.
AudioBackend::Voice OpenAlBackend::Start(const AudioClip& clip, const VoiceParams& params, double offsetSeconds) {
  if (clip.samples() == 0) return 0;
  Slot* free = FreeSlot();
  if (!free) {
    if (!warnedFull_) Log::Warningf("all {} voices are playing: further sounds are dropped", kVoices);
    warnedFull_ = true;
    return 0;
  }
  Slot& s = *free;
  // A long clip plays from its file through the voice's chunk buffers; a short one from its whole buffer.
  const ClipBuffer* whole = nullptr;
  if (clip.streamed()) {
    s.reader = clip.OpenReader();
    // The slot is not registered in voices_ yet, so leaving here keeps it free.
    if (!s.reader) return 0;
    if (!s.chunks[0]) alGenBuffers(kStreamChunks, s.chunks.data());
    s.channels = clip.channels();
    s.frequency = clip.frequency();
    s.format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    s.loop = params.loop;
    s.ended = false;
    // An offset past the end wraps round: in a clip of 2,646,000 samples at 44,100 Hz, 70 s asks
    // for sample 3,087,000 and lands on 441,000, 10 s in.
    if (offsetSeconds > 0) s.reader->Seek(std::lround(offsetSeconds * clip.frequency()) % std::max<long>(clip.samples(), 1));
  } else {
    whole = &BufferOf(clip);
    s.format = whole->format;
    s.frequency = whole->frequency;
  }
  s.draining = false;
  // Inserted at the slot's own index, so that the handle's low bits lead SlotOf straight back to
  // this slot.
  s.voice = voices_.InsertAt(static_cast<std::uint32_t>(&s - slots_.data()), &s);
  Apply(s, params);
  // A source that holds a single buffer cannot take a queue; detaching it makes the source ready
  // for either.
  alSourcei(s.source, AL_BUFFER, 0);
  s.queued = offsetSeconds < 0 && !params.loop;
  if (s.queued) {
    int channels = s.format == AL_FORMAT_STEREO16 ? 2 : 1;
    // With a clock mapping the delay is measured to a point in device time. At audio clock 10 s, a
    // mapping of 2 s and an offset of -0.1, the start falls at 12.1 on the device; if the device
    // reads 12.02, the silence is 0.08 s, or 3528 frames at 44,100 Hz. Without a mapping it is the
    // full 0.1 s, 4410 frames.
    double delay = -offsetSeconds;
    // From the sample the device mixes next to the one the start falls on.
    if (mapped_) delay = dspNow_ + delay + deviceMinusDsp_ - DeviceSeconds();
    delay = std::clamp(delay, 0.0, kMaxDelaySeconds);
    auto frames = static_cast<std::size_t>(std::llround(delay * s.frequency));
    // zeros_ holds 96,000 samples, half a second of stereo at 96 kHz. A 192 kHz stereo clip asking
    // for the same delay would read past its end, so its silence is cut to 48,000 frames.
    frames = std::min(frames, zeros_.size() / static_cast<std::size_t>(channels));
    if (frames > 0) {
      alBufferData(s.silence, s.format, zeros_.data(),
                   static_cast<ALsizei>(frames * static_cast<std::size_t>(channels) * sizeof(std::int16_t)),
                   s.frequency);
      alSourceQueueBuffers(s.source, 1, &s.silence);
    }
  }
  if (s.reader) {
    for (ALuint chunk : s.chunks)
      if (!s.ended && FillChunk(s, chunk)) alSourceQueueBuffers(s.source, 1, &chunk);
    alSourcei(s.source, AL_LOOPING, AL_FALSE);  // the reader loops
  } else if (s.queued) {
    // The clip follows the silence in a queue, and looping a source repeats its whole queue,
    // silence included.
    alSourceQueueBuffers(s.source, 1, &whole->buffer);
    alSourcei(s.source, AL_LOOPING, AL_FALSE);
  } else {
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(whole->buffer));
    alSourcei(s.source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    if (offsetSeconds > 0) alSourcef(s.source, AL_SEC_OFFSET, static_cast<float>(offsetSeconds));
  }
  alSourcePlay(s.source);
  if (ALenum e = alGetError(); e != AL_NO_ERROR) {
    Log::Errorf("audio: clip {} does not start (OpenAL error 0x{:x})", clip.name(), e);
    Release(s);
    return 0;
  }
  // Slot 0 at generation 3 gives 3 << 8 | 1 = 769. The slot counts from 1, so no handle is ever 0.
  return (s.voice.generation << kSlotBits) | (s.voice.index + 1);
}

// Gathers a quarter second, 11,025 frames at 44,100 Hz, over as many reads as it takes. A looping
// clip's end and new beginning can share one chunk, which leaves no gap at the seam.
bool OpenAlBackend::FillChunk(Slot& s, unsigned buffer) {
  const auto frames = static_cast<long>(s.frequency * kStreamChunkSeconds);
  const auto channels = static_cast<std::size_t>(s.channels);
  streamRead_.resize(static_cast<std::size_t>(frames) * channels);
  long got = 0;
  bool rewound = false;
  while (got < frames) {
    const long n = s.reader->Read(streamRead_.data() + static_cast<std::size_t>(got) * channels, frames - got);
    if (n > 0) {
      got += n;
      rewound = false;
      continue;
    }
    // The end of the file: a looping clip goes on from its start (once: a file that gives nothing ends).
    if (!s.loop || rewound || !s.reader->Seek(0)) break;
    rewound = true;
  }
  // A short last chunk is still uploaded; the end is marked only by the next call, which reads
  // nothing.
  if (got == 0) {
    s.ended = true;
    return false;
  }
  ConvertToPcm(streamRead_.data(), static_cast<std::size_t>(got), s.channels, convert_);
  alBufferData(buffer, s.format, convert_.data(), static_cast<ALsizei>(convert_.size() * sizeof(std::int16_t)),
               s.frequency);
  return true;
}

void OpenAlBackend::Stream(Slot& s) {
  ALint processed = 0;
  alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint done = 0;
    alSourceUnqueueBuffers(s.source, 1, &done);
    // The silence is played once and dropped from the queue. After the clip's end chunks are not
    // queued again, so the queue runs dry and the source stops by itself.
    if (done != s.silence && !s.ended && FillChunk(s, done)) alSourceQueueBuffers(s.source, 1, &done);
  }
  // A frame long enough to play every queued chunk stops the source: it goes on.
  ALint state = AL_STOPPED, queued = 0;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
  if (state == AL_STOPPED && queued > 0 && !s.paused) alSourcePlay(s.source);
}

void OpenAlBackend::Update(Voice voice, const VoiceParams& params) {
  if (Slot* s = SlotOf(voice)) {
    Apply(*s, params);
    // A stream's flag is read by FillChunk, so a change takes effect when the reader next meets
    // the end of the file. A delayed clip keeps looping off, as its silence may still be in the
    // queue.
    if (s->reader)
      s->loop = params.loop;
    else if (!s->queued)
      alSourcei(s->source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
  }
}

void OpenAlBackend::SetPaused(Voice voice, bool paused) {
  Slot* s = SlotOf(voice);
  if (!s) return;
  // Remembered so that Stream does not restart a paused voice. Unpause only a paused voice:
  // alSourcePlay resumes it, but sends a playing source back to its start.
  s->paused = paused;
  if (paused)
    alSourcePause(s->source);
  else
    alSourcePlay(s->source);
}

void OpenAlBackend::Release(Slot& s) {
  // Stopped first, because OpenAL does not let a playing source change its buffer.
  alSourceStop(s.source);
  alSourcei(s.source, AL_BUFFER, 0);  // also empties a queue
  s.reader.reset();
  s.paused = false;
  s.draining = false;
  Forget(s);
  // A slot is free again, so the next shortage is worth a new warning.
  warnedFull_ = false;
}

void OpenAlBackend::Forget(Slot& s) {
  voices_.Erase(s.voice);
  s.voice = {};
}

void OpenAlBackend::Stop(Voice voice) {
  if (Slot* s = SlotOf(voice)) Release(*s);
}

// The handle dies now but the sound goes on, for the device may lag behind the audio clock. The
// reader stays with the slot, so SetClock keeps feeding a stream that is playing out.
void OpenAlBackend::Finish(Voice voice) {
  if (Slot* s = SlotOf(voice)) {
    s->draining = true;
    Forget(*s);
  }
}

void OpenAlBackend::SetListener(Vector3 position, Quaternion rotation, float volume) {
  listenerPosition_ = position;
  listenerRotation_ = rotation;
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
  // A volume set while suspended is only stored; SetSuspended applies it on return.
  alListenerf(AL_GAIN, suspended_ ? 0.0f : listenerVolume_);
}

void OpenAlBackend::SetSuspended(bool suspended) {
  if (suspended == suspended_) return;
  suspended_ = suspended;
  alListenerf(AL_GAIN, suspended ? 0.0f : listenerVolume_);
  if (pauseDevice_ && resumeDevice_)
    reinterpret_cast<LPALCDEVICEPAUSESOFT>(suspended ? pauseDevice_ : resumeDevice_)(device_);
}

// Needs deviceClock_. Start asks only once mapped_ is set, which SetClock does only when the
// device has that clock.
double OpenAlBackend::DeviceSeconds() const {
  ALCint64SOFT ns = 0;
  reinterpret_cast<LPALCGETINTEGER64VSOFT>(deviceClock_)(device_, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
  return static_cast<double>(ns) * 1e-9;
}

void OpenAlBackend::SetClock(double dspSeconds) {
  // Done before the return below, since streams need refilling with or without a device clock.
  for (Slot& s : slots_)
    if (s.reader && (s.voice.generation || s.draining)) Stream(s);
  dspNow_ = dspSeconds;
  if (!deviceClock_) return;
  // The device clock moves in whole mixing periods and frames end unevenly: a slow average of the
  // difference is steady to well under a millisecond, and follows a clock that runs off (a long frame).
  constexpr double kFollow = 1.0 / 120;
  double seen = DeviceSeconds() - dspSeconds;
  // The first reading, or one more than a quarter second off, is taken whole. Otherwise the
  // mapping moves 1/120 of the way: from 2.000 s, a reading of 2.012 s brings it to 2.0001 s.
  if (!mapped_ || std::abs(seen - deviceMinusDsp_) > 0.25) {
    deviceMinusDsp_ = seen;
    mapped_ = true;
  } else {
    deviceMinusDsp_ += (seen - deviceMinusDsp_) * kFollow;
  }
}

int OpenAlBackend::voicesInUse() const {
  return static_cast<int>(voices_.size());
}

}  // namespace zs

#pragma once
// Sound through OpenAL Soft. Each voice is an OpenAL source from a fixed
// pool; short clips are uploaded once as 16-bit buffers, long ones (see
// AudioClip::streamed) are read from their files a quarter second at a time
// into the voice's own chunk buffers, refilled each frame (about a second ahead). Positions are worked out
// relative to the listener and scaled by the spatial blend (0 plays at the
// listener, flat; 1 fully placed), with per-source distance models: the
// logarithmic roll-off is OpenAL's clamped inverse distance (minimum distance
// ÷ distance), the linear one falls to silence at the maximum distance.
//
// A negative start offset is a delay: OpenAL Soft 1.19 cannot start a source
// at a chosen time, so the voice starts at once on a queue of silence followed
// by the clip. The silence is measured on the device's own sample clock
// (ALC_SOFT_device_clock): the audio clock is mapped onto it, smoothed over
// about two seconds of frames, and the silence runs from the sample the device
// mixes next to the sample the start maps to. Starts so placed keep their
// spacing to within a few samples, whatever the frame and mixing periods;
// without the device clock the delay counts from the call, and starts then
// snap to the device's mixing period.

#include "engine/audio/audio_backend.h"
#include "engine/core/slot_map.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace zs {

class OpenAlBackend final : public AudioBackend {
 public:
  static constexpr int kVoices = kMaxVoices;        // sounds at once; more are dropped with a warning
  static constexpr double kMaxDelaySeconds = 0.5;   // longest delay a start can be given

  // Null, with the reason logged as a warning, when no device opens.
  static std::unique_ptr<OpenAlBackend> Open();
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  Voice Start(const AudioClip& clip, const VoiceParams& params, double offsetSeconds) override;
  void Update(Voice voice, const VoiceParams& params) override;
  void SetPaused(Voice voice, bool paused) override;
  void Stop(Voice voice) override;
  void Finish(Voice voice) override;
  void SetListener(Vector3 position, Quaternion rotation, float volume) override;
  void SetClock(double dspSeconds) override;
  // Pauses the device where it can (ALC_SOFT_pause_device) and holds the listener's gain at 0.
  void SetSuspended(bool suspended) override;

  // Voices started and not yet stopped or finished.
  int voicesInUse() const;
  // The device's output rate, samples per second.
  int outputRate() const { return outputRate_; }

 private:
  static constexpr int kStreamChunks = 4;
  static constexpr double kStreamChunkSeconds = 0.25;
  struct VoiceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no voice
  };
  // One OpenAL source each, made once; a voice takes a free one.
  struct Slot {
    unsigned source = 0;
    unsigned silence = 0;  // buffer of the delay before a scheduled start
    VoiceId voice;         // the voice playing on it, if any
    // A streamed clip's reader and chunk buffers (made on the voice's first stream).
    std::unique_ptr<ClipReader> reader;
    std::array<unsigned, kStreamChunks> chunks{};
    int channels = 1, format = 0, frequency = 44100;
    bool loop = false;
    bool ended = false;  // the reader has given everything
    bool paused = false;
    bool queued = false;  // silence then the clip: cannot loop
    bool draining = false;  // finished on the audio clock; free once the device has played it out
  };
  struct ClipBuffer {
    unsigned buffer = 0;
    const float* samples = nullptr;  // tells a clip from a later one at the same address
    std::size_t count = 0;
    int format = 0;
    int frequency = 0;
  };

  OpenAlBackend() = default;
  Slot* SlotOf(Voice voice);
  Slot* FreeSlot();
  const ClipBuffer& BufferOf(const AudioClip& clip);
  void Apply(Slot& slot, const VoiceParams& params);
  void Release(Slot& slot);
  // Reads the next chunk of the slot's clip into `buffer`; false at its end.
  bool FillChunk(Slot& slot, unsigned buffer);
  // Refills the chunks the device has played.
  void Stream(Slot& slot);
  void Forget(Slot& slot);  // its voice's handle reads as gone

  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
  std::array<Slot, kVoices> slots_{};
  SlotMap<Slot*, VoiceId> voices_;  // the voices' handles, in their slots' places
  std::unordered_map<const AudioClip*, ClipBuffer> buffers_;
  std::vector<std::int16_t> zeros_;
  std::vector<std::int16_t> convert_;
  std::vector<float> streamRead_;
  Vector3 listenerPosition_{0, 0, 0};
  Quaternion listenerRotation_{1, 0, 0, 0};
  double DeviceSeconds() const;  // samples the device has mixed, as seconds

  bool perSourceModels_ = false;
  void* deviceClock_ = nullptr;   // alcGetInteger64vSOFT, when the device has it
  void* pauseDevice_ = nullptr;   // alcDevicePauseSOFT and alcDeviceResumeSOFT, when it has them
  void* resumeDevice_ = nullptr;
  float listenerVolume_ = 1;
  bool suspended_ = false;
  double dspNow_ = 0;             // the audio clock at the last SetClock
  double deviceMinusDsp_ = 0;     // the smoothed mapping of one clock onto the other
  bool mapped_ = false;
  bool warnedFull_ = false;
  int outputRate_ = 44100;
};

}  // namespace zs

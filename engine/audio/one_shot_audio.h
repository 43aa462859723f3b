#pragma once
// Sounds played once at a point, from a fixed pool of audio objects of the
// current scene (made on the scene's first call, under one root object).
// Each voice deactivates its object when its sound has ended; when every
// voice is busy, the oldest is taken over. Nothing is created per sound.

#include "engine/audio/audio_source.h"

#include <memory>

namespace zs {

// Switches its object off once the object's audio source is silent.
class OneShotVoice final : public Component {
  ZS_COMPONENT(OneShotVoice)
  void Update() override;
  BOOST_DESCRIBE_CLASS(OneShotVoice, (), (), (), ())

 private:
  Ref<AudioSource> source_;  // found once: a busy scene has dozens of voices each frame

};

namespace OneShotAudio {

inline constexpr int kVoices = 32;

// Plays `clip` once at `position` (metres, world) with the given volume
// (0 to 1), spatial blend (0 flat, 1 positional), pitch and distances
// (metres). Returns the playing source, or null for a null clip.
AudioSource* PlayClipAt(std::shared_ptr<AudioClip> clip, Vector3 position, float volume, float spatialBlend,
                        float pitch, float minDistance, float maxDistance);

}  // namespace OneShotAudio
}  // namespace zs

#pragma once
// The game's one-shot sounds: at a world position (death, head-shot and
// impact sounds), played from the engine's pool of audio objects, whose
// object deactivates itself when the clip has ended; and on a source of the
// player's rig.

#include "engine/audio/audio_source.h"
#include "engine/audio/one_shot_audio.h"

#include <memory>

namespace game {

// A clip on a source that may be gone: without either, nothing plays.
inline void PlayOneShotOn(const zs::Ref<zs::AudioSource>& source, const std::shared_ptr<zs::AudioClip>& clip,
                          float volume = 1) {
  if (zs::AudioSource* s = source.get(); s && clip) s->PlayOneShot(clip, volume);
}

class PlayAudioAtPos {
 public:
  // Volume 0 to 1, spatial blend 0 (flat) to 1 (positional), distances in
  // metres. Returns the playing source, or null for a null clip.
  static zs::AudioSource* PlayClipAt(std::shared_ptr<zs::AudioClip> clip, zs::Vector3 position, float volume,
                                     float spatialBlend, float pitch, float minDistance, float maxDistance) {
    return zs::OneShotAudio::PlayClipAt(std::move(clip), position, volume, spatialBlend, pitch, minDistance,
                                        maxDistance);
  }
};

}  // namespace game

#pragma once
// The game's one-shot sound at a world position (death, head-shot and
// impact sounds), played from the engine's pool of audio objects; the
// object deactivates itself when the clip has ended.

#include "engine/audio/one_shot_audio.h"

namespace game {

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

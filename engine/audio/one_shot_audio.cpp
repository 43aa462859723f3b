/*
 * Plays one-off sounds on a ring of audio objects that outlives the single sound but not its
 * scene. PlayClipAt takes the next voice in turn, overwrites its settings, activates its object
 * and plays; OneShotVoice::Update later switches that object off. The static pool holds only
 * references, so NextVoice rebuilds the root, or a single voice, when it finds it gone.
 */
#include "engine/audio/one_shot_audio.h"

#include "engine/scene/world.h"

#include <array>
#include <string>

namespace zs {
namespace {

struct VoicePool {
  Ref<GameObject> root;  // gone with its scene; the next scene makes its own
  std::array<Ref<AudioSource>, OneShotAudio::kVoices> voices;
  int next = 0;
};

VoicePool& pool() {
  static VoicePool p;
  return p;
}

AudioSource& MakeVoice(GameObject& root, int index) {
  auto* go = &World::Current().Create("voice " + std::to_string(index));
  // Inactive while its components go on, and playOnAwake is cleared before PlayClipAt first
  // activates it.
  go->SetActive(false);
  go->transform().SetParent(&root.transform());
  AudioSource& source = go->AddComponent<AudioSource>();
  source.playOnAwake = false;
  go->AddComponent<OneShotVoice>();
  return source;
}

// The next voice in turn, made (with the pool's root) where it is missing.
AudioSource& NextVoice() {
  VoicePool& p = pool();
  if (!p.root) {
    p.root = &World::Current().Create("One-shot audio");
    for (int i = 0; i < OneShotAudio::kVoices; ++i) p.voices[static_cast<std::size_t>(i)] = &MakeVoice(*p.root, i);
    p.next = 0;
  }
  // Strict rotation, 31 being followed by 0, makes the voice in turn the one handed out longest
  // ago.
  int index = p.next;
  p.next = (p.next + 1) % OneShotAudio::kVoices;
  Ref<AudioSource>& voice = p.voices[static_cast<std::size_t>(index)];
  if (!voice) voice = &MakeVoice(*p.root, index);
  return *voice;
}

}  // namespace

ZS_REGISTER_COMPONENT(OneShotVoice)

void OneShotVoice::Update() {
  if (!source_) source_ = GetComponent<AudioSource>();
  AudioSource* source = source_.get();
  if (!source || !source->isPlaying()) gameObject().SetActive(false);
}

AudioSource* OneShotAudio::PlayClipAt(std::shared_ptr<AudioClip> clip, Vector3 position, float volume,
                                      float spatialBlend, float pitch, float minDistance, float maxDistance) {
  if (!clip) return nullptr;
  AudioSource& source = NextVoice();
  source.clip = std::move(clip);
  source.volume = volume;
  source.spatialBlend = spatialBlend;
  source.pitch = pitch;
  source.minDistance = minDistance;
  source.maxDistance = maxDistance;
  source.loop = false;
  source.transform().set_position(position);
  // Activation comes before Play because Update switched the object off after its previous sound.
  source.gameObject().SetActive(true);
  source.Play();  // from the start, also on a voice taken over
  return &source;
}

}  // namespace zs

/*
 * Keeps the enabled listeners in the order they were enabled. The front one is in use, so when it
 * is disabled the next in line takes over.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <vector>

namespace zs {
namespace {
std::vector<AudioListener*>& enabledListeners() {
  static std::vector<AudioListener*> list;
  return list;
}
}  // namespace

ZS_REGISTER_COMPONENT(AudioListener)

void AudioListener::OnEnable() { enabledListeners().push_back(this); }
void AudioListener::OnDisable() { std::erase(enabledListeners(), this); }

AudioListener* AudioListener::active() {
  auto& list = enabledListeners();
  return list.empty() ? nullptr : list.front();
}

}  // namespace zs

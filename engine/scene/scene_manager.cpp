/*
 * Finds the file of a scene from a name, a build index or a path, and swaps that scene in for the
 * current one. A load asked for by game code waits in pending_ until ProcessPendingLoad passes it
 * to LoadNow. LoadNow builds the new objects while the old ones still exist, so a faulty file
 * costs nothing but an error; only then does it remove the old roots, tell the observers and wake
 * the new scene.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_file.h"

#include <algorithm>
#include <cassert>
#include <charconv>

namespace zs {
namespace {

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
std::string StemOf(std::string_view path) {
  auto slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Cuts the five characters of ".json", so the caller must have checked for that ending:
  // "scenes/level_end.json" gives "level_end".
  return std::string(file.substr(0, file.size() - 5));
}
}  // namespace

SceneManager::SceneManager(World& world) : world_(world) {}
SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Current() { return CurrentService<SceneManager>::Get(); }

void SceneManager::LoadScene(int buildIndex) {
  const auto& list = Current().buildList_;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Log::Errorf("scene load: no scene at build index {}", buildIndex);
    return;
  }
  Current().Request(list[static_cast<std::size_t>(buildIndex)]);
}

int SceneManager::ActiveSceneBuildIndex() {
  const auto& list = Current().buildList_;
  auto it = std::find(list.begin(), list.end(), Current().active_);
  // -1 also covers a scene loaded by path whose stem is not in the build list.
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::string SceneManager::FileOf(std::string_view scene) const {
  if (EndsWith(scene, ".json")) return std::string(scene);
  // With the default build list, "1" becomes "game_play" and then scenes/game_play.json.
  std::string name = NameOf(scene);
  return name.empty() ? std::string() : Assets::PathOf("scenes/" + name + ".json");
}

std::string SceneManager::NameOf(std::string_view scene) const {
  if (EndsWith(scene, ".json")) return StemOf(scene);
  if (!AllDigits(scene)) return std::string(scene);
  std::size_t index = 0;
  auto [end, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
  if (ec != std::errc() || index >= buildList_.size()) return {};  // past the list, or past any number
  return buildList_[index];
}

// There is one slot: a later request in the same frame replaces the earlier one.
void SceneManager::Request(std::string_view scene) { pending_ = std::string(scene); }

void SceneManager::ProcessPendingLoad() {
  if (pending_.empty()) return;
  // Emptied before loading, so that a request made while the new scene wakes is kept for the next
  // call.
  std::string scene = std::exchange(pending_, {});
  std::string error;
  if (!LoadNow(scene, error)) Log::Errorf("scene load failed: {}", error);
}

bool SceneManager::LoadNow(std::string_view scene, std::string& error) {
  std::string file = FileOf(scene);
  if (file.empty()) {
    error = "no scene '" + std::string(scene) + "' in the build list";
    return false;
  }
  Json doc;
  if (!ReadJsonFile(file, doc, error)) return false;
  BuildResult built = BuildObjects(doc, file, false);
  if (!built.error.empty()) {
    error = built.error;
    return false;
  }
  // The new scene's objects are built asleep; out with the old, then wake them.
  std::vector<Ref<GameObject>> roots(built.roots.begin(), built.roots.end());
  // Gathered first, since removal changes the root list being walked. The new roots are already in
  // that list and have to be left out, as do those kept across loads.
  std::vector<GameObject*> doomed;
  for (GameObject* root : world_.roots())
    if (!root->keptAcrossLoads() && std::find(built.roots.begin(), built.roots.end(), root) == built.roots.end())
      doomed.push_back(root);
  for (GameObject* old : doomed) world_.RemoveTreeNow(*old);
  for (WorldObserver* o : world_.observers()) o->OnSceneUnloaded();
  // The name and load time are set before anything wakes, so code run on waking sees the new
  // scene's values.
  active_ = NameOf(scene);
  MutableTimeState().levelLoadTime = MutableTimeState().time;
  for (WorldObserver* o : world_.observers()) o->OnSceneBuilt(built.roots, doc);
  // Held as Ref and checked again, because waking one root may destroy another.
  for (const Ref<GameObject>& root : roots)
    if (GameObject* go = root.get()) world_.Activate(*go);
  return true;
}

}  // namespace zs

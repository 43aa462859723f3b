#pragma once
// The scenes of the build list and the loading of one scene in place of the
// current one. A load asked for by game code happens at the end of the frame.

#include "engine/core/current_service.h"
#include "engine/scene/world.h"

#include <string>
#include <string_view>
#include <vector>

namespace zs {

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();
  static SceneManager& Current();

  // ---- As game code calls it ----
  static void LoadScene(std::string_view name) { Current().Request(name); }
  static void LoadScene(int buildIndex);
  static const std::string& ActiveSceneName() { return Current().active_; }
  static int ActiveSceneBuildIndex();

  // ---- Engine side ----
  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  // The file of a scene given by name, build index (all digits) or a path ending in .json.
  std::string FileOf(std::string_view scene) const;
  // Its name: a file's stem, or the build list's entry; empty for an index past the list.
  std::string NameOf(std::string_view scene) const;
  void Request(std::string_view scene);
  bool loadPending() const { return !pending_.empty(); }
  // At the end of a frame: the requested load, if any.
  void ProcessPendingLoad();
  // Replaces the current scene now: builds the new one, removes the old one,
  // then wakes the new one (every Awake and OnEnable). On an error the current
  // scene stays and the error is returned.
  bool LoadNow(std::string_view scene, std::string& error);

 private:
  World& world_;
  std::vector<std::string> buildList_{"main_menu", "game_play", "level_end"};
  std::string active_;
  std::string pending_;
  CurrentService<SceneManager> current_{this};
};

}  // namespace zs

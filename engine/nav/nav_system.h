#pragma once
// Navigation of the current scene. When a scene has been built, before any
// of its objects wakes, the system builds (or reads from its cache folder)
// the scene's navigation mesh from its NavMeshSource geometry, with the
// settings of the scene file's "navigation" object:
//
//   "navigation": {"agentRadius": 0.4, "agentMaxSlope": 40, "maxAgents": 64}
//
// (any NavMeshBuildSettings member, plus maxAgents, the crowd's size; 256
// when not given; the crowd grows when more agents join). At each physics
// step it moves every NavMeshAgent through the crowd, before physics steps,
// so that an agent's colliders are where the agent is.

#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/run/engine.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace zs {

class NavMeshAgent;

class NavSystem final : public EngineSystem, public WorldObserver {
 public:
  NavSystem(Engine& engine, std::filesystem::path cacheFolder);
  ~NavSystem() override;
  NavSystem(const NavSystem&) = delete;
  NavSystem& operator=(const NavSystem&) = delete;

  // Null when the program runs without navigation.
  static NavSystem* Current();

  // The current scene's mesh and crowd; null when it has no walkable geometry.
  NavMesh* mesh() { return mesh_.get(); }
  NavCrowd* crowd() { return crowd_.get(); }
  const NavMeshBuildSettings& settings() const { return settings_; }

  // Builds (or reads) the mesh of these trees' geometry now, and puts every
  // enabled agent on it. Scenes load through this; scenes made in code call
  // it themselves. `navigation` is a scene file's "navigation" object.
  void BuildMesh(const std::vector<GameObject*>& roots, const Json& navigation);
  // Hears the build's stages, besides the log (a loading screen).
  void SetProgressListener(NavBuildProgress listener) { progressListener_ = std::move(listener); }

  // ---- Engine hooks ----
  void OnSceneBuilt(const std::vector<GameObject*>& roots, const Json& settings) override;
  void OnSceneUnloaded() override;
  void OnFixedStep(float stepSeconds) override;
  int order() const override { return -1; }

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void DropMesh();

  Engine& engine_;
  std::filesystem::path cacheFolder_;
  NavMeshBuildSettings settings_;
  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;  // declared after mesh_: it goes first
  std::vector<NavMeshAgent*> agents_;  // enabled agents, in the order they were enabled
  NavBuildProgress progressListener_;
  NavSystem* previous_ = nullptr;
};

}  // namespace zs

/*
 * Ties the scene's life to a navigation mesh and the crowd that moves on it. Building a scene
 * drops what the last one left, reads the settings, collects the geometry, gets the mesh, then
 * makes the crowd and places the registered agents. Each fixed step takes the agents through that
 * crowd. A new system becomes the current one and its destructor restores the one before, so
 * nested systems must be destroyed in reverse order of creation.
 */
#include "engine/nav/nav_system.h"

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/nav_mesh_source.h"

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <algorithm>

namespace zs {
namespace {

NavSystem* gCurrent = nullptr;
constexpr int kDefaultMaxAgents = 256;
constexpr int kMostAgents = NavCrowd::kMostAgents;

// Reads a scene's "navigation" object over the defaults. A setting that is
// unknown or not a number is logged and skipped; settings out of their
// limits are logged and replaced by the defaults.
void ReadSettings(const Json& navigation, NavMeshBuildSettings& settings, int& maxAgents) {
  if (navigation.is_null()) return;
  if (!navigation.is_object()) {
    Log::Error("the scene's navigation settings are not an object; using the defaults");
    return;
  }
  for (auto it = navigation.begin(); it != navigation.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "maxAgents") {
      // The range is checked as long long, before narrowing, so a huge number cannot wrap into the
      // valid range.
      if (value.is_number_integer() && value.get<long long>() >= 1 && value.get<long long>() <= kMostAgents)
        maxAgents = value.get<int>();
      else
        Log::Errorf("navigation setting maxAgents is {}, not a whole number from 1 to {}", value.dump(), kMostAgents);
      continue;
    }
    bool known = false;
    boost::mp11::mp_for_each<boost::describe::describe_members<NavMeshBuildSettings, boost::describe::mod_public>>(
        [&](auto member) {
          // The loop visits each described member, and this return leaves only the lambda call for
          // one that does not match.
          if (key != member.name) return;
          known = true;
          if (value.is_number())
            settings.*member.pointer = value.get<float>();
          else
            Log::Errorf("navigation setting {} is {}, not a number", key, value.dump());
        });
    if (!known) Log::Errorf("unknown navigation setting '{}'", key);
  }
  // Checked once all keys are in. A failure discards every mesh setting read, but maxAgents keeps
  // its value.
  if (std::string error = settings.Validate(); !error.empty()) {
    Log::Errorf("{}; using the default navigation settings", error);
    settings = {};
  }
}

}  // namespace

NavSystem::NavSystem(Engine& engine, std::filesystem::path cacheFolder)
    : engine_(engine), cacheFolder_(std::move(cacheFolder)), previous_(gCurrent) {
  gCurrent = this;
  engine_.AddSystem(this);
  engine_.world().AddObserver(this);
}

NavSystem::~NavSystem() {
  DropMesh();
  // Agents can outlive the system, so their pointer back to it is cleared.
  for (NavMeshAgent* agent : agents_) agent->system_ = nullptr;
  engine_.world().RemoveObserver(this);
  engine_.RemoveSystem(this);
  gCurrent = previous_;
}

NavSystem* NavSystem::Current() { return gCurrent; }

void NavSystem::DropMesh() {
  // The ids belong to the crowd and mean nothing once it is gone. The crowd is made from the mesh,
  // so it goes first.
  for (NavMeshAgent* agent : agents_) agent->id_.reset();
  crowd_.reset();
  mesh_.reset();
}

void NavSystem::BuildMesh(const std::vector<GameObject*>& roots, const Json& navigation) {
  DropMesh();
  settings_ = {};
  int maxAgents = kDefaultMaxAgents;
  ReadSettings(navigation, settings_, maxAgents);
  const NavGeometry geometry = CollectNavGeometry(roots);
  // Mesh and crowd stay null, which makes OnFixedStep return at once.
  if (geometry.indices.empty()) return;  // a scene without navigation

  const std::string& scene = SceneManager::ActiveSceneName();
  std::string stage;
  auto progress = [&](std::string_view current, float fraction) {
    // Logs only when the stage changes, while the listener below hears every call.
    if (current != stage) Log::Infof("navigation mesh of '{}': {} ({:.0f}%)", scene, current, 100.0f * fraction);
    stage = current;
    if (progressListener_) progressListener_(current, fraction);
  };
  NavMeshLoad load = LoadOrBuildNavMesh(cacheFolder_, geometry, settings_, progress);
  if (!load.mesh) {
    Log::Errorf("navigation mesh of '{}' not built: {}", scene, load.error);
    return;
  }
  Log::Infof("navigation mesh of '{}' {} from {} triangles", scene, load.fromCache ? "read from the cache" : "built",
             geometry.TriangleCount());
  // Set first, since the crowd is made from it. The crowd's last argument is twice the radius with
  // a floor: a radius of 0.4 gives 0.8, and 0.05 gives 0.2.
  mesh_ = std::move(load.mesh);
  // Agents may be wider than the one the mesh was built for.
  crowd_ = std::make_unique<NavCrowd>(*mesh_, maxAgents, 2.0f * std::max(settings_.agentRadius, 0.1f));
  for (NavMeshAgent* agent : agents_) agent->Place();
}

void NavSystem::OnSceneBuilt(const std::vector<GameObject*>& roots, const Json& settings) {
  // end() stands for both settings that are no object and a missing key; either way BuildMesh gets
  // a null Json and keeps the defaults.
  const auto navigation = settings.is_object() ? settings.find("navigation") : settings.end();
  BuildMesh(roots, navigation != settings.end() ? *navigation : Json());
}

void NavSystem::OnSceneUnloaded() { DropMesh(); }

void NavSystem::OnFixedStep(float stepSeconds) {
  if (!crowd_) return;
  // Three separate passes: all agents prepare before the crowd moves, and none reads its result
  // until the crowd has moved them all.
  for (NavMeshAgent* agent : agents_) agent->BeforeStep();
  crowd_->Update(stepSeconds);
  for (NavMeshAgent* agent : agents_) agent->AfterStep(stepSeconds);
}

void NavSystem::Register(NavMeshAgent& agent) { agents_.push_back(&agent); }

void NavSystem::Unregister(NavMeshAgent& agent) {
  if (agent.id_ && crowd_) crowd_->Remove(*agent.id_);
  agent.id_.reset();
  std::erase(agents_, &agent);
}

}  // namespace zs

/*
 * Keeps a DetourCrowd and a slot table of the same size side by side: one index names both the
 * Detour agent and its slot, and the slot adds the generation that outdates old handles. The slot
 * also holds the parameters as configured, because braking alters Detour's copy. SetTarget plans
 * on the mesh and writes the finished corridor straight into the agent. Update steps the crowd,
 * then lets Approach slow or end the paths that are nearly done. When every slot is used, Add has
 * Grow build a larger crowd and carry the agents over.
 */
#include "engine/nav/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zs {
namespace {

// Obstacle avoidance presets per NavAvoidance above None: finer sampling
// steers better and costs more.
struct AvoidancePreset {
  unsigned char divisions, rings, depth;
};
// The position in this array is also the number of the Detour avoidance slot that MakeCrowd fills.
constexpr AvoidancePreset kAvoidancePresets[] = {{5, 2, 1}, {5, 2, 2}, {7, 3, 3}};

// Both ranges scale with the radius: at 0.5 m an agent looks for neighbours within 6 m and
// optimises its path over 15 m.
dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
  dtCrowdAgentParams d{};
  d.radius = p.radius;
  d.height = p.height;
  d.maxAcceleration = p.acceleration;
  d.maxSpeed = p.speed;
  d.collisionQueryRange = p.radius * 12.0f;
  d.pathOptimizationRange = p.radius * 30.0f;
  // 0.5 for the most important, 2 at the default 50, 3.5 for the least.
  d.separationWeight = 0.5f + 0.03f * static_cast<float>(std::clamp(p.priority, 0, 99));
  d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (p.avoidance != NavAvoidance::None) {
    d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Low (1) becomes slot 0 and High (3) slot 2; None has no slot, so it must not get here.
    d.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(p.avoidance) - 1);
  }
  return d;
}

glm::vec3 Vec(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

void NavCrowd::CrowdFree::operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }

// Null when allocation or init fails: the constructor then throws, while Grow keeps the crowd it
// has.
std::unique_ptr<dtCrowd, NavCrowd::CrowdFree> NavCrowd::MakeCrowd(int maxAgents) const {
  std::unique_ptr<dtCrowd, CrowdFree> crowd(dtAllocCrowd());
  if (!crowd || !crowd->init(maxAgents, maxAgentRadius_, mesh_.mesh_.get())) return nullptr;
  for (int i = 0; i < static_cast<int>(std::size(kAvoidancePresets)); ++i) {
    // Starts from the values Detour already has in the slot, so only the sampling pattern changes
    // and the weights stay.
    dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(i);
    params.adaptiveDivs = kAvoidancePresets[i].divisions;
    params.adaptiveRings = kAvoidancePresets[i].rings;
    params.adaptiveDepth = kAvoidancePresets[i].depth;
    crowd->setObstacleAvoidanceParams(i, &params);
  }
  return crowd;
}

NavCrowd::NavCrowd(NavMesh& mesh, int maxAgents, float maxAgentRadius)
    : mesh_(mesh),
      maxAgentRadius_(maxAgentRadius),
      slots_(static_cast<std::size_t>(std::clamp(maxAgents, 1, kMostAgents))) {
  crowd_ = MakeCrowd(static_cast<int>(slots_.size()));
  if (!crowd_) throw std::runtime_error("navigation crowd: out of memory");
}

// Fills a second crowd and swaps it in at the very end, so a failure on the way leaves the old
// crowd and its agents untouched. A crowd of 6000 grows to 10000, not 12000.
bool NavCrowd::Grow() {
  const int size = static_cast<int>(slots_.size());
  if (size >= kMostAgents) return false;
  const int grown = std::min(size * 2, kMostAgents);
  auto crowd = MakeCrowd(grown);
  if (!crowd) return false;
  // Every agent keeps its index (handles stay valid), its place, motion and path.
  for (int i = 0; i < size; ++i) {
    const dtCrowdAgent& from = *crowd_->getAgent(i);
    // Detour gives out the first free index, so adding an agent for every slot in order reproduces
    // the old indices.
    if (crowd->addAgent(from.npos, &from.params) != i) return false;
  }
  for (int i = 0; i < size; ++i) {
    const dtCrowdAgent& from = *crowd_->getAgent(i);
    if (!slots_[static_cast<std::size_t>(i)].used) {
      // Removed only in this second pass: a slot freed during the first would be handed to the
      // next agent and shift the indices.
      crowd->removeAgent(i);
      continue;
    }
    dtCrowdAgent& to = *crowd->getEditableAgent(i);
    to.state = from.state;
    to.partial = from.partial;
    // reset supplies the corridor's position; setCorridor then replaces only its target and
    // polygons.
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    to.topologyOptTime = from.topologyOptTime;
    to.desiredSpeed = from.desiredSpeed;
    dtVcopy(to.npos, from.npos);
    dtVcopy(to.disp, from.disp);
    dtVcopy(to.dvel, from.dvel);
    dtVcopy(to.nvel, from.nvel);
    dtVcopy(to.vel, from.vel);
    to.targetState = from.targetState;
    to.targetRef = from.targetRef;
    dtVcopy(to.targetPos, from.targetPos);
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
    // The old reference names a request in the old crowd's own path queue and means nothing in the
    // new one.
    to.targetPathqRef = DT_PATHQ_INVALID;
    // A path the old crowd was still planning is asked for again.
    if (from.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
        from.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        from.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
      crowd->requestMoveTarget(i, from.targetRef, from.targetPos);
  }
  crowd_ = std::move(crowd);
  slots_.resize(static_cast<std::size_t>(grown));
  return true;
}

NavCrowd::~NavCrowd() = default;

// The default handle fails on its index of -1, a removed agent on the used flag, and a reused slot
// on the generation.
bool NavCrowd::Contains(NavAgentId id) const {
  return id.index >= 0 && id.index < static_cast<int>(slots_.size()) && slots_[id.index].used &&
         slots_[id.index].generation == id.generation;
}

std::optional<NavAgentId> NavCrowd::Add(glm::vec3 position, const NavAgentParams& params) {
  const dtCrowdAgentParams detourParams = ToDetour(params);
  int index = crowd_->addAgent(&position.x, &detourParams);
  // Grows only when the slots are really used up.
  if (index < 0 && agentCount_ == static_cast<int>(slots_.size()) && Grow())
    index = crowd_->addAgent(&position.x, &detourParams);
  if (index < 0) return std::nullopt;
  Slot& slot = slots_[index];
  slot.used = true;
  // Moved on when a slot is taken, not when it is freed: the first agent in a slot has generation
  // 1, the next one 2, so handles to the first stop matching.
  ++slot.generation;
  slot.params = params;
  ++agentCount_;
  // DetourCrowd looks for the mesh only within its own small box; use the
  // mesh's snap extents as every other query does.
  if (!Place(index, position)) {
    // Overrides whatever placement addAgent made. The agent stays at the requested point, and the
    // invalid state makes IsOnMesh false and SetTarget refuse it.
    dtCrowdAgent* agent = crowd_->getEditableAgent(index);
    dtVcopy(agent->npos, &position.x);
    agent->state = DT_CROWDAGENT_STATE_INVALID;
  }
  return NavAgentId{index, slot.generation};
}

void NavCrowd::Remove(NavAgentId id) {
  if (!Contains(id)) return;
  crowd_->removeAgent(id.index);
  slots_[id.index].used = false;
  --agentCount_;
}

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
  if (!Contains(id)) return;
  const dtCrowdAgentParams detourParams = ToDetour(params);
  crowd_->updateAgentParameters(id.index, &detourParams);
  // Approach and SetTarget rebuild Detour's parameters from this copy, so without it the change
  // would be undone at the next update.
  slots_[id.index].params = params;
}

// What dtCrowd::addAgent does to place an agent, at a point of our choosing.
bool NavCrowd::Place(int index, glm::vec3 position) {
  glm::vec3 nearest;
  const NavMesh::PolyRef poly = mesh_.Nearest(position, mesh_.snapExtents(), &nearest);
  if (!poly) return false;
  dtCrowdAgent* agent = crowd_->getEditableAgent(index);
  // The old target and path start from the former place, so they go before the corridor is set to
  // the new polygon.
  crowd_->resetMoveTarget(index);
  agent->corridor.reset(poly, &nearest.x);
  // The boundary caches walls around the former position.
  agent->boundary.reset();
  agent->partial = false;
  agent->topologyOptTime = 0.0f;
  agent->targetReplanTime = 0.0f;
  agent->nneis = 0;
  // With no corners left, Approach cannot measure a distance along the old path.
  agent->ncorners = 0;
  agent->desiredSpeed = 0.0f;
  dtVset(agent->dvel, 0, 0, 0);
  dtVset(agent->nvel, 0, 0, 0);
  dtVset(agent->vel, 0, 0, 0);
  dtVcopy(agent->npos, &nearest.x);
  // This also brings back an agent that was off the mesh.
  agent->state = DT_CROWDAGENT_STATE_WALKING;
  return true;
}

NavPathStatus NavCrowd::SetTarget(NavAgentId id, glm::vec3 target) {
  if (!IsOnMesh(id)) return NavPathStatus::Invalid;
  dtCrowdAgent* agent = crowd_->getEditableAgent(id.index);
  // Planned from the polygon the corridor starts in. Nothing in the agent is written until the
  // plan is known to be usable, which is how a failed call keeps the former path.
  const NavMesh::Plan plan = mesh_.PlanCorridor(agent->corridor.getFirstPoly(), Vec(agent->npos), target);
  if (plan.status == NavPathStatus::Invalid) return plan.status;
  // DetourCrowd would plan through its path queue over later updates;
  // callers read HasPath in the same frame, so hand the agent the finished
  // corridor as the queue would.
  agent->params = ToDetour(slots_[id.index].params);  // no braking left over from a former path
  agent->corridor.setCorridor(&plan.end.x, plan.polys.data(), static_cast<int>(plan.polys.size()));
  agent->boundary.reset();
  agent->partial = plan.status == NavPathStatus::Partial;
  agent->targetRef = plan.endPoly;
  dtVcopy(agent->targetPos, &plan.end.x);
  agent->targetPathqRef = DT_PATHQ_INVALID;
  agent->targetReplan = false;
  agent->targetReplanTime = 0.0f;
  // HasPath and Approach both test for this state, so it is set once the corridor and target are
  // in place.
  agent->targetState = DT_CROWDAGENT_TARGET_VALID;
  return plan.status;
}

void NavCrowd::Stop(NavAgentId id) {
  if (Contains(id)) crowd_->resetMoveTarget(id.index);
}

bool NavCrowd::Warp(NavAgentId id, glm::vec3 position) { return Contains(id) && Place(id.index, position); }

// Restores the configured speed and flags before anything else, so that a limit set after one
// update does not outlive its reason, for instance when the path has been dropped.
void NavCrowd::Approach(int index) {
  dtCrowdAgent* agent = crowd_->getEditableAgent(index);
  const NavAgentParams& params = slots_[index].params;
  const dtCrowdAgentParams configured = ToDetour(params);
  agent->params.maxSpeed = configured.maxSpeed;
  agent->params.updateFlags = configured.updateFlags;
  if (agent->state != DT_CROWDAGENT_STATE_WALKING || agent->targetState != DT_CROWDAGENT_TARGET_VALID) return;
  // Until the path's end is among the corners, the rest of the path is longer than they show.
  if (agent->ncorners == 0 || !(agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END)) return;
  // Adds the leg to the first corner and then the legs between corners; this is the whole
  // remaining path, since the last corner is known to be its end.
  float left = dtVdist(agent->npos, agent->cornerVerts);
  for (int i = 1; i < agent->ncorners; ++i)
    left += dtVdist(&agent->cornerVerts[3 * (i - 1)], &agent->cornerVerts[3 * i]);

  // With an acceleration of 8 and 0.5 m left before the stop, the cap is sqrt(2 * 8 * 0.5), about
  // 2.8 m/s. At 2 m it would be about 5.7, so the default top speed of 3.5 still holds.
  const float beforeStop = left - params.stoppingDistance;
  if (beforeStop <= kArrivalTolerance) {
    // From here on HasPath is false and RemainingDistance is 0, which is how callers see the
    // arrival.
    crowd_->resetMoveTarget(index);
    return;
  }
  // The fastest speed from which the agent still halts at its stopping point.
  agent->params.maxSpeed = std::min(configured.maxSpeed, std::sqrt(2.0f * params.acceleration * beforeStop));
  // Steering around walls would hold it short of an end on the mesh's edge;
  // the crowd still pushes overlapping agents apart.
  if (left <= 2.0f * params.radius) agent->params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
}

void NavCrowd::Update(float dt) {
  // Written as a negation so that a NaN is turned away along with zero and negative steps.
  if (!(dt > 0.0f)) return;
  crowd_->update(dt, nullptr);
  // Runs after the step because it reads the corners and positions the step has just updated; the
  // limits it sets take effect in the next one.
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
    if (slots_[i].used) Approach(i);
}

glm::vec3 NavCrowd::Position(NavAgentId id) const {
  return Contains(id) ? Vec(crowd_->getEditableAgent(id.index)->npos) : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::Velocity(NavAgentId id) const {
  return Contains(id) ? Vec(crowd_->getEditableAgent(id.index)->vel) : glm::vec3(0.0f);
}

bool NavCrowd::IsOnMesh(NavAgentId id) const {
  return Contains(id) && crowd_->getEditableAgent(id.index)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavCrowd::HasPath(NavAgentId id) const {
  return Contains(id) && crowd_->getEditableAgent(id.index)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavCrowd::PathPending(NavAgentId id) const {
  if (!Contains(id)) return false;
  const unsigned char state = crowd_->getEditableAgent(id.index)->targetState;
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
  if (!HasPath(id)) return 0.0f;
  const dtCrowdAgent* agent = crowd_->getEditableAgent(id.index);
  const dtPathCorridor& corridor = agent->corridor;
  // Measured over the whole corridor, because the agent's corners cover only the stretch just
  // ahead.
  return mesh_.PathLength(Vec(agent->npos), Vec(corridor.getTarget()),
                          {corridor.getPath(), static_cast<std::size_t>(corridor.getPathCount())});
}

}  // namespace zs

/*
 * Ties a scene object to its agent in the NavSystem's crowd. Enabling joins the crowd through
 * Place; from then on BeforeStep hands changed fields and outside moves to the crowd, and
 * AfterStep copies the crowd's position and heading back to the transform. id_ is the handle for
 * all crowd calls and is empty while the agent has no place in the crowd. transformVersion_ tells
 * the agent's own writes from those of others, so each placement made here has to go through
 * WriteTransform.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/log.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/object_path.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace zs {

ZS_REGISTER_COMPONENT(NavMeshAgent)

namespace {

// Below this speed (m/s) an agent keeps its heading: it is standing, or
// being turned by its own scripts.
constexpr float kTurnSpeed = 0.1f;

// A computed property read (and written, when Set is given) through the agent's accessors.
template <class T, auto Get, auto Set = nullptr>
FieldInfo Property(const char* name) {
  FieldInfo f;
  f.name = name;
  f.type = &ValueTypeOf<T>();
  // The accessor is a template argument, so the lambda captures nothing. The cast is unchecked:
  // these fields may only be attached to NavMeshAgent's type.
  f.get = [](const Component& c) {
    Json out;
    Codec<T>::ToJson((static_cast<const NavMeshAgent&>(c).*Get)(), out);
    return out;
  };
  // Without a setter, Set is nullptr and f.set is not assigned, which makes the property
  // read-only.
  if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>)
    f.set = [](Component& c, const Json& in, ReadContext& ctx) {
      T value{};
      // A value that does not parse leaves the agent untouched.
      if (!Codec<T>::FromJson(value, in, ctx)) return false;
      (static_cast<NavMeshAgent&>(c).*Set)(value);
      return true;
    };
  return f;
}

}  // namespace

// Only destination and isStopped can be written. Both setters work before the agent has joined a
// crowd: they then store the value and make no crowd call.
void NavMeshAgent::Reflect(TypeInfo& type) {
  type.fields.push_back(Property<Vector3, &NavMeshAgent::destination, &NavMeshAgent::set_destination>("destination"));
  type.fields.push_back(Property<bool, &NavMeshAgent::isStopped, &NavMeshAgent::set_isStopped>("isStopped"));
  type.fields.push_back(Property<bool, &NavMeshAgent::hasPath>("hasPath"));
  type.fields.push_back(Property<bool, &NavMeshAgent::pathPending>("pathPending"));
  type.fields.push_back(Property<float, &NavMeshAgent::remainingDistance>("remainingDistance"));
  type.fields.push_back(Property<bool, &NavMeshAgent::isOnNavMesh>("isOnNavMesh"));
  type.fields.push_back(Property<Vector3, &NavMeshAgent::velocity>("velocity"));
}

// ---- Lifecycle ----

void NavMeshAgent::OnEnable() {
  destination_ = transform().position();
  // Each time it is enabled, the agent may log the off-mesh error once more.
  offMeshReported_ = false;
  system_ = NavSystem::Current();
  // With no navigation system there is no crowd to join; Place reads it through system_, which
  // therefore has to be set first.
  if (!system_) return;
  system_->Register(*this);
  Place();
}

void NavMeshAgent::OnDisable() {
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
}

// ---- Operations ----

bool NavMeshAgent::SetDestination(Vector3 target) {
  // Stored before the check, so destination() returns the requested point even when the call
  // fails.
  destination_ = target;
  if (!isOnNavMesh()) {
    if (!offMeshReported_)
      Log::Errorf("NavMeshAgent on '{}': SetDestination needs an enabled agent on the navigation mesh",
                  PathOf(gameObject()));
    offMeshReported_ = true;
    return false;
  }
  // Fields a script changed just before this call reach the crowd before the path is planned. A
  // Partial path counts as success below.
  SyncParams();
  return system_->crowd()->SetTarget(*id_, target) != NavPathStatus::Invalid;
}

void NavMeshAgent::ResetPath() {
  // Only the crowd's path is dropped; destination_ keeps its value.
  if (id_) system_->crowd()->Stop(*id_);
}

bool NavMeshAgent::Warp(Vector3 position) {
  if (!id_ || !system_->crowd()->Warp(*id_, position)) return false;
  // The object goes where the crowd put the agent, which can differ from the position asked for.
  WriteTransform(system_->crowd()->Position(*id_));
  return true;
}

// ---- State ----

void NavMeshAgent::set_isStopped(bool stopped) {
  stopped_ = stopped;
  // The flag travels as a speed of 0, see Params.
  SyncParams();
}

// id_ is tested first in each of these, so an agent outside the crowd reads as idle: false, 0 or a
// zero vector.
bool NavMeshAgent::hasPath() const { return id_ && system_->crowd()->HasPath(*id_); }
bool NavMeshAgent::pathPending() const { return id_ && system_->crowd()->PathPending(*id_); }
float NavMeshAgent::remainingDistance() const { return id_ ? system_->crowd()->RemainingDistance(*id_) : 0.0f; }
bool NavMeshAgent::isOnNavMesh() const { return id_ && system_->crowd()->IsOnMesh(*id_); }
Vector3 NavMeshAgent::velocity() const { return id_ ? system_->crowd()->Velocity(*id_) : Vec3::zero; }

// ---- Helpers ----

NavAgentParams NavMeshAgent::Params() const {
  NavAgentParams p;
  p.radius = radius;
  p.height = height;
  p.speed = stopped_ ? 0.0f : speed;  // a stopped agent brakes but keeps its path
  p.acceleration = acceleration;
  p.stoppingDistance = stoppingDistance;
  p.avoidance = obstacleAvoidanceType;
  // Out-of-range priorities are limited only in the copy: 150 is sent as 99, -5 as 0, and the
  // field keeps its value.
  p.priority = std::clamp(avoidancePriority, 0, 99);
  return p;
}

void NavMeshAgent::SyncParams() {
  if (!id_) return;
  const NavAgentParams params = Params();
  // Cheap enough for each step, as the crowd is called only when something differs from what it
  // last got.
  if (params == pushed_) return;
  system_->crowd()->SetParams(*id_, params);
  pushed_ = params;
}

void NavMeshAgent::Place() {
  // Forgets the old handle without removing it from a crowd, so the caller must be sure that no
  // crowd still holds this agent.
  id_.reset();
  NavCrowd* crowd = system_->crowd();
  if (!crowd) return;
  pushed_ = Params();
  id_ = crowd->Add(transform().position(), pushed_);
  if (!id_) {
    Log::Errorf("NavMeshAgent on '{}' left out: the crowd already has {} agents", PathOf(gameObject()),
                crowd->AgentCount());
    return;
  }
  // Add can succeed off the mesh. The agent then has an id, but isOnNavMesh stays false and the
  // object is left where it is.
  if (crowd->IsOnMesh(*id_))
    WriteTransform(crowd->Position(*id_));
  else
    Log::Warningf("NavMeshAgent on '{}' is not close enough to the navigation mesh", PathOf(gameObject()));
}

void NavMeshAgent::BeforeStep() {
  if (!id_) return;
  SyncParams();
  // An unchanged version means nobody moved the object since this agent last recorded it. An agent
  // off the mesh is therefore not tried again here until its object moves.
  if (transform().version() == transformVersion_) return;
  NavCrowd& crowd = *system_->crowd();
  // Only turned (a script facing it somewhere): the agent walks on as it was.
  if (crowd.IsOnMesh(*id_) && Vec::Distance(transform().position(), crowd.Position(*id_)) < 1e-4f) {
    // Recorded so that the same turn is not examined again next step.
    transformVersion_ = transform().version();
    return;
  }
  // Something else moved the object: the agent follows it, and keeps heading
  // for its destination if it was.
  const bool hadPath = crowd.HasPath(*id_);
  // hadPath was read above because a warp leaves the agent without a path.
  const Vector3 position = transform().position();
  if (crowd.Warp(*id_, position)) {
    if (hadPath) crowd.SetTarget(*id_, destination_);
  } else {
    // Removed before it is added, or the object would have two agents. If the crowd refuses it,
    // id_ ends up empty and later steps skip this agent.
    crowd.Remove(*id_);
    id_ = crowd.Add(position, pushed_);  // off the mesh, where the object now is
  }
  transformVersion_ = transform().version();
}

void NavMeshAgent::AfterStep(float stepSeconds) {
  if (!isOnNavMesh()) return;
  const NavCrowd& crowd = *system_->crowd();
  const Vector3 v = crowd.Velocity(*id_);
  // The vertical part is dropped so that an agent on a slope stays upright.
  const Vector3 heading(v.x, 0.0f, v.z);
  Transform& t = transform();
  // Compares squares to spare a root. At 120 degrees/s, a step of 0.02 s turns by at most 2.4
  // degrees; an angularSpeed of 0 leaves the rotation alone.
  if (angularSpeed > 0.0f && Vec::SqrMagnitude(heading) > kTurnSpeed * kTurnSpeed)
    WriteTransform(crowd.Position(*id_),
                   Quat::RotateTowards(t.rotation(), Quat::LookRotation(heading), angularSpeed * stepSeconds));
  else
    WriteTransform(crowd.Position(*id_));
}

void NavMeshAgent::WriteTransform(Vector3 position, std::optional<Quaternion> rotation) {
  Transform& t = transform();
  if (rotation)
    t.SetPositionAndRotation(position, *rotation);
  else
    t.set_position(position);
  // The version moves only when a placement that has been read changes;
  // read it back so that the next move by anyone else shows.
  t.position();
  // Without this, BeforeStep would take the agent's own step for an outside move and warp it.
  transformVersion_ = t.version();
}

}  // namespace zs

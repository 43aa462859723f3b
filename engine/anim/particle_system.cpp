/*
 * Keeps particles in one buffer whose first count_ slots are live, ordered oldest to newest.
 * Update first ages and moves the live ones through Simulate, then turns elapsed time into a whole
 * number of new ones, which EmitSome appends at the end. Game code can add particles with Emit or
 * edit them through GetParticles and SetParticles, which rely on the same order. Reserve fits the
 * buffer to maxParticles and runs before new particles are written.
 */
#include "engine/anim/particle_system.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace zs {
namespace {

constexpr float kGravity = 9.81f;  // m/s², down

struct Emission {
  Vector3 position;
  Vector3 direction;
};

// Gives a random start in the object's own frame: a position scaled by the shape's size and a unit
// direction. EmitSome applies the placement and the speed.
Emission SampleShape(const ParticleSystem& ps) {
  switch (ps.shape) {
    case ParticleSystemShape::Sphere:
    case ParticleSystemShape::Hemisphere: {
      Vector3 p = Random::insideUnitSphere();
      if (ps.shape == ParticleSystemShape::Hemisphere) p.z = std::abs(p.z);
      Vector3 d = Vec::Normalized(p);
      // A point at the exact centre has no outward direction, so it goes forward.
      if (d == Vec3::zero) d = Vec3::forward;
      return {p * ps.shapeRadius, d};
    }
    case ParticleSystemShape::Cone: {
      Vector2 u = Random::insideUnitCircle();
      // A point on the rim leans out by shapeAngle and one nearer the axis by less: at 25 degrees
      // the sideways part is 0.47 per 1 forward at the rim and 0.23 halfway in. The clamp stops
      // short of 90 degrees, where the tangent has no finite value.
      float spread = std::tan(Mathf::Clamp(ps.shapeAngle, 0.0f, 89.9f) * Mathf::kDeg2Rad);
      return {Vector3(u.x, u.y, 0) * ps.shapeRadius, Vec::Normalized(Vector3(u.x * spread, u.y * spread, 1))};
    }
    case ParticleSystemShape::Box: {
      Vector3 p(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f));
      return {p * ps.shapeBoxSize, Vec3::forward};
    }
  }
  return {Vec3::zero, Vec3::forward};
}

}  // namespace

ZS_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Reflect(TypeInfo& t) {
  AddProperty<&ParticleSystem::isPlaying>(t, "isPlaying");
  AddProperty<&ParticleSystem::particleCount>(t, "particleCount");
}

void ParticleSystem::Awake() { Reserve(); }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Begin();
}

void ParticleSystem::Begin() {
  // Play on a system that already plays leaves its clock and emission debt as they are.
  if (playing_) return;
  playing_ = true;
  playTime_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::Reserve() {
  if (maxParticles > kMaxParticlesLimit) {
    Log::Errorf("particles: '{}' asks for {} particles; keeping {}", gameObject().name, maxParticles,
                kMaxParticlesLimit);
    maxParticles = kMaxParticlesLimit;
  }
  auto capacity = static_cast<std::size_t>(std::max(0, maxParticles));
  if (particles_.size() == capacity) return;
  if (static_cast<std::size_t>(count_) > capacity) {  // keep the newest
    // With 10 live and room for 4, slots 6 to 9 move to 0 to 3. This has to come before the
    // resize, which cuts off the tail.
    std::move(particles_.begin() + (count_ - static_cast<int>(capacity)), particles_.begin() + count_,
              particles_.begin());
    count_ = static_cast<int>(capacity);
  }
  particles_.resize(capacity);
}

// ---- The effect: this system and those below it ----

template <class F>
void ParticleSystem::ForEffect(F f) {
  // The lambda receives itself as an argument so it can recurse. Children without a particle
  // system are walked too, so systems further down are reached.
  auto walk = [&f](auto& self, Transform& t) -> void {
    if (auto* ps = t.gameObject().GetComponent<ParticleSystem>()) f(*ps);
    for (int i = 0; i < t.childCount(); ++i) self(self, *t.GetChild(i));
  };
  walk(walk, transform());
}

void ParticleSystem::Play() {
  ForEffect([](ParticleSystem& ps) { ps.Begin(); });
}

void ParticleSystem::Stop() {
  ForEffect([](ParticleSystem& ps) { ps.playing_ = false; });
}

void ParticleSystem::Clear() {
  ForEffect([](ParticleSystem& ps) { ps.count_ = 0; });
}

// ---- Particles ----

void ParticleSystem::EmitSome(int count) {
  // Only the free slots after the live particles are filled; a full buffer or a negative count
  // ends here.
  count = std::min(count, static_cast<int>(particles_.size()) - count_);
  if (count <= 0) return;
  bool world = simulationSpace == ParticleSystemSimulationSpace::World;
  Matrix4 toWorld = world ? transform().localToWorldMatrix() : Matrix4(1.0f);
  Quaternion turn = world ? transform().rotation() : Quaternion(1, 0, 0, 0);
  for (int i = 0; i < count; ++i) {
    Emission e = SampleShape(*this);
    if (world) {
      // The position takes the whole matrix, scale included, but the direction only the rotation,
      // so the object's scale does not change the speed.
      e.position = Vector3(toWorld * Vector4(e.position, 1));
      e.direction = turn * e.direction;
    }
    Particle& p = particles_[static_cast<std::size_t>(count_++)];
    p.position = e.position;
    p.velocity = e.direction * startSpeed;
    p.startLifetime = startLifetime;
    p.remainingLifetime = startLifetime;
    p.startSize = startSize;
    p.startColor = startColor;
  }
}

void ParticleSystem::Emit(int count) {
  Reserve();
  EmitSome(count);
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
  int n = std::min(count_, static_cast<int>(out.size()));
  // With 5 live and room for 3, slots 2 to 4 are copied.
  std::copy(particles_.begin() + (count_ - n), particles_.begin() + count_, out.begin());
  return n;
}

void ParticleSystem::SetParticles(std::span<const Particle> in, int count) {
  Reserve();
  count = std::clamp(count, 0, static_cast<int>(in.size()));
  // The write is lined up with the end of the live range: with 10 live, 4 particles replace slots
  // 6 to 9, while 12 start at slot 0 and raise the live count to 12, if the buffer has room.
  int start = std::max(0, count_ - count);
  count = std::min(count, static_cast<int>(particles_.size()) - start);
  std::copy(in.begin(), in.begin() + count, particles_.begin() + start);
  count_ = start + count;
}

void ParticleSystem::Simulate(float dt) {
  Vector3 gravity = Vec3::down * (kGravity * gravityModifier);
  // Local particles move in the object's frame, so world down is turned into that frame and they
  // still fall downward when the object is tilted.
  if (simulationSpace == ParticleSystemSimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    Particle p = particles_[static_cast<std::size_t>(i)];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0) continue;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    // Survivors slide down over expired slots, which keeps them in age order without a second
    // buffer.
    particles_[static_cast<std::size_t>(kept++)] = p;
  }
  count_ = kept;
}

void ParticleSystem::Update() {
  Reserve();
  float dt = Time::deltaTime();
  // Runs even when not playing, so particles live out their time after Stop. Coming before
  // emission, it leaves new particles unaged until the next update.
  Simulate(dt);
  if (!playing_) return;
  if (looping || playTime_ < duration) {
    // The last frame of a play counts only up to the end: at 4.99 of 5 seconds, a frame of 0.02
    // emits for 0.01.
    float emitting = looping ? dt : std::min(dt, duration - playTime_);
    emitDebt_ += std::max(0.0f, emissionRate) * emitting;
    // The fraction carries over between frames: 10 per second at 0.016 seconds adds 0.16 a frame,
    // so the seventh frame reaches 1.12, emits one and keeps 0.12. Particles that find no room are
    // dropped, not owed.
    auto n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    EmitSome(n);
  }
  if (looping) return;
  playTime_ += dt;
  if (playTime_ >= duration && count_ == 0) playing_ = false;
}

}  // namespace zs

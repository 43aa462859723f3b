#pragma once
// Particles emitted from a shape on an object and moved every frame after
// the game's Updates on the scaled frame time. Particles live in one buffer
// of `maxParticles`, allocated when the system wakes (and again only when
// that number changes): emitting at the limit emits nothing, and nothing is
// allocated per frame. Positions and velocities are in world space with
// `simulationSpace` World (particles stay where they were emitted when the
// object moves), else relative to the object. Drawing is the renderer's.
//
// Play, Stop and Clear act on this system and the particle systems of the
// object's children, as one effect; Emit on this one only. Particles already
// emitted live out their lifetime after Stop, and Emit works whether or not
// the system plays.

#include "engine/anim/anim_order.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <boost/describe/enum.hpp>

#include <span>
#include <vector>

namespace zs {

enum class ParticleSystemSimulationSpace { Local, World };
BOOST_DESCRIBE_ENUM(ParticleSystemSimulationSpace, Local, World)
// Sphere: from inside a ball, outward. Hemisphere: its forward half. Cone:
// from a disc of `shapeRadius` along forward, spread up to `shapeAngle`.
// Box: from inside a box of `shapeBoxSize`, along forward.
enum class ParticleSystemShape { Sphere, Hemisphere, Cone, Box };
BOOST_DESCRIBE_ENUM(ParticleSystemShape, Sphere, Hemisphere, Cone, Box)

struct Particle {
  Vector3 position{0.0f};
  Vector3 velocity{0.0f};  // units per second
  float startLifetime = 0;     // seconds
  float remainingLifetime = 0;  // seconds; 0 or less removes it on the next update
  float startSize = 1;
  Color startColor = Color::white();
};

class ParticleSystem final : public Component {
  ZS_COMPONENT(ParticleSystem)
  static constexpr int kExecutionOrder = kAnimationExecutionOrder;

  // ---- Fields ----
  float duration = 5;  // seconds of emission per play
  bool looping = true;
  bool playOnAwake = true;   // plays each time the system becomes enabled
  float startLifetime = 5;   // seconds
  float startSpeed = 5;      // units per second
  float startSize = 1;
  Color startColor = Color::white();
  float gravityModifier = 0;  // times the standard gravity, 9.81 m/s² down
  static constexpr int kMaxParticlesLimit = 100000;
  int maxParticles = 1000;  // at most kMaxParticlesLimit (a larger value is lowered, logged)
  float emissionRate = 10;    // particles per second while playing
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  ParticleSystemShape shape = ParticleSystemShape::Cone;
  float shapeRadius = 1;      // metres
  float shapeAngle = 25;      // degrees
  Vector3 shapeBoxSize{1, 1, 1};

  // ---- Lifecycle ----
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // ---- Operations ----
  void Play();
  void Stop();
  void Clear();
  // Emits `count` particles at once (as many as fit).
  void Emit(int count);
  // Playing: emitting over time, or (not looping) its emission over and particles still alive.
  bool isPlaying() const { return playing_; }
  int particleCount() const { return count_; }
  // Copies the live particles into `out`, oldest first, newest last; when
  // more live than fit, the oldest are left out. Returns how many it wrote.
  int GetParticles(std::span<Particle> out) const;
  // Writes back the newest `count` particles from `in` (as GetParticles
  // handed them out); any beyond the live ones are added as new particles.
  void SetParticles(std::span<const Particle> in, int count);

  static void Reflect(TypeInfo& t);
  BOOST_DESCRIBE_CLASS(ParticleSystem, (),
                       (duration, looping, playOnAwake, startLifetime, startSpeed, startSize, startColor,
                        gravityModifier, maxParticles, emissionRate, simulationSpace, shape, shapeRadius, shapeAngle,
                        shapeBoxSize, Play, Stop, Clear, Emit),
                       (), ())

 private:
  template <class F>
  void ForEffect(F f);
  void Begin();  // starts playing unless it plays
  void Reserve();
  // Emits up to `count` (as many as fit), with the placement read once for all.
  void EmitSome(int count);
  void Simulate(float dt);

  std::vector<Particle> particles_;  // [0, count_) live, oldest first
  int count_ = 0;
  float playTime_ = 0;  // seconds since Play
  float emitDebt_ = 0;  // fraction of a particle owed by the emission rate
  bool playing_ = false;
};

}  // namespace zs

#pragma once
// The game clock as game code reads it. The frame loop owns the clock and
// advances it; everything else only reads. Times are seconds.

#include <cstdint>

namespace zs {

struct TimeState {
  double time = 0;               // game clock, scaled
  double unscaledTime = 0;       // real time of the frames run, unscaled
  double realtimeSinceStartup = 0;
  double fixedTime = 0;          // game time of the last physics step
  double levelLoadTime = 0;      // game time when the current scene was loaded
  float deltaTime = 0;           // scaled frame time (the step length inside physics steps)
  float unscaledDeltaTime = 0;
  float smoothDeltaTime = 0;     // scaled, smoothed over recent frames
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;  // physics step length
  float maximumDeltaTime = 1.0f / 3.0f;
  bool inFixedStep = false;
  std::int64_t frameCount = 0;
};

// One clock for the process; read on hot paths, so it is a plain global.
inline TimeState g_timeState;
inline TimeState& MutableTimeState() { return g_timeState; }

namespace Time {
inline const TimeState& state() { return MutableTimeState(); }
inline float time() { return static_cast<float>(state().time); }
inline double timeAsDouble() { return state().time; }
inline float deltaTime() { return state().deltaTime; }
inline float unscaledDeltaTime() { return state().unscaledDeltaTime; }
inline float smoothDeltaTime() { return state().smoothDeltaTime; }
inline float unscaledTime() { return static_cast<float>(state().unscaledTime); }
inline float realtimeSinceStartup() { return static_cast<float>(state().realtimeSinceStartup); }
inline float fixedTime() { return static_cast<float>(state().fixedTime); }
inline float timeSinceLevelLoad() { return static_cast<float>(state().time - state().levelLoadTime); }
inline float timeScale() { return state().timeScale; }
inline float fixedDeltaTime() { return state().fixedDeltaTime; }
inline float maximumDeltaTime() { return state().maximumDeltaTime; }
inline std::int64_t frameCount() { return state().frameCount; }
inline constexpr float kMaxTimeScale = 100;
inline constexpr float kMinFixedDeltaTime = 0.0001f;
inline constexpr float kMaxFixedDeltaTime = 1;
// Kept within 0 to kMaxTimeScale (a NaN is taken as 1).
void set_timeScale(float scale);
// Physics step length, kept within kMinFixedDeltaTime to kMaxFixedDeltaTime seconds.
void set_fixedDeltaTime(float seconds);
}  // namespace Time

}  // namespace zs

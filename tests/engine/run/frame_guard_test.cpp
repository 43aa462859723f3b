// An exception from game code is logged with its component and object, and the frame goes on.

#include "tests/support/recorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zs::test {
namespace {

// Throws from the one callback named in `failIn` ("Explode" is its timed call, "Burst" its routine).
class Thrower : public Behaviour {
  ZS_COMPONENT(Thrower)
  static inline std::string failIn;

  void Awake() override { Fail("Awake"); }
  void OnEnable() override { Fail("OnEnable"); }
  void Start() override {
    Invoke("Explode", 0);
    StartCoroutine(Burst(), "Burst");
    Fail("Start");
  }
  void FixedUpdate() override { Fail("FixedUpdate"); }
  void Update() override { Fail("Update"); }
  void LateUpdate() override { Fail("LateUpdate"); }
  void OnDisable() override { Fail("OnDisable"); }
  void OnDestroy() override { Fail("OnDestroy"); }
  void Explode() { Fail("Explode"); }
  Routine Burst() {
    co_await NextFrame();
    Fail("Burst");
  }
  BOOST_DESCRIBE_CLASS(Thrower, (), (Explode), (), ())

 private:
  static void Fail(const char* callback) {
    if (failIn == callback) throw std::runtime_error(std::string("boom in ") + callback);
  }
};
ZS_REGISTER_COMPONENT(Thrower)

TEST(FrameGuard, AThrowingCallbackIsLoggedWithItsObjectAndTheFrameGoesOn) {
  Log::SetStderr(false);
  for (const char* callback : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable",
                               "OnDestroy", "Explode", "Burst"}) {
    SCOPED_TRACE(callback);
    Calls().clear();
    Thrower::failIn = callback;
    LogCapture log;
    {
      Engine engine;
      // The thrower comes first in every list, so the recorder's calls show that the walk went on.
      GameObject& bad = World::Current().Create("bad");
      bad.AddComponent<Thrower>();
      World::Current().Create("good").AddComponent<Recorder>();
      for (int i = 0; i < 3; ++i) engine.Frame(0.02f);  // one physics step in every frame
      Destroy(bad);
      engine.Frame(0.02f);
      // The lists were left walkable: a component added afterwards gets its calls.
      World::Current().Create("late").AddComponent<Recorder>();
      engine.Frame(0.02f);
    }
    // Once per call: the per-frame ones fail in every frame the thrower lives.
    EXPECT_GE(log.Count(std::string("Thrower.") + callback + " on 'bad' failed: boom in " + callback), 1u);
    EXPECT_EQ(Only("good:Update").size(), 5u);
    EXPECT_EQ(Only("good:LateUpdate").size(), 5u);
    EXPECT_EQ(Only("good:FixedUpdate").size(), 5u);
    EXPECT_EQ(Only("late:Update").size(), 1u);
  }
  Thrower::failIn.clear();
  Log::SetStderr(true);
}

// An engine module that fails in one phase: the frame's later phases still run.
struct FailingSystem : EngineSystem {
  int frameEnds = 0;
  void OnRender() override { throw std::runtime_error("no device"); }
  void OnFrameEnd(float) override { ++frameEnds; }
};

TEST(FrameGuard, AFailingSystemPhaseIsLoggedAndTheFrameEnds) {
  Log::SetStderr(false);
  LogCapture log;
  Engine engine;
  FailingSystem system;
  engine.AddSystem(&system);
  engine.Frame(1.0f / 60);
  engine.Frame(1.0f / 60);
  engine.RemoveSystem(&system);
  EXPECT_EQ(system.frameEnds, 2);
  EXPECT_EQ(log.Count("rendering failed: no device"), 2u);
  Log::SetStderr(true);
}

}  // namespace
}  // namespace zs::test

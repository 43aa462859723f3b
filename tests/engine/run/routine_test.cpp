#include "tests/support/recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zs::test {
namespace {

using ::testing::ElementsAre;

std::vector<std::string>& Trace() { return Calls(); }

class Runner : public Behaviour {
  ZS_COMPONENT(Runner)
  int ticks = 0;

  Routine Tick(float seconds) {
    for (;;) {
      Trace().push_back("tick@" + std::to_string(Time::frameCount()));
      ++ticks;
      co_await WaitForSeconds(seconds);
    }
  }
  Routine Frames() {
    Trace().push_back("a@" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    Trace().push_back("b@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds(0);
    Trace().push_back("c@" + std::to_string(Time::frameCount()));
  }
  // Stops every routine of its owner, then starts another, as behaviours switching states do.
  Routine Switch() {
    co_await NextFrame();
    StopAllCoroutines();
    StartCoroutine(Frames(), "Frames");
    Trace().push_back("switch-continues");
    co_await NextFrame();
    Trace().push_back("never");
  }
  Routine Parent() {
    Trace().push_back("parent");
    co_await Frames();
    Trace().push_back("parent-done@" + std::to_string(Time::frameCount()));
  }
  Routine Named() { co_await WaitForSeconds(1); }
  void Fire() { Trace().push_back("fire@" + std::to_string(Time::frameCount())); }

  BOOST_DESCRIBE_CLASS(Runner, (), (ticks, Named, Fire), (), ())
};
ZS_REGISTER_COMPONENT(Runner)

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    go = &World::Current().Create("r");
    runner = &go->AddComponent<Runner>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  Engine engine;
  GameObject* go = nullptr;
  Runner* runner = nullptr;
};

TEST_F(Routines, RunsInsideStartAndResumesOnLaterFramesOnly) {
  runner->StartCoroutine(runner->Frames());
  EXPECT_THAT(Trace(), ElementsAre("a@0"));
  Frames(2);
  EXPECT_THAT(Trace(), ElementsAre("a@0", "b@1", "c@2"));
}

TEST_F(Routines, SecondsWaitOnTheGameClockWithoutDrift) {
  runner->StartCoroutine(runner->Tick(0.1f));
  Frames(60);  // 1 s: ticks at 0, 0.1, ..., 1.0
  EXPECT_EQ(runner->ticks, 11);
  EXPECT_EQ(Trace()[1], "tick@6");
}

TEST_F(Routines, TimeScaleZeroStopsSecondsButNotFrames) {
  runner->StartCoroutine(runner->Tick(0.1f));
  Time::set_timeScale(0);
  runner->StartCoroutine(runner->Frames());
  Frames(100);
  EXPECT_EQ(runner->ticks, 1);
  EXPECT_EQ(Only("c@").size(), 1u);
  EXPECT_EQ(Time::time(), 0.0f);
  Time::set_timeScale(1);
}

TEST_F(Routines, StoppingAllFromInsideEndsSafelyAndNewOnesRun) {
  runner->StartCoroutine(runner->Tick(10));
  runner->StartCoroutine(runner->Switch());
  Frames(3);
  EXPECT_THAT(Only("switch"), ElementsAre("switch-continues"));
  EXPECT_TRUE(Only("never").empty());
  EXPECT_EQ(Only("c@").size(), 1u);
  EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(Routines, AwaitingARoutineContinuesWhenItEnds) {
  runner->StartCoroutine(runner->Parent());
  Frames(3);
  EXPECT_THAT(Trace(), ElementsAre("parent", "a@0", "b@1", "c@2", "parent-done@2"));
}

TEST_F(Routines, DeactivationStopsRoutinesDisablingDoesNot) {
  runner->StartCoroutine(runner->Tick(0.1f));
  runner->set_enabled(false);
  Frames(6);
  EXPECT_EQ(runner->ticks, 2);
  go->SetActive(false);
  Frames(12);
  EXPECT_EQ(runner->ticks, 2);
  EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(Routines, StopByNameStopsOnlyThatName) {
  runner->StartCoroutine(runner->Named(), "Named");
  runner->StartCoroutine(runner->Tick(1), "Tick");
  runner->StopCoroutine("Named");
  EXPECT_EQ(engine.scheduler().runningCount(), 1u);
}

TEST_F(Routines, TimedCallsFireWhileDisabledAndDieWithTheirObject) {
  runner->Invoke("Fire", 0.5f);
  runner->set_enabled(false);
  Frames(30);
  EXPECT_THAT(Trace(), ElementsAre("fire@30"));
  runner->Invoke("Fire", 0.5f);
  Destroy(*go);
  Frames(60);
  EXPECT_THAT(Trace(), ElementsAre("fire@30"));
}

TEST_F(Routines, RepeatingTimedCallsRunUntilCancelledByName) {
  runner->InvokeRepeating("Fire", 0.5f, 0.25f);
  runner->Invoke("Fire", 10);
  EXPECT_TRUE(runner->IsInvoking("Fire"));
  Frames(45);  // 0.75 s: at 0.5 and 0.75
  EXPECT_THAT(Trace(), ElementsAre("fire@30", "fire@45"));
  runner->CancelInvoke("Fire");
  EXPECT_FALSE(runner->IsInvoking());
  Frames(700);
  EXPECT_EQ(Trace().size(), 2u);
}

TEST_F(Routines, UnknownTimedCallIsLoggedAsError) {
  LogCapture log;
  Log::SetStderr(false);
  runner->Invoke("NoSuchMethod", 1);
  Log::SetStderr(true);
  EXPECT_EQ(log.CountErrors(), 1u);
}

TEST_F(Routines, FrameTimeIsClampedAndGameClockExact) {
  engine.Frame(5.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
  Frames(600);
  EXPECT_DOUBLE_EQ(Time::timeAsDouble(), static_cast<double>(1.0f / 3.0f) + 600 * static_cast<double>(1.0f / 60));
}

}  // namespace
}  // namespace zs::test

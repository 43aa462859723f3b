/*
 * Tests routines and timed calls against the frame clock. Runner's routines append a label and the
 * current frame number to one shared trace, and the tests step the engine by frames of 1/60 s and
 * compare the trace with the expected order. Starting a routine runs it at once up to its first
 * real wait, so entries can appear at frame 0 before a frame has run. The scheduler's running
 * count shows whether stopped or finished routines are really gone.
 */
#include "tests/support/recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zs::test {
namespace {

using ::testing::ElementsAre;

// This is the recorder's own list under another name, so Only() filters these entries too and
// SetUp must clear it.
std::vector<std::string>& Trace() { return Calls(); }

class Runner : public Behaviour {
  ZS_COMPONENT(Runner)
  int ticks = 0;

  // Counts before it waits, so the first tick falls inside the start. It ends only when it is
  // stopped.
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
    // A wait of zero seconds still gives up the frame, so c comes one frame after b.
    co_await WaitForSeconds(0);
    Trace().push_back("c@" + std::to_string(Time::frameCount()));
  }
  // Stops every routine of its owner, then starts another, as behaviours switching states do.
  Routine Switch() {
    co_await NextFrame();
    // This stops the calling routine as well. It keeps running up to its next co_await and is not
    // resumed from there, while the routine started below, after the stop, lives on.
    StopAllCoroutines();
    StartCoroutine(Frames(), "Frames");
    Trace().push_back("switch-continues");
    co_await NextFrame();
    Trace().push_back("never");
  }
  Routine Parent() {
    Trace().push_back("parent");
    // The child starts within this call, and the parent goes on in the same frame in which the
    // child ends.
    co_await Frames();
    Trace().push_back("parent-done@" + std::to_string(Time::frameCount()));
  }
  Routine Named() { co_await WaitForSeconds(1); }
  Routine UntilOpen() {
    co_await WaitUntil([this] {
      // Counting inside the condition lets tests check when it is evaluated, not only its result.
      ++conditionTests;
      return open;
    });
    Trace().push_back("until@" + std::to_string(Time::frameCount()));
  }
  Routine WhileClosed() {
    co_await WaitWhile([this] { return !open; });
    Trace().push_back("while@" + std::to_string(Time::frameCount()));
  }
  Routine AfterSteps(int steps) {
    for (int i = 0; i < steps; ++i) {
      co_await WaitForFixedUpdate();
      Trace().push_back("after-step@" + std::to_string(Time::frameCount()));
    }
  }
  // Starts `n` routines when it resumes from a wait, as a spawner does in its routine.
  Routine StartMany(int n) {
    co_await NextFrame();
    // Each start runs to its first wait, so n "a@" entries come before "started-many".
    for (int i = 0; i < n; ++i) StartCoroutine(Frames());
    Trace().push_back("started-many");
  }
  // The reference is taken by value, so it lives in the coroutine's frame and stays valid across
  // the wait.
  Routine AwaitOther(RoutineRef other) {
    co_await other;
    Trace().push_back("other-ended@" + std::to_string(Time::frameCount()));
  }
  void Fire() { Trace().push_back("fire@" + std::to_string(Time::frameCount())); }

  bool open = false;
  int conditionTests = 0;

  // Only ticks, Named and Fire are visible to reflection; the other routines are reached through
  // direct calls.
  BOOST_DESCRIBE_CLASS(Runner, (), (ticks, Named, Fire), (), ())
};
ZS_REGISTER_COMPONENT(Runner)

class Stepper : public Behaviour {
  ZS_COMPONENT(Stepper)
  void FixedUpdate() override { Trace().push_back("fixed@" + std::to_string(Time::frameCount())); }
  BOOST_DESCRIBE_CLASS(Stepper, (), (), (), ())
};
ZS_REGISTER_COMPONENT(Stepper)

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    go = &World::Current().Create("r");
    runner = &go->AddComponent<Runner>();
  }
  void Frames(int n) {
    // Frames have a fixed length, so times turn into frame numbers: 0.1 s is frame 6 and 0.5 s is
    // frame 30.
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
  // The first tick has already run at the start, so with the clock stopped the count stays at 1.
  Time::set_timeScale(0);
  runner->StartCoroutine(runner->Frames());
  Frames(100);
  EXPECT_EQ(runner->ticks, 1);
  // Even the zero-second wait ends, since it needs no progress of the game clock.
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
  // Tick and Switch were stopped and the new Frames ended on frame 3, so nothing is left running.
  EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

// The list of next-frame waiters is walked while routines resume; one that starts many more
// makes room for their waits, which must not move the list under the walk.
TEST_F(Routines, RoutinesStartedWhileWaitersResumeLeaveTheRestOfTheWalkIntact) {
  // This one is started first, so the three others wait behind it in the list.
  runner->StartCoroutine(runner->StartMany(300));
  for (int i = 0; i < 3; ++i) runner->StartCoroutine(runner->Frames());
  // Drops the three "a@0" entries.
  Calls().clear();
  Frames(1);
  EXPECT_EQ(Only("started-many").size(), 1u);
  EXPECT_EQ(Only("b@1").size(), 3u);    // the three that waited behind it resumed
  EXPECT_EQ(Only("a@1").size(), 300u);  // and the new ones ran to their first wait
  Frames(2);
  // The three old routines end on frame 2 and the 300 new ones on frame 3.
  EXPECT_EQ(Only("c@").size(), 303u);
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
  // Six frames make 0.1 s, so the second tick came although the component was disabled.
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

TEST_F(Routines, ARoutineKeepsItsNameAfterTheTextItCameFromIsGone) {
  const std::string longName = "Named, with a name longer than any short-string buffer";
  {
    std::string name = longName;
    runner->StartCoroutine(runner->Named(), name);
  }
  runner->StartCoroutine(runner->Named(), std::string(longName.size(), 'x'));  // reuses the freed text
  // Had the scheduler kept a pointer to the caller's text, it could now read the x's and the name
  // would not match. Only the first routine stops.
  runner->StopCoroutine(longName);
  EXPECT_EQ(engine.scheduler().runningCount(), 1u);
}

TEST_F(Routines, ConditionsAreTestedAfterUpdatesFromTheNextFrameUntilTheyHold) {
  runner->StartCoroutine(runner->UntilOpen());
  runner->StartCoroutine(runner->WhileClosed());
  EXPECT_EQ(runner->conditionTests, 1);  // tested once inside the start
  Frames(3);
  // One test in the start plus one in each of three frames.
  EXPECT_EQ(runner->conditionTests, 4);
  EXPECT_TRUE(Trace().empty());
  runner->open = true;
  Frames(2);
  EXPECT_THAT(Trace(), ElementsAre("until@4", "while@4"));
  // Frame 4 finds the condition true and resumes; frame 5 tests nothing more.
  EXPECT_EQ(runner->conditionTests, 5);
  // A condition that already holds does not wait at all.
  runner->StartCoroutine(runner->UntilOpen());
  EXPECT_EQ(Trace().back(), "until@5");
}

TEST_F(Routines, AConditionOfADeactivatedObjectIsNeverTestedAgain) {
  runner->StartCoroutine(runner->UntilOpen());
  Frames(1);
  go->SetActive(false);
  runner->open = true;
  Frames(3);
  // One test in the start and one in frame 1; deactivating ended the routine before open became
  // true.
  EXPECT_EQ(runner->conditionTests, 2);
  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(Routines, FixedStepWaitsResumeAfterEachPhysicsStep) {
  Time::set_fixedDeltaTime(0.05f);  // a step every third frame
  go->AddComponent<Stepper>();
  runner->StartCoroutine(runner->AfterSteps(2));
  Frames(7);
  // In a frame with a step, FixedUpdate runs first and the waiting routine after it.
  EXPECT_THAT(Trace(), ElementsAre("fixed@3", "after-step@3", "fixed@6", "after-step@6"));
  Time::set_fixedDeltaTime(0.02f);
}

TEST_F(Routines, AWaiterOfAStoppedRoutineGoesOnTheNextFrame) {
  RoutineRef named = runner->StartCoroutine(runner->Named(), "Named");
  runner->StartCoroutine(runner->AwaitOther(named));
  // Named waits a full second, so after two frames it is still running and has to be stopped.
  Frames(2);
  runner->StopCoroutine("Named");
  EXPECT_TRUE(Trace().empty());  // stopping runs no game code
  EXPECT_FALSE(named.running());
  Frames(1);
  EXPECT_THAT(Trace(), ElementsAre("other-ended@3"));
  EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(Routines, TimedCallsFireWhileDisabledAndDieWithTheirObject) {
  runner->Invoke("Fire", 0.5f);
  runner->set_enabled(false);
  Frames(30);
  EXPECT_THAT(Trace(), ElementsAre("fire@30"));
  runner->Invoke("Fire", 0.5f);
  // The second call was due 30 frames later; running 60 shows that it died with the object.
  Destroy(*go);
  Frames(60);
  EXPECT_THAT(Trace(), ElementsAre("fire@30"));
}

TEST_F(Routines, RepeatingTimedCallsRunUntilCancelledByName) {
  runner->InvokeRepeating("Fire", 0.5f, 0.25f);
  // A second pending call under the same name, which one cancel by name has to remove as well.
  runner->Invoke("Fire", 10);
  EXPECT_TRUE(runner->IsInvoking("Fire"));
  Frames(45);  // 0.75 s: at 0.5 and 0.75
  EXPECT_THAT(Trace(), ElementsAre("fire@30", "fire@45"));
  runner->CancelInvoke("Fire");
  EXPECT_FALSE(runner->IsInvoking());
  // 700 frames are more than 11 s, past the due time of the 10 s call.
  Frames(700);
  EXPECT_EQ(Trace().size(), 2u);
}

TEST_F(Routines, UnknownTimedCallIsLoggedAsError) {
  LogCapture log;
  Log::SetStderr(false);
  runner->Invoke("NoSuchMethod", 1);
  Log::SetStderr(true);
  // No frame has run, so the error comes from Invoke itself and not when the call is due.
  EXPECT_EQ(log.CountErrors(), 1u);
}

TEST_F(Routines, FrameTimeIsClampedAndGameClockExact) {
  engine.Frame(5.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
  Frames(600);
  // The long first frame counts as 1/3 s, and each later delta is widened to double before it is
  // added. A clock summed in float would miss this value.
  EXPECT_DOUBLE_EQ(Time::timeAsDouble(), static_cast<double>(1.0f / 3.0f) + 600 * static_cast<double>(1.0f / 60));
}

}  // namespace
}  // namespace zs::test

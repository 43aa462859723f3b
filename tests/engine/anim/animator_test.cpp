/*
 * Checks the state machine that picks an animation clip from parameters and poses an object's
 * parts with it. The fixture writes small clips to a temporary folder, describes a controller in
 * JSON that refers to them, and builds an object with one arm. A test then sets parameters, runs
 * frames, since transitions and poses happen only there, and compares the state's name and the
 * arm's x. The last test does the same with the zombie's own controller and a fuller rig,
 * measuring how far its limbs turn.
 */
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/run/engine.h"

#include "tests/engine/platform/test_support.h"
#include "tests/support/zombie_rig.h"
#include "tests/support/frames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace zs::test {
namespace {

using ::testing::HasSubstr;


std::string StateOf(Animator& a) { return std::string(a.GetCurrentAnimatorStateInfo().name); }

// Each state's clip puts the part "Arm" at x = the state's number, so the
// arm shows which state posed it.
class AnimatorTest : public ::testing::Test {
 protected:
  // The files have to exist before a controller that names them is parsed.
  void SetUp() override {
    WriteClip("idle", 0, true, 1);
    WriteClip("walk", 1, true, 1);
    WriteClip("rage", 4, true, 1);
    WriteClip("attack", 3, false, 0.5f);
  }

  // The single key at time 0 holds x constant for the whole clip. It gives no duration, so the
  // length is written out; the exit of the attack and the normalised times depend on it.
  void WriteClip(const std::string& name, float x, bool loop, float length) {
    Json clip = {{"loop", loop},
                 {"length", length},
                 {"curves", {{{"path", "Arm"}, {"property", "Position"}, {"keys", {{{"time", 0}, {"value", {x, 0, 0}}}}}}}}};
    std::ofstream(folder / (name + ".json")) << clip.dump();
  }
  Json State(const std::string& name, const std::string& clip, Json transitions = Json::array()) {
    return {{"name", name}, {"clip", folder / (clip + ".json")}, {"transitions", std::move(transitions)}};
  }
  // "If" and "IfNot" test a flag, so they leave the threshold at 0.
  static Json When(const std::string& parameter, const std::string& mode, float threshold = 0) {
    return {{"parameter", parameter}, {"mode", mode}, {"threshold", threshold}};
  }
  // Idle → Walk on AnimState 1 (and back on anything else), Idle → Rage while
  // Angry and Speed > 0.5 (back when calm), Attack on the trigger from any
  // state, back to Idle once the attack clip has played.
  Json Controller(float walkFade = 0) {
    // No default state is named, so the tests rely on the first one, Idle, being the start. With a
    // walkFade of 0 the change to Walk is immediate. The attack's exitTime of 1 is in normalised
    // time, one full pass of its 0.5 s clip.
    return {{"parameters",
             {{{"name", "AnimState"}, {"type", "Int"}},
              {{"name", "Speed"}, {"type", "Float"}, {"defaultValue", 0.25}},
              {{"name", "Angry"}, {"type", "Bool"}},
              {{"name", "Attack"}, {"type", "Trigger"}}}},
            {"states",
             {State("Idle", "idle",
                    {{{"to", "Walk"}, {"duration", walkFade}, {"conditions", {When("AnimState", "Equals", 1)}}},
                     {{"to", "Rage"}, {"conditions", {When("Angry", "If"), When("Speed", "Greater", 0.5f)}}}}),
              State("Walk", "walk", {{{"to", "Idle"}, {"conditions", {When("AnimState", "NotEqual", 1)}}}}),
              State("Rage", "rage", {{{"to", "Idle"}, {"conditions", {When("Angry", "IfNot")}}}}),
              State("Attack", "attack", {{{"to", "Idle"}, {"exitTime", 1}}})}},
            {"anyState", {{{"to", "Attack"}, {"conditions", {When("Attack", "If")}}}}}};
  }

  // Each call adds another object and points `arm` at the newest one, so a test that loops over
  // cases reads the arm of the current case only.
  Animator& Make(const Json& controllerDoc) {
    auto* go = &World::Current().Create("zombie");
    arm = &World::Current().Create("Arm").transform();
    arm->SetParent(&go->transform());
    Animator& a = go->AddComponent<Animator>();
    std::string error;
    a.controller = AnimatorController::FromJson(controllerDoc, "test", error);
    EXPECT_TRUE(a.controller) << error;
    return a;
  }
  void Frames(int n, float seconds = kFrame) {
    for (int i = 0; i < n; ++i) engine.Frame(seconds);
  }

  Engine engine;
  TempFolder folder;
  Transform* arm = nullptr;
};

// The cases with only Angry or only Speed fulfilled stay in Idle, which shows that a transition
// needs all its conditions. A Speed of exactly 0.5 also stays, as "Greater" is strict.
TEST_F(AnimatorTest, ConditionsChooseTheTransitionAndTheStatePosesTheParts) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> set;
    const char* state;
    float armX;
  };
  const Case cases[] = {
      {"nothing set", [](Animator&) {}, "Idle", 0},
      {"integer equals", [](Animator& a) { a.SetInteger("AnimState", 1); }, "Walk", 1},
      {"integer differs", [](Animator& a) { a.SetInteger("AnimState", 2); }, "Idle", 0},
      {"bool and float above", [](Animator& a) { a.SetBool("Angry", true); a.SetFloat("Speed", 0.6f); }, "Rage", 4},
      {"float not above", [](Animator& a) { a.SetBool("Angry", true); a.SetFloat("Speed", 0.5f); }, "Idle", 0},
      {"bool false", [](Animator& a) { a.SetFloat("Speed", 0.9f); }, "Idle", 0},
  };
  for (const Case& c : cases) {
    Animator& a = Make(Controller());
    c.set(a);
    // One frame must do both: take the transition and pose the arm from the new state.
    Frames(1);
    EXPECT_EQ(StateOf(a), c.state) << c.what;
    EXPECT_FLOAT_EQ(arm->localPosition().x, c.armX) << c.what;
  }
}

// The default of 0.25 differs from a plain zero, so reading it back shows that the controller's
// value was used.
TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndReadBack) {
  Animator& a = Make(Controller());
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);
  a.SetInteger("AnimState", -7);
  a.SetBool("Angry", true);
  EXPECT_EQ(a.GetInteger("AnimState"), -7);
  EXPECT_TRUE(a.GetBool("Angry"));
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
  Animator& a = Make(Controller());
  a.SetTrigger("Attack");
  Frames(1);
  EXPECT_EQ(StateOf(a), "Attack");
  EXPECT_FLOAT_EQ(arm->localPosition().x, 3);
  // This makes 21 frames, 0.35 s of the 0.5 s clip, so the attack must still be running.
  Frames(20);
  EXPECT_EQ(StateOf(a), "Attack");
  Frames(15);  // the 0.5 s attack clip has played: back to idle, and the used trigger does not attack again
  EXPECT_EQ(StateOf(a), "Idle");
  EXPECT_FLOAT_EQ(arm->localPosition().x, 0);
}

// Both calls come before the first frame, so the trigger is gone by the time the transitions are
// looked at.
TEST_F(AnimatorTest, ResetTriggerTakesBackATriggerNotYetUsed) {
  Animator& a = Make(Controller());
  a.SetTrigger("Attack");
  a.ResetTrigger("Attack");
  Frames(3);
  EXPECT_EQ(StateOf(a), "Idle");
}

// The first frame settles the arm at Idle's 0. Two frames after the start, 0.1 s of the 0.2 s fade
// has passed and the arm is halfway to Walk's 1, at 0.5. Three more make 0.25 s, past the end of
// the fade. The state already reads as Walk while the blend is going on.
TEST_F(AnimatorTest, ACrossFadeBlendsFromThePoseAtItsStart) {
  Animator& a = Make(Controller(0.2f));
  Frames(1, 0.05f);
  a.SetInteger("AnimState", 1);
  Frames(1, 0.05f);  // the transition starts here
  EXPECT_TRUE(a.IsInTransition());
  EXPECT_EQ(StateOf(a), "Walk");
  Frames(2, 0.05f);
  EXPECT_NEAR(arm->localPosition().x, 0.5f, 1e-5);
  Frames(3, 0.05f);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_FLOAT_EQ(arm->localPosition().x, 1);
}

TEST_F(AnimatorTest, WhileEnabledItHoldsThePartsDisabledItLeavesThemAlone) {
  Animator& a = Make(Controller());
  Frames(1);
  arm->set_localPosition({9, 0, 0});  // something else moves the part (a falling ragdoll bone)
  Frames(1);
  EXPECT_FLOAT_EQ(arm->localPosition().x, 0);
  // While disabled, the animator must neither pull the arm back nor lose the parameter set below;
  // that parameter takes effect in the first frame after enabling.
  a.set_enabled(false);
  arm->set_localPosition({9, 0, 0});
  a.SetInteger("AnimState", 1);
  Frames(5);
  EXPECT_FLOAT_EQ(arm->localPosition().x, 9);
  a.set_enabled(true);
  Frames(1);
  EXPECT_EQ(StateOf(a), "Walk");  // state and parameters were kept
  EXPECT_FLOAT_EQ(arm->localPosition().x, 1);
}

// The idle clip lasts 1 s, so its normalised time equals the scaled seconds: 0.5 s * scale *
// speed. A speed of 2 gives 1 and not 0, because full loops are counted; a scale of 0 stops the
// state.
TEST_F(AnimatorTest, StateTimeFollowsTheScaledFrameTimeAndTheSpeed) {
  struct Case {
    float timeScale, speed, normalizedTime;
  };
  for (Case c : {Case{1, 1, 0.5f}, Case{0.5f, 1, 0.25f}, Case{1, 2, 1}, Case{0, 1, 0}}) {
    Animator& a = Make(Controller());
    a.speed = c.speed;
    Time::set_timeScale(c.timeScale);
    Frames(30);  // half a second of frames
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().normalizedTime, c.normalizedTime, 1e-4)
        << c.timeScale << " " << c.speed;
  }
  // The scale is static and would outlast this test's objects, so it is set back.
  Time::set_timeScale(1);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndUnknownNamesAreLoggedOnce) {
  QuietLog quiet;
  LogCapture log;
  Animator& a = Make(Controller());
  // Rage is left only when Angry is false, and it is entered from Idle only with Speed above 0.5,
  // while the default is 0.25. Reaching it here is therefore the work of Play alone.
  a.SetBool("Angry", true);  // keeps Rage once there, but Speed is too low to get there
  a.Play("Rage");
  Frames(1);
  EXPECT_EQ(StateOf(a), "Rage");
  EXPECT_FLOAT_EQ(arm->localPosition().x, 4);
  a.Play("Nowhere");
  // An unknown state is logged without any frame being run.
  EXPECT_EQ(log.Count("no state 'Nowhere'"), 1u);
  EXPECT_EQ(a.GetInteger("Missing"), 0);
  // The read above and this write both use the missing name, yet one log line is expected for the
  // two.
  a.SetInteger("Missing", 3);
  a.SetInteger("Speed", 3);  // a float parameter
  EXPECT_EQ(log.Count("no Int parameter 'Missing'"), 1u);
  EXPECT_EQ(log.Count("no Int parameter 'Speed'"), 1u);
  // Setting a Float parameter through the Int call must leave its value alone.
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);
}

// The operation and the field are looked up by name in the type's description and take their
// values as JSON. Errors from reading the arguments would land in the context, so it is checked
// before the frame runs.
TEST_F(AnimatorTest, TheConsoleSetsParametersByNameAndReadsTheState) {
  Animator& a = Make(Controller());
  const OpInfo* set = a.type().FindOp("SetInteger");
  ASSERT_TRUE(set);
  std::vector<OpArg> args = {{Json("AnimState")}, {Json(1)}};
  ReadContext ctx;
  set->invoke(a, args, ctx);
  EXPECT_EQ(ctx.error, "");
  Frames(1);
  EXPECT_EQ(a.type().FindField("currentState")->get(a), Json("Walk"));
}

// The indexes follow the order in Controller(): states 0 to 3 are Idle, Walk, Rage and Attack.
// Attack's way out has no conditions, so without its exitTime nothing could ever trigger it.
// Renaming Walk to Idle also leaves a transition to a missing Walk, but the duplicate name is what
// has to be reported.
TEST_F(AnimatorTest, MalformedControllersAreRejectedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(Json&)> spoil;
    const char* error;
  };
  const Case cases[] = {
      {"unknown target", [](Json& d) { d["states"][0]["transitions"][0]["to"] = "Fly"; }, "no such state"},
      {"unknown parameter", [](Json& d) { d["anyState"][0]["conditions"][0]["parameter"] = "Jump"; }, "no parameter 'Jump'"},
      {"mode of another type", [](Json& d) { d["states"][2]["transitions"][0]["conditions"][0]["mode"] = "Less"; },
       "'Less' does not test the Bool 'Angry'"},
      {"nothing to wait for", [](Json& d) { d["states"][3]["transitions"][0].erase("exitTime"); }, "needs a condition"},
      {"misspelt field", [](Json& d) { d["states"][0]["clipp"] = "x"; }, "unknown field 'clipp'"},
      {"unknown mode", [](Json& d) { d["anyState"][0]["conditions"][0]["mode"] = "Maybe"; }, "enum's names"},
      {"no states", [](Json& d) { d["states"] = Json::array(); }, "has no states"},
      {"unknown default", [](Json& d) { d["defaultState"] = "Sleep"; }, "no default state 'Sleep'"},
      {"twice the same state", [](Json& d) { d["states"][1]["name"] = "Idle"; }, "unique"},
  };
  for (const Case& c : cases) {
    Json doc = Controller();
    c.spoil(doc);
    std::string error;
    EXPECT_FALSE(AnimatorController::FromJson(doc, "bad", error)) << c.what;
    EXPECT_THAT(error, HasSubstr(c.error)) << c.what;
  }
}

// A failed load gives null and a log entry with the file's name, instead of an error string as
// FromJson does.
TEST_F(AnimatorTest, AMissingFileIsLoggedAndGivesNoController) {
  QuietLog quiet;
  LogCapture log;
  EXPECT_FALSE(AnimatorController::Load(folder / "absent.json"));
  EXPECT_TRUE(log.Has("absent.json"));
}

// The shipped zombie: its four states are reached through "AnimState" and
// the "Attack" trigger, and each moves the legs and arms differently.
TEST(ZombieAnimator, WalksRunsAndStrikesVisibly) {
  Engine engine;
  LogCapture log;
  auto controller = AnimatorController::Load("animations/zombie.json");
  ASSERT_TRUE(controller);
  // The controller can load while something it refers to logs an error, so the log is checked as
  // well as the pointer.
  EXPECT_EQ(log.CountErrors(), 0u);
  GameObject& zombie = MakeZombieRig();
  Transform& leftLeg = *zombie.transform().Find("Hips/LeftUpLeg");
  Transform& rightArm = *zombie.transform().Find("Hips/Spine/RightArm");
  Animator& a = zombie.AddComponent<Animator>();
  a.controller = controller;

  // The largest turn is kept because a swinging leg passes through its rest pose, and the angle at
  // the last frame alone could be near 0.
  auto legSwing = [&](int animState) {  // the left leg's largest turn over a second
    a.SetInteger("AnimState", animState);
    float most = 0;
    for (int i = 0; i < 60; ++i) {
      engine.Frame(kFrame);
      most = std::max(most, Quat::Angle(Quat::Identity(), leftLeg.localRotation()));
    }
    return most;
  };
  // Idle may move the leg by less than one degree; walking has to exceed 20, and running has to
  // exceed the walk.
  EXPECT_LT(legSwing(0), 1);
  float walk = legSwing(1);
  float run = legSwing(2);
  EXPECT_GT(walk, 20);
  EXPECT_GT(run, walk);
  EXPECT_EQ(StateOf(a), "Run");

  // The arm's turn is measured from its pose in the run, so it is saved before the attack is
  // triggered.
  Quaternion before = rightArm.localRotation();
  a.SetInteger("AnimState", 3);
  a.SetTrigger("Attack");
  engine.Frame(kFrame);
  EXPECT_EQ(StateOf(a), "Attack");
  // With the frame above this makes 21 frames, about 0.35 s into the strike, when the arm must
  // have turned more than 45 degrees.
  for (int i = 0; i < 20; ++i) engine.Frame(kFrame);
  EXPECT_GT(Quat::Angle(before, rightArm.localRotation()), 45);
  // The earlier count covered loading only; this one also covers the frames that were played.
  EXPECT_EQ(log.CountErrors(), 0u);
}

}  // namespace
}  // namespace zs::test

/*
 * Drives an engine frame by frame and checks which component callbacks run, on which objects and
 * in what order. Recording components append entries such as "a:Awake" to the one list behind
 * Calls(), which both fixtures empty before a test and many tests empty again once their objects
 * are set up. Only() narrows that list to the entries matching a text, for cases where other
 * callbacks may fall in between. Frames are a 60th of a second, so the expected lists depend on
 * how many 0.02 s physics steps the frames so far have reached.
 */
#include "engine/scene/scene_manager.h"
#include "tests/support/recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zs::test {
namespace {

// The trait asks from outside the class, so a private constructor counts as none. Making one
// public that takes a name stops the build here.
static_assert(!std::is_constructible_v<GameObject, std::string>, "only the World makes objects");

using ::testing::ElementsAre;

class Lifecycle : public ::testing::Test {
 protected:
  // The list outlives a single test, and ElementsAre compares the whole of it, so entries left by
  // an earlier test would fail the next one.
  void SetUp() override { Calls().clear(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  // The active flag is set before the caller adds components, so on an inactive object they are
  // added without waking.
  GameObject& Make(const char* name, bool active = true) {
    GameObject& go = World::Current().Create(name);
    go.SetActive(active);
    return go;
  }
  Engine engine;
};

TEST_F(Lifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
  GameObject& a = Make("a");
  a.AddComponent<Recorder>();
  EXPECT_THAT(Calls(), ElementsAre("a:Awake", "a:OnEnable"));
  Frames(1);  // 1/60 s: too short for a 0.02 s physics step
  EXPECT_THAT(Calls(), ElementsAre("a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"));
  Frames(1);
  // Entry 5 is the first one of the second frame: 2/60 s is past 0.02 s, and the physics step runs
  // ahead of that frame's Update.
  EXPECT_EQ(Calls()[5], "a:FixedUpdate");
}

TEST_F(Lifecycle, InactiveObjectWakesWhenActivated) {
  GameObject& a = Make("a", false);
  Recorder& r = a.AddComponent<Recorder>();
  Frames(1);
  EXPECT_TRUE(Calls().empty());
  // Disabled before the object is activated, so that Awake, which needs only an active object, can
  // be told apart from OnEnable and Start, which also need an enabled component.
  r.set_enabled(false);
  a.SetActive(true);
  EXPECT_THAT(Calls(), ElementsAre("a:Awake"));  // Awake even while disabled
  Frames(1);
  EXPECT_THAT(Calls(), ElementsAre("a:Awake"));  // no Start until enabled
  r.set_enabled(true);
  Frames(1);
  // Three frames make 0.05 s, so a physics step can be recorded too; filtering keeps it out of the
  // comparison.
  EXPECT_THAT(Only("Start"), ElementsAre("a:Start"));
  EXPECT_THAT(Only(":Update"), ElementsAre("a:Update"));
}

TEST_F(Lifecycle, DisableAndReenableCallsOnlyEnableCallbacksAgain) {
  GameObject& a = Make("a");
  Recorder& r = a.AddComponent<Recorder>();
  Frames(1);
  Calls().clear();
  r.set_enabled(false);
  Frames(1);
  r.set_enabled(true);
  Frames(1);
  // Time goes 0.017, 0.033, 0.05 s. The step at 0.02 s falls in the disabled frame and leaves no
  // entry, the one at 0.04 s is recorded. Awake and Start do not come again.
  EXPECT_THAT(Calls(), ElementsAre("a:OnDisable", "a:OnEnable", "a:FixedUpdate", "a:Update", "a:LateUpdate"));
}

TEST_F(Lifecycle, ParentDeactivationDisablesChildren) {
  GameObject& parent = Make("p");
  GameObject& child = Make("c");
  child.transform().SetParent(&parent.transform());
  child.AddComponent<Recorder>();
  Frames(1);
  Calls().clear();
  parent.SetActive(false);
  // The parent's switch leaves the child's own flag alone, which is why activating the parent is
  // enough to bring the child back.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  Frames(1);
  parent.SetActive(true);
  EXPECT_THAT(Calls(), ElementsAre("c:OnDisable", "c:OnEnable"));
}

TEST_F(Lifecycle, RemovalAtEndOfFrameAndHandlesReadNull) {
  GameObject& a = Make("a");
  a.AddComponent<Recorder>();
  GameObject& child = Make("child");
  child.transform().SetParent(&a.transform());
  Ref<GameObject> ref(a), childRef(child);
  Frames(1);
  Calls().clear();
  Destroy(a);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // Destroy only marks the object: it still gets one full frame of callbacks, then OnDisable
  // before OnDestroy. The child has no recorder, so only its handle shows that it went too.
  EXPECT_THAT(Calls(), ElementsAre("a:FixedUpdate", "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"));
}

TEST_F(Lifecycle, DelayedRemovalWaitsForGameTime) {
  GameObject& a = Make("a");
  Ref<GameObject> ref(a);
  Destroy(a, 0.5f);
  // 29 frames are 0.483 s, short of the delay; the thirtieth reaches 0.5 s and the object goes
  // within that same frame.
  Frames(29);
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ExecutionOrderRunsEarlyTypesFirst) {
  GameObject& a = Make("late");
  // Created and enabled second, so going by creation or activation order would put "late" first.
  // Only the order given to the type can turn that round.
  GameObject& b = Make("early", false);
  a.AddComponent<Recorder>();
  b.AddComponent<EarlyRecorder>();
  b.SetActive(true);
  Frames(1);
  EXPECT_THAT(Only("Start"), ElementsAre("early:Start", "late:Start"));
  EXPECT_THAT(Only(":Update"), ElementsAre("early:Update", "late:Update"));
}

TEST_F(Lifecycle, CopyWakesInsideTheCallAndRemapsInnerReferences) {
  GameObject& original = Make("enemy", false);
  GameObject& eye = Make("eye");
  eye.transform().SetParent(&original.transform());
  GameObject& outside = Make("outside");
  Recorder& r = original.AddComponent<Recorder>();
  r.other = &eye;
  r.counter = 7;
  Recorder& r2 = eye.AddComponent<Recorder>();
  r2.other = &outside;
  Calls().clear();

  original.SetActive(true);
  // Drops the original's own waking, so that the list holds just what Instantiate causes.
  Calls().clear();
  GameObject& copy = Instantiate(original, Vector3(1, 2, 3), Quat::Identity());
  // The parent finishes Awake and OnEnable before its child begins. Only the root of the copy gets
  // the "(Clone)" suffix, and Start is absent because no frame has run.
  EXPECT_THAT(Calls(), ElementsAre("enemy(Clone):Awake", "enemy(Clone):OnEnable", "eye:Awake", "eye:OnEnable"));
  auto* cr = copy.GetComponent<Recorder>();
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->counter, 7);
  EXPECT_EQ(cr->other.get(), &copy.transform().GetChild(0)->gameObject());  // inside: remapped
  // The original's eye refers to an object outside the copied tree, so the copy keeps pointing at
  // that same object.
  EXPECT_EQ(copy.transform().GetChild(0)->gameObject().GetComponent<Recorder>()->other.get(), &outside);
  EXPECT_EQ(copy.transform().position(), Vector3(1, 2, 3));
}

TEST_F(Lifecycle, KeptObjectsSurviveSceneUnload) {
  GameObject& kept = Make("kept");
  GameObject& gone = Make("gone");
  DontDestroyOnLoad(kept);
  Ref<GameObject> k(kept), g(gone);
  // Called directly, the unload takes effect at once; no frame is needed before the handles are
  // read.
  engine.world().UnloadScene();
  EXPECT_TRUE(k);
  EXPECT_FALSE(g);
}

TEST_F(Lifecycle, FindSeesOnlyActiveObjects) {
  GameObject& a = Make("target");
  EXPECT_EQ(GameObject::Find("target"), &a);
  a.SetActive(false);
  EXPECT_EQ(GameObject::Find("target"), nullptr);
}

TEST_F(Lifecycle, MessagesReachEveryComponentWithTheOperation) {
  GameObject& a = Make("a");
  a.AddComponent<Recorder>();
  a.AddComponent<EarlyRecorder>();
  Calls().clear();
  a.SendMessage("Ping");
  // A name that no component handles adds no entry and raises no error.
  a.SendMessage("NobodyHasThis");
  EXPECT_THAT(Calls(), ElementsAre("a:Ping", "a:Ping"));
}

// Activates its `other` object from its Awake, as a level director wakes its map.
class Waker : public Recorder {
  ZS_COMPONENT(Waker)
  void Awake() override {
    // Recorded first, so this object's entry stands before those of the object it wakes.
    Recorder::Awake();
    // The whole activation of the other object runs inside this call. The reference may be empty,
    // as in the lookup test.
    if (other) other->SetActive(true);
  }
  BOOST_DESCRIBE_CLASS(Waker, (Recorder), (), (), ())
};
ZS_REGISTER_COMPONENT(Waker)

// Something a component may also be, laid out before its component part.
struct Labelled {
  virtual ~Labelled() = default;
  int label = 7;
};
// With Labelled as the first base, the Waker part starts at an offset, so the Recorder* and the
// LabelledWaker* of one object hold different addresses. A lookup has to adjust the pointer;
// handing on the raw one would make `label` read the wrong memory.
class LabelledWaker : public Labelled, public Waker {
  ZS_COMPONENT(LabelledWaker)
  BOOST_DESCRIBE_CLASS(LabelledWaker, (Waker), (), (), ())
};
ZS_REGISTER_COMPONENT(LabelledWaker)

TEST_F(Lifecycle, LookupsByTypeAnswerAsTheClassTreeDoesHoweverOftenAsked) {
  GameObject& go = Make("go");
  Recorder& plain = go.AddComponent<Recorder>();
  LabelledWaker& labelled = go.AddComponent<LabelledWaker>();
  GameObject& other = Make("other");
  Waker& waker = other.AddComponent<Waker>();
  for (int round = 0; round < 3; ++round) {  // the first answers are worked out, the later ones remembered
    EXPECT_EQ(go.GetComponent<Recorder>(), &plain);
    EXPECT_EQ(go.GetComponent<Waker>(), &labelled) << "the base part of a later component, not the plain one";
    EXPECT_EQ(go.GetComponent<LabelledWaker>(), &labelled);
    EXPECT_EQ(go.GetComponent<LabelledWaker>()->label, 7);
    EXPECT_EQ(dynamic_cast<Labelled*>(go.GetComponent<LabelledWaker>()), &labelled);
    EXPECT_EQ(other.GetComponent<LabelledWaker>(), nullptr) << "a base is not its derived type";
    EXPECT_EQ(other.GetComponent<Waker>(), &waker);
    std::vector<Recorder*> recorders;
    // Asking for a base type also collects components of derived types, in the order they were
    // added.
    go.GetComponents(recorders);
    EXPECT_THAT(recorders, ElementsAre(&plain, &labelled));
  }
}

TEST_F(Lifecycle, ActivationsNestedInAwakeLetTheOuterActivationFinish) {
  // Each Awake wakes the next object: activations nest deeper than ever before.
  GameObject& root = Make("root", false);
  GameObject* previous = &root;
  for (const char* name : {"a", "b", "c", "d"}) {
    GameObject& go = Make(name, false);
    previous->AddComponent<Waker>().other = &go;
    // Added after the Waker, so its Awake is reached only when the nested activation has returned.
    previous->AddComponent<Recorder>();
    previous = &go;
  }
  previous->AddComponent<Recorder>();
  root.SetActive(true);
  // Five Awakes on the way down, then the second component of c, b, a and root as the calls
  // unwind: nine in all. An outer activation that lost its place would drop entries from the tail.
  EXPECT_THAT(Only("Awake"), ElementsAre("root:Awake", "a:Awake", "b:Awake", "c:Awake", "d:Awake", "c:Awake",
                                         "b:Awake", "a:Awake", "root:Awake"));
}

}  // namespace
}  // namespace zs::test

namespace zs::test {
namespace {

// Asks for a scene load from its Update, as game code does.
class Loader : public Behaviour {
  ZS_COMPONENT(Loader)
  void Update() override {
    // LoadScene only files a request, so the scene name read below is still the old one. The flag
    // keeps the next Update from asking again.
    if (!asked) SceneManager::LoadScene("tests/engine/scene/fixtures/second_room.json");
    asked = true;
    Calls().push_back("Loader:Update in " + SceneManager::ActiveSceneName());
  }
  bool asked = false;
  BOOST_DESCRIBE_CLASS(Loader, (), (asked), (), ())
};
ZS_REGISTER_COMPONENT(Loader)

class Flow : public ::testing::Test {
 protected:
  void SetUp() override { Calls().clear(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  Engine engine;
};

TEST_F(Flow, ASceneLoadHappensAtTheEndOfTheFrame) {
  std::string error;
  ASSERT_TRUE(engine.LoadSceneAndStart("tests/engine/scene/fixtures/first_room.json", error)) << error;
  GameObject& go = World::Current().Create("loader");
  go.AddComponent<Loader>();
  GameObject& kept = World::Current().Create("kept");
  kept.AddComponent<Recorder>();
  DontDestroyOnLoad(kept);
  Ref<GameObject> loaderRef(go);
  Calls().clear();
  Frames(1);
  // The whole frame ran in the old scene; the load came after it.
  EXPECT_THAT(Only("Loader"), ElementsAre("Loader:Update in first_room"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "second_room");
  EXPECT_FALSE(loaderRef);
  EXPECT_NE(GameObject::Find("kept"), nullptr);
  // The kept object is carried over without being disabled and enabled again.
  EXPECT_TRUE(Only("kept:OnDisable").empty());
}

TEST_F(Flow, TimeScaleZeroStopsPhysicsStepsAndTimedCalls) {
  GameObject& go = World::Current().Create("r");
  Recorder& r = go.AddComponent<Recorder>();
  Time::set_timeScale(0);
  Frames(1);
  // The 0.1 s count in game time: 120 frames are two real seconds, yet at scale 0 the call never
  // comes due.
  Scheduler::Current().Invoke(r, "Count", 0.1f);
  Frames(120);
  EXPECT_TRUE(Only("FixedUpdate").empty());
  EXPECT_EQ(r.counter, 0);
  Time::set_timeScale(1);
  // Six frames would end right on 0.1 s, where rounding could decide; the seventh gives 0.117 s.
  Frames(7);
  EXPECT_EQ(r.counter, 1);
  EXPECT_EQ(Only("FixedUpdate").size(), 5u);  // 7/60 s holds five 0.02 s steps
}

TEST_F(Flow, PhysicsStepsSeeTheStepLengthAsFrameTime) {
  GameObject& go = World::Current().Create("r");
  go.AddComponent<Recorder>();
  Time::set_timeScale(0.5f);
  Frames(60);  // half a second of game time: 25 steps
  EXPECT_EQ(Only("FixedUpdate").size(), 25u);
  // Read after the frame, deltaTime is the scaled frame length of 1/120 s, not the 0.02 s of the
  // steps that ran within it.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 60);
  Time::set_timeScale(1);
}

// Finding by name and tag sees only what is active in the hierarchy, and a
// sleeping tree is not walked at all.
TEST_F(Lifecycle, FindingSkipsInactiveTrees) {
  GameObject& awake = Make("holder");
  GameObject& asleep = Make("sleeping holder", false);
  GameObject& shown = Make("zombie");
  shown.tag = "flesh2";
  shown.transform().SetParent(&awake.transform());
  GameObject& hidden = Make("zombie");
  hidden.tag = "flesh2";
  // Active by its own flag, hidden only through its parent.
  hidden.transform().SetParent(&asleep.transform());
  EXPECT_EQ(GameObject::Find("zombie"), &shown);
  std::vector<GameObject*> tagged;
  GameObject::FindGameObjectsWithTag("flesh2", tagged);
  EXPECT_THAT(tagged, ElementsAre(&shown));
  int visited = 0;
  // Returning false each time keeps the search going to its end, so the count covers every object
  // the walk hands out.
  World::Current().FindFirstActive([&](GameObject&) { return ++visited, false; });
  EXPECT_EQ(visited, 2);  // the awake holder and its zombie
  asleep.SetActive(true);
  shown.SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("flesh2"), &hidden);
}

}  // namespace
}  // namespace zs::test

/*
 * Tests events whose calls are bound in scene JSON. A Trigger on "gun" holds the event, and
 * Targets on "box" and on the child "barrel" record what reached them. Loading turns each
 * binding's object path, type, method name and argument into a call; Invoke then runs the bound
 * calls, followed by the listeners added in code. Bound calls belong to the scene data, so they
 * are copied and printed with the event, while a copy starts without listeners.
 */
#include "engine/scene/event.h"

#include "tests/support/recorder.h"
#include "tests/support/scene_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zs::test {
namespace {

using ::testing::HasSubstr;

// Receives bound calls.
class Target : public Component {
  ZS_COMPONENT(Target)
  int total = 0;
  std::string label;
  Ref<GameObject> picked;

  // Adds instead of assigning, so totals show how often and with which arguments it was called.
  void Add(int n) { total += n; }
  void Label(std::string s) { label = std::move(s); }
  void Pick(GameObject* go) { picked = go; }
  void Reset() { total = 0; }

  // A binding can name just the methods listed here; "Fire" is not among them and fails to load.
  BOOST_DESCRIBE_CLASS(Target, (), (total, label, picked, Add, Label, Pick, Reset), (), ())
};
ZS_REGISTER_COMPONENT(Target)

class Trigger : public Component {
  ZS_COMPONENT(Trigger)
  Event onFire;
  BOOST_DESCRIBE_CLASS(Trigger, (), (onFire), (), ())
};
ZS_REGISTER_COMPONENT(Trigger)

// A scene of a "gun" whose Trigger fires `calls`, and a "box" with a Target.
Json SceneWith(Json calls) {
  // A brace list made up only of key and value pairs becomes a JSON object and other lists become
  // arrays, so the depth of the braces matters. The gun itself has no Target, which one of the bad
  // bindings relies on.
  return {{"objects",
           {{{"name", "gun"},
             {"components", {{{"type", "Trigger"}, {"fields", {{"onFire", std::move(calls)}}}}}},
             {"children", {{{"name", "barrel"}, {"components", {{{"type", "Target"}}}}}}}},
            {{"name", "box"}, {"components", {{{"type", "Target"}}}}}}}};
}

// Loads the scene and keeps its root objects in file order: the gun at 0, the box at 1.
class Events : public ::testing::Test {
 protected:
  Trigger& Load(Json calls) {
    std::string error;
    roots = BuildScene(SceneWith(std::move(calls)), &error);
    EXPECT_EQ(error, "");
    // at() throws if the load gave no roots, where operator[] would read past the end.
    return *roots.at(0)->GetComponent<Trigger>();
  }
  Target& box() { return *roots.at(1)->GetComponent<Target>(); }
  Engine engine;
  std::vector<GameObject*> roots;
};

TEST_F(Events, BoundCallsRunWithTheirArgumentsThenListeners) {
  // 4.0 is accepted for an int, so the total is 3 + 4 = 7. A binding without a type, like the
  // last, calls an operation of the object itself, and an object argument is given by its path.
  Trigger& t = Load(Json::parse(R"([
    {"target": "box", "type": "Target", "method": "Add", "arg": 3},
    {"target": "box", "type": "Target", "method": "Add", "arg": 4.0},
    {"target": "box", "type": "Target", "method": "Label", "arg": "ok"},
    {"target": "box", "type": "Target", "method": "Pick", "arg": {"object": "gun/barrel"}},
    {"target": "gun/barrel", "method": "SetActive", "arg": false}
  ])"));
  std::vector<int> seen;
  // The total is read when the listener runs, so a listener called too early would record less
  // than 7.
  t.onFire.AddListener([&] { seen.push_back(box().total); });
  t.onFire.Invoke();
  EXPECT_EQ(box().total, 7);
  EXPECT_EQ(box().label, "ok");
  GameObject& barrel = t.transform().GetChild(0)->gameObject();
  EXPECT_EQ(box().picked.get(), &barrel);
  EXPECT_FALSE(barrel.activeSelf());
  EXPECT_EQ(seen, std::vector<int>{7});  // listeners run after the bound calls

  t.onFire.RemoveAllListeners();  // drops only the listener
  t.onFire.Invoke();
  // The bindings ran a second time, 7 + 7 = 14.
  EXPECT_EQ(box().total, 14);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Events, BadBindingsAreLoadErrorsNamingTheField) {
  struct Case {
    const char* calls;
    const char* reason;
  };
  const Case cases[] = {
      {R"([{"target": "box", "type": "Target", "method": "Fire"}])", "Target has no operation 'Fire'"},
      {R"([{"target": "box", "type": "Target", "method": "Add"}])", "takes 1 argument(s), the binding gives 0"},
      {R"([{"target": "box", "type": "Target", "method": "Reset", "arg": 1}])", "takes 0 argument(s)"},
      {R"([{"target": "box", "type": "Nothing", "method": "Add", "arg": 1}])", "unknown component type"},
      {R"([{"target": "gun", "type": "Target", "method": "Add", "arg": 1}])", "'gun' has no Target"},
      {R"([{"target": "nowhere", "type": "Target", "method": "Add", "arg": 1}])", "no object 'nowhere'"},
      {R"([{"target": "box", "method": "Explode"}])", "an object has no operation 'Explode'"},
      {R"([{"target": "box", "method": "SetActive", "arg": [1]}])", "an argument is an int"},
  };
  for (const Case& c : cases) {
    std::string error;
    // A single bad binding fails the whole build, so no roots come back.
    EXPECT_TRUE(BuildScene(SceneWith(Json::parse(c.calls)), &error).empty());
    // The prefix leads from the file through object, component and field to the binding's index.
    EXPECT_THAT(error, HasSubstr("test.json: object 'gun': Trigger.onFire: [0]: ")) << c.calls;
    EXPECT_THAT(error, HasSubstr(c.reason)) << c.calls;
  }
}

TEST_F(Events, CopyRemapsTargetsInsideTheTreeAndDropsListeners) {
  Trigger& t = Load(Json::parse(R"([
    {"target": "gun/barrel", "type": "Target", "method": "Add", "arg": 1},
    {"target": "box", "type": "Target", "method": "Add", "arg": 10}
  ])"));
  int heard = 0;
  t.onFire.AddListener([&] { ++heard; });
  // The barrel is copied along with the gun, so the copied binding must point to the new barrel;
  // the box is not part of the tree.
  GameObject& copy = Instantiate(t.gameObject());
  copy.GetComponent<Trigger>()->onFire.Invoke();

  EXPECT_EQ(copy.transform().GetChild(0)->gameObject().GetComponent<Target>()->total, 1);
  // The original's barrel stays at 0, which shows that the copy does not call back into its
  // source.
  EXPECT_EQ(t.transform().GetChild(0)->gameObject().GetComponent<Target>()->total, 0);
  EXPECT_EQ(box().total, 10);  // outside the copied tree: still the same object
  EXPECT_EQ(heard, 0);
}

TEST_F(Events, CopiesOfATemplateCallTheirOwnParts) {
  Json doc = SceneWith(Json::parse(R"([{"target": "gun/barrel", "type": "Target", "method": "Add", "arg": 1}])"));
  // Index 1 is the box, so only the gun with its barrel remains.
  doc["objects"].erase(1);  // a template file holds one object
  BuildResult built = BuildObjects(doc, "gun.json", true);
  ASSERT_EQ(built.error, "");
  GameObject& first = Instantiate(*built.roots[0]);
  // Two copies of one root show that each call is bound to its own copy's barrel, not to the
  // template's or the other copy's.
  GameObject& second = Instantiate(*built.roots[0]);
  first.GetComponent<Trigger>()->onFire.Invoke();
  EXPECT_EQ(first.transform().GetChild(0)->gameObject().GetComponent<Target>()->total, 1);
  EXPECT_EQ(second.transform().GetChild(0)->gameObject().GetComponent<Target>()->total, 0);
}

TEST_F(Events, PrintsAsItIsWritten) {
  Json calls = Json::parse(R"([
    {"target": "box", "type": "Target", "method": "Pick", "arg": {"object": "gun/barrel"}},
    {"target": "gun", "method": "SetActive", "arg": true}
  ])");
  Trigger& t = Load(calls);
  Json printed;
  Codec<Event>::ToJson(t.onFire, printed);
  // The second binding has no type, and none may be added in printing, or the comparison fails.
  EXPECT_EQ(printed, calls);
}

}  // namespace
}  // namespace zs::test

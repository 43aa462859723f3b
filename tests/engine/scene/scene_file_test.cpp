/*
 * Builds objects from JSON scene text and checks the field values, the references between objects,
 * the error texts, and that a failed build leaves the world as it was. Holder carries fields of
 * many kinds, and Build() parses a text, builds its objects and only then activates the roots.
 * Tests that need real files write them to a temporary directory named after the process id, so
 * that parallel runs do not collide. The last test works on the type registry alone.
 */
#include "engine/scene/scene_file.h"

#include "engine/core/assets.h"
#include "tests/support/recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zs::test {
namespace {

namespace fs = std::filesystem;

enum class Kind { Cash, Gold };
// The description is what lets a file write "Gold" for Kind::Gold, and lets it print back as that
// word.
BOOST_DESCRIBE_ENUM(Kind, Cash, Gold)

struct Entry {
  Kind kind = Kind::Cash;
  int amount = 0;
  // Written in the file as an object path such as "A/B". It sits in a struct inside a list, so
  // reading, printing and copying must all reach references at that depth.
  Ref<GameObject> button;
};
BOOST_DESCRIBE_STRUCT(Entry, (), (kind, amount, button))

class Holder : public Behaviour {
  ZS_COMPONENT(Holder)
  float speed = 1;
  std::string label;
  Vector3 offset{0, 0, 0};
  Color tint;
  LayerMask mask;
  std::vector<Entry> entries;
  // The file names an object, and the component is looked up on it; an object without a Recorder
  // is an error.
  Ref<Recorder> recorder;
  // Described together with the fields but found through FindStatic, since it has one address for
  // the class and needs no object.
  static inline int classWide = 3;
  BOOST_DESCRIBE_CLASS(Holder, (), (speed, label, offset, tint, mask, entries, recorder, classWide), (), ())
};
ZS_REGISTER_COMPONENT(Holder)

const char* kScene = R"({"objects": [
  {"name": "A", "components": [{"type": "Holder", "fields": {
     "speed": 2.5, "label": "hi", "offset": [1, 2, 3], "tint": [1, 0, 0], "mask": [0, 13],
     "entries": [{"kind": "Gold", "amount": 7, "button": "A/B"}], "recorder": "A/B"}}],
   "children": [{"name": "B", "active": false, "components": [{"type": "Recorder"}]}]}
]})";

class SceneFile : public ::testing::Test {
 protected:
  BuildResult Build(const std::string& text) {
    BuildResult r = BuildObjects(Json::parse(text), "test.json", false);
    // References are already resolved here, so an Awake can use them. After an error the list of
    // roots is empty and nothing is activated.
    for (GameObject* root : r.roots) engine.world().Activate(*root);
    return r;
  }
  Engine engine;
};

TEST_F(SceneFile, FieldsOfEveryKindReadAndPrintBack) {
  BuildResult r = Build(kScene);
  // Stops the test on an error, since roots[0] of an empty list must not be read.
  ASSERT_EQ(r.error, "");
  Holder* h = r.roots[0]->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->speed, 2.5f);
  // The list holds layer numbers, each giving one bit: 1 + 8192 = 8193.
  EXPECT_EQ(h->mask.value, (1 << 0) | (1 << 13));
  ASSERT_EQ(h->entries.size(), 1u);
  EXPECT_EQ(h->entries[0].kind, Kind::Gold);
  GameObject* b = &r.roots[0]->transform().GetChild(0)->gameObject();
  EXPECT_EQ(h->entries[0].button.get(), b);
  // A stands before its child B in the file, so this reference can be filled in only once B and
  // its Recorder exist. B being inactive does not matter.
  EXPECT_EQ(h->recorder.get(), b->GetComponent<Recorder>());
  EXPECT_FALSE(b->activeSelf());

  Json out;
  const FieldInfo* f = Holder::StaticType().FindField("entries");
  f->type->toJson(f->address(*h), out);
  // A reference prints as the path from the root, so the output equals the text that was read.
  EXPECT_EQ(out, Json::parse(R"([{"kind": "Gold", "amount": 7, "button": "A/B"}])"));
  const StaticInfo* s = Holder::StaticType().FindStatic("classWide");
  ASSERT_NE(s, nullptr);
  s->type->toJson(s->address, out);
  EXPECT_EQ(out, 3);
}

TEST_F(SceneFile, ErrorsNameTheFileTheObjectAndTheField) {
  struct Case {
    const char* scene;
    const char* expected;
  };
  // The numbers sit just outside their types: 1e39 is a valid double but above the float limit of
  // about 3.4e38, and 4294967296 is 2^32, which would become 0 if cut to 32 bits. Nested objects
  // are named by their full path, as in 'A/C'.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Holdr"}]}]})",
       "test.json: object 'A': unknown component type 'Holdr'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"sped": 1}}]}]})",
       "test.json: object 'A': Holder has no field 'sped'"},
      {R"({"objects": [{"name": "A", "children": [{"name": "C", "components": [{"type": "Holder", "fields": {"speed": "fast"}}]}]}]})",
       "test.json: object 'A/C': Holder.speed: expected a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"recorder": "A/Nowhere"}}]}]})",
       "test.json: object 'A': Holder.recorder: no object 'A/Nowhere' in this file"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"recorder": "A"}}]}]})",
       "test.json: object 'A': Holder.recorder: 'A' has no Recorder"},
      {R"({"things": []})", "test.json: the file needs a list \"objects\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"speed": 1e39}}]}]})",
       "test.json: object 'A': Holder.speed: expected a number in the range of a float"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"offset": [1e39, 0, 0]}}]}]})",
       "test.json: object 'A': Holder.offset: expected [x, y, z] in the range of floats"},
      {R"({"objects": [{"name": "A", "layer": 4294967296}]})", "test.json: object 'A'"},
      // Found by the fuzzer: members of the wrong type threw out of the reader.
      {R"({"objects": [{"name": {"x": 1}}]})", "test.json: \"name\" must be a string"},
      {R"({"objects": [{"name": "A", "children": [{"name": 3}]}]})", "test.json: object 'A': \"name\" must be a string"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"mask": 4294967296}}]}]})",
       "test.json: object 'A': Holder.mask"},
  };
  std::size_t before = engine.world().objectCount();
  for (const Case& c : cases) {
    BuildResult r = Build(c.scene);
    // Only the start is compared, because some expected texts stop at the object or the field.
    EXPECT_THAT(r.error, ::testing::StartsWith(c.expected)) << c.scene;
    EXPECT_TRUE(r.roots.empty());
  }
  EXPECT_EQ(engine.world().objectCount(), before);  // nothing half-built is left
}

TEST_F(SceneFile, CopiesKeepFieldsAndRemapInnerReferences) {
  BuildResult r = Build(kScene);
  ASSERT_EQ(r.error, "");
  GameObject& copy = Instantiate(*r.roots[0]);
  Holder* h = copy.GetComponent<Holder>();
  GameObject* b = &copy.transform().GetChild(0)->gameObject();
  EXPECT_EQ(h->label, "hi");
  // Both references of the copy must lead to its own B; still pointing at the original's B would
  // tie the two trees together.
  EXPECT_EQ(h->entries[0].button.get(), b);
  EXPECT_EQ(h->recorder.get(), b->GetComponent<Recorder>());
}

// A template placed once is built where it goes, one placed more often is
// copied: the objects come out alike either way.
TEST_F(SceneFile, TemplatesPlacedOnceOrOftenComeOutAlike) {
  fs::path root = fs::temp_directory_path() / ("zs-templates-" + std::to_string(::getpid()));
  fs::create_directories(root / "prefabs");
  // The unnamed stream closes at the end of the statement, so the file is complete before anything
  // reads it.
  std::ofstream(root / "prefabs" / "box.json") << R"({"objects": [{"name": "Box",
    "components": [{"type": "Holder", "fields": {"label": "box", "recorder": "Box/Inner"}}],
    "children": [{"name": "Inner", "components": [{"type": "Recorder"}]}]}]})";
  std::ofstream(root / "prefabs" / "broken.json") << R"({"objects": [{"name": "B", "components": [{"type": "Nope"}]}]})";
  // A template that places itself; building it must end in an error and not in endless recursion.
  std::ofstream(root / "prefabs" / "loop.json") << R"({"objects": [{"name": "L", "children": [{"prefab": "loop"}]}]})";
  // The asset root is static and outlasts the test, so it is remembered here and put back at the
  // end.
  std::string previous = Assets::Root();
  Assets::SetRoot(root.string());

  const char* once = R"({"objects": [{"prefab": "box", "name": "Only", "position": [1, 2, 3],
    "overrides": [{"path": "", "type": "Holder", "fields": {"speed": 4}}]}]})";
  // Only the second placement has overrides, and it comes last, which is why the checks below use
  // roots.back().
  const char* twice = R"({"objects": [{"prefab": "box"}, {"prefab": "box", "name": "Two",
    "overrides": [{"path": "", "type": "Holder", "fields": {"speed": 4}}]}]})";
  for (const char* scene : {once, twice}) {
    BuildResult r = Build(scene);
    ASSERT_EQ(r.error, "") << scene;
    GameObject& placed = *r.roots.back();
    // Compares pointers, not text: the loop hands out the very pointers `once` and `twice`.
    EXPECT_EQ(placed.name, scene == once ? "Only" : "Two");
    EXPECT_EQ(r.roots.front()->name, scene == once ? "Only" : "Box");  // unnamed, it keeps the template's name
    Holder* h = placed.GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->label, "box");
    EXPECT_EQ(h->speed, 4.0f);
    // The reference inside the template points into this placement, not into the template.
    EXPECT_EQ(h->recorder.get(), placed.transform().GetChild(0)->gameObject().GetComponent<Recorder>());
    EXPECT_FALSE(placed.isTemplate());
    // Removed at once, without waiting for the end of a frame, so that the next round and the
    // count below start without them.
    for (GameObject* go : r.roots) engine.world().RemoveTreeNow(*go);
  }

  std::size_t before = engine.world().objectCount();
  for (const char* name : {"broken", "loop"}) {
    BuildResult r = Build(std::string(R"({"objects": [{"name": "A", "children": [{"prefab": ")") + name + R"("}]}]})");
    // What went wrong inside the template is not repeated: both cases name the object that placed
    // it and the template that could not be had.
    EXPECT_EQ(r.error, std::string("test.json: object 'A': unknown template '") + name + "'");
    EXPECT_EQ(engine.world().objectCount(), before) << name;  // nothing half-built is left
  }
  Prefabs::Clear();
  Assets::SetRoot(previous);
  fs::remove_all(root);
}

TEST_F(SceneFile, ALoadThatFailsKeepsTheCurrentScene) {
  std::string error;
  ASSERT_TRUE(engine.LoadSceneAndStart("tests/engine/scene/fixtures/first_room.json", error)) << error;
  // The name is given without an extension; the message shows that ".json" was added.
  EXPECT_FALSE(engine.LoadSceneAndStart("no_such_scene", error));
  EXPECT_THAT(error, ::testing::HasSubstr("no_such_scene.json: cannot be read"));
  // Name and objects both stay, so the old scene may be torn down only after the new file has been
  // read.
  EXPECT_EQ(SceneManager::ActiveSceneName(), "first_room");
  EXPECT_NE(GameObject::Find("Main Camera"), nullptr);
}

TEST_F(SceneFile, FilesTooDeepOrNotRegularAreRefused) {
  fs::path dir = fs::temp_directory_path() / ("zs-scenes-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A reader that calls itself for each bracket would go 100000 calls deep, so the depth has to be
  // limited.
  std::ofstream(dir / "deep.json") << R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"label": )"
                                   << std::string(100000, '[') << std::string(100000, ']') << "}}]}]}";
  // /dev/zero never ends, so reading up to the end would not return. The link has to be followed
  // to see that its target is not a regular file.
  fs::create_symlink("/dev/zero", dir / "zero.json");
  std::string error;
  for (const char* name : {"deep.json", "zero.json"}) {
    EXPECT_FALSE(engine.LoadSceneAndStart((dir / name).string(), error)) << name;
    EXPECT_THAT(error, ::testing::AnyOf(::testing::HasSubstr("nested deeper"), ::testing::HasSubstr("not a regular file")));
  }
  fs::remove_all(dir);
}

TEST(TypeRegistry, ASecondTypeOfTheSameNameIsRefusedInTheTestedBuildToo) {
  TypeInfo twin;
  twin.name = "Holder";
  LogCapture log;
  // Find() returns the address of the registered type, so accepting `twin` would leave the
  // registry with a local that dies with this test.
  EXPECT_FALSE(TypeRegistry::Register(twin));
  EXPECT_EQ(TypeRegistry::Find("Holder"), &Holder::StaticType());
  EXPECT_TRUE(log.Has("two component types share the name 'Holder'"));
  // The conflict is decided by identity, not by name alone, so registering again is harmless.
  EXPECT_TRUE(TypeRegistry::Register(Holder::StaticType()));  // the same type again is no conflict
}

}  // namespace
}  // namespace zs::test

/*
 * Runs scenes through the engine to check that game objects, their navigation agents, the mesh and
 * the crowd agree with each other. Tests load a JSON scene, or make objects in code and ask for a
 * mesh, then run frames of 0.02 s and read transforms and agent state. The navigation system is
 * attached to the engine before a scene loads, so that the mesh is there by the time components
 * awake. The mesh cache lives in a temporary folder. The last test adds physics and compares
 * collider and agent after each frame.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zs {
namespace {

namespace fs = std::filesystem;

// Notes what the agent beside it reports from the first moment the probe can look.
class AgentProbe : public Component {
  ZS_COMPONENT(AgentProbe)
  bool onMeshAtAwake = false;
  bool hasPathRightAfterSetDestination = false;
  Vector3 target{0, 0, 0};

  // Looks up the agent without a null check, so a probe has to sit beside a NavMeshAgent.
  void Awake() override { onMeshAtAwake = GetComponent<NavMeshAgent>()->isOnNavMesh(); }
  void Start() override {
    // hasPath is read right after SetDestination, with no frame in between, so true means that the
    // path was found within the call and not at a later step.
    NavMeshAgent* agent = GetComponent<NavMeshAgent>();
    if (agent->SetDestination(target)) hasPathRightAfterSetDestination = agent->hasPath();
  }
  BOOST_DESCRIBE_CLASS(AgentProbe, (), (onMeshAtAwake, hasPathRightAfterSetDestination, target), (), ())
};
// The scene text names this component by its type, so it has to be registered for the scene to
// load.
ZS_REGISTER_COMPONENT(AgentProbe)

// A 20 m floor split by a wall along x = 0 that leaves a gap at z in [6, 10],
// a zombie west of the wall that heads east in its Start, and one far away.
const char* kScene = R"({
  "navigation": {"agentRadius": 0.5, "maxAgents": 16},
  "objects": [
    {"name": "Floor", "position": [0, -0.1, 0],
     "components": [{"type": "NavMeshSource", "fields": {"size": [20, 0.2, 20]}}]},
    {"name": "Wall", "position": [0, 1.5, -2],
     "components": [{"type": "NavMeshSource", "fields": {"walkable": false, "size": [1, 3, 16]}}]},
    {"name": "Zombie", "position": [-5, 0.3, 0], "components": [
      {"type": "AgentProbe", "fields": {"target": [5, 0, 0]}},
      {"type": "NavMeshAgent", "fields": {"speed": 4, "acceleration": 20}}]},
    {"name": "Stray", "position": [40, 0, 40], "components": [{"type": "NavMeshAgent"}]}
  ]})";

class NavMeshAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder left by an earlier run could hold a cached mesh, and the test that expects a first
    // build would then read it from there.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Set for the whole program and not per fixture, so TearDown has to switch it back on.
    Log::SetStderr(false);
  }
  void TearDown() override {
    Log::SetStderr(true);
    fs::remove_all(folder);
  }

  // Writes the scene file and loads it; false (with the test failed) when it does not load.
  bool Load(const std::string& text = kScene) {
    const fs::path file = folder / "nav_scene.json";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the engine opens the file.
    std::ofstream(file) << text;
    std::string error;
    const bool loaded = engine.LoadSceneAndStart(file.string(), error);
    EXPECT_TRUE(loaded) << error;
    return loaded;
  }
  // Dereferences both lookups unchecked: the named object must exist and carry an agent.
  static NavMeshAgent& Agent(const char* name) { return *GameObject::Find(name)->GetComponent<NavMeshAgent>(); }
  // Physics steps of 0.02 s until done() holds or the seconds run out.
  bool RunUntil(float seconds, const std::function<bool()>& done) {
    // The condition is asked after the frame, so at least one frame runs for a positive time.
    // Run(0.02f) is exactly one frame: t reaches 0.02 and the loop ends.
    for (float t = 0; t < seconds; t += 0.02f) {
      engine.Frame(0.02f);
      if (done()) return true;
    }
    return false;
  }
  void Run(float seconds) { RunUntil(seconds, [] { return false; }); }

  // The test's name is part of the path, so no two tests of this fixture share scene files or a
  // cache.
  const fs::path folder = fs::path(::testing::TempDir()) / "zs_nav_agent" /
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
  Engine engine;
  // Made from the engine and therefore declared after it: it is destroyed first, while the engine
  // still exists.
  NavSystem nav{engine, folder / "cache"};
};

TEST_F(NavMeshAgentTest, MeshIsReadyBeforeAwakeAndAPathExistsWithinSetDestination) {
  // Made before the load, since the messages checked below are logged while loading.
  LogCapture log;
  ASSERT_TRUE(Load());
  ASSERT_NE(nav.mesh(), nullptr);
  const AgentProbe& probe = *GameObject::Find("Zombie")->GetComponent<AgentProbe>();
  EXPECT_TRUE(probe.onMeshAtAwake);
  EXPECT_TRUE(probe.hasPathRightAfterSetDestination);
  // The scene puts the zombie at y = 0.3, while the floor, centred at -0.1 and 0.2 thick, has its
  // top at 0.
  EXPECT_NEAR(GameObject::Find("Zombie")->transform().position().y, 0.0f, 0.02f) << "placed onto the floor";

  EXPECT_FALSE(Agent("Stray").isOnNavMesh());
  EXPECT_TRUE(log.Has("'Stray' is not close enough to the navigation mesh"));
  EXPECT_FALSE(Agent("Stray").SetDestination({0, 0, 0}));
  EXPECT_FALSE(Agent("Stray").SetDestination({0, 0, 0}));
  EXPECT_EQ(log.Count("SetDestination needs an enabled agent"), 1u) << "reported once, not every call";
}

TEST_F(NavMeshAgentTest, AgentWalksItsObjectAroundTheWallFacingWhereItGoes) {
  ASSERT_TRUE(Load());
  NavMeshAgent& agent = Agent("Zombie");
  Transform& t = agent.transform();
  bool throughWall = false;
  bool facedTravel = false;
  const bool arrived = RunUntil(20, [&] {
    const Vector3 p = t.position();
    // The wall is 16 m long and centred at z = -2, so it ends at z = 6; it is 1 m thick around x =
    // 0.
    throughWall |= std::abs(p.x) < 0.5f && p.z < 6;
    const Vector3 v = agent.velocity();
    // Facing is compared only above 2 m/s, half the scene's speed, because the direction of a slow
    // velocity says little. Height is dropped so that only the heading counts, and one step within
    // 20 degrees is enough.
    if (Vec::Magnitude(Vector3(v.x, 0, v.z)) > 2.0f)
      facedTravel |= Vec::Angle(t.forward(), Vector3(v.x, 0, v.z)) < 20.0f;
    return !agent.hasPath();
  });
  ASSERT_TRUE(arrived);
  EXPECT_FALSE(throughWall);
  EXPECT_TRUE(facedTravel);
  EXPECT_LT(Vec::Distance(t.position(), Vector3(5, 0, 0)), 0.1f);
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0.0f);
}

TEST_F(NavMeshAgentTest, StoppedAgentKeepsItsPathAndStandsUntilResumed) {
  ASSERT_TRUE(Load());
  NavMeshAgent& agent = Agent("Zombie");
  Run(1);
  agent.Stop();
  // Losing 4 m/s at the scene's acceleration of 20 takes 4 / 20 = 0.2 s, so half a second leaves
  // room to come to rest.
  Run(0.5f);
  EXPECT_TRUE(agent.isStopped());
  EXPECT_TRUE(agent.hasPath());
  EXPECT_LT(Vec::Magnitude(agent.velocity()), 0.01f);
  const Vector3 held = agent.transform().position();
  Run(1);
  EXPECT_LT(Vec::Distance(agent.transform().position(), held), 0.01f);

  agent.Resume();
  EXPECT_TRUE(RunUntil(20, [&] { return !agent.hasPath(); }));
  EXPECT_LT(Vec::Distance(agent.transform().position(), Vector3(5, 0, 0)), 0.1f);
}

TEST_F(NavMeshAgentTest, FieldsChangedByScriptsTakeEffectAtTheNextStep) {
  ASSERT_TRUE(Load());
  NavMeshAgent& agent = Agent("Zombie");
  // A plain write to the field, with no call to tell the crowd. Two seconds at 1 m/s cover only a
  // small part of the way round the wall, so the agent is still walking when its velocity is read.
  agent.speed = 1.0f;
  Run(2);
  EXPECT_NEAR(Vec::Magnitude(agent.velocity()), 1.0f, 0.05f);
  agent.speed = 0.0f;
  Run(0.5f);
  EXPECT_LT(Vec::Magnitude(agent.velocity()), 0.01f);
  // A speed of zero holds the agent in place but is no arrival, so the path stays.
  EXPECT_TRUE(agent.hasPath());
}

TEST_F(NavMeshAgentTest, ObjectMovedByOthersTakesItsAgentAlong) {
  ASSERT_TRUE(Load());
  NavMeshAgent& agent = Agent("Zombie");
  Run(0.2f);
  // Writes the transform directly, past the agent, and puts the object on the far side of the
  // wall. The next frame has to notice the jump, place the agent there and lead it on to the old
  // destination, 8 m away.
  agent.transform().set_position({5, 0, 8});
  Run(0.02f);
  // The tolerance leaves room for the walking done within that one frame.
  EXPECT_LT(Vec::Distance(agent.transform().position(), Vector3(5, 0, 8)), 0.2f) << "not pulled back";
  EXPECT_TRUE(agent.hasPath()) << "still heading for its destination";
  EXPECT_TRUE(RunUntil(10, [&] { return !agent.hasPath(); }));
  EXPECT_LT(Vec::Distance(agent.transform().position(), Vector3(5, 0, 0)), 0.1f);

  agent.transform().set_position({40, 0, 0});
  Run(0.02f);
  EXPECT_FALSE(agent.isOnNavMesh()) << "moved off the mesh, it is off the mesh";
  EXPECT_EQ(agent.transform().position(), Vector3(40, 0, 0));
}

TEST_F(NavMeshAgentTest, ObjectTurnedByOthersKeepsItsAgentsPace) {
  ASSERT_TRUE(Load());
  NavMeshAgent& agent = Agent("Zombie");
  float fastest = 0;
  RunUntil(1.5f, [&] {
    // This changes the transform every step but never its position. Taking it for a move would
    // place the agent anew each time and keep it from gathering speed.
    agent.transform().LookAt(Vector3(5, 0, 0));  // a script facing it somewhere each step
    fastest = std::max(fastest, Vec::Magnitude(agent.velocity()));
    return false;
  });
  // With the scene's speed of 4, this asks for more than 3.6 m/s.
  EXPECT_GT(fastest, 0.9f * agent.speed) << "turning is no move: the agent is not put back at rest";
}

TEST_F(NavMeshAgentTest, WarpPlacesAtOnceAndDisablingLeavesTheMesh) {
  ASSERT_TRUE(Load());
  NavMeshAgent& agent = Agent("Zombie");
  ASSERT_TRUE(agent.Warp({5, 1, -5}));
  EXPECT_LT(Vec::Distance(agent.transform().position(), Vector3(5, 0, -5)), 0.02f);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_FALSE(agent.Warp({40, 0, 40}));

  agent.set_enabled(false);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.SetDestination({-5, 0, 0}));
  // The scene has two agents, and disabling the zombie takes it out of the crowd rather than just
  // halting it.
  EXPECT_EQ(nav.crowd()->AgentCount(), 1) << "only the stray is left in the crowd";
  // Enabling joins the crowd again at the object's own position, which the failed warp above left
  // alone.
  agent.set_enabled(true);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_LT(Vec::Distance(agent.transform().position(), Vector3(5, 0, -5)), 0.02f);
}

TEST_F(NavMeshAgentTest, ComputedPropertiesReadAndWriteByName) {
  ASSERT_TRUE(Load());
  NavMeshAgent& agent = Agent("Zombie");
  const TypeInfo& type = NavMeshAgent::StaticType();
  ReadContext ctx;
  ASSERT_NE(type.FindField("isStopped"), nullptr);
  EXPECT_TRUE(type.FindField("isStopped")->set(agent, true, ctx));
  EXPECT_TRUE(agent.isStopped());
  // Set while the agent is stopped, which still finds a path. The goal is on the same side of the
  // wall, 5 m straight ahead, and no frame runs before the distance is read.
  EXPECT_TRUE(type.FindField("destination")->set(agent, Json::array({-5, 0, 5}), ctx));
  EXPECT_EQ(type.FindField("hasPath")->get(agent), true);
  EXPECT_EQ(type.FindField("destination")->get(agent), Json::array({-5, 0, 5}));
  EXPECT_EQ(type.FindField("isOnNavMesh")->get(agent), true);
  EXPECT_NEAR(type.FindField("remainingDistance")->get(agent).get<float>(), 5.0f, 0.2f);
  // Code that writes fields by name has to check for a null setter, as this property has none.
  EXPECT_EQ(type.FindField("hasPath")->set, nullptr) << "read only";
}

TEST_F(NavMeshAgentTest, SecondLoadOfTheSceneReadsTheMeshFromTheCache) {
  LogCapture log;
  ASSERT_TRUE(Load());
  EXPECT_TRUE(log.Has("built from"));
  log.Mark();
  ASSERT_TRUE(Load());
  EXPECT_TRUE(log.Has("read from the cache"));
  EXPECT_TRUE(Agent("Zombie").isOnNavMesh());
  // Counts the entries in the cache folder: the second load used the first one's file and added no
  // other.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "cache"), fs::directory_iterator()), 1);
}

TEST_F(NavMeshAgentTest, BadNavigationSettingsAreReportedAndTheDefaultsUsed) {
  LogCapture log;
  std::string scene = kScene;
  const std::string good = R"("navigation": {"agentRadius": 0.5, "maxAgents": 16})";
  // One unknown name and two values out of range, each expected to bring its own message. The text
  // sought must match kScene letter for letter, or find returns npos and replace throws.
  scene.replace(scene.find(good), good.size(), R"("navigation": {"agentRadis": 0.4, "cellSize": -1, "maxAgents": 0})");
  ASSERT_TRUE(Load(scene));
  EXPECT_TRUE(log.Has("unknown navigation setting 'agentRadis'"));
  EXPECT_TRUE(log.Has("navigation cell size is -1"));
  EXPECT_TRUE(log.Has("maxAgents is 0"));
  ASSERT_NE(nav.mesh(), nullptr);
  EXPECT_EQ(nav.settings().cellSize, NavMeshBuildSettings{}.cellSize);
  EXPECT_TRUE(Agent("Zombie").isOnNavMesh());
}

TEST_F(NavMeshAgentTest, SceneWithoutSourcesHasNoMeshAndItsAgentsStandOff) {
  LogCapture log;
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Zombie", "components": [{"type": "NavMeshAgent"}]}]})"));
  EXPECT_EQ(nav.mesh(), nullptr);
  EXPECT_FALSE(Agent("Zombie").isOnNavMesh());
  // A scene without navigation is an ordinary case, so nothing may be logged as an error.
  EXPECT_EQ(log.CountErrors(), 0u);
}

TEST_F(NavMeshAgentTest, SceneMadeInCodeBuildsItsMeshOnRequest) {
  GameObject& floor = World::Current().Create("Floor");
  floor.transform().set_position({0, -0.1f, 0});
  floor.transform().set_eulerAngles({0, 45, 0});
  floor.AddComponent<NavMeshSource>().size = {10, 0.2f, 10};
  GameObject& zombie = World::Current().Create("Zombie");
  zombie.transform().set_position({1, 0, 1});
  NavMeshAgent& agent = zombie.AddComponent<NavMeshAgent>();
  EXPECT_FALSE(agent.isOnNavMesh());
  // The agent was added before there was a mesh, so building one has to take in agents that
  // already exist. The empty Json gives no settings.
  nav.BuildMesh(engine.world().roots(), Json());
  ASSERT_NE(nav.mesh(), nullptr);
  EXPECT_TRUE(agent.isOnNavMesh());
  // The floor is turned by 45 degrees: its corner lies along +x, 7 m out.
  EXPECT_TRUE(nav.mesh()->IsOnMesh({6, 0, 0}, 0.1f));
  // The half side is 5 m, so the turned corner lies at 5 * 1.414 = 7.07 and the floor covers |x| +
  // |z| up to that. (6, 0) is inside and (4, 4), with a sum of 8, is outside; an unturned floor
  // would give the opposite answers.
  EXPECT_FALSE(nav.mesh()->IsOnMesh({4, 0, 4}, 0.1f));
}

TEST_F(NavMeshAgentTest, AgentKeptAcrossLoadsJoinsEachNewMesh) {
  GameObject& survivor = World::Current().Create("Survivor");
  survivor.transform().set_position({-5, 0, 5});
  NavMeshAgent& agent = survivor.AddComponent<NavMeshAgent>();
  DontDestroyOnLoad(survivor);
  EXPECT_FALSE(agent.isOnNavMesh()) << "no scene, no mesh";
  ASSERT_TRUE(Load());
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_TRUE(agent.SetDestination({5, 0, 5}));
  ASSERT_TRUE(Load());
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath()) << "a path on the old mesh does not carry over";
  // The survivor, the zombie and the stray, which counts although it stands off the mesh.
  EXPECT_EQ(nav.crowd()->AgentCount(), 3);
}

}  // namespace
}  // namespace zs

namespace zs {
namespace {

// Physics is made first, as the program makes it: still, navigation moves
// the agent before physics steps, so its collider is where it is when rays are cast.
TEST(NavAndPhysics, AZombiesColliderIsWhereItsAgentIsAfterEachStep) {
  const fs::path folder = fs::path(::testing::TempDir()) / "zs_nav_physics";
  Log::SetStderr(false);
  Engine engine;
  PhysicsSystem physics(engine);
  NavSystem nav(engine, folder);
  World::Current().Create("Floor").AddComponent<NavMeshSource>().size = {20, 0.2f, 20};
  GameObject& zombie = World::Current().Create("Zombie");
  // Kinematic, so that physics does not move the body and the agent alone decides where it goes.
  zombie.AddComponent<Rigidbody>().set_isKinematic(true);
  CapsuleCollider& body = zombie.AddComponent<CapsuleCollider>();
  NavMeshAgent& agent = zombie.AddComponent<NavMeshAgent>();
  nav.BuildMesh(engine.world().roots(), {{"maxAgents", 1}});
  World::Current().Create("Second").AddComponent<NavMeshAgent>();  // beyond maxAgents: the crowd grows
  EXPECT_TRUE(GameObject::Find("Second")->GetComponent<NavMeshAgent>()->isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
  for (int i = 0; i < 20; ++i) {
    engine.Frame(0.02f);
    // Read after the whole frame: a collider placed before navigation moved the object would lag
    // by one step's walk. Height is not compared.
    const Vector3 at = zombie.transform().position(), centre = body.bounds().center;
    EXPECT_NEAR(centre.x, at.x, 1e-4f) << "step " << i;
    EXPECT_NEAR(centre.z, at.z, 1e-4f) << "step " << i;
  }
  // Without this check, an agent that never moved would pass the comparisons above.
  EXPECT_GT(zombie.transform().position().x, 0.3f) << "walked";
  Log::SetStderr(true);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zs

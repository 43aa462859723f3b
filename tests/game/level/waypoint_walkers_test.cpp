/*
 * Steps the waypoint walkers through game frames and checks how fast they move, when they change
 * waypoint and what stops them. The fixture creates a walker inactive, gives it its path and
 * speed, and then activates it, so its start-up sees the finished setup. Followers share one
 * static speed, and the win flag and soldier count are static too, so a change made through one
 * object can reach the others.
 */
#include "game/level/waypoint_walkers.h"

#include "game/npc/character_damage.h"
#include "tests/game/level/level_fixture.h"

#include <string>

namespace game::test {
namespace {

using n_level_handeling::char_walk;
using n_level_handeling::move_towasdssss;
using n_level_handeling::pathFollower;
using n_level_handeling::soldier_running;
using n_level_handeling::WaypointPath;

class Walkers : public LevelTest {
 protected:
  // Waypoints at the given points.
  static std::vector<zs::Ref<zs::GameObject>> Path(std::initializer_list<zs::Vector3> points) {
    std::vector<zs::Ref<zs::GameObject>> path;
    for (zs::Vector3 p : points) {
      zs::GameObject& go = Make("Waypoint");
      go.transform().set_position(p);
      path.emplace_back(&go);
    }
    return path;
  }
  // A walker of type T at `at`, woken once its scene fields are set.
  template <class T>
  static T& Walker(zs::Vector3 at, std::vector<zs::Ref<zs::GameObject>> path, float speed = 0) {
    zs::GameObject& go = Make("Walker", false);
    go.transform().set_position(at);
    T& walker = go.AddComponent<T>();
    walker.path = std::move(path);
    // The speed of pathFollower is static, so writing it here would change all followers at once;
    // the argument is ignored for that type.
    if constexpr (!std::is_same_v<T, pathFollower>) walker.speed = speed;
    go.SetActive(true);
    return walker;
  }
  static float X(const zs::Component& c) { return c.transform().position().x; }
};

TEST_F(Walkers, EachWalkerWalksAtItsOwnSpeed) {
  struct Case {
    const char* type;
    float sceneSpeed;  // what the scene sets
    float speed;       // metres per second it walks at
  };
  // char_walk replaces the scene's 4 with 1, soldier_running keeps its 3, and pathFollower has no
  // scene speed and walks at 5.
  const Case cases[] = {{"char_walk", 4, 1}, {"soldier_running", 3, 3}, {"pathFollower", 0, 5}};
  for (const Case& c : cases) {
    zs::Engine fresh;
    auto path = Path({{0, 0, 0}, {20, 0, 0}});
    const std::string type = c.type;
    zs::Component* walker = nullptr;
    if (type == "char_walk") walker = &Walker<char_walk>({0, 0, 0}, path, c.sceneSpeed);
    if (type == "soldier_running") walker = &Walker<soldier_running>({0, 0, 0}, path, c.sceneSpeed);
    if (type == "pathFollower") walker = &Walker<pathFollower>({0, 0, 0}, path);
    Seconds(1);  // the first frame, standing on waypoint 0, only turns to waypoint 1
    // Sixty frames less the one spent turning leave 59 moves of speed / 60 each, so
    // soldier_running covers 3 * 59 / 60 = 2.95 m.
    EXPECT_NEAR(X(*walker), c.speed * 59 / 60, 1e-4) << c.type;
    EXPECT_NEAR(walker->transform().eulerAngles().y, 90, 1e-3) << c.type;  // facing +x, its waypoint
  }
}

TEST_F(Walkers, TheReachTestUsesTheDistanceFromBeforeTheMove) {
  auto& walker = Walker<char_walk>({0, 0, 0}, Path({{0.6f, 0, 0}, {0.6f, 0, 10}}));
  int frames = 0;
  // The cap of 60 frames keeps a walker that does not move from looping forever.
  while (0.6f - X(walker) >= 0.5f && frames < 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 7);  // 7 frames of 1/60 m bring it within 0.5 m
  // Six steps of 1/60 m leave about 0.5 m, which is not yet inside the limit, and the seventh
  // leaves about 0.483 m. That frame measured the distance before it moved, so the waypoint
  // changes only in the eighth.
  EXPECT_EQ(walker.currentPoint, 0);
  Frames(1);
  EXPECT_EQ(walker.currentPoint, 1);  // one frame after arriving
}

TEST_F(Walkers, AWalkerOnASingleWaypointStaysOnItAndKeepsLookingAtIt) {
  auto& walker = Walker<soldier_running>({0, 0, 0}, Path({{0.2f, 0, 0}}), 2);
  // At 2/60 m a frame the 0.2 m take about six frames; the rest show that it neither steps past
  // the waypoint nor moves its index beyond the only entry.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    EXPECT_EQ(walker.currentPoint, 0);
  }
  EXPECT_EQ(walker.transform().position(), zs::Vector3(0.2f, 0, 0));
}

TEST_F(Walkers, AKilledRunnerStandsButKeepsFacingItsWaypoint) {
  // Starting from 2 makes the kill visible as a drop of exactly one.
  level_handeling::i_totSoldier = 2;
  auto path = Path({{0, 0, 0}, {0, 0, 20}});
  auto& runner = Walker<soldier_running>({0, 0, 0}, path, 4);
  auto& health = runner.gameObject().AddComponent<CharacterDamage>();
  Seconds(0.5);
  health.ApplyDamage(1000, zs::Vector3{0.0f}, {0, 0, 0}, nullptr, true, false, nullptr, 0);
  EXPECT_EQ(runner.speed, 0);
  EXPECT_EQ(level_handeling::i_totSoldier, 1);
  const zs::Vector3 stopped = runner.transform().position();
  // The runner was facing +z, yaw 0, and the waypoint now lies towards -x, yaw 270. A runner that
  // had stopped turning would fail the angle check below.
  path[1]->transform().set_position(stopped + zs::Vector3(-10, 0, 0));  // it turns to its moved waypoint, no more
  Seconds(0.5);
  EXPECT_EQ(runner.transform().position(), stopped);
  EXPECT_NEAR(runner.transform().eulerAngles().y, 270, 1e-3);
}

TEST_F(Walkers, OneFollowerSeeingTheWinStopsThemAllUntilAFollowerStartsAgain) {
  auto& first = Walker<pathFollower>({0, 0, 0}, Path({{0, 0, 0}, {50, 0, 0}}));
  auto& second = Walker<pathFollower>({0, 0, 5}, Path({{0, 0, 5}, {50, 0, 5}}));
  Seconds(0.5);
  level_handeling::is_complete = true;
  Frames(1);
  // The follower that sees the win sets the shared speed to 0, which is why both positions are
  // then expected to stay put.
  EXPECT_EQ(pathFollower::speed, 0);
  const float a = X(first), b = X(second);
  Seconds(0.5);
  EXPECT_EQ(X(first), a);
  EXPECT_EQ(X(second), b);
  // The flag has to be cleared before the new follower starts, or the next frame would stop them
  // all again.
  level_handeling::is_complete = false;
  // Starting a third follower resets the static speed, which sets the first two moving again
  // although nothing touched them.
  Walker<pathFollower>({0, 0, 10}, Path({{0, 0, 10}}));
  Frames(1);
  EXPECT_EQ(pathFollower::speed, pathFollower::kStartSpeed);
  Seconds(0.5);
  // Half a second at 5 m/s is 2.5 m, so a limit of 2 leaves room for a frame lost to turning.
  EXPECT_GT(X(first), a + 2);
}

TEST_F(Walkers, AHomingMoverFollowsItsTargetWithoutPassingIt) {
  zs::GameObject& target = Make("Target");
  target.transform().set_position({3, 0, 0});
  zs::GameObject& go = Make("Homing", false);
  auto& mover = go.AddComponent<move_towasdssss>();
  mover.target = &target;
  go.SetActive(true);
  // The test does not set this speed; the mover has it after activation.
  EXPECT_EQ(mover.speed, 2);
  Seconds(1);
  EXPECT_NEAR(X(mover), 2, 1e-3);
  Seconds(1);
  // Another full second at 2 m/s would reach x = 4, so the exact 3 shows that the last step is cut
  // short at the target.
  EXPECT_EQ(go.transform().position(), zs::Vector3(3, 0, 0));
  target.transform().set_position({3, 0, 4});
  Seconds(1);
  EXPECT_NEAR(go.transform().position().z, 2, 1e-3);
}

TEST(WaypointPath, AnEmptyPathOrAMissingWaypointLeavesTheWalkerWhereItIs) {
  zs::Engine engine;
  zs::GameObject& go = zs::World::Current().Create("Walker");
  go.transform().set_position({1, 2, 3});
  WaypointPath path;
  // Step is called directly, first with no waypoint to index and then with a null entry. Neither
  // call may move the walker or advance currentPoint.
  path.Step(go.transform(), 5);
  path.path.emplace_back(nullptr);
  path.Step(go.transform(), 5);
  EXPECT_EQ(go.transform().position(), zs::Vector3(1, 2, 3));
  EXPECT_EQ(path.currentPoint, 0);
}

}  // namespace
}  // namespace game::test

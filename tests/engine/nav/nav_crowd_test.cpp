/*
 * Drives a crowd of agents over small hand-built meshes and checks paths, steering, handles and
 * growth. Tests set targets, then step the crowd by a fixed 0.02 s and take the moment an agent
 * loses its path as its arrival. Positions and velocities are read back between steps, so what
 * happens on the way can be checked too. The global allocation functions are replaced with
 * counting ones, and one test compares the count before and after 200 frames.
 */
#include "engine/nav/nav_crowd.h"

#include "tests/engine/nav/nav_fixtures.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

// Counts the program's allocations, so that a test can see a frame make none.
static std::atomic<long> allocations{0};
// A malloc of zero bytes may return null without having failed, so it asks for one byte instead.
// Null then does mean failure, which this form must report by throwing.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// This form reports failure by returning null, so malloc's result can go straight back.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size ? size : 1);
}
// Must stay paired with the malloc above: replacing new alone would hand its memory to the
// library's own delete.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace zs {
namespace {

using navtest::Build;
using navtest::FloorWithWall;
using navtest::TwoFloors;

constexpr float kStep = 0.02f;  // s, the physics step agents move at
float sink = 0;                 // keeps read-outs from being optimised away

class NavCrowdTest : public ::testing::Test {
 protected:
  // Steps the crowd until done() holds or the time runs out; returns whether done() held.
  bool RunUntil(float seconds, const std::function<bool()>& done, const std::function<void()>& eachStep = {}) {
    // Both callbacks run after the step, and eachStep before done, so the step that ends the run
    // is observed too. A done that stays false simply lets the time pass: RunUntil(1, ...) makes
    // about 50 steps.
    for (float t = 0; t < seconds; t += kStep) {
      crowd.Update(kStep);
      if (eachStep) eachStep();
      if (done()) return true;
    }
    return false;
  }

  // A refused agent marks the test as failed but still returns a default handle, so the caller
  // runs on without reading an empty optional.
  NavAgentId AddAgent(glm::vec3 at, NavAgentParams params = {}) {
    const std::optional<NavAgentId> id = crowd.Add(at, params);
    EXPECT_TRUE(id);
    return id.value_or(NavAgentId{});
  }

  // Declared before the crowd, which is made from *mesh: members are destroyed in reverse order,
  // so the mesh outlives the crowd.
  std::unique_ptr<NavMesh> mesh = Build(FloorWithWall());
  NavCrowd crowd{*mesh, 8, 0.6f};
};

TEST_F(NavCrowdTest, AgentHasItsPathAtOnceAndWalksAroundTheWallToTheTarget) {
  const NavAgentId agent = AddAgent({-5, 0, 0});
  const glm::vec3 target(5, 0, 0);
  ASSERT_TRUE(crowd.IsOnMesh(agent));
  ASSERT_EQ(crowd.SetTarget(agent, target), NavPathStatus::Complete);
  EXPECT_TRUE(crowd.HasPath(agent));
  EXPECT_FALSE(crowd.PathPending(agent));
  std::array<glm::vec3, 16> corners;
  const NavPathResult path = mesh->FindPath({-5, 0, 0}, target, corners);
  float length = 0;
  // Sums the legs between the corners of a separate path query, as a second opinion on the crowd's
  // figure. The detour is clearly longer than the straight 10 m: even a point hugging the wall's
  // end would walk about 7.5 + 1 + 7.5 = 16 m.
  for (int i = 1; i < path.cornerCount; ++i) length += glm::distance(corners[i - 1], corners[i]);
  EXPECT_NEAR(crowd.RemainingDistance(agent), length, 0.1f);

  bool throughWall = false;
  const bool arrived = RunUntil(30, [&] { return !crowd.HasPath(agent); }, [&] {
    const glm::vec3 p = crowd.Position(agent);
    // The wall fills x from -0.5 to 0.5 and z up to 6, so such a position would lie inside it.
    throughWall |= std::abs(p.x) < 0.5f && p.z < 6;
  });
  ASSERT_TRUE(arrived);
  EXPECT_FALSE(throughWall);
  EXPECT_LT(glm::distance(crowd.Position(agent), target), 0.1f);
  EXPECT_EQ(crowd.RemainingDistance(agent), 0.0f);
  RunUntil(1, [] { return false; });
  EXPECT_LT(glm::length(crowd.Velocity(agent)), 0.05f) << "it stays at the target";
}

TEST_F(NavCrowdTest, StoppingDistanceEndsThePathShortOfTheTarget) {
  NavAgentParams params;
  // The line z = 8 runs through the gap, so the way is a straight 10 m, and the agent should lose
  // its path and halt near x = 3.
  params.stoppingDistance = 2.0f;
  const NavAgentId agent = AddAgent({-5, 0, 8}, params);
  ASSERT_EQ(crowd.SetTarget(agent, {5, 0, 8}), NavPathStatus::Complete);
  ASSERT_TRUE(RunUntil(10, [&] { return !crowd.HasPath(agent); }));
  EXPECT_NEAR(glm::distance(crowd.Position(agent), glm::vec3(5, 0, 8)), 2.0f, 0.1f);
  RunUntil(2, [] { return false; });
  EXPECT_NEAR(glm::distance(crowd.Position(agent), glm::vec3(5, 0, 8)), 2.0f, 0.1f) << "it braked to a halt there";
}

TEST_F(NavCrowdTest, StopBrakesAndDropsThePathWarpMovesAtOnce) {
  const NavAgentId agent = AddAgent({-5, 0, 8});
  ASSERT_EQ(crowd.SetTarget(agent, {5, 0, 8}), NavPathStatus::Complete);
  // Stop has to be tried on an agent at speed, or the braking checked below would prove nothing.
  RunUntil(1, [] { return false; });
  ASSERT_GT(glm::length(crowd.Velocity(agent)), 1.0f);

  crowd.Stop(agent);
  EXPECT_FALSE(crowd.HasPath(agent));
  RunUntil(1, [] { return false; });
  EXPECT_LT(glm::length(crowd.Velocity(agent)), 0.01f);
  const glm::vec3 stopped = crowd.Position(agent);
  RunUntil(1, [] { return false; });
  EXPECT_LT(glm::distance(crowd.Position(agent), stopped), 0.01f);

  ASSERT_EQ(crowd.SetTarget(agent, {5, 0, 8}), NavPathStatus::Complete);
  RunUntil(0.5f, [] { return false; });
  // The point is 1 m above the floor: Warp settles on the mesh below it, so the position read back
  // has y near 0.
  ASSERT_TRUE(crowd.Warp(agent, {5, 1, -5}));
  EXPECT_LT(glm::distance(crowd.Position(agent), glm::vec3(5, 0, -5)), 0.02f);
  EXPECT_FALSE(crowd.HasPath(agent));
  EXPECT_EQ(crowd.Velocity(agent), glm::vec3(0));

  // The floor ends at 10 m on each side, so no mesh is near this point.
  EXPECT_FALSE(crowd.Warp(agent, {40, 0, 40}));
  EXPECT_TRUE(crowd.IsOnMesh(agent)) << "a failed warp leaves the agent where it was";
  EXPECT_LT(glm::distance(crowd.Position(agent), glm::vec3(5, 0, -5)), 0.02f);
}

TEST_F(NavCrowdTest, AgentAddedOffTheMeshStandsStillUntilWarpedOntoIt) {
  const NavAgentId agent = AddAgent({40, 0, 40});
  EXPECT_FALSE(crowd.IsOnMesh(agent));
  EXPECT_EQ(crowd.SetTarget(agent, {5, 0, 0}), NavPathStatus::Invalid);
  EXPECT_FALSE(crowd.HasPath(agent));
  RunUntil(1, [] { return false; });
  EXPECT_EQ(crowd.Position(agent), glm::vec3(40, 0, 40));

  ASSERT_TRUE(crowd.Warp(agent, {-5, 0, 0}));
  EXPECT_TRUE(crowd.IsOnMesh(agent));
  EXPECT_EQ(crowd.SetTarget(agent, {5, 0, 0}), NavPathStatus::Complete);
}

TEST_F(NavCrowdTest, TargetAwayFromTheMeshKeepsTheFormerPath) {
  const NavAgentId agent = AddAgent({-5, 0, 0});
  ASSERT_EQ(crowd.SetTarget(agent, {-5, 0, 5}), NavPathStatus::Complete);
  EXPECT_EQ(crowd.SetTarget(agent, {-5, 10, 5}), NavPathStatus::Invalid);
  EXPECT_TRUE(crowd.HasPath(agent));
  // No step was made in between, so the whole 5 m from z = 0 to z = 5 are still ahead.
  EXPECT_NEAR(crowd.RemainingDistance(agent), 5.0f, 0.1f);
}

TEST(NavCrowdTwoFloors, UnreachableTargetLeadsToTheNearestReachablePoint) {
  auto mesh = Build(TwoFloors(1.0f, false));
  NavCrowd crowd(*mesh, 4, 0.5f);
  const NavAgentId agent = crowd.Add({3, 0, 3}, {}).value();
  // Without a ramp the upper floor begins at x = 10 as a 1 m step, too high to climb. The path is
  // Partial and ends just short of that edge on the lower floor, hence the later checks for x
  // above 8.5 and y near 0.
  ASSERT_EQ(crowd.SetTarget(agent, {15, 1, 3}), NavPathStatus::Partial);
  EXPECT_TRUE(crowd.HasPath(agent));
  for (int i = 0; i < 500 && crowd.HasPath(agent); ++i) crowd.Update(kStep);
  EXPECT_FALSE(crowd.HasPath(agent));
  EXPECT_GT(crowd.Position(agent).x, 8.5f);
  EXPECT_NEAR(crowd.Position(agent).y, 0.0f, 0.3f);
}

TEST_F(NavCrowdTest, AgentsPassingHeadOnKeepApart) {
  const NavAgentId a = AddAgent({-6, 0, 8});
  const NavAgentId b = AddAgent({6, 0, 8});
  ASSERT_EQ(crowd.SetTarget(a, {6, 0, 8}), NavPathStatus::Complete);
  ASSERT_EQ(crowd.SetTarget(b, {-6, 0, 8}), NavPathStatus::Complete);
  // Starts above any distance possible on the 20 m floor, so the first sample replaces it. Both
  // agents walk the same line in opposite directions and must meet.
  float closest = 100;
  const bool arrived = RunUntil(
      20, [&] { return !crowd.HasPath(a) && !crowd.HasPath(b); },
      [&] { closest = std::min(closest, glm::distance(crowd.Position(a), crowd.Position(b))); });
  EXPECT_TRUE(arrived);
  EXPECT_GT(closest, 0.8f) << "two 0.5 m agents brushed closer than 0.8 m";
}

// Head-on past each other: the more important agent keeps closer to its line.
TEST_F(NavCrowdTest, PriorityDecidesWhoMakesWay) {
  NavAgentParams important, unimportant;
  important.priority = 0;
  unimportant.priority = 99;
  const NavAgentId a = AddAgent({-6, 0, 8}, important);
  const NavAgentId b = AddAgent({6, 0, 8}, unimportant);
  ASSERT_EQ(crowd.SetTarget(a, {6, 0, 8}), NavPathStatus::Complete);
  ASSERT_EQ(crowd.SetTarget(b, {-6, 0, 8}), NavPathStatus::Complete);
  float swerveA = 0, swerveB = 0;
  EXPECT_TRUE(RunUntil(
      20, [&] { return !crowd.HasPath(a) && !crowd.HasPath(b); },
      [&] {
        // Both targets lie on z = 8, so the distance from that line is how far an agent has made
        // way.
        swerveA = std::max(swerveA, std::abs(crowd.Position(a).z - 8));
        swerveB = std::max(swerveB, std::abs(crowd.Position(b).z - 8));
      }));
  EXPECT_LT(swerveA, swerveB) << "the important one swerved as much or more";
}

TEST_F(NavCrowdTest, HandlesOfRemovedAgentsStayDeadWhenTheirSlotIsReused) {
  const NavAgentId old = AddAgent({-5, 0, 0});
  crowd.Remove(old);
  EXPECT_FALSE(crowd.Contains(old));
  const NavAgentId fresh = AddAgent({5, 0, 0});
  EXPECT_EQ(fresh.index, old.index);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(crowd.SetTarget(old, {5, 0, 5}), NavPathStatus::Invalid);
  EXPECT_FALSE(crowd.Warp(old, {-5, 0, 0}));
  // A second removal through the dead handle must not take away the agent that now holds the slot.
  crowd.Remove(old);
  EXPECT_TRUE(crowd.Contains(fresh));
  EXPECT_FALSE(crowd.HasPath(fresh));
  EXPECT_LT(glm::distance(crowd.Position(fresh), glm::vec3(5, 0, 0)), 0.05f);
  EXPECT_EQ(crowd.Position(old), glm::vec3(0));
  EXPECT_EQ(crowd.AgentCount(), 1);
}

TEST_F(NavCrowdTest, FramesOfMovingAndRetargetingAllocateNothing) {
  std::array<NavAgentId, 8> agents;
  // Two rows of four, 2 m apart and west of the wall: agent 5 gets x = -8 + 2 * 1 = -6 and z = -8
  // + 2 * 1 = -6. Eight agents just fill the fixture's crowd, so it has no need to grow while
  // allocations are counted.
  for (int i = 0; i < 8; ++i) agents[i] = AddAgent({-8.0f + 2.0f * (i % 4), 0, -8.0f + 2.0f * (i / 4)});
  // Read after the agents are added, so that setting up is not counted.
  const long before = allocations;
  for (int frame = 0; frame < 200; ++frame) {
    // Idle agents head for x = 5 on odd frames and x = -5 on even ones. Taking z from the index
    // spreads the goals 1 m apart, from -4 to 3.
    for (int i = 0; i < 8; ++i)
      if (!crowd.HasPath(agents[i])) crowd.SetTarget(agents[i], {frame % 2 ? 5.0f : -5.0f, 0, static_cast<float>(i) - 4});
    crowd.Update(kStep);
    for (const NavAgentId a : agents) sink += crowd.RemainingDistance(a) + crowd.Position(a).x;
  }
  EXPECT_EQ(allocations - before, 0);
}

// A full crowd doubles its room: agents keep their handles, places and
// paths, and still walk; only kMostAgents agents are refused more.
TEST(NavCrowdCapacity, AFullCrowdGrowsAndItsAgentsWalkOn) {
  auto mesh = Build(FloorWithWall());
  NavCrowd crowd(*mesh, 2, 0.5f);
  const NavAgentId walker = *crowd.Add({-5, 0, 0}, {});
  const NavAgentId gone = *crowd.Add({-5, 0, 2}, {});
  ASSERT_NE(crowd.SetTarget(walker, {5, 0, 0}), NavPathStatus::Invalid);
  for (int i = 0; i < 10; ++i) crowd.Update(kStep);
  crowd.Remove(gone);
  const glm::vec3 before = crowd.Position(walker);
  std::vector<NavAgentId> added;
  // One agent is left in room for two. The first of these fills the freed place, the second
  // doubles the room to 4 and the fourth to 8, which gives the 6 agents and capacity of 8 expected
  // below.
  for (int i = 0; i < 5; ++i) added.push_back(crowd.Add({-8, 0, -6.0f + 2 * static_cast<float>(i)}, {}).value());
  EXPECT_EQ(crowd.AgentCount(), 6);
  EXPECT_EQ(crowd.Capacity(), 8);
  EXPECT_FALSE(crowd.Contains(gone));
  ASSERT_TRUE(crowd.Contains(walker));
  // No step has run since the position was noted, so only growing could have moved the walker.
  EXPECT_LT(glm::distance(crowd.Position(walker), before), 1e-4f) << "kept its place";
  EXPECT_TRUE(crowd.HasPath(walker)) << "kept its path";
  EXPECT_GT(glm::length(crowd.Velocity(walker)), 0.5f) << "kept its motion";
  for (int i = 0; i < 400 && crowd.HasPath(walker); ++i) crowd.Update(kStep);
  EXPECT_LT(glm::distance(crowd.Position(walker), glm::vec3(5, 0, 0)), 0.3f) << "arrived";
  for (const NavAgentId a : added) EXPECT_TRUE(crowd.IsOnMesh(a));

  NavCrowd full(*mesh, NavCrowd::kMostAgents, 0.5f);
  // All are placed on one spot: Add does not ask for free space around an agent, only for room in
  // the crowd.
  for (int i = 0; i < NavCrowd::kMostAgents; ++i) ASSERT_TRUE(full.Add({-5, 0, 0}, {}));
  EXPECT_FALSE(full.Add({-5, 0, 0}, {}));
}

}  // namespace
}  // namespace zs

// World placement and its version through chains of moves: a move of a
// transform whose children are stale already walks no further, so the cases
// are moves with and without reads between them, at every depth.
#include "engine/run/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zs::test {
namespace {

class Placement : public ::testing::Test {
 protected:
  // root → arm → hand → finger, each 1 m along +X of its parent.
  void SetUp() override {
    Transform* parent = nullptr;
    for (const char* name : {"root", "arm", "hand", "finger"}) {
      Transform& t = World::Current().Create(name).transform();
      if (parent) t.SetParent(parent, false);
      t.set_localPosition({parent ? 1.0f : 0.0f, 0, 0});
      chain.push_back(&t);
      parent = &t;
    }
  }
  static void ExpectNear(Vector3 got, Vector3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
  }
  Engine engine;
  std::vector<Transform*> chain;
};

TEST_F(Placement, EveryDepthFollowsMovesReadOrNot) {
  struct Step {
    int moved;        // index in the chain
    Vector3 local;    // its new local position
    int readDepth;    // the transform read after the move; -1: none
  };
  // Reads of a middle transform leave those below it stale; later moves above
  // and below must still reach every depth.
  const Step steps[] = {{0, {0, 0, 5}, -1}, {0, {0, 0, 7}, -1}, {2, {1, 3, 0}, 1}, {0, {2, 0, 0}, 1},
                        {1, {1, 0, 4}, 3},  {3, {0, 1, 0}, -1}, {0, {0, 9, 0}, 2}, {1, {1, 0, 0}, -1}};
  int n = 0;
  for (const Step& s : steps) {
    Transform& moved = *chain[static_cast<std::size_t>(s.moved)];
    std::vector<std::uint32_t> before;
    for (Transform* t : chain) before.push_back(t->version());
    moved.set_localPosition(s.local);
    for (std::size_t d = 0; d < chain.size(); ++d)
      if (static_cast<int>(d) >= s.moved)
        EXPECT_NE(chain[d]->version(), before[d]) << "step " << n << ", depth " << d << " sees the move";
      else
        EXPECT_EQ(chain[d]->version(), before[d]) << "step " << n << ", depth " << d << " is above the move";
    if (s.readDepth >= 0) chain[static_cast<std::size_t>(s.readDepth)]->position();
    // What each depth should be: the sum of the local offsets down to it.
    Vector3 want{0, 0, 0};
    for (std::size_t d = 0; d < chain.size(); ++d) {
      want += chain[d]->localPosition();
      ExpectNear(chain[d]->position(), want, "step " + std::to_string(n) + ", depth " + std::to_string(d));
    }
    ++n;
  }
}

TEST_F(Placement, AVersionIsNeverRepeatedAcrossAReparent) {
  Transform& hand = *chain[2];
  Transform& finger = *chain[3];
  Transform& other = World::Current().Create("other").transform();
  std::vector<std::uint32_t> seen{finger.version()};
  auto expectNew = [&](const char* what) {
    for (std::uint32_t v : seen) EXPECT_NE(finger.version(), v) << what;
    seen.push_back(finger.version());
  };
  chain[0]->set_localPosition({0, 0, 1});
  expectNew("the root moved");
  // A fresh parent with few changes of its own: the sum alone would fall back
  // to a value the finger has had.
  hand.SetParent(&other, true);
  expectNew("reparented");
  ExpectNear(finger.position(), {3, 0, 1}, "kept its world placement");
  const std::uint32_t settled = finger.version();
  chain[0]->set_localPosition({0, 0, 2});
  EXPECT_EQ(finger.version(), settled) << "the old parent no longer moves it";
  ExpectNear(finger.position(), {3, 0, 1}, "nor places it");
  other.set_localPosition({0, 4, 0});
  expectNew("the new parent moved");
  ExpectNear(finger.position(), {3, 4, 1}, "and placed it");
  hand.SetParent(nullptr, true);
  expectNew("made a root");
  ExpectNear(finger.position(), {3, 4, 1}, "still where it was");
}

}  // namespace
}  // namespace zs::test

/*
 * Checks a pool that fills its entries with inactive copies of a template as it wakes, hands them
 * out in turn, takes them back and remakes one that was destroyed. The fixture builds a new scene
 * for each test and reaches the pool through its class-wide instance. Wake-ups are seen through a
 * shared call record, cleared once the scene stands so that it holds only what the copies do
 * afterwards.
 */
#include "game/common/object_pool.h"

#include "tests/engine/platform/test_support.h"
#include "tests/support/recorder.h"
#include "tests/support/scene_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace game {
namespace {

using zs::GameObject;
using zs::Vector3;
using zs::test::Calls;

// A level with a bullet mark (an active object with a recorder) pooled three
// times, and a casing without a template.
class Pool : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    zs::Json doc = {{"objects",
                     {{{"name", "mark"}, {"components", {{{"type", "Recorder"}}}}},
                      {{"name", "Pool"},
                       {"components",
                        {{{"type", "ObjectPool"},
                          {"fields", {{"objRegistry", {{{"prefab", "mark"}, {"poolSize", 3}}, {{"poolSize", 2}}}}}}}}}}}}};
    std::string error;
    // The missing template of entry 1 is reported while the scene is built, so the capture has to
    // exist before BuildScene.
    zs::LogCapture log;
    zs::test::BuildScene(doc, &error);
    ASSERT_EQ(error, "");
    EXPECT_TRUE(log.Has("entry 1 has no template"));
    pool = ObjectPool::instance.get();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use pool without
    // checking it.
    ASSERT_TRUE(pool);
    Calls().clear();  // the template's own wake-up
  }
  // Hands back the pool's own list by reference, so a test sees a slot change as soon as the pool
  // refills it.
  std::vector<zs::Ref<GameObject>>& copies() { return pool->objRegistry[0].pooledObjs; }

  zs::test::QuietLog quiet;
  zs::Engine engine;
  ObjectPool* pool = nullptr;
};

TEST_F(Pool, WakingFillsEachEntryWithInactiveCopiesUnderThePool) {
  ASSERT_EQ(copies().size(), 3u);
  for (auto& copy : copies()) {
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().parent(), &pool->transform());
  }
  EXPECT_TRUE(Calls().empty());  // asleep until handed out
  EXPECT_TRUE(pool->objRegistry[1].pooledObjs.empty());
}

TEST_F(Pool, CopiesAreHandedOutInTurnAndTheOldestIsTakenOverWhenAllAreInUse) {
  std::vector<GameObject*> handed;
  // Four requests meet three copies: i = 0, 1 and 2 take them in order, and i = 3 comes round to
  // copy 0 and moves it to x = 3 although it was never recycled.
  for (int i = 0; i < 4; ++i) handed.push_back(pool->SpawnPooledObj(0, {float(i), 0, 0}, zs::Quat::Euler(0, 90, 0)));
  EXPECT_THAT(handed, ::testing::ElementsAre(copies()[0].get(), copies()[1].get(), copies()[2].get(), copies()[0].get()));
  EXPECT_EQ(handed[0]->transform().position(), Vector3(3, 0, 0));
  EXPECT_NEAR(handed[0]->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_TRUE(handed[0]->activeSelf());
  // The fourth request used slot 0, so slot 1 is due next.
  EXPECT_EQ(pool->objRegistry[0].nextActive, 1);
  EXPECT_EQ(zs::test::Only("Awake").size(), 3u);  // each copy woke once, when first handed out
}

TEST_F(Pool, RecyclePutsACopyBackUnderThePoolInactive) {
  GameObject* mark = pool->SpawnPooledObj(0, {}, zs::Quat::Identity());
  auto* wall = &zs::World::Current().Create("wall");
  mark->transform().SetParent(&wall->transform());  // stuck to what it hit
  EXPECT_EQ(pool->RecyclePooledObj(0, mark), mark);
  EXPECT_EQ(mark->transform().parent(), &pool->transform());
  EXPECT_FALSE(mark->activeSelf());

  zs::LogCapture log;
  EXPECT_EQ(pool->RecyclePooledObj(0, wall), wall);  // not a copy: left alone
  EXPECT_TRUE(wall->activeSelf());
  EXPECT_TRUE(log.Has("'wall' is not a copy of entry 0"));
}

TEST_F(Pool, BadIndicesAreLoggedAndGiveNothing) {
  zs::LogCapture log;
  EXPECT_EQ(pool->SpawnPooledObj(5, {}, zs::Quat::Identity()), nullptr);
  EXPECT_EQ(pool->SpawnPooledObj(-1, {}, zs::Quat::Identity()), nullptr);
  EXPECT_EQ(pool->SpawnPooledObj(1, {}, zs::Quat::Identity()), nullptr);  // an entry without copies
  EXPECT_EQ(pool->RecyclePooledObj(7, nullptr), nullptr);
  EXPECT_EQ(log.Count("no entry 5"), 1u);
  EXPECT_EQ(log.Count("entry 1 holds no copies"), 1u);
  EXPECT_EQ(log.Count("RecyclePooledObj: no entry 7"), 1u);
}

TEST_F(Pool, ACopyRemovedWithWhatItStuckToIsMadeAgain) {
  GameObject* mark = pool->SpawnPooledObj(0, {}, zs::Quat::Identity());
  auto* drum = &zs::World::Current().Create("drum");
  mark->transform().SetParent(&drum->transform());
  // The mark is a child of the drum by now and goes with it, which leaves slot 0 without a live
  // copy. The frame that follows lets the removal take effect before the pool is asked again.
  zs::Destroy(drum);
  engine.Frame(1.0f / 60);
  // These two requests use slots 1 and 2, so the third comes round to slot 0 and has to make a new
  // copy there.
  pool->SpawnPooledObj(0, {}, zs::Quat::Identity());
  pool->SpawnPooledObj(0, {}, zs::Quat::Identity());
  GameObject* again = pool->SpawnPooledObj(0, {1, 2, 3}, zs::Quat::Identity());
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->activeInHierarchy());
  // The new copy takes over the same slot, so the pool keeps its size and its turn order.
  EXPECT_EQ(copies()[0].get(), again);
  EXPECT_EQ(again->transform().parent(), &pool->transform());
}

}  // namespace
}  // namespace game

/*
 * Sets off explosive drums in a small physical scene and checks their damage, their push and what
 * becomes of the drum afterwards. ApplyDamage starts a short delay, the blast follows, and only
 * later does the drum leave the level's tally or return to its pool, so the tests step time
 * between these stages. The drum and soldier counts and the completion flag are static and shared
 * by all drums, which is why some tests set them before any drum wakes.
 */
#include "game/level/explosive_object.h"

#include "engine/render/renderer.h"
#include "game/common/layers.h"
#include "game/common/object_pool.h"
#include "game/npc/character_damage.h"
#include "game/npc/level_furniture.h"
#include "game/player/fade_out_decals.h"
#include "tests/game/level/mission_scene.h"

#include <vector>

namespace game::test {
namespace {

using n_level_handeling::ExplosiveObject;

// Layers outside this mask take no damage. Such an object can still shield others, as the wall on
// kNoBulletMarks does below.
constexpr int kBlastMask = layers::Bit(layers::kProps) | layers::Bit(layers::kPlayer) | layers::Bit(layers::kZombieParts);

class Drums : public MissionScene {
 protected:
  // A drum of 0.6 × 1 × 0.6 m on the props' layer, woken once its scene fields are set.
  static ExplosiveObject& Drum(zs::Vector3 at, int poolIndex = 0, bool active = true) {
    // Created inactive, so that the mask and the pool index are set before the component wakes.
    // With `active` false the drum stays asleep and can serve as a prefab.
    zs::GameObject& go = Make("Drum", false);
    go.transform().set_position(at);
    go.AddComponent<zs::BoxCollider>().set_size({0.6f, 1, 0.6f});
    go.AddComponent<zs::MeshRenderer>();
    auto& drum = go.AddComponent<ExplosiveObject>();
    drum.blastMask.value = kBlastMask;
    drum.objectPoolIndex = poolIndex;
    go.SetActive(active);
    return drum;
  }
  // A half-metre box of `health` on `layer`, floating (no gravity) so that a push shows as velocity.
  template <class Health>
  static Health& Victim(zs::Vector3 at, int layer, float health) {
    zs::GameObject& go = Box("Victim", at, {0.5f, 0.5f, 0.5f}, false, layer);
    go.AddComponent<zs::Rigidbody>().set_useGravity(false);
    Health& h = go.AddComponent<Health>();
    h.hitPoints = health;
    return h;
  }
  static zs::Vector3 Velocity(const zs::Component& c) { return c.GetComponent<zs::Rigidbody>()->velocity(); }
};

TEST_F(Drums, ADrumGoesOffOnceItsHealthReachesZeroAndOnlyOnce) {
  struct Case {
    std::vector<float> hits;  // in one frame
    bool blasts;
  };
  // A drum starts with 100 health: 99.5 leaves it half a point and it holds, while 60 and 40 in
  // one frame bring it to exactly zero and it goes off.
  const Case cases[] = {{{100}, true}, {{99.5f}, false}, {{60, 40}, true}, {{100, 30}, true}, {{250}, true}};
  for (const Case& c : cases) {
    Stage stage;
    ExplosiveObject& drum = Drum({0, 0.5f, 0});
    auto& prop = Victim<BreakableObject>({3.5f, 0.5f, 0}, layers::kProps, 1000);
    Frames(1);
    for (float hit : c.hits) drum.ApplyDamage(hit);
    EXPECT_EQ(drum.detonated, c.blasts) << c.hits.size() << " hits, first " << c.hits[0];
    // The checks at 0.15 s and 0.25 s bracket the blast. A second blast would leave the prop at
    // 800 instead of 900.
    Seconds(0.15);
    EXPECT_EQ(prop.hitPoints, 1000);  // the blast waits its delay
    Seconds(0.1);
    // 200 at the centre, half of it 3.5 m out; a hit while waiting adds no second blast.
    EXPECT_FLOAT_EQ(prop.hitPoints, c.blasts ? 900 : 1000) << c.hits[0];
    EXPECT_EQ(drum.GetComponent<zs::MeshRenderer>()->enabled(), !c.blasts) << c.hits[0];
  }
}

TEST_F(Drums, ABlastHurtsAndPushesWhatItSeesInItsRadiusFallingOffWithDistance) {
  ExplosiveObject& drum = Drum({0, 0.5f, 0});
  ExplosiveObject& open = Drum({3.5f, 0.5f, 0});     // in the open: 100, and it goes off in turn
  ExplosiveObject& hidden = Drum({-3.5f, 0.5f, 0});  // behind a wall
  Box("Wall", {-1.75f, 1, 0}, {0.2f, 3, 3}, false, layers::kNoBulletMarks);
  // 200 * (1 - 6.98 / 7) is about 0.57. Damage this small is dropped together with its push, so
  // both health and velocity stay as they were.
  auto& faint = Victim<BreakableObject>({0, 0.5f, 6.98f}, layers::kProps, 50);  // 0.57: below 1
  auto& zombie = Victim<CharacterDamage>({0, 0.5f, -5}, layers::kZombieParts, 100);
  // Less than 3 m away and in plain view, so its layer alone spares it.
  auto& unmasked = Victim<BreakableObject>({2, 0.5f, 2}, layers::kBreakableProps, 50);
  // Its near face is 7.35 m out, beyond the 7 m radius even when measured to the surface.
  auto& far = Victim<BreakableObject>({0, 0.5f, 7.6f}, layers::kProps, 50);
  Frames(1);
  EXPECT_EQ(level_handeling::i_totDrum, 3);
  drum.ApplyDamage(100);
  Seconds(0.3);  // the first blast, before the second one's
  EXPECT_FLOAT_EQ(open.hitPoints, 0);
  EXPECT_TRUE(open.detonated);
  EXPECT_EQ(hidden.hitPoints, 100);
  EXPECT_EQ(faint.hitPoints, 50);
  EXPECT_EQ(Velocity(faint), zs::Vector3(0.0f));
  // At 5 m the damage is 200 * 2 / 7, about 57.1, which leaves about 42.9.
  EXPECT_NEAR(zombie.hitPoints, 100 - 200 * (1 - 5 / 7.0f), 1e-3);
  const zs::Vector3 push = Velocity(zombie);
  EXPECT_LT(push.z, -1);  // away from the drum, lifted by the upward modifier
  EXPECT_GT(push.y, 0);
  EXPECT_EQ(unmasked.hitPoints, 50);
  EXPECT_EQ(far.hitPoints, 50);
  Seconds(0.3);  // the second drum's blast: the first drum stands between it and the hidden one
  EXPECT_EQ(hidden.hitPoints, 100);
  EXPECT_FALSE(hidden.detonated);
}

TEST_F(Drums, TheLastPlacedDrumToGoOffWinsTheLevelOnceNoZombieIsLeft) {
  for (int soldiers : {0, 1}) {
    Stage stage;
    level_handeling::is_complete = false;
    level_handeling::i_totSoldier = soldiers;
    // Must come before the drums are made, since each placed drum adds itself to the count as it
    // starts.
    level_handeling::i_totDrum = 0;  // as the director's start-up leaves it
    ExplosiveObject& first = Drum({0, 0.5f, 0});
    ExplosiveObject& second = Drum({30, 0.5f, 0});
    Frames(1);
    EXPECT_EQ(level_handeling::i_totDrum, 2);
    first.ApplyDamage(100);
    Seconds(0.5);  // blast, then the sound (none here) has ended at the next look
    EXPECT_EQ(level_handeling::i_totDrum, 1);
    EXPECT_FALSE(level_handeling::is_complete);
    second.ApplyDamage(100);
    // This also lets the second drum's blast run its course, so the tally may only be checked
    // after it.
    double took = SecondsUntilLevelEnd(1);
    EXPECT_EQ(level_handeling::i_totDrum, 0) << soldiers;
    EXPECT_EQ(level_handeling::is_complete, soldiers == 0) << soldiers;
    EXPECT_EQ(took > 0, soldiers == 0) << soldiers;
  }
}

TEST_F(Drums, APooledDrumGoesBackToThePoolAsNewAndLeavesTheTallyAlone) {
  // The pool stays inactive until its registry is filled, so that it wakes with the prefab and the
  // size in place.
  zs::GameObject& poolObject = Make("Pool", false);
  auto& pool = poolObject.AddComponent<ObjectPool>();
  pool.objRegistry.resize(2);
  // The prefab carries pool index 1, matching its registry slot. It is asleep and never joins the
  // tally.
  pool.objRegistry[1].prefab = &Drum({0, -50, 0}, 1, false).gameObject();
  pool.objRegistry[1].poolSize = 2;
  poolObject.SetActive(true);
  zs::GameObject* copy = pool.SpawnPooledObj(1, {0, 0.5f, 0}, zs::Quaternion{1, 0, 0, 0});
  ASSERT_NE(copy, nullptr);
  auto& drum = *copy->GetComponent<ExplosiveObject>();
  Frames(1);
  EXPECT_EQ(level_handeling::i_totDrum, 0);
  drum.ApplyDamage(150);
  Seconds(0.3);
  // Between the blast and the return the drum is invisible, but its collider is still on.
  EXPECT_FALSE(copy->GetComponent<zs::MeshRenderer>()->enabled());
  EXPECT_TRUE(copy->GetComponent<zs::BoxCollider>()->enabled());
  Seconds(0.2);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->transform().parent(), &poolObject.transform());
  // The return restores health, flags and renderer; without it the next spawn of this copy would
  // start out invisible.
  EXPECT_FALSE(drum.detonated);
  EXPECT_FALSE(drum.audioPlayed);
  EXPECT_EQ(drum.hitPoints, 100);
  EXPECT_TRUE(copy->GetComponent<zs::MeshRenderer>()->enabled());
  EXPECT_EQ(level_handeling::i_totDrum, 0);
}

TEST_F(Drums, APlacedDrumRemovesItsLinkedObjectsAndLetsGoOfMarksAndArrows) {
  // Soldiers are left over, so that losing the only drum does not complete the level.
  level_handeling::i_totSoldier = 4;
  auto& pool = Make("Pool").AddComponent<ObjectPool>();
  ExplosiveObject& drum = Drum({0, 0.5f, 0});
  zs::GameObject& fence = Make("Fence");
  zs::GameObject& gate = Make("Gate");
  // A Ref turns false once its object is destroyed. The plain references must not be touched after
  // the blast, so the checks go through these.
  const zs::Ref<zs::GameObject> fenceRef = &fence, gateRef = &gate;
  drum.destroy_obj = fenceRef;
  drum.destroy_obj2 = gateRef;
  zs::GameObject& holder = Make("Mark Holder");
  holder.transform().SetParent(&drum.transform());
  zs::GameObject& decal = Make("Decal");
  // The decal hangs one level below the holder, and it is the holder, the drum's direct child,
  // that moves to the pool.
  decal.transform().SetParent(&holder.transform());
  decal.AddComponent<FadeOutDecals>();
  zs::GameObject& arrow = Make("Arrow");
  arrow.transform().SetParent(&drum.transform());
  // Kinematic and a trigger, as an arrow stuck in the drum. The release has to undo both, or the
  // arrow would hang in the air and collide with nothing.
  arrow.AddComponent<zs::Rigidbody>().set_isKinematic(true);
  arrow.AddComponent<zs::BoxCollider>().set_isTrigger(true);
  auto& stuck = arrow.AddComponent<ArrowObject>();
  Frames(1);
  drum.ApplyDamage(100);
  Seconds(0.25);
  EXPECT_FALSE(fenceRef);  // gone with the blast
  EXPECT_FALSE(gateRef);
  Seconds(0.25);
  EXPECT_EQ(holder.transform().parent(), &pool.transform());
  EXPECT_FALSE(holder.activeSelf());
  EXPECT_EQ(arrow.transform().parent(), nullptr);
  EXPECT_FALSE(arrow.GetComponent<zs::Rigidbody>()->isKinematic());
  EXPECT_FALSE(arrow.GetComponent<zs::BoxCollider>()->isTrigger());
  EXPECT_EQ(arrow.tag, "Usable");
  EXPECT_TRUE(stuck.falling);
  EXPECT_EQ(level_handeling::i_totDrum, 0);
  EXPECT_FALSE(level_handeling::is_complete);  // zombies remain
}

}  // namespace
}  // namespace game::test

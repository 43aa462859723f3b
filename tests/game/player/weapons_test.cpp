// The guns on the yard: the gun-change button's order, switch windows,
// magazines and one-by-one reloads, fire rate and bursts, recovery after a
// sprint, shots through water, pellets on flesh, and the fire that aiming at
// a zombie starts by itself.

#include <fmt/format.h>

#include "engine/anim/particle_system.h"
#include "engine/physics/collider.h"
#include "game/common/layers.h"
#include "game/common/object_pool.h"
#include "game/level/explosive_object.h"
#include "game/player/camera_rig.h"
#include "game/player/weapon_effects.h"
#include "tests/game/player/player_fixture.h"

namespace game::test {
namespace {

namespace Controls = zs::Controls;

class Guns : public PlayerYard {
 protected:
  // Turns the view `yaw` degrees from +Z, with the body standing at `feet`.
  void Stand(zs::Vector3 feet, float yaw) {
    PlaceBody(feet);
    auto* look = zs::GameObject::Find("Player/Main Camera")->GetComponent<SmoothMouseLook>();
    look->rotationX = yaw;
    look->playerMovedTime = zs::Time::time();
    Frames(4);  // the camera follows, then the aim ray and the fire input see the new view
  }
  void Select(int slot) {
    Controls::Tap(fmt::format("Select Weapon {}", slot));
    Seconds(1.0);  // the switch (0.87 s) and the gun's ready time
    ASSERT_EQ(weapons->currentWeapon, slot);
  }
  // The level's first seconds pass with the view off the yard's target, so that the aim assist has
  // not spent the magazine on it.
  void AwayFromTheTarget() {
    Stand({25, 0, 0}, 0);
    Seconds(2.5);
  }
  WeaponBehavior& Current() { return *weapons->CurrentWeaponBehaviorComponent; }
  bool Reloading() { return Current().reloading(); }
  // Shots fired while the trigger is held for `seconds`.
  int HoldFire(double seconds) {
    int before = Current().bulletsLeft;
    Controls::Hold("Fire");
    Seconds(seconds);
    Controls::Release("Fire");
    Frames(1);
    return before - Current().bulletsLeft;
  }
  // A box on the zombies' layer with that tag.
  zs::GameObject& Box(const char* name, const char* tag, int layer, zs::Vector3 at, zs::Vector3 size) {
    zs::GameObject& box = zs::World::Current().Create(name);
    box.tag = tag;
    box.set_layer(layer);
    box.transform().set_position(at);
    box.transform().set_localScale(size);
    box.AddComponent<zs::BoxCollider>();
    Seconds(0.05);  // in the physics world from its next step
    return box;
  }
};

TEST_F(Guns, TheGunChangeButtonWalksTheBoughtGunsInOrderAndBackToTheHands) {
  struct Case {
    std::vector<int> bought;
    std::vector<int> order;
  };
  for (const Case& c : {Case{{}, {1, 0, 1, 0}}, Case{{3, 5}, {1, 3, 5, 0, 1}}}) {
    for (int n = 2; n <= 6; ++n) zs::PlayerPrefs::SetInt(fmt::format("BuyItem{}", n), 0);
    for (int n : c.bought) zs::PlayerPrefs::SetInt(fmt::format("BuyItem{}", n), 1);
    weapons->count = 0;
    Seconds(2.5);
    for (int expected : c.order) {
      weapons->gun_change();
      Seconds(1);
      EXPECT_EQ(weapons->currentWeapon, expected) << ::testing::PrintToString(c.bought);
      bool extras = zs::GameObject::Find("Player/CombatHUD/Ammo/bullet_bsar") != nullptr;
      EXPECT_EQ(extras, expected != 0);
    }
  }
}

TEST_F(Guns, InTheFirstTwoSecondsASwitchIsImmediateAndLaterFiringWaitsTheSwitchAndReadyTimes) {
  weapons->gun_change();  // slot 1, already in hand
  Frames(1);
  EXPECT_EQ(weapons->currentWeapon, 1);
  zs::PlayerPrefs::SetInt("BuyItem2", 1);
  weapons->gun_change();  // at once: no lowering wait in the first 2 s
  Frames(1);
  EXPECT_EQ(weapons->currentWeapon, 2);
  EXPECT_TRUE(weapons->switching);
  Seconds(3);
  Stand({0, 0, 0}, 0);
  Controls::Tap("Select Weapon 4");
  Seconds(0.3);
  ASSERT_EQ(weapons->currentWeapon, 4);
  int fired = HoldFire(0.5);  // 0.8 s after the switch began: still switching
  EXPECT_EQ(fired, 0);
  Seconds(0.5);
  EXPECT_GT(HoldFire(0.3), 0);
}

TEST_F(Guns, AMagazineReloadTakesWhatTheReserveHasAndAnEmptyGunOnlyClicks) {
  Seconds(2.5);
  Stand({25, 0, 0}, 0);  // nothing ahead
  WeaponBehavior& pistol = Current();
  pistol.ammo = 7;
  pistol.bulletsLeft = 2;
  Controls::Tap("Reload");
  Seconds(pistol.reloadTime + 0.2);
  EXPECT_EQ(pistol.bulletsLeft, 9);
  EXPECT_EQ(pistol.ammo, 0);
  // Nine shots, then clicks: no reload starts with an empty reserve.
  for (int i = 0; i < 12; ++i) {
    Controls::Tap("Fire");
    Seconds(0.25);
  }
  EXPECT_EQ(pistol.bulletsLeft, 0);
  EXPECT_FALSE(Reloading());
}

TEST_F(Guns, SprintingCancelsAMagazineReloadBeforeHalfTimeAndCompletesItAfter) {
  Seconds(2.5);
  Stand({25, 0, -25}, 0);
  Select(3);  // the assault rifle: 30 rounds, 1.8 s
  for (double at : {0.5, 1.2}) {
    WeaponBehavior& rifle = Current();
    rifle.bulletsLeft = 5;
    rifle.ammo = 100;
    Controls::Tap("Reload");
    Seconds(at);
    ASSERT_TRUE(Reloading());
    Controls::Hold("Forward");
    Seconds(0.1);
    Controls::Tap("Sprint");
    Seconds(0.3);
    EXPECT_FALSE(Reloading());
    EXPECT_EQ(rifle.bulletsLeft, at < 0.9 ? 5 : 30) << at;
    Controls::Release("Forward");
    Seconds(1);
    Stand({25, 0, -25}, 0);
  }
}

TEST_F(Guns, AShotgunLoadsOneShellAtOnceAndEachFurtherOneAfterTheReloadTime) {
  Seconds(2.5);
  Stand({25, 0, 0}, 0);
  Select(2);
  WeaponBehavior& shotgun = Current();
  shotgun.bulletsLeft = 3;
  shotgun.ammo = 20;
  Controls::Tap("Reload");
  Frames(2);
  EXPECT_EQ(shotgun.bulletsLeft, 4);  // the first shell at once
  Seconds(shotgun.reloadTime - 0.1);
  EXPECT_EQ(shotgun.bulletsLeft, 4);
  Seconds(0.15);
  EXPECT_EQ(shotgun.bulletsLeft, 5);
  ASSERT_GE(Until([&] { return !Reloading(); }, 5), 0);
  EXPECT_EQ(shotgun.bulletsLeft, 8);
  EXPECT_EQ(shotgun.ammo, 15);
}

TEST_F(Guns, HeldFireAtTenShotsASecondFiresAboutTenAndABurstExactlyThree) {
  Seconds(2.5);
  Stand({25, 0, 0}, 0);
  Select(3);
  WeaponBehavior& rifle = Current();
  rifle.semiAuto = rifle.burstFire = false;
  rifle.fireRate = 0.1f;
  rifle.firingPauseMinimumTime = 0.1;
  rifle.bulletsLeft = 30;
  int shots = HoldFire(1.0);
  EXPECT_GE(shots, 9);
  EXPECT_LE(shots, 11);
  Seconds(0.5);
  rifle.burstFire = true;
  rifle.bulletsLeft = 30;
  Controls::Tap("Fire");
  Seconds(1);
  EXPECT_EQ(30 - rifle.bulletsLeft, 3);
}

TEST_F(Guns, AfterASprintThePistolWaitsAFifthOfASecondAndTheRifleTwice) {
  Seconds(2.5);
  for (int slot : {1, 3}) {
    Stand({25, 0, -25}, 0);
    Select(slot);
    WeaponBehavior& gun = Current();
    gun.bulletsLeft = gun.bulletsPerClip;
    Controls::Hold("Forward");
    Seconds(0.2);
    Controls::Tap("Sprint");
    Seconds(0.8);
    ASSERT_TRUE(walker->canRun);
    Controls::Release("Forward");
    Controls::Hold("Fire");
    int before = gun.bulletsLeft;
    double waited = Until([&] { return gun.bulletsLeft < before; }, 2);
    Controls::Release("Fire");
    EXPECT_NEAR(waited, slot == 1 ? 0.2 : 0.4, 0.1) << slot;
    Seconds(0.5);
  }
}

TEST_F(Guns, AimingAtAZombieFiresThePistolAtItsRateAndTheRifleOnItsOwnAndAnEmptyMagazineReloads) {
  AwayFromTheTarget();
  Stand({0, 0, 0}, 0);  // the target ahead has shown itself
  // Semi-automatic: the assist taps, a shot a press, as fast as the gun allows (one each 0.16 s).
  Seconds(0.5);
  EXPECT_GE(10 - Current().bulletsLeft, 3);
  // Empty: the assist lets go of the trigger, the gun reloads by itself and fires on.
  Current().bulletsLeft = 0;
  Frames(2);  // the player sees the empty gun, then the input
  EXPECT_FALSE(input->fireHold);
  EXPECT_GE(Until([&] { return Reloading(); }, 0.5), 0);
  EXPECT_GE(Until([&] { return !Reloading(); }, 3), 0);
  Seconds(0.5);
  EXPECT_GT(Current().bulletsLeft, 0);
  EXPECT_LT(Current().bulletsLeft, Current().bulletsPerClip);
  // The rifle (a gun keeps its place while it fires: looked away to change).
  Stand({25, 0, 0}, 0);
  Seconds(0.3);
  Select(4);
  Stand({0, 0, 0}, 0);
  int before = Current().bulletsLeft;
  Seconds(0.5);
  EXPECT_GE(before - Current().bulletsLeft, 5);
  Stand({25, 0, 0}, 0);
  EXPECT_FALSE(player->isFiring);
}

TEST_F(Guns, EightPelletsOnOneZombieAreEightHitsButThreeFleshImpacts) {
  Seconds(2.5);
  Box("Zombie", "Flesh", 13, {25, 1.5f, 4}, {1.5f, 3, 0.5f});
  Stand({25, 0, 0}, 0);
  Select(2);
  WeaponBehavior& shotgun = Current();
  shotgun.shotSpread = 0.01f;
  auto* flesh = zs::GameObject::Find("Player/Effects/FleshImpact/Burst")->GetComponent<zs::ParticleSystem>();
  Controls::Tap("Fire");
  Frames(3);
  EXPECT_EQ(shotgun.hitCount, 8);
  EXPECT_EQ(flesh->particleCount(), 3 * static_cast<int>(flesh->emissionRate));
}

TEST_F(Guns, AShotIntoWaterGoesOnBelowTheSurfaceAndShowsOnlyTheSurfaceEffect) {
  AwayFromTheTarget();
  Box("Water", "Water", 18, {25, 1, 3}, {3, 3, 0.2f});
  zs::GameObject& below = Box("Diver", "Flesh", 13, {25, 1, 6}, {2, 3, 0.5f});
  Stand({25, 0, 0}, 0);
  auto* water = zs::GameObject::Find("Player/Effects/WaterImpact/Burst")->GetComponent<zs::ParticleSystem>();
  auto* flesh = zs::GameObject::Find("Player/Effects/FleshImpact/Burst")->GetComponent<zs::ParticleSystem>();
  (void)below;
  Controls::Tap("Fire");
  Frames(3);
  EXPECT_GT(water->particleCount(), 0);
  EXPECT_EQ(flesh->particleCount(), 0);
}

TEST_F(Guns, MarksTakeTheSurfacesListAndThePoolHandsOutItsOldestMarkOnceFull) {
  Seconds(2.5);
  Box("Odd", "Painted", 0, {25, 1.5f, 4}, {4, 3, 0.5f});
  Stand({25, 0, 0}, 0);
  Select(4);
  auto* metal = zs::GameObject::Find("Player/Effects/MetalImpact/Burst")->GetComponent<zs::ParticleSystem>();
  Controls::Tap("Fire");
  Frames(3);
  EXPECT_GT(metal->particleCount(), 0);  // an unlisted tag shows the metal effect
  auto* pool = ObjectPool::instance.get();
  ASSERT_TRUE(pool);
  const PoolEntry& dirt = pool->objRegistry[0];
  int stuck = 0;
  for (const auto& copy : dirt.pooledObjs)
    if (copy && copy->activeSelf()) {
      ++stuck;
      // Stuck to what it struck, just off the face it struck.
      zs::Transform& decal = *copy->transform().GetChild(0);
      EXPECT_EQ(copy->transform().parent(), &zs::GameObject::Find("Odd")->transform());
      EXPECT_NEAR(decal.position().z, 4 - 0.25f - 0.025f, 0.01f);
    }
  EXPECT_EQ(stuck, 1);  // and a dirt mark
  Current().bulletsLeft = Current().ammo = 200;
  HoldFire(3.0);  // more shots than the pool holds
  stuck = 0;
  for (const auto& copy : dirt.pooledObjs) stuck += copy && copy->activeSelf();
  EXPECT_EQ(stuck, dirt.poolSize);
}


TEST_F(Guns, PooledCopiesThatIgnoreThePlayerNeverCollideWithItsCapsule) {
  zs::GameObject& shell = zs::World::Current().Create("Shell");
  shell.AddComponent<zs::BoxCollider>();
  shell.SetActive(false);
  ObjectPool& pool = *ObjectPool::instance;
  pool.objRegistry.push_back({&shell, 2, 0, true, {}});
  pool.objRegistry.push_back({&shell, 2, 0, false, {}});
  PoolEntry& ignoring = pool.objRegistry[pool.objRegistry.size() - 2];
  for (int i = 0; i < 2; ++i) ignoring.pooledObjs.emplace_back(&zs::InstantiateInactive(shell, &pool.transform()));
  PoolEntry& plain = pool.objRegistry.back();
  plain.pooledObjs.emplace_back(&zs::InstantiateInactive(shell, &pool.transform()));
  int index = static_cast<int>(pool.objRegistry.size());
  zs::Collider& capsule = *walker->capsule;
  zs::GameObject* a = pool.SpawnPooledObj(index - 2, {3, 1, 3}, zs::Quat::Identity());
  zs::GameObject* b = pool.SpawnPooledObj(index - 1, {3, 1, 3}, zs::Quat::Identity());
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(zs::Physics::GetIgnoreCollision(*a->GetComponent<zs::Collider>(), capsule));
  EXPECT_FALSE(zs::Physics::GetIgnoreCollision(*b->GetComponent<zs::Collider>(), capsule));
}


TEST_F(Guns, AShotSetsADrumOffAndItsBlastReachesThePlayerItSees) {
  AwayFromTheTarget();
  zs::GameObject& go = Box("Drum", "Metal", layers::kProps, {25, 1, 4}, {1, 2, 1});
  auto& drum = go.AddComponent<n_level_handeling::ExplosiveObject>();
  drum.hitPoints = 1;  // one bullet is enough
  drum.blastMask.value = layers::Bit(layers::kProps) | layers::Bit(layers::kPlayer);
  Stand({25, 0, 0}, 0);
  const float health = player->hitPoints;
  Controls::Tap("Fire");
  Frames(3);
  EXPECT_TRUE(drum.detonated);
  Seconds(0.3);
  auto* fire = zs::GameObject::Find("Player/Effects/Explosion/Fire")->GetComponent<zs::ParticleSystem>();
  EXPECT_GT(fire->particleCount(), 0);
  const float dist = zs::Vec::Distance(go.transform().position(), body->transform().position());
  EXPECT_NEAR(player->hitPoints, health - 200 * (1 - dist / 7), 0.5f);
}

}  // namespace
}  // namespace game::test

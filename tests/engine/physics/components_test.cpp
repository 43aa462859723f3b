/*
 * Runs the physics components inside a live engine and checks what game code would see of them. A
 * test builds objects in the current world, advances whole frames of 0.02 s, then reads the
 * outcome from transforms, from Physics queries or from the callbacks that Probe wrote down. Probe
 * entries go to one static log, and counts taken from it add up over a test, so expected numbers
 * cover everything since the test began. Several tests query without running a frame first, to
 * show which changes arrive at once and which wait for a step or for SyncTransforms.
 */
#include "engine/core/time.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/asset/mesh.h"

#include "tests/support/scene_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zs::test {

// Notes "object:Callback:other" for each physics callback it receives.
class Probe : public Behaviour {
  ZS_COMPONENT(Probe)
  static std::vector<std::string>& Log() {
    // Shared by the probes of every object, so a test can look up what any of them heard without
    // holding on to the components. It outlives the test that filled it.
    static std::vector<std::string> log;
    return log;
  }
  void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter(Collision& c) override {
    Note("CollisionEnter", *c.collider());
    // Each new enter overwrites the normal, so a test reads it after the one landing it cares
    // about.
    lastNormal = c.GetContact(0).normal;
    // Holds only for a probe on the same object as its touching collider. A probe on a body whose
    // collider sits on a child would fail here, since thisCollider belongs to the child.
    EXPECT_EQ(&c.GetContact(0).thisCollider->gameObject(), &gameObject());
    EXPECT_EQ(c.GetContact(0).otherCollider.get(), c.collider());
  }
  void OnCollisionStay(Collision& c) override { Note("CollisionStay", *c.collider()); }
  void OnCollisionExit(Collision& c) override { Note("CollisionExit", *c.collider()); }
  Vector3 lastNormal{0.0f};
  BOOST_DESCRIBE_CLASS(Probe, (), (), (), ())

 private:
  // Gives entries such as "box:CollisionEnter:ground", receiver first. Objects are told apart by
  // name alone, so two with the same name in one test would have their counts merged.
  void Note(const char* what, Collider& other) { Log().push_back(name() + ":" + what + ":" + other.name()); }
};
ZS_REGISTER_COMPONENT(Probe)

namespace {

// Tests count on one physics step per frame of this length, so 60 frames stand for 1.2 s of
// simulation.
constexpr float kStep = 0.02f;

class PhysicsComponents : public ::testing::Test {
 protected:
  // The static log keeps its entries from one test to the next; without this, counts would include
  // those of earlier tests.
  void SetUp() override { Probe::Log().clear(); }

  // The position is in world space even with a parent, because it is set after the parenting. A
  // lid made at x = 4 below a shelf at x = 4 ends up with local offset 0, not at x = 8.
  GameObject& Make(const char* name, Vector3 position, Transform* parent = nullptr) {
    auto* go = &World::Current().Create(name);
    if (parent) go->transform().SetParent(parent, false);
    go->transform().set_position(position);
    return *go;
  }
  GameObject& Ground() {
    // Two units thick and centred at y = -1, so the top surface lies at y = 0. A unit box
    // therefore comes to rest with its centre at 0.5.
    GameObject& g = Make("ground", {0, -1, 0});
    g.AddComponent<BoxCollider>().set_size({100, 2, 100});
    return g;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kStep);
  }
  // Counts exact matches over the whole log since SetUp, not since the last frame.
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(Probe::Log().begin(), Probe::Log().end(), entry));
  }

  // Must stay above the physics system: members are built in this order and destroyed in reverse,
  // so the engine exists before the system takes it and until the system is gone.
  Engine engine;
  PhysicsSystem physics{engine};
};

// The player carries the body while its collider sits on a child. The zone names the child as the
// other side, yet both the child and the player are told about the zone.
TEST_F(PhysicsComponents, TriggerCallbacksReachBothSidesAndTheBodyObject) {
  GameObject& zone = Make("zone", {5, 1, 0});
  zone.AddComponent<BoxCollider>().set_isTrigger(true);
  zone.AddComponent<Probe>();
  GameObject& player = Make("player", {0, 1, 0});
  player.AddComponent<Rigidbody>().set_isKinematic(true);
  player.AddComponent<Probe>();
  GameObject& body = Make("body", {0, 1, 0}, &player.transform());
  body.AddComponent<CapsuleCollider>();
  body.AddComponent<Probe>().set_enabled(false);  // disabled components hear physics too

  // The zone spans x from 4.5 to 5.5 and the player stands at 0, so a frame passes with nothing to
  // report.
  Frames(1);
  EXPECT_TRUE(Probe::Log().empty());
  player.transform().set_position({5, 1, 0});
  // One enter and two stays: the step that enters sends no stay of its own.
  Frames(3);
  for (const char* who : {"zone:TriggerEnter:body", "player:TriggerEnter:zone", "body:TriggerEnter:zone"})
    EXPECT_EQ(Count(who), 1) << who;
  EXPECT_EQ(Count("zone:TriggerStay:body"), 2) << "once per physics step";
  player.transform().set_position({20, 1, 0});
  // The first of these frames sends the exit. The second shows that it is not repeated and that no
  // further stay follows.
  Frames(2);
  EXPECT_EQ(Count("zone:TriggerExit:body"), 1);
  EXPECT_EQ(Count("player:TriggerExit:zone"), 1);
  EXPECT_EQ(Count("zone:TriggerStay:body"), 2);
}

TEST_F(PhysicsComponents, LeavingTheWorldInsideATriggerSendsNoExit) {
  GameObject& zone = Make("zone", {0, 0, 0});
  zone.AddComponent<BoxCollider>().set_size({4, 4, 4});
  // Turned into a trigger through a later lookup, before the first frame, so no step sees it as a
  // solid.
  zone.GetComponent<BoxCollider>()->set_isTrigger(true);
  zone.AddComponent<Probe>();
  GameObject& a = Make("a", {0, 0, 0});
  a.AddComponent<Rigidbody>().set_isKinematic(true);
  auto& sphere = a.AddComponent<SphereCollider>();
  GameObject& b = Make("b", {1, 0, 0});
  b.AddComponent<Rigidbody>().set_isKinematic(true);
  b.AddComponent<SphereCollider>();
  // The zone reaches 2 units from the origin, so the objects at x = 0 and x = 1 both start inside
  // it and enter without having moved.
  Frames(1);
  EXPECT_EQ(Count("zone:TriggerEnter:a"), 1);
  EXPECT_EQ(Count("zone:TriggerEnter:b"), 1);

  sphere.set_enabled(false);  // the collider alone
  b.SetActive(false);         // a whole object
  Frames(2);
  // Counts cannot be negative, so a sum of 0 means neither object sent an exit.
  EXPECT_EQ(Count("zone:TriggerExit:a") + Count("zone:TriggerExit:b"), 0);
  sphere.set_enabled(true);
  Frames(1);
  // The total includes the first enter. The sphere has not moved, so coming back into the world is
  // enough for a second one.
  EXPECT_EQ(Count("zone:TriggerEnter:a"), 2);
}

TEST_F(PhysicsComponents, BodiesFallOntoTheGroundAndCollisionsCarryNormals) {
  Probe& groundProbe = Ground().AddComponent<Probe>();
  GameObject& box = Make("box", {0, 1, 0});
  Rigidbody& rb = box.AddComponent<Rigidbody>();
  box.AddComponent<BoxCollider>();
  Probe& probe = box.AddComponent<Probe>();
  // The box has 0.5 to fall. With gravity near 9.81 that takes about 0.32 s, or 16 frames, which
  // leaves more than 40 of the 60 for the stays checked below.
  Frames(60);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f) << "the step wrote the placement back";
  EXPECT_EQ(Count("box:CollisionEnter:ground"), 1);
  EXPECT_EQ(Count("ground:CollisionEnter:box"), 1);
  EXPECT_GT(Count("box:CollisionStay:ground"), 30);
  EXPECT_NEAR(probe.lastNormal.y, 1, 0.01f) << "from the ground toward the box";
  // The two probes see the same contact with opposite signs: a normal points toward the object
  // that receives the callback.
  EXPECT_NEAR(groundProbe.lastNormal.y, -1, 0.01f);

  // Sets off at 10 m/s whatever the mass. In 0.1 s gravity takes back about 1 m/s, so the box is
  // well clear of the ground and still rising faster than 5.
  rb.AddForce({0, 10, 0}, ForceMode::VelocityChange);
  Frames(5);
  EXPECT_EQ(Count("box:CollisionExit:ground"), 1);
  EXPECT_GT(rb.velocity().y, 5);
}

TEST_F(PhysicsComponents, KinematicBodiesFollowTheirObjectAndDropWhenReleased) {
  Ground();
  GameObject& crate = Make("crate", {0, 3, 0});
  Rigidbody& rb = crate.AddComponent<Rigidbody>();
  rb.set_isKinematic(true);
  crate.AddComponent<BoxCollider>();
  Frames(10);
  // Exact comparison: ten steps must leave a kinematic body where its transform put it, untouched
  // by gravity.
  EXPECT_FLOAT_EQ(crate.transform().position().y, 3);
  crate.transform().set_position({2, 3, 0});
  Frames(1);
  // 2 units covered in one step of 0.02 s make 100 m/s.
  EXPECT_NEAR(rb.velocity().x, 2 / kStep, 1e-2f) << "moved by its placement, with the velocity that makes";
  EXPECT_NEAR(rb.position().x, 2, 1e-5f);
  rb.set_isKinematic(false);
  // From y = 3 the crate has 2.5 to fall, about 0.7 s, so 60 frames let it land and settle.
  Frames(60);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsComponents, CollidersBelowABodyArePartsOfIt) {
  GameObject& player = Make("player", {0, 0, 10});
  Rigidbody& rb = player.AddComponent<Rigidbody>();
  rb.set_useGravity(false);
  player.AddComponent<CapsuleCollider>();
  GameObject& head = Make("head", {0, 0, 0}, &player.transform());
  // The default capsule is 2 high and reaches y = 1 here, so a ray at y = 1.5 can meet the head
  // but not the player's own collider.
  head.transform().set_localPosition({0, 1.5f, 0});
  head.set_layer(20);
  SphereCollider& headCollider = head.AddComponent<SphereCollider>();
  // Found through the parent, as the head has no body of its own, and already known before any
  // frame has run.
  EXPECT_EQ(headCollider.attachedRigidbody(), &rb);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider.get(), &headCollider);
  EXPECT_EQ(hit.rigidbody.get(), &rb);
  // A hit reports the body's transform, not that of the child whose collider was struck.
  EXPECT_EQ(hit.transform(), &player.transform());
  // The head's centre is 10 away and its radius is 0.5.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit, 100, 1 << 0)) << "the head keeps its own layer";

  // The head moves with the body, and with its own placement.
  rb.set_position({3, 0, 10});
  // No sync in between: a position set on the body itself is seen by the next query, and the head
  // has come along.
  ASSERT_TRUE(Physics::Raycast({3, 1.5f, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider.get(), &headCollider);
  head.transform().set_localPosition({0, 1.5f, -2});
  // Transform edits outside a step reach queries through this call. The head moves from z = 10 to
  // 8, so its near side is at 7.5.
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({3, 1.5f, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

  head.transform().SetParent(nullptr);  // taken off the body: static where it is
  Physics::SyncTransforms();
  EXPECT_EQ(headCollider.attachedRigidbody(), nullptr);
  // Moves the old body away to show that the link is cut: the head still answers at x = 3, and the
  // hit no longer names a body.
  rb.set_position({10, 0, 10});
  ASSERT_TRUE(Physics::Raycast({3, 1.5f, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider.get(), &headCollider);
  EXPECT_FALSE(hit.rigidbody);
}

// The step reads only the placements that changed since the last one: every
// way of changing one must still reach the world, and none may leave the step
// reading an object that has gone.
TEST_F(PhysicsComponents, EveryKindOfMoveReachesTheWorldAndGoneObjectsAreNotRead) {
  // Looks along +Z at one x and tells which collider stands there, or null for none. Unit boxes
  // reach 0.5 to either side, so the whole-number places used here don't overlap.
  auto hitAt = [](float x) -> Collider* {
    RaycastHit hit;
    return Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit, 20) ? hit.collider.get() : nullptr;
  };
  GameObject& shelf = Make("shelf", {0, 0, 5});  // no physics of its own
  // Shelf and jar share one place, so the jar's local offset is 0 and it lands exactly where its
  // parent goes.
  GameObject& jar = Make("jar", {0, 0, 5}, &shelf.transform());
  BoxCollider& jarBox = jar.AddComponent<BoxCollider>();
  Frames(1);
  ASSERT_EQ(hitAt(0), &jarBox);

  shelf.transform().set_position({4, 0, 5});  // a parent without physics moves
  Frames(1);
  EXPECT_EQ(hitAt(4), &jarBox);
  EXPECT_EQ(hitAt(0), nullptr);

  GameObject& cart = Make("cart", {-4, 0, 5});
  // Keeps the local offset of 0 rather than the world place, so the jar jumps from x = 4 to the
  // cart at x = -4.
  jar.transform().SetParent(&cart.transform(), false);  // reparented, then the new parent moves
  Frames(1);
  EXPECT_EQ(hitAt(-4), &jarBox);
  cart.transform().set_position({-8, 0, 5});
  Frames(1);
  EXPECT_EQ(hitAt(-8), &jarBox);

  // Moved, then out of the world in the same step; moved while out; back in.
  cart.transform().set_position({-2, 0, 5});
  // The cart's move is still waiting for the step when the jar leaves, so that step must not put
  // the jar back at x = -2.
  jar.SetActive(false);
  Frames(1);
  EXPECT_EQ(hitAt(-2), nullptr);
  cart.transform().set_position({2, 0, 5});
  // The query follows without a frame: enabling reads the current placement, including the move
  // made while the jar was out.
  jar.SetActive(true);
  EXPECT_EQ(hitAt(2), &jarBox) << "joins where it is";
  cart.transform().set_position({6, 0, 5});
  Frames(1);
  EXPECT_EQ(hitAt(6), &jarBox) << "and is followed again";

  // A body, and a collider below a moved parent, gone before the next step
  // (as at the end of a frame whose updates moved them).
  GameObject& crate = Make("crate", {10, 0, 5});
  crate.AddComponent<Rigidbody>().set_isKinematic(true);
  crate.AddComponent<BoxCollider>();
  // Stands at x = 4 with the shelf, so the shelf's move to 16 below would carry it there.
  Make("lid", {4, 0, 5}, &shelf.transform()).AddComponent<BoxCollider>();
  Frames(1);
  ASSERT_NE(hitAt(4), nullptr);
  crate.transform().set_position({12, 0, 5});
  shelf.transform().set_position({16, 0, 5});
  Destroy(crate);
  Destroy(shelf);
  // Carries out the pending Destroy calls now, so the objects are gone while their moves still
  // wait for the next step.
  World::Current().ProcessRemovals(Time::timeAsDouble());
  Frames(1);
  // Checks old and new places alike: nothing may stay behind at 4 or 10, nor turn up at 12 or 16.
  // The lid goes with its parent.
  for (float x : {4.0f, 10.0f, 12.0f, 16.0f}) EXPECT_EQ(hitAt(x), nullptr) << x;
  // The jar survives the shelf because it was moved below the cart earlier.
  EXPECT_EQ(hitAt(6), &jarBox);
}

// A move walks down only as far as transforms that were read since, or that
// have colliders below them: colliders under transforms nobody reads, and
// those brought there by a reparent, must still follow every move.
TEST_F(PhysicsComponents, CollidersBelowUnreadTransformsFollowEveryMove) {
  // Reads colliders through the physics world and not through transforms, so asking does not
  // itself refresh a transform under test.
  auto hitAt = [](float x) -> Collider* {
    RaycastHit hit;
    return Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit, 20) ? hit.collider.get() : nullptr;
  };
  GameObject& cart = Make("cart", {0, 0, 5});
  // The tray has no collider or body; it is the link between the moving cart and the jar that a
  // move must pass through.
  GameObject& tray = Make("tray", {0, 0, 5}, &cart.transform());
  BoxCollider& jarBox = Make("jar", {0, 0, 5}, &tray.transform()).AddComponent<BoxCollider>();
  Frames(1);
  ASSERT_EQ(hitAt(0), &jarBox);
  cart.transform().set_position({3, 0, 5});
  cart.transform().set_position({6, 0, 5});  // nothing read between the two
  Frames(1);
  EXPECT_EQ(hitAt(6), &jarBox);
  EXPECT_EQ(hitAt(3), nullptr);

  GameObject& lid = Make("lid", {20, 0, 5});
  BoxCollider& lidBox = lid.AddComponent<BoxCollider>();
  Frames(1);
  cart.transform().set_position({9, 0, 5});  // the tray is unread again
  // Keeps the lid at x = 20 while the tray is at 9, which gives it a local offset of 11. The
  // cart's next move to 11 must then take it to 22.
  lid.transform().SetParent(&tray.transform(), true);
  cart.transform().set_position({11, 0, 5});
  Frames(1);
  EXPECT_EQ(hitAt(22), &lidBox) << "brought below the tray, then moved with it";
  EXPECT_EQ(hitAt(11), &jarBox);

  // Keeps the world place again, so the lid stays at 22 while the cart takes the jar back to 0.
  lid.transform().SetParent(nullptr, true);
  cart.transform().set_position({0, 0, 5});
  Frames(1);
  EXPECT_EQ(hitAt(22), &lidBox) << "taken away, it stays";
  EXPECT_EQ(hitAt(0), &jarBox);
}

// A system that goes first leaves its components, and their transforms, with nothing to tell it.
TEST(PhysicsSystemLifetime, ComponentsOutlivingTheSystemMoveAndGoSafely) {
  Engine engine;
  // Held by pointer so that it can be destroyed before the engine, which the fixture's member
  // order would not allow.
  auto system = std::make_unique<PhysicsSystem>(engine);
  GameObject& crate = World::Current().Create("crate");
  crate.AddComponent<Rigidbody>().set_isKinematic(true);
  GameObject& lid = World::Current().Create("lid");
  lid.transform().SetParent(&crate.transform());
  lid.AddComponent<BoxCollider>();
  crate.transform().set_position({1, 0, 0});  // both moved since the last step
  system.reset();
  // Moves an object whose body and child collider were registered with the system that has just
  // gone.
  crate.transform().set_position({2, 0, 0});
  Destroy(crate);
  // Runs a frame after the Destroy with no physics system present.
  engine.Frame(kStep);
  EXPECT_EQ(PhysicsSystem::Current(), nullptr);
}

TEST_F(PhysicsComponents, ABodyAddedOrRemovedAtRunTimeTakesOrLeavesItsColliders) {
  Ground();
  GameObject& drum = Make("drum", {0, 3, 0});
  BoxCollider& box = drum.AddComponent<BoxCollider>();
  Frames(5);
  EXPECT_FLOAT_EQ(drum.transform().position().y, 3) << "static without a body";
  Rigidbody& rb = drum.AddComponent<Rigidbody>();
  // The collider changes hands as soon as the body is added, without a frame in between.
  EXPECT_EQ(box.attachedRigidbody(), &rb);
  Frames(60);
  EXPECT_NEAR(drum.transform().position().y, 0.5f, 0.02f);
  // Destroys the component and not its object; the link is checked after the frame that follows.
  Destroy(rb);
  Frames(1);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  RaycastHit hit;
  // The drum rests with its top at y = 1, so a ray from above meets it before the ground at y = 0.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider.get(), &box) << "still in place, static";
}

TEST_F(PhysicsComponents, QueriesFollowMasksTriggersAndTheIgnoreRaycastLayer) {
  // Three colliders in a row along +Z, at 5, 10 and 15, each left out by a different rule: its
  // layer, being a trigger, or the mask.
  GameObject& near = Make("near", {0, 0, 5});
  near.set_layer(2);  // Ignore Raycast
  near.AddComponent<BoxCollider>();
  GameObject& trigger = Make("trigger", {0, 0, 10});
  trigger.AddComponent<BoxCollider>().set_isTrigger(true);
  GameObject& far = Make("far", {0, 0, 15});
  far.set_layer(9);
  far.AddComponent<SphereCollider>();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->name(), "trigger") << "not the Ignore Raycast layer, triggers by default";
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers));
  EXPECT_EQ(hit.collider->name(), "near");
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kDefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "far");
  // A static setting, so it is put back right after the query and before the result is checked.
  Physics::queriesHitTriggers = false;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  Physics::queriesHitTriggers = true;
  EXPECT_EQ(hit.collider->name(), "far");

  std::vector<RaycastHit> all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::kAllLayers);
  // The order matters too: hits come nearest first.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->name(), "near");
  EXPECT_EQ(all[2].collider->name(), "far");
  RaycastHit two[2];
  // The default mask leaves out the near box, so the trigger and the far sphere exactly fill the
  // array of two.
  EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, {0, 0, 1}), two, 100), 2);
  EXPECT_EQ(two[1].collider->name(), "far");
  // The trigger's front face is at 10 - 0.5 = 9.5, so a line to 9.6 reaches it and one to 9.4
  // stops short. The near box doesn't count under the default mask.
  EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 9.6f}));
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 9.4f}));

  // Reaches from z = 10.5 to 14.5, just the back of the trigger and the front of the far sphere,
  // so touching counts as overlap.
  std::vector<Collider*> touching = Physics::OverlapSphere({0, 0, 12.5f}, 2);
  ASSERT_EQ(touching.size(), 2u);
  EXPECT_TRUE(Physics::CheckCapsule({0, 0, 4}, {0, 0, 6}, 0.1f, Physics::kAllLayers));
  EXPECT_FALSE(Physics::CheckCapsule({0, 0, 4}, {0, 0, 6}, 0.1f));
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit, 100, 1 << 9));
  // The cast sphere stops when the surfaces meet: 15 - 0.5 - 0.25 = 14.25.
  EXPECT_NEAR(hit.distance, 14.25f, 1e-3f);
}

TEST_F(PhysicsComponents, IgnoredLayersAndPairsPassThrough) {
  GameObject& ground = Ground();
  ground.set_layer(2);
  GameObject& a = Make("a", {-2, 1, 0});
  a.set_layer(8);
  a.AddComponent<Rigidbody>();
  a.AddComponent<SphereCollider>();
  GameObject& b = Make("b", {2, 1, 0});
  b.AddComponent<Rigidbody>();
  SphereCollider& sb = b.AddComponent<SphereCollider>();
  // Two ways past the same ground: the first ball is let through by its layer pair, the second by
  // its collider pair. Both settings are read back with the arguments swapped, as order must not
  // matter.
  Physics::IgnoreLayerCollision(8, 2);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(2, 8));
  Physics::IgnoreCollision(sb, *ground.GetComponent<BoxCollider>());
  EXPECT_TRUE(Physics::GetIgnoreCollision(*ground.GetComponent<BoxCollider>(), sb));
  // One second of free fall is close to 5 units, far past the -1 asked for below.
  Frames(50);
  EXPECT_LT(a.transform().position().y, -1);
  EXPECT_LT(b.transform().position().y, -1);
  Physics::IgnoreLayerCollision(8, 2, false);
}

TEST_F(PhysicsComponents, ACopyIsInTheWorldWhenInstantiateReturns) {
  // Kept at x = 50, away from the ray, so that a hit can only be the copy.
  GameObject& original = Make("zombie", {50, 0, 0});
  original.AddComponent<Rigidbody>().set_isKinematic(true);
  original.AddComponent<CapsuleCollider>();
  GameObject& copy = Instantiate(original, {0, 1, 10}, Quaternion{1, 0, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), &copy);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
}

TEST_F(PhysicsComponents, SizeChangesReachTheWorldAtOnce) {
  GameObject& player = Make("player", {0, 1, 0});
  player.AddComponent<Rigidbody>().set_isKinematic(true);
  CapsuleCollider& capsule = player.AddComponent<CapsuleCollider>();
  EXPECT_NEAR(capsule.bounds().size().y, 2, 1e-4f);
  capsule.set_height(1.25f);
  EXPECT_NEAR(capsule.bounds().size().y, 1.25f, 1e-4f);
  // Centre 1 - 0.375 = 0.625, less half the height of 1.25, puts the feet at exactly 0.
  capsule.set_center({0, -0.375f, 0});
  EXPECT_NEAR(capsule.bounds().min().y, 0, 1e-4f);
  player.transform().set_localScale({2, 2, 2});
  // Unlike the setters above, a changed scale is given a step to reach the collider.
  Frames(1);
  EXPECT_NEAR(capsule.bounds().size().y, 2.5f, 1e-4f) << "scaled with its object";
  capsule.set_enabled(false);
  EXPECT_EQ(capsule.bounds().size(), Vector3(0));
}

TEST_F(PhysicsComponents, NoStepsWhileTheTimeScaleIsZero) {
  Ground();
  GameObject& ball = Make("ball", {0, 3, 0});
  ball.AddComponent<Rigidbody>();
  ball.AddComponent<SphereCollider>();
  // Time scale is static, so it is set back before the checks; the later frames also need it to
  // fall at all.
  Time::set_timeScale(0);
  Frames(30);
  Time::set_timeScale(1);
  EXPECT_FLOAT_EQ(ball.transform().position().y, 3);
  Frames(10);
  EXPECT_LT(ball.transform().position().y, 3);
}

TEST_F(PhysicsComponents, MaterialChangesReachTheWorldByTheNextStep) {
  Ground();
  GameObject& ball = Make("ball", {0, 2, 0});
  ball.AddComponent<Rigidbody>();
  SphereCollider& sphere = ball.AddComponent<SphereCollider>();
  // Plain fields written through a reference, with no setter to announce the change, so the step
  // has to notice it.
  sphere.material().bounciness = 1;
  // Takes the larger of the two bounciness values, so the ground's own material cannot dampen the
  // bounce.
  sphere.material().bounceCombine = PhysicMaterialCombine::Maximum;
  float highest = 0;
  bool landed = false;
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    float y = ball.transform().position().y;
    // At rest the centre is at 0.5, so below 0.6 counts as landed. Heights are recorded from then
    // on; otherwise the start at y = 2 would pass the test without a bounce.
    landed = landed || y < 0.6f;
    if (landed) highest = std::max(highest, y);
  }
  EXPECT_GT(highest, 1.5f) << "bounced back up";
}

TEST_F(PhysicsComponents, LayerChangesReachTheWorldByTheNextStep) {
  GameObject& wall = Make("wall", {0, 0, 5});
  wall.AddComponent<BoxCollider>();
  GameObject& mover = Make("mover", {3, 0, 5});
  mover.AddComponent<Rigidbody>().set_isKinematic(true);
  mover.AddComponent<BoxCollider>();
  Frames(1);
  RaycastHit hit;
  // Covers a static collider and one on a kinematic body, as both must pick up a new layer.
  for (GameObject* go : {&wall, &mover}) {
    const Vector3 from{go->transform().position().x, 0, 0};
    EXPECT_FALSE(Physics::Raycast(from, {0, 0, 1}, hit, 100, 1 << 9)) << go->name;
    go->set_layer(9);
    Frames(1);
    ASSERT_TRUE(Physics::Raycast(from, {0, 0, 1}, hit, 100, 1 << 9)) << go->name;
    EXPECT_EQ(&hit.collider.get()->gameObject(), go);
    // Unchanged layers are not looked at again, but a second change still arrives.
    Frames(3);
    go->set_layer(0);
    Frames(1);
    EXPECT_FALSE(Physics::Raycast(from, {0, 0, 1}, hit, 100, 1 << 9)) << go->name;
  }
}

TEST_F(PhysicsComponents, JointsHoldBonesTogether) {
  GameObject& upper = Make("upper", {0, 5, 0});
  upper.AddComponent<Rigidbody>().set_isKinematic(true);
  upper.AddComponent<CapsuleCollider>().set_direction(0);
  // The upper capsule runs from x = -1 to 1, so its end meets the lower bone's origin, where the
  // joint holds.
  GameObject& lower = Make("lower", {1, 5, 0});  // hangs from its own origin, its weight further along +X
  lower.AddComponent<Rigidbody>();
  CapsuleCollider& bone = lower.AddComponent<CapsuleCollider>();
  bone.set_direction(0);
  bone.set_center({1, 0, 0});
  CharacterJoint& joint = lower.AddComponent<CharacterJoint>();
  joint.connectedBody = upper.GetComponent<Rigidbody>();
  // Wide enough to let the bone hang straight down.
  joint.swing2Limit = 90;
  lower.SetActive(false);  // made when enabled, with the connected body set
  lower.SetActive(true);
  Frames(100);
  EXPECT_NEAR(glm::length(lower.transform().position() - Vector3{1, 5, 0}), 0, 0.02f) << "hangs from the joint";
  // The bone's +X began level; -0.7 means it now points at least about 45 degrees downward.
  EXPECT_LT(lower.transform().right().y, -0.7f) << "swung down";
}

TEST_F(PhysicsComponents, SceneFilesSetPhysicsFields) {
  const char* scene = R"({"objects": [
    {"name": "crate", "layer": 13, "components": [
      {"type": "Rigidbody", "fields": {"mass": 3, "isKinematic": true, "drag": 0.5}},
      {"type": "BoxCollider", "fields": {"size": [2, 1, 1], "center": [0, 0.5, 0], "isTrigger": true,
                                         "sharedMaterial": {"bounciness": 0.25, "frictionCombine": "Minimum"}}}]}]})";
  std::string error;
  std::vector<GameObject*> roots = BuildScene(Json::parse(scene), &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(roots.size(), 1u);
  auto* rb = roots[0]->GetComponent<Rigidbody>();
  auto* box = roots[0]->GetComponent<BoxCollider>();
  EXPECT_EQ(rb->mass(), 3);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_EQ(box->size(), Vector3(2, 1, 1));
  EXPECT_TRUE(box->isTrigger());
  ASSERT_TRUE(box->sharedMaterial);
  EXPECT_EQ(box->sharedMaterial->frictionCombine, PhysicMaterialCombine::Minimum);
  // The centre is raised by 0.5 and half the height is 0.5, so the box stands on y = 0.
  EXPECT_NEAR(box->bounds().min().y, 0, 1e-4f);
  EXPECT_EQ(box->attachedRigidbody(), rb);
}

}  // namespace
}  // namespace zs::test

namespace zs::test {
namespace {

TEST(MeshColliders, AMeshWithoutRegisteredGeometryCollidesWithItsOwnTriangles) {
  Engine engine;
  PhysicsSystem physics(engine);
  MeshData ramp;  // one triangle, 4 m across, rising toward +Z
  // The height goes from 0 at z = -2 to 2 at z = 2, so the surface is at y = 1 below the ray at
  // the origin. In index order the edges' cross product points up, toward the ray's start.
  ramp.vertices = {{{-2, 0, -2}, {0, 1, 0}, {}}, {{0, 2, 2}, {0, 1, 0}, {}}, {{2, 0, -2}, {0, 1, 0}, {}}};
  ramp.indices = {0, 1, 2};
  auto* go = &World::Current().Create("ramp");
  MeshCollider& collider = go->AddComponent<MeshCollider>();
  collider.set_sharedMesh(Mesh::Create("models/test_ramp.obj", ramp));
  // No frame is run here, so this brings the new collider up to date for the query.
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider.get(), &collider);
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
}

}  // namespace
}  // namespace zs::test

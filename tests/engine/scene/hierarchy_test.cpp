// Child order under every change of the hierarchy: each index read, from
// either end or in a loop, must agree with the order the changes made.
#include "engine/run/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <string>

namespace zs::test {
namespace {

class Hierarchy : public ::testing::Test {
 protected:
  GameObject& Make(const std::string& name, Transform* parent = nullptr) {
    GameObject& go = World::Current().Create(name);
    if (parent) go.transform().SetParent(parent, false);
    return go;
  }
  // The children's names by index, read forward then checked backward and by sibling index.
  static std::string Names(const Transform& t) {
    std::string forward;
    for (int i = 0; i < t.childCount(); ++i) forward += t.GetChild(i)->gameObject().name;
    std::string backward;
    for (int i = t.childCount() - 1; i >= 0; --i) {
      backward.insert(0, t.GetChild(i)->gameObject().name);
      EXPECT_EQ(t.GetChild(i)->GetSiblingIndex(), i);
      EXPECT_EQ(t.GetChild(i)->parent(), &t);
    }
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(t.GetChild(-1), nullptr);
    EXPECT_EQ(t.GetChild(t.childCount()), nullptr);
    return forward;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  Engine engine;
};

TEST_F(Hierarchy, ChildOrderFollowsEveryChange) {
  GameObject& shelf = Make("shelf");
  Transform& s = shelf.transform();
  for (const char* name : {"a", "b", "c", "d", "e"}) Make(name, &s);
  EXPECT_EQ(Names(s), "abcde");
  EXPECT_EQ(s.GetChild(3)->gameObject().name, "d");
  EXPECT_EQ(s.GetChild(1)->gameObject().name, "b") << "a jump back from the last index read";

  struct Move {
    const char* child;
    int index;  // -1: last
    const char* order;
  };
  const Move moves[] = {{"e", 0, "eabcd"}, {"e", -1, "abcde"}, {"a", 2, "bcade"},
                        {"d", 1, "bdcae"}, {"b", 99, "dcaeb"}, {"c", -5, "cdaeb"}};
  for (const Move& m : moves) {
    Transform& t = *s.Find(m.child);
    if (m.index == -1)
      t.SetAsLastSibling();
    else
      t.SetSiblingIndex(m.index);
    EXPECT_EQ(Names(s), m.order) << m.child << " to " << m.index;
  }

  GameObject& cart = Make("cart");
  Transform& c = cart.transform();
  s.Find("a")->SetParent(&c);
  s.Find("c")->SetParent(&c);  // the first child leaves
  s.Find("b")->SetParent(&c);  // the last child leaves
  EXPECT_EQ(Names(s), "de");
  EXPECT_EQ(Names(c), "acb");
  Make("x", c.Find("c"));
  EXPECT_EQ(c.Find("c/x")->gameObject().name, "x");

  Destroy(c.Find("c")->gameObject());
  Frames(1);
  EXPECT_EQ(Names(c), "ab");
  EXPECT_EQ(c.Find("c/x"), nullptr);

  // A copy made below its original, or below one of its objects, copies what was there.
  GameObject& copy = Instantiate(cart, &c);
  EXPECT_EQ(Names(c), std::string("ab") + copy.name);
  EXPECT_EQ(Names(copy.transform()), "ab");
  GameObject& deeper = Instantiate(cart, c.Find("a"));
  EXPECT_EQ(Names(*c.Find("a")), deeper.name);
  EXPECT_EQ(Names(deeper.transform()), std::string("ab") + copy.name);
  EXPECT_EQ(Names(*deeper.transform().Find(copy.name)), "ab");
  EXPECT_EQ(deeper.transform().Find("a")->childCount(), 0);

  s.DetachChildren();
  EXPECT_EQ(s.childCount(), 0);
  EXPECT_EQ(Names(s), "");
  EXPECT_EQ(GameObject::Find("d")->transform().parent(), nullptr);
  Make("f", &s);
  EXPECT_EQ(Names(s), "f") << "an emptied list takes children again";
}

}  // namespace
}  // namespace zs::test

// The shipped level scenes: every reference wired, what must start hidden
// starts hidden, and the screens fit phones and desktops alike.

#include "engine/render/screen.h"
#include "engine/scene/value_type.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/level/bullet_counter.h"
#include "game/level/level_end.h"
#include "game/level/map_display.h"
#include "game/level/play_ui.h"
#include "game/player/weapon_behavior.h"
#include "tests/game/level/level_fixture.h"

#include <set>
#include <string>
#include <vector>

namespace game::test {
namespace {

// The reference fields (and list entries) of a component that point nowhere.
std::vector<std::string> EmptyReferences(zs::Component& c) {
  // The fields come from the component's type information, so a reference added to a component is
  // covered without a change here, provided AllFields lists it.
  std::vector<std::string> empty;
  std::vector<const zs::FieldInfo*> fields;
  c.type().AllFields(fields);
  for (const zs::FieldInfo* f : fields) {
    // A field without an address function cannot be read from an instance, so it is skipped and
    // not reported.
    if (!f->address) continue;
    void* value = f->address(c);
    if (f->type->target && !f->type->target(value)) empty.push_back(f->name);
    // List entries are reported with their index, as in mode1_level[3]. An empty list reports
    // nothing, so a test that needs entries has to check the size itself.
    if (f->type->count && f->type->element)
      for (std::size_t i = 0; i < f->type->count(value); ++i) {
        zs::Cursor entry = f->type->element(value, i);
        if (entry.type->target && !entry.type->target(entry.data))
          empty.push_back(f->name + "[" + std::to_string(i) + "]");
      }
  }
  return empty;
}

// Returns the one T in the loaded scene, looking through inactive objects too. If there are
// several, the failure is recorded and the first is returned; if there is none, at(0) throws
// instead of reading past the end.
template <class T>
T& Only() {
  std::vector<T*> found;
  for (zs::GameObject* root : zs::World::Current().roots()) root->GetComponentsInChildren<T>(found, true);
  EXPECT_EQ(found.size(), 1u) << T::StaticType().name;
  return *found.at(0);
}

class Scenes : public LevelTest {
 protected:
  // ASSERT_TRUE needs a function that returns void and leaves only this helper when it fails, so
  // the calling test still runs its next lines.
  void Load(const char* scene) {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneAndStart(scene, error)) << error;
  }
  // Inactive buttons are included, so the layout checks also cover panels that start hidden.
  static std::vector<zs::Button*> Buttons() {
    std::vector<zs::Button*> buttons;
    for (zs::GameObject* root : zs::World::Current().roots()) root->GetComponentsInChildren(buttons, true);
    return buttons;
  }
};

TEST_F(Scenes, TheLevelSceneWiresEveryReferenceAndHidesLevelsWavesAndOkUntilTheyAreDue) {
  // Called before the load so that the choice is already in place when the scene's start-up runs.
  Choose(1, 1);
  Load("game_play");
  auto& director = Only<level_handeling>();
  EXPECT_TRUE(EmptyReferences(director).empty()) << ::testing::PrintToString(EmptyReferences(director));
  EXPECT_TRUE(EmptyReferences(Only<playUI>()).empty());
  EXPECT_TRUE(EmptyReferences(Only<MapDisplay>()).empty());
  EXPECT_TRUE(EmptyReferences(Only<Bullet_counter>()).empty());

  for (const auto* list : {&director.mode1_level, &director.mode2_level, &director.mode1_fps_position,
                           &director.mode2_fps_position}) {
    // A set drops repeated pointers, so ten entries in both the list and the set mean ten
    // different objects.
    std::set<zs::GameObject*> distinct;
    for (const auto& entry : *list) distinct.insert(entry.get());
    EXPECT_EQ(list->size(), 10u);
    EXPECT_EQ(distinct.size(), 10u);  // no entry twice
  }
  for (const auto* list : {&director.mode1_level, &director.mode2_level})
    for (const auto& level : *list) EXPECT_FALSE(level->activeSelf()) << level->name;

  std::set<zs::GameObject*> waves;
  std::vector<const zs::FieldInfo*> fields;
  director.type().AllFields(fields);
  // Wave fields are picked by name, and the cast below takes each one to be a single ObjectRef. A
  // director field of another type must therefore not have "_wave" in its name.
  for (const zs::FieldInfo* f : fields)
    if (f->name.find("_wave") != std::string::npos) {
      auto* wave = static_cast<n_level_handeling::ObjectRef*>(f->address(director))->get();
      EXPECT_FALSE(wave->activeSelf()) << f->name;
      waves.insert(wave);
    }
  // The set holds distinct objects, so two wave fields pointing at the same object would bring the
  // count below 30.
  EXPECT_EQ(waves.size(), 30u);
  EXPECT_FALSE(director.ok_btn->activeSelf());
  EXPECT_TRUE(Only<Bullet_counter>().gun->GetComponent<WeaponBehavior>());
}

TEST_F(Scenes, TheLevelEndSceneWiresEveryReference) {
  Load("level_end");
  EXPECT_TRUE(EmptyReferences(Only<level_end>()).empty()) << ::testing::PrintToString(EmptyReferences(Only<level_end>()));
}

TEST_F(Scenes, ButtonsFitOnScreenAndNeverCoverTheirNeighboursOnPhonesAndDesktops) {
  const std::pair<int, int> screens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {1024, 768}, {800, 480}};
  for (const char* scene : {"game_play", "level_end"}) {
    Load(scene);
    std::vector<zs::Canvas*> canvases;  // the level's screens and the player's combat HUD
    for (zs::GameObject* root : zs::World::Current().roots()) root->GetComponentsInChildren(canvases, true);
    EXPECT_FALSE(canvases.empty()) << scene;
    for (zs::Canvas* canvas : canvases) EXPECT_EQ(canvas->referenceResolution, zs::Vector2(1280, 720)) << scene;
    for (auto [w, h] : screens) {
      // No frame runs after the change, so ScreenRectOf has to give the layout for the new
      // resolution straight away.
      zs::Screen::SetResolution(w, h);
      std::vector<zs::Button*> buttons = Buttons();
      for (zs::Button* b : buttons) {
        zs::Rect r = zs::RectTransform::ScreenRectOf(b->gameObject());
        std::string where = std::string(scene) + " " + b->gameObject().name + " at " + std::to_string(w) + "x" +
                            std::to_string(h);
        EXPECT_GT(r.width, 40) << where;
        EXPECT_GT(r.height, 20) << where;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h) << where;
        for (zs::Button* other : buttons) {
          // Only buttons under the same parent are compared. Since hidden buttons are in the list,
          // siblings must stay apart even if they are not shown together, while buttons under
          // different parents may overlap.
          if (other == b || other->transform().parent() != b->transform().parent()) continue;
          zs::Rect o = zs::RectTransform::ScreenRectOf(other->gameObject());
          // Two rectangles are apart if one ends before the other begins on either axis. Touching
          // edges count as apart: a button at x 100 that is 200 wide clears a neighbour at x 300.
          bool apart = r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y || o.y + o.height <= r.y;
          EXPECT_TRUE(apart) << where << " covers " << other->gameObject().name;
        }
      }
    }
    // The resolution is set through a static call and not on the fixture's engine, so it is put
    // back before the next scene loads.
    zs::Screen::SetResolution(1280, 720);
  }
}

// The level-end window stands clear of the cash it adds to and of the promoted games around it.
TEST_F(Scenes, TheLevelEndWindowsLeaveTheCashAndThePromotedGamesInView) {
  Load("level_end");
  zs::Transform& canvas = zs::GameObject::Find("Canvas")->transform();
  auto screenRect = [&](const char* name) {  // the windows are hidden until the level's end shows one
    zs::Transform* t = canvas.Find(name);
    EXPECT_NE(t, nullptr) << name;
    // A missing child is recorded as a failure and becomes an empty rectangle, which lets the
    // remaining windows and screens be checked without following a null pointer.
    return t ? zs::RectTransform::ScreenRectOf(t->gameObject()) : zs::Rect{};
  };
  // The square 720x720 screen is the narrowest shape here in proportion to its height, so it tests
  // the side-by-side spacing hardest.
  const std::pair<int, int> screens[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {800, 480}, {720, 720}};
  for (auto [w, h] : screens) {
    zs::Screen::SetResolution(w, h);
    for (const char* window : {"LevelComplete", "LevelFailed"}) {
      zs::Rect r = screenRect(window);
      for (const char* other : {"TotalCash", "MoreGames", "MoreGamesEnd1", "MoreGamesEnd2", "MoreGamesEnd3"}) {
        zs::Rect o = screenRect(other);
        bool apart = r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y || o.y + o.height <= r.y;
        EXPECT_TRUE(apart) << window << " covers " << other << " at " << w << "x" << h;
      }
    }
  }
  zs::Screen::SetResolution(1280, 720);
}

}  // namespace
}  // namespace game::test

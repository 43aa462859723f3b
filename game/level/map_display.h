#pragma once
// The on-screen map's updating component. Once the town (the map's
// objects) is active it draws it from above into the map's picture; each
// frame it then moves the player's arrow to the player's spot and turns it
// the way the main camera looks, puts a dot on every zombie that has shown
// itself (an active zombie of the NPC registry on "NPC Manager", tagged
// "flesh2") and a ring on every mission spot that is active. The level screen
// switches it off while the instructions are up. The map is north up: world x
// to the right, world z up.
//
// Zombies are looked up a few times a second, not every frame: the search
// reads the registry (the town's thousands of objects are not walked) into a
// list of fixed size (one entry per dot), and the frames between only read the
// listed zombies' places.

#include "engine/core/math.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <vector>

namespace game {

class NPCRegistry;

class MapDisplay : public zs::Behaviour {
  ZS_COMPONENT(MapDisplay)

  // ---- Fields ----
  zs::Ref<zs::GameObject> target;        // the player
  zs::Ref<zs::RectTransform> marker;     // the player's arrow on the map
  zs::Vector2 worldCentre{0, 0};         // world x and z at the map's centre, metres
  zs::Vector2 worldSize{200, 200};       // world width (x) and depth (z) the map shows, metres
  zs::Ref<zs::GameObject> town;          // the objects drawn as the map
  zs::Ref<zs::Image> picture;            // receives the drawing
  std::vector<zs::Ref<zs::RectTransform>> zombieDots;  // as many zombies as are shown at once
  std::vector<zs::Ref<zs::GameObject>> spots;          // mission spots, marked while active
  std::vector<zs::Ref<zs::RectTransform>> spotMarks;   // one per spot

  static constexpr int kPicturePixels = 256;
  static constexpr float kZombieSearchSeconds = 0.25f;  // unscaled game time between searches
  static constexpr const char* kShownZombieTag = "flesh2";
  static constexpr const char* kRegistryObject = "NPC Manager";

  // ---- Lifecycle ----
  void Update() override;

  BOOST_DESCRIBE_CLASS(MapDisplay, (),
                       (target, marker, worldCentre, worldSize, town, picture, zombieDots, spots, spotMarks), (), ())

 private:
  // Where a world place lies on the map, 0 to 1 across; off the map it sticks to the edge.
  zs::Vector2 SpotOf(zs::Vector3 p) const;
  static void Place(zs::RectTransform& mark, zs::Vector2 spot);
  void DrawTown();
  void FindZombies();
  void PlaceZombies();
  void PlaceSpots();
  void TurnArrow();

  bool drawn_ = false;
  float nextSearch_ = 0;                          // unscaled time of the next zombie search
  std::vector<zs::Ref<zs::GameObject>> zombies_;  // found by the last search; at most one per dot
  zs::Ref<NPCRegistry> registry_;                 // the level's zombies, looked up while missing
};

}  // namespace game

// The level's map: the town drawn from above, the player's arrow turned the
// way the camera looks, dots on the registry's zombies that have shown
// themselves and rings on the mission spots that are active.

#include "game/level/map_display.h"

#include "engine/render/camera.h"
#include "engine/asset/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "game/npc/ai.h"
#include "game/npc/npc_registry.h"
#include "tests/game/level/level_fixture.h"

namespace game::test {
namespace {

class Map : public LevelTest {
 protected:
  Map() {
    town = &Part("Town", zs::PrimitiveType::Plane, {0.2f, 0.6f, 0.2f, 1}, {0, 0, 0}, {10, 1, 10});  // 100 m of grass
    Part("Road", zs::PrimitiveType::Cube, {0.3f, 0.3f, 0.3f, 1}, {20, 0.05f, 0}, {8, 0.1f, 100})
        .transform().set_parent(&town->transform());
    Part("Roof", zs::PrimitiveType::Cube, {0.7f, 0.1f, 0.1f, 1}, {-30, 4, 30}, {10, 0.2f, 10})
        .transform().set_parent(&town->transform());
    Make("NPC Manager").AddComponent<NPCRegistry>();
    player = &Make("Player");
    zs::GameObject& eye = Make("Eye");
    eye.tag = "MainCamera";
    eye.AddComponent<zs::Camera>();
    eye.transform().set_parent(&player->transform());
    zs::GameObject& view = Make("MapView", false);
    map = &view.AddComponent<MapDisplay>();
    map->target = player;
    map->worldSize = {100, 100};
    map->town = town;
    map->picture = &Make("Picture").AddComponent<zs::Image>();
    map->marker = &Make("Arrow").AddComponent<zs::RectTransform>();
    for (int i = 0; i < 2; ++i) map->zombieDots.emplace_back(&Make("Dot", false).AddComponent<zs::RectTransform>());
    map->spots.emplace_back(&Make("Spot", false));
    map->spotMarks.emplace_back(&Make("Ring", false).AddComponent<zs::RectTransform>());
    view.SetActive(true);
  }
  static zs::GameObject& Make(const char* name, bool active = true) {
    zs::GameObject& go = zs::World::Current().Create(name);
    go.SetActive(active);
    return go;
  }
  static zs::GameObject& Part(const char* name, zs::PrimitiveType shape, zs::Color colour, zs::Vector3 at,
                              zs::Vector3 scale) {
    zs::GameObject& go = Make(name);
    go.AddComponent<zs::MeshFilter>().mesh = zs::Mesh::Primitive(shape);
    auto& r = go.AddComponent<zs::MeshRenderer>();
    r.sharedMaterial = std::make_shared<zs::Material>();
    r.sharedMaterial->color = colour;
    go.transform().set_position(at);
    go.transform().set_localScale(scale);
    return go;
  }
  // A zombie of the registry (its brain registers when it starts).
  zs::GameObject& Zombie(zs::Vector3 at, bool shown) {
    zs::GameObject& z = Make("Zombie");
    z.AddComponent<AI>();
    z.tag = shown ? "flesh2" : "Untagged";
    z.transform().set_position(at);
    return z;
  }
  // The drawing's colour at a world place (x, z).
  const std::uint8_t* Pixel(float x, float z) {
    const zs::Texture2D& t = *map->picture->sprite->texture();
    int px = static_cast<int>((x / 100 + 0.5f) * static_cast<float>(t.width));
    int py = static_cast<int>((z / 100 + 0.5f) * static_cast<float>(t.height));
    return t.at(px, py);
  }
  static zs::Vector2 SpotOn(const zs::Ref<zs::RectTransform>& mark) { return mark->anchorMin; }

  zs::GameObject* town = nullptr;
  zs::GameObject* player = nullptr;
  MapDisplay* map = nullptr;
};

TEST_F(Map, TheTownIsDrawnFromAboveInItsOwnColoursTheHighestSurfaceOnTop) {
  Frames(1);
  ASSERT_TRUE(map->picture->sprite && map->picture->sprite->texture());
  const std::uint8_t* grass = Pixel(-20, -20);
  const std::uint8_t* road = Pixel(20, -20);
  const std::uint8_t* roof = Pixel(-30, 30);
  EXPECT_GT(grass[1], grass[0] + 60);  // green
  EXPECT_NEAR(road[0], road[2], 2);    // grey
  EXPECT_GT(road[0], 60);
  EXPECT_GT(roof[0], roof[1] + 100);   // red over the grass below it
  EXPECT_EQ(Pixel(49, 49)[3], 255);    // opaque everywhere
}

TEST_F(Map, TheArrowStandsOnThePlayerAndTurnsTheWayTheCameraLooks) {
  struct Case {
    float yaw;        // degrees, clockwise from north
    float arrowTurn;  // degrees, counter-clockwise on screen
  };
  for (Case c : {Case{0, 0}, Case{90, 270}, Case{180, 180}, Case{270, 90}}) {
    player->transform().set_position({25, 0, -25});
    player->transform().set_eulerAngles({0, c.yaw, 0});
    Frames(1);
    EXPECT_EQ(SpotOn(map->marker), zs::Vector2(0.75f, 0.25f));
    EXPECT_NEAR(map->marker->transform().localEulerAngles().z, c.arrowTurn, 0.01f) << c.yaw;
  }
}

TEST_F(Map, DotsMarkOnlyZombiesThatHaveShownThemselvesAndLeaveWithThem) {
  Zombie({-25, 0, 0}, true);
  Zombie({0, 0, 25}, false);  // not seen yet: no dot
  zs::GameObject& second = Zombie({25, 0, 0}, true);
  Frames(1);
  EXPECT_TRUE(map->zombieDots[0]->gameObject().activeSelf());
  EXPECT_TRUE(map->zombieDots[1]->gameObject().activeSelf());
  EXPECT_EQ(SpotOn(map->zombieDots[0]), zs::Vector2(0.25f, 0.5f));
  EXPECT_EQ(SpotOn(map->zombieDots[1]), zs::Vector2(0.75f, 0.5f));
  // A zombie that dies (tagged as a body) drops off at once; more zombies than dots fill the dots.
  second.tag = "Flesh";
  Frames(1);
  EXPECT_FALSE(map->zombieDots[1]->gameObject().activeSelf());
  for (int i = 0; i < 3; ++i) Zombie({0, 0, -10.0f * static_cast<float>(i)}, true);
  zs::Engine::Current().Frame(MapDisplay::kZombieSearchSeconds);
  Frames(1);
  EXPECT_TRUE(map->zombieDots[0]->gameObject().activeSelf());
  EXPECT_TRUE(map->zombieDots[1]->gameObject().activeSelf());
}

TEST_F(Map, MissionSpotsAreRingedWhileActive) {
  map->spots[0]->transform().set_position({-50, 0, 50});
  Frames(1);
  EXPECT_FALSE(map->spotMarks[0]->gameObject().activeSelf());
  map->spots[0]->SetActive(true);
  Frames(1);
  EXPECT_TRUE(map->spotMarks[0]->gameObject().activeSelf());
  EXPECT_EQ(SpotOn(map->spotMarks[0]), zs::Vector2(0, 1));
}

}  // namespace
}  // namespace game::test

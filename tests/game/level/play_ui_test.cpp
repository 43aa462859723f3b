/*
 * Calls the level screen's button handlers directly on a scene built in code, then checks which
 * panels are active, whether the map component runs and how the game clock is scaled. The fixture
 * wires the objects to an inactive HUD, activates it and runs one frame, so a test on that screen
 * begins after start-up. The last test builds its own small scene to check where the map marker is
 * anchored as the player moves.
 */
#include "game/level/play_ui.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/open_url.h"
#include "engine/scene/scene_manager.h"
#include "game/common/screen_over_game.h"
#include "game/level/map_display.h"
#include "tests/game/level/level_fixture.h"

namespace game::test {
namespace {

// The level screen's panels and map, each starting the opposite of what the screen's start-up sets.
class LevelScreen : public LevelTest {
 protected:
  // The HUD is created inactive so that the screen's start-up cannot run before its panels and
  // buttons are assigned.
  LevelScreen() {
    zs::GameObject& go = Make("HUD", false);
    screen = &go.AddComponent<playUI>();
    screen->pause_panel = &Make("PauseMenu");
    screen->instructional_panel = &Make("Instructions", false);
    zs::GameObject& view = Make("MapView");
    map = &view.AddComponent<MapDisplay>();
    screen->map_view = &view;
    screen->show_map_btn = &Make("ShowMap");
    screen->hide_map_btn = &Make("HideMap", false);
    go.SetActive(true);
    Frames(1);
  }
  static bool Active(const zs::Ref<zs::GameObject>& go) { return go->activeSelf(); }

  playUI* screen = nullptr;
  MapDisplay* map = nullptr;
};

TEST_F(LevelScreen, StartsOnTheInstructionsWithTheMapFrozen) {
  EXPECT_FALSE(Active(screen->pause_panel));
  EXPECT_TRUE(Active(screen->instructional_panel));
  EXPECT_TRUE(Active(screen->map_view));  // the map object stays as the scene has it
  // Freezing disables the map's component, while hiding deactivates its whole object, so the two
  // states are checked separately.
  EXPECT_FALSE(map->enabled());
  EXPECT_FALSE(Active(screen->show_map_btn));
  EXPECT_TRUE(Active(screen->hide_map_btn));
  EXPECT_TRUE(PanelWantsPointer()) << "the mouse look leaves the cursor free to reach OK";
}

TEST_F(LevelScreen, OkStartsTheLevelAndTheMap) {
  screen->press_ok();
  EXPECT_TRUE(level_handeling::is_time);
  EXPECT_FALSE(Active(screen->instructional_panel));
  EXPECT_TRUE(map->enabled());
  EXPECT_FALSE(PanelWantsPointer());
  // Running Start by hand puts the instructions back up, so the pointer is wanted again until the
  // HUD is deactivated.
  screen->Start();
  screen->gameObject().SetActive(false);
  EXPECT_FALSE(PanelWantsPointer()) << "a level left under its instructions frees the look";
}

TEST_F(LevelScreen, PauseStopsTheClockAndResumeBringsBackTheMapUnlessHidden) {
  // Both passes use the same screen: the first resume leaves the map visible, and the second pass
  // hides it before pausing to show that resume respects that.
  for (bool hidden : {false, true}) {
    if (hidden) screen->hide_map();
    screen->pause();
    EXPECT_EQ(zs::Time::timeScale(), 0);
    EXPECT_TRUE(Active(screen->pause_panel));
    EXPECT_FALSE(Active(screen->map_view));
    double before = zs::Time::timeAsDouble();
    Frames(10);
    // Exact equality is right here, because a time scale of 0 adds nothing to the clock in any
    // frame.
    EXPECT_EQ(zs::Time::timeAsDouble(), before);
    screen->resume();
    EXPECT_EQ(zs::Time::timeScale(), 1);
    EXPECT_FALSE(Active(screen->pause_panel));
    EXPECT_EQ(Active(screen->map_view), !hidden) << "hidden " << hidden;
  }
}

TEST_F(LevelScreen, MapTogglesSwapTheirButtonsAndLog) {
  zs::LogCapture log;
  screen->hide_map();
  EXPECT_TRUE(log.Has("hide_map"));
  EXPECT_FALSE(Active(screen->map_view));
  EXPECT_TRUE(Active(screen->show_map_btn));
  EXPECT_FALSE(Active(screen->hide_map_btn));
  screen->show_map();
  EXPECT_TRUE(log.Has("Show_map"));
  EXPECT_TRUE(Active(screen->map_view));
  EXPECT_FALSE(Active(screen->show_map_btn));
  EXPECT_TRUE(Active(screen->hide_map_btn));
}

TEST_F(LevelScreen, RetryAndMenuFromThePauseMenuLoadAtTheFrameEndWithTheClockRunning) {
  struct Case {
    void (playUI::*button)();
    const char* scene;
  };
  for (Case c : {Case{&playUI::retry, "game_play"}, Case{&playUI::menu, "main_menu"}}) {
    // A new engine per case keeps the scene loaded by retry out of the menu case. This HUD has no
    // panels assigned, so the handlers must also cope with unset references.
    zs::Engine fresh;
    zs::GameObject& go = Make("HUD");
    playUI& ui = go.AddComponent<playUI>();
    ui.pause();
    (ui.*c.button)();
    // The handler restores the time scale itself, while the load is still pending; the scene
    // changes during the next frame.
    EXPECT_EQ(zs::Time::timeScale(), 1);
    EXPECT_TRUE(zs::SceneManager::Current().loadPending());
    Frames(1);
    EXPECT_EQ(zs::SceneManager::ActiveSceneName(), c.scene);
  }
}

TEST_F(LevelScreen, AdButtonsOpenOnlyWebAndStoreAddresses) {
  zs::ClearOpenedUrls();
  zs::Log::SetStderr(false);
  screen->adshow("https://promo.invalid/zshooter/more-games");
  screen->adshow("file:///etc/passwd");
  zs::Log::SetStderr(true);
  // The whole list is compared, so the file address must be absent and the web address present
  // exactly once.
  EXPECT_EQ(zs::OpenedUrls(), std::vector<std::string>{"https://promo.invalid/zshooter/more-games"});
}

// ---- The map display ----

TEST_F(LevelTest, MapMarkerFollowsThePlayerAndSticksToTheEdgeOffTheMap) {
  zs::GameObject& player = Make("Player");
  zs::GameObject& view = Make("MapView", false);
  zs::RectTransform& marker = Make("Marker").AddComponent<zs::RectTransform>();
  MapDisplay& map = view.AddComponent<MapDisplay>();
  map.target = &player;
  map.marker = &marker;
  map.worldCentre = {10, 0};
  map.worldSize = {200, 100};
  view.SetActive(true);
  player.transform().set_position({60, 3, -25});
  Frames(1);
  // The anchor is the offset from the map's centre divided by its size, plus one half: (60 - 10) /
  // 200 + 0.5 = 0.75 across, and -25 / 100 + 0.5 = 0.25 from the player's z.
  EXPECT_EQ(marker.anchorMin, zs::Vector2(0.75f, 0.25f));
  EXPECT_EQ(marker.anchorMax, marker.anchorMin);
  player.transform().set_position({500, 0, 500});
  Frames(1);
  // Unclamped, this position would give 2.95 and 5.5; both are held at 1.
  EXPECT_EQ(marker.anchorMin, zs::Vector2(1, 1));
  map.set_enabled(false);
  player.transform().set_position({10, 0, 0});
  Frames(1);
  // The player now stands on the map's centre, which would give 0.5 on both axes, so an unchanged
  // marker shows that the disabled component no longer updates it.
  EXPECT_EQ(marker.anchorMin, zs::Vector2(1, 1));
}

}  // namespace
}  // namespace game::test

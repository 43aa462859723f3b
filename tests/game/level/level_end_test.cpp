/*
 * Checks the screen shown after a level: what it pays, what it unlocks and where its buttons lead.
 * Open writes the level's result into the class-wide values of level_handeling and then loads the
 * scene, which pays out as it starts; the tests read the labels and the stored preferences
 * afterwards. Where the mode and level matter, Choose has to come before Open, because they reach
 * the scene through the store.
 */
#include "game/level/level_end.h"

#include "engine/platform/open_url.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "tests/game/level/level_fixture.h"

#include <limits>
#include <string>

namespace game::test {
namespace {

// The shipped "level_end" scene, opened after a level that left the given values.
class LevelEnd : public LevelTest {
 protected:
  struct Outcome {
    bool won;
    int asked, left, headShots;
  };
  // The values have to be set before the load, since the screen has already paid when this
  // returns. The reference belongs to the loaded scene and dies with it, so take a new one after
  // each Open.
  level_end& Open(const Outcome& o) {
    level_handeling::is_complete = o.won;
    level_handeling::i_soldier_counter = o.asked;
    level_handeling::i_totSoldier = o.left;
    level_handeling::i_tot_headShot = o.headShots;
    std::string error;
    EXPECT_TRUE(zs::Engine::Current().LoadSceneAndStart("level_end", error)) << error;
    return *zs::GameObject::Find("Canvas")->GetComponent<level_end>();
  }
  static int Stored(const char* key) { return zs::PlayerPrefs::GetInt(key, -1); }
};

TEST_F(LevelEnd, PaysForKillsAndHeadShotsWonOrLostAndUnlocksOnlyOnAWin) {
  struct Case {
    const char* what;
    int mode, level;
    int highestBefore;  // of that mode; -1: never written
    Outcome outcome;
    int cashBefore;
    const char *kills, *headShots, *total;
    // Capped at the largest int: max - 20 plus 120 stays at max.
    int cashAfter;
    int highestAfter;
    int mode2Open;  // -1: never written
  };
  // Kills on a win are the number asked for, even when the counter fell below zero: 11 asked with
  // -2 left pays 11, not 13. A loss pays asked minus left, so level 5 gives 30 - 22 = 8 kills, 80
  // + 40 = 120 cash, and 50 becomes 170. Winning level 10 leaves the highest level at 9 and, in
  // mode 1, opens mode 2.
  const Case cases[] = {
      {"won level 1", 1, 1, -1, {true, 12, 0, 3}, 0, "12 x 10 120", "3 x 20 60", "180", 180, 1, -1},
      {"lost level 5", 1, 5, 4, {false, 30, 22, 2}, 50, "8 x 10 80", "2 x 20 40", "120", 170, 4, -1},
      {"won level 10", 1, 10, 9, {true, 24, 0, 0}, 0, "24 x 10 240", "0 x 20 0", "240", 240, 9, 1},
      {"won a replay", 1, 4, 6, {true, 11, -2, 1}, 0, "11 x 10 110", "1 x 20 20", "130", 130, 6, -1},
      {"won the next level", 1, 5, 4, {true, 30, 0, 0}, 0, "30 x 10 300", "0 x 20 0", "300", 300, 5, -1},
      {"won mode 2", 2, 3, 2, {true, 0, -7, 4}, 0, "0 x 10 0", "4 x 20 80", "80", 80, 3, -1},
      {"won mode 2 level 10", 2, 10, 9, {true, 0, 0, 0}, 0, "0 x 10 0", "0 x 20 0", "0", 0, 9, -1},
      {"won mode 0", 0, 1, -1, {true, 0, 0, 0}, 0, "0 x 10 0", "0 x 20 0", "0", 0, -1, -1},
      {"cash at the limit", 1, 1, 1, {true, 12, 0, 0}, std::numeric_limits<int>::max() - 20, "12 x 10 120",
       "0 x 20 0", "120", std::numeric_limits<int>::max(), 1, -1},
  };
  for (const Case& c : cases) {
    // A key left by an earlier case would hide one that is never written, which Stored reports as
    // -1.
    store.DeleteAll();
    Choose(c.mode, c.level);
    const char* highestKey = c.mode == 2 ? "HighestLevelM2" : "HighestLevelM1";
    if (c.highestBefore >= 0) zs::PlayerPrefs::SetInt(highestKey, c.highestBefore);
    zs::PlayerPrefs::SetInt("TotalCash", c.cashBefore);
    level_end& screen = Open(c.outcome);
    bool won = c.outcome.won;
    EXPECT_EQ(screen.level_complete->activeSelf(), won) << c.what;
    EXPECT_EQ(screen.level_fail->activeSelf(), !won) << c.what;
    EXPECT_EQ((won ? screen.t_zomb_kill : screen.tf_zomb_kill)->text, c.kills) << c.what;
    EXPECT_EQ((won ? screen.t_head_shot : screen.tf_head_shot)->text, c.headShots) << c.what;
    EXPECT_EQ((won ? screen.t_total : screen.tf_total)->text, c.total) << c.what;
    EXPECT_EQ(screen.total_cash->GetComponent<zs::Text>()->text, std::to_string(c.cashAfter)) << c.what;
    EXPECT_EQ(Stored("TotalCash"), c.cashAfter) << c.what;
    EXPECT_EQ(Stored(highestKey), c.highestAfter) << c.what;
    EXPECT_EQ(Stored("Mode2_Open"), c.mode2Open) << c.what;
  }
}

TEST_F(LevelEnd, OpeningTheScreenAgainPaysAgain) {
  Choose(1, 1);
  Open({true, 12, 0, 0});
  Open({true, 12, 0, 0});
  EXPECT_EQ(Stored("TotalCash"), 240);
}

TEST_F(LevelEnd, ButtonsLeaveForTheMenuTheLevelOrTheLevelSelection) {
  struct Case {
    const char* button;
    const char* scene;
    bool fromNext;
  };
  const Case cases[] = {{"Canvas/LevelComplete/Next", "main_menu", true},
                        {"Canvas/LevelComplete/Retry", "game_play", false},
                        {"Canvas/LevelFailed/Menu", "main_menu", false}};
  for (const Case& c : cases) {
    main_UI::isFromNext = false;
    Choose(1, 2);
    // The button's path decides the outcome, so the panel holding the button is the one that is
    // shown.
    Open({std::string(c.button).find("Complete") != std::string::npos, 15, 0, 0});
    EXPECT_TRUE(zs::UI::Click(*zs::GameObject::Find(c.button))) << c.button;
    EXPECT_EQ(main_UI::isFromNext, c.fromNext) << c.button;
    Frames(1);
    EXPECT_EQ(zs::SceneManager::ActiveSceneName(), c.scene) << c.button;
  }
}

TEST_F(LevelEnd, TheMoreGamesButtonOpensItsAddress) {
  zs::ClearOpenedUrls();
  Open({false, 0, 0, 0});
  EXPECT_TRUE(zs::UI::Click(*zs::GameObject::Find("Canvas/MoreGames")));
  ASSERT_EQ(zs::OpenedUrls().size(), 1u);
  EXPECT_TRUE(zs::OpenedUrls()[0].starts_with("https://"));
}

}  // namespace
}  // namespace game::test

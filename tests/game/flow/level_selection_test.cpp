/*
 * Builds a ten-button level scene in JSON and checks which buttons can be pressed, which one is
 * highlighted and what a press does. Open writes the mode and progress preferences and then loads
 * the scene; Usables and Looks fold the ten buttons into strings, level 1 first, that the tests
 * compare whole. A press is made by calling level_select directly, and Wait then moves time up to
 * the scene change.
 */
#include "game/flow/level_selection.h"

#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "game/flow/spinners.h"
#include "tests/game/flow/flow_fixture.h"

#include <fmt/format.h>

namespace game::test {
namespace {

// A level button: spinners in the first two children, the marker third.
std::string LevelButton(const std::string& name, bool highlighted) {
  // Doubled braces are fmt's escape for literal ones. The two flags print as true and false, which
  // JSON accepts, and the marker gets the opposite of the spinners, so a highlighted button starts
  // with its marker hidden.
  return fmt::format(R"({{"name": "{0}", "components": [{{"type": "Button"}}], "children": [
    {{"name": "{0}Spin1", "components": [{{"type": "rotate1", "enabled": {1}}}]}},
    {{"name": "{0}Spin2", "components": [{{"type": "rotate2", "enabled": {1}}}]}},
    {{"name": "{0}Marker", "active": {2}}}]}})",
                     name, highlighted, !highlighted);
}

// The level-1 button highlighted, as the scene gives it, and nine further plain buttons.
std::string LevelScene() {
  std::string buttons = LevelButton("B1", true), list;
  for (int i = 0; i < 9; ++i) {
    std::string name = "L" + std::to_string(i);
    buttons += "," + LevelButton(name, false);
    // JSON allows no trailing comma, so the comma goes before each name but the first. L0 stands
    // for level 2, as B1 is level 1.
    list += (i ? ",\"" : "\"") + name + "\"";
  }
  return fmt::format(R"({{"objects": [
    {{"name": "GameObject", "components": [{{"type": "level_selection", "fields": {{
       "btn1": "B1", "level_btn": [{}], "loading": "Loading", "click": "Click"}}}}]}},
    {{"name": "Loading", "active": false}},
    {{"name": "Click", "components": [{{"type": "AudioSource", "fields": {{"playOnAwake": false}}}}]}},
    {}]}})",
                     list, buttons);
}

class LevelSelection : public FlowTest {
 protected:
  void Open(int mode, int highest) {
    // The preferences go in before the load, so that the buttons' first state already follows
    // them.
    SetPref("SelectMode", mode);
    SetPref(mode == 2 ? "HighestLevelM2" : "HighestLevelM1", highest);
    Load(LevelScene());
  }
  bool Usable(const std::string& name) { return Get<zs::Button>(name).interactable(); }
  // "H" highlighted, "p" plain, "?" mixed (a fault).
  char Look(const std::string& name) {
    bool spin1 = Get<rotate1>(name + "Spin1").enabled(), spin2 = Get<rotate2>(name + "Spin2").enabled();
    bool marker = Shown(name + "Marker");
    if (spin1 && spin2 && !marker) return 'H';
    if (!spin1 && !spin2 && marker) return 'p';
    return '?';
  }
  // Usable buttons as 'u'/'-' and their looks, level 1 first.
  std::string Usables() {
    std::string out = Usable("B1") ? "u" : "-";
    for (int i = 0; i < 9; ++i) out += Usable("L" + std::to_string(i)) ? 'u' : '-';
    return out;
  }
  std::string Looks() {
    std::string out(1, Look("B1"));
    for (int i = 0; i < 9; ++i) out += Look("L" + std::to_string(i));
    return out;
  }
  level_selection& levels() { return Get<level_selection>("GameObject"); }
};

TEST_F(LevelSelection, ModeOneShowsTheWonLevelsAndHighlightsTheNewest) {
  struct Case {
    int highest;
    const char* usable;
    const char* looks;
  };
  // One level more than the highest won is open: 4 won gives five usable buttons with the
  // highlight on the fifth. With 50 won the highlight stops at the last button.
  for (Case c : {Case{0, "u---------", "Hppppppppp"}, Case{1, "uu--------", "pHpppppppp"},
                 Case{4, "uuuuu-----", "ppppHppppp"}, Case{9, "uuuuuuuuuu", "pppppppppH"},
                 Case{50, "uuuuuuuuuu", "pppppppppH"}}) {  // more than the buttons there are
    Open(1, c.highest);
    EXPECT_EQ(Usables(), c.usable) << c.highest;
    EXPECT_EQ(Looks(), c.looks) << c.highest;
  }
}

TEST_F(LevelSelection, ModeTwoEnablesTheWonLevelsAndKeepsTheHighlights) {
  Open(2, 2);
  EXPECT_EQ(Usables(), "uuu-------");
  EXPECT_EQ(Looks(), "Hppppppppp");
  SetPref("SelectMode", 1);
  // Three wins in mode 1 move the highlight to the fourth button. The mode 2 refresh then goes
  // back to two wins and three usable buttons but leaves the highlight on the fourth, which is not
  // usable.
  SetPref("HighestLevelM1", 3);
  levels().set_btn();
  SetPref("SelectMode", 2);
  levels().set_btn();
  EXPECT_EQ(Usables(), "uuu-------");
  EXPECT_EQ(Looks(), "pppHpppppp");  // from the mode-1 refresh of this visit
  SetPref("SelectMode", 0);
  levels().set_btn();
  EXPECT_EQ(Usables(), "u---------");
}

TEST_F(LevelSelection, APressStoresTheLevelAndLoadsTheLevelScene2SecondsLater) {
  Open(1, 0);
  GiveClip("Click");
  SetPref("Sound", 1);
  levels().level_select(1);  // with no ad facade: the banner removal is left out
  EXPECT_EQ(Pref("SelectLevel"), 1);
  EXPECT_TRUE(Shown("Loading"));
  EXPECT_TRUE(Get<zs::AudioSource>("Click").isPlaying());
  std::string before = zs::SceneManager::ActiveSceneName();
  // 1.95 s and 0.05 s add up to the 2 s delay, so the two checks close in on the moment of the
  // load.
  Wait(1.95f);
  EXPECT_EQ(zs::SceneManager::ActiveSceneName(), before);
  Wait(0.05f);
  EXPECT_EQ(zs::SceneManager::ActiveSceneName(), "game_play");
}

TEST_F(LevelSelection, ASecondPressDuringTheWaitLoadsWithTheLastLevel) {
  Open(1, 4);
  levels().level_select(2);
  Wait(1);
  // The load comes 2 s after the first press, so the second one does not put it off; it only
  // overwrites the stored level.
  levels().level_select(4);
  Wait(1);
  EXPECT_EQ(zs::SceneManager::ActiveSceneName(), "game_play");
  EXPECT_EQ(Pref("SelectLevel"), 4);
}

}  // namespace
}  // namespace game::test

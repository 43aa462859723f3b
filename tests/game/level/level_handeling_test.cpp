#include "game/level/level_handeling.h"

#include "engine/core/log.h"
#include "game/level/bullet_counter.h"
#include "game/npc/character_damage.h"
#include "game/npc/npc_spawner.h"
#include "game/player/weapon_behavior.h"
#include "tests/game/level/level_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace game::test {
namespace {

constexpr const char* kLevel1Text = "Show your shooting skills, Kill 12 Zombies";  // 42 letters

// A level scene with three levels per mode, the wave groups 1 to 3 and the two
// texts. The director's object wakes last, once its fields are set, as in a scene load.
class Director : public LevelTest {
 protected:
  // `fill` sees the director's fields before it wakes (to put zombies in its levels and waves).
  level_handeling& Build(int mode, int level, bool withTexts = true,
                         const std::function<void(level_handeling&)>& fill = {}) {
    Choose(mode, level);
    if (withTexts) {
      counter = &MakeText("t_soldierText");
      mission = &MakeText("instruction_text");
    }
    player = &Make("Player");
    zs::GameObject& go = Make("Director", false);
    auto& d = go.AddComponent<level_handeling>();
    d.fps = player;
    d.maps = {&Make("Map", false)};
    for (const char* name : {"Sun", "Fill", "Third light"}) d.dir_light.push_back(&Make(name, false));
    for (int i = 0; i < 3; ++i) {
      d.mode1_level.push_back(&Make("Mode1 level", false));
      d.mode2_level.push_back(&Make("Mode2 level", false));
      d.mode1_fps_position.push_back(&StartPoint({-80, 1, 10.0f * i}, 90));
      d.mode2_fps_position.push_back(&StartPoint({80, 1, 10.0f * i}, 270));
    }
    d.mode1_l1_wave1 = &Make("l1 wave1", false);
    d.mode1_l1_wave2 = &Make("l1 wave2", false);
    d.mode1_l2_wave1 = &Make("l2 wave1", false);
    d.mode1_l2_wave2 = &Make("l2 wave2", false);
    d.mode1_l3_wave1 = &Make("l3 wave1", false);
    d.mode1_l3_wave2 = &Make("l3 wave2", false);
    d.joystick = &Make("Joystick");
    d.jump_btn = &Make("Jump");
    d.ok_btn = &Make("OK", false);
    if (fill) fill(d);
    go.SetActive(true);
    return d;
  }
  static zs::GameObject& StartPoint(zs::Vector3 position, float yaw) {
    zs::GameObject& go = Make("Start");
    go.transform().SetPositionAndRotation(position, zs::Quat::Euler(0, yaw, 0));
    return go;
  }
  static bool Active(const zs::Ref<zs::GameObject>& go) { return go->activeSelf(); }
  // Which of the listed waves are out.
  static std::vector<bool> Released(std::initializer_list<const zs::Ref<zs::GameObject>*> waves) {
    std::vector<bool> out;
    for (const auto* w : waves) out.push_back(Active(*w));
    return out;
  }

  zs::Text* counter = nullptr;
  zs::Text* mission = nullptr;
  zs::GameObject* player = nullptr;
};

TEST_F(Director, AModeOneLevelPlacesThePlayerLightsTheMapAndSetsTheMission) {
  zs::LogCapture log;
  level_handeling& d = Build(1, 2);
  // Placement happens as the director is created, before any frame.
  EXPECT_EQ(player->transform().position(), zs::Vector3(-80, 1, 10));
  EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_TRUE(Active(d.maps[0]));
  EXPECT_TRUE(Active(d.dir_light[0]));
  EXPECT_TRUE(Active(d.dir_light[1]));
  EXPECT_FALSE(Active(d.dir_light[2]));
  Frames(1);
  EXPECT_EQ(level_handeling::i_totSoldier, 15);
  EXPECT_EQ(level_handeling::i_soldier_counter, 15);
  EXPECT_EQ(level_handeling::i_bullet, 700000);
  EXPECT_EQ(counter->text, "15");
  EXPECT_EQ(mission->text, "K");
  EXPECT_EQ(log.Count("AAAA 2"), 2u);
  d.btn_disable();
  EXPECT_FALSE(Active(d.joystick));
  EXPECT_FALSE(Active(d.jump_btn));
}

TEST_F(Director, TheMissionTextIsTypedALetterATenthOfASecondAndOkComesTwoSecondsAfter) {
  level_handeling& d = Build(1, 1);
  Frames(1);  // the level starts: the first letter shows at once
  EXPECT_EQ(mission->text, "S");
  Seconds(4.1 - 1.0 / 60);
  EXPECT_EQ(mission->text, std::string(kLevel1Text).substr(0, 41));
  Frames(1);  // 4.1 s after the start
  EXPECT_EQ(mission->text, kLevel1Text);
  Seconds(6.2 - 4.1 - 1.0 / 60);
  EXPECT_FALSE(Active(d.ok_btn));
  Frames(1);  // 6.2 s after the start
  EXPECT_TRUE(Active(d.ok_btn));
}

TEST_F(Director, OkActivatesTheLevelObjectOnTheNextFrameAndOnlyOnce) {
  level_handeling& d = Build(1, 2);
  Frames(1);
  level_handeling::is_time = true;
  EXPECT_FALSE(Active(d.mode1_level[1]));
  Frames(1);
  EXPECT_TRUE(Active(d.mode1_level[1]));
  EXPECT_FALSE(Active(d.mode1_level[0]));
  d.mode1_level[1]->SetActive(false);
  Frames(3);  // is_time stays true
  EXPECT_FALSE(Active(d.mode1_level[1]));
}

TEST_F(Director, WavesAreReleasedInOrderOneAFrameAsTheCounterFallsToTheirThresholds) {
  struct Step {
    int counter;
    std::vector<bool> released;  // waves 1 and 2 after the frame
  };
  struct Case {
    int level;
    std::vector<Step> steps;
  };
  // Level 1 runs the l2 waves at 8 and 4, level 2 the l1 waves at 10 and 5.
  const Case cases[] = {
      {1, {{9, {false, false}}, {8, {true, false}}, {5, {true, false}}, {4, {true, true}}}},
      {1, {{9, {false, false}}, {3, {true, false}}, {3, {true, true}}}},  // a jump: one wave a frame
      {2, {{10, {true, false}}, {-1, {true, true}}, {20, {true, true}}}},  // a released wave stays out
  };
  for (const Case& c : cases) {
    zs::Engine fresh;  // a new scene for each case
    level_handeling& d = Build(1, c.level);
    Frames(1);
    const auto& waves = c.level == 1 ? std::pair{&d.mode1_l2_wave1, &d.mode1_l2_wave2}
                                     : std::pair{&d.mode1_l1_wave1, &d.mode1_l1_wave2};
    for (const Step& s : c.steps) {
      level_handeling::i_totSoldier = s.counter;
      Frames(1);
      EXPECT_EQ(Released({waves.first, waves.second}), s.released) << "level " << c.level << ", counter " << s.counter;
    }
    EXPECT_FALSE(Active(d.mode1_l3_wave1));
  }
}

TEST_F(Director, ALevelWithoutWavesOnlyActivatesItsLevelObject) {
  level_handeling& d = Build(1, 3);
  Frames(1);
  level_handeling::is_time = true;
  level_handeling::i_totSoldier = -5;
  Frames(3);
  EXPECT_TRUE(Active(d.mode1_level[2]));
  for (const auto* w : {&d.mode1_l1_wave1, &d.mode1_l2_wave1, &d.mode1_l3_wave1}) EXPECT_FALSE(Active(*w));
}

TEST_F(Director, AModeTwoLevelRightAfterTheProgramStartsShowsTobrinAndItsOwnZombies) {
  level_handeling& d = Build(2, 2);
  EXPECT_EQ(player->transform().position(), zs::Vector3(80, 1, 10));
  EXPECT_FALSE(Active(d.dir_light[0]));
  Frames(1);
  EXPECT_EQ(counter->text, "0");  // the fixture's level holds no zombies
  Seconds(0.5);
  EXPECT_EQ(mission->text, "Tobrin");
  EXPECT_EQ(level_handeling::i_bullet, 700000);  // the mission row of its number
  level_handeling::is_time = true;
  Frames(1);
  EXPECT_TRUE(Active(d.mode2_level[1]));
}

TEST_F(Director, AModeTwoLevelCountsTheZombiesOfItsLevelWavesAndSpawnersWhateverThePreviousLevelLeft) {
  level_handeling::i_totSoldier = 5;  // a lost level left 5 to kill
  level_handeling::i_bullet = 3;
  zs::LogCapture log;
  auto zombie = [](const zs::Ref<zs::GameObject>& parent, bool active = true) -> zs::GameObject& {
    zs::GameObject& go = Make("Zombie", active);
    go.AddComponent<CharacterDamage>();
    go.transform().SetParent(&parent->transform());
    return go;
  };
  auto spawner = [](const zs::Ref<zs::GameObject>& parent, int total, bool unlimited) -> NPCSpawner& {
    NPCSpawner& s = Make("Spawner").AddComponent<NPCSpawner>();
    s.NpcsToSpawn = total;
    s.unlimitedSpawning = unlimited;
    s.transform().SetParent(&parent->transform());
    return s;
  };
  Build(2, 1, true, [&](level_handeling& d) {
    const zs::Ref<zs::GameObject>& level = d.mode2_level[0];
    zombie(level);
    zombie(level, false);
    zombie(zs::Ref<zs::GameObject>(&zombie(level)));  // one standing on another's object
    spawner(level, 7, true);                         // never runs dry: no total to count
    // Level 1's schedule releases the waves of group 2.
    zombie(d.mode1_l2_wave1);
    NPCSpawner& limited = spawner(d.mode1_l2_wave1, 4, false);
    limited.NPCTemplate = &zombie(zs::Ref<zs::GameObject>(&limited.gameObject()), false);  // copied, not fought
    zombie(d.mode1_l2_wave2);
    zombie(d.mode1_l1_wave1);  // another level's wave
    zombie(d.mode1_level[0]);  // the mode-1 level of the same number
  });
  Frames(1);
  EXPECT_EQ(level_handeling::i_totSoldier, 4 + 1 + 4 + 1);  // level, wave 1 and its spawner, wave 2
  EXPECT_EQ(level_handeling::i_soldier_counter, 10);
  EXPECT_EQ(counter->text, "10");
  EXPECT_EQ(level_handeling::i_bullet, 600000);
  EXPECT_EQ(log.Count("spawns without end"), 1u);
  Seconds(0.5);
  EXPECT_EQ(mission->text, "Tobrin");
}

TEST_F(Director, ModesAndLevelsOutsideTheListsSkipOnlyPlacementAndActivation) {
  struct Case {
    int mode, level;
    int soldiers;      // the counter after start-up
    const char* text;  // the whole mission text
  };
  const Case cases[] = {
      {1, 0, 0, "Tobrin"},                                 // a fresh install reaching the level
      {1, 4, 11, "So far so good, Kill 11 Zombies"},       // in the mission table, past the scene's levels
      {1, 21, 0, "Tobrin"},                                // past the mission table too
      {2, 5, 0, "Tobrin"},
      {0, 0, 0, "Tobrin"},
      {7, 1, 0, "Tobrin"},
  };
  for (const Case& c : cases) {
    zs::Engine fresh;
    level_handeling::i_totSoldier = 0;
    level_handeling& d = Build(c.mode, c.level);
    Frames(1);
    level_handeling::is_time = true;
    Seconds(10);
    std::string where = "mode " + std::to_string(c.mode) + " level " + std::to_string(c.level);
    EXPECT_EQ(player->transform().position(), zs::Vector3(0, 0, 0)) << where;
    EXPECT_TRUE(Active(d.maps[0])) << where;
    EXPECT_EQ(level_handeling::i_totSoldier, c.soldiers) << where;
    EXPECT_EQ(mission->text, c.text) << where;
    EXPECT_TRUE(Active(d.ok_btn)) << where;  // the player can still go on and leave
    for (const auto& level : d.mode1_level) EXPECT_FALSE(Active(level)) << where;
    for (const auto& level : d.mode2_level) EXPECT_FALSE(Active(level)) << where;
  }
}

TEST_F(Director, WithoutItsTextsTheLevelTypesOnUnseenAndReportsTheMissingCounter) {
  zs::LogCapture log;
  zs::Log::SetStderr(false);
  level_handeling& d = Build(1, 1, /*withTexts=*/false);
  Seconds(6.2 + 1.0 / 60);
  zs::Log::SetStderr(true);
  EXPECT_TRUE(Active(d.ok_btn));
  EXPECT_EQ(log.CountErrors(), 1u);
  EXPECT_TRUE(log.Has("t_soldierText"));
}

TEST_F(Director, StartUpResetsTheLevelFlagsAndKeepsWhatThePreviousLevelLeft) {
  level_handeling::is_complete = level_handeling::is_time = true;
  level_handeling::i_tot_headShot = 5;
  level_handeling::i_totDrum = -2;
  level_handeling::i_totSoldier = -1;
  level_handeling::i_bullet = 700000;
  Build(1, 21);  // past the mission table: the counter and the rounds stay
  Frames(1);
  EXPECT_FALSE(level_handeling::is_complete);
  EXPECT_FALSE(level_handeling::is_time);
  EXPECT_EQ(level_handeling::i_tot_headShot, 0);
  EXPECT_EQ(level_handeling::i_totDrum, 0);
  EXPECT_EQ(level_handeling::i_totSoldier, -1);
  EXPECT_EQ(level_handeling::i_soldier_counter, -1);
  EXPECT_EQ(level_handeling::i_bullet, 700000);
  EXPECT_EQ(counter->text, "-1");
}

// ---- Bullet_counter ----

class BulletCounter : public Director {
 protected:
  // The counter and its gun come before the director in scene order.
  WeaponBehavior& MakeGunAndCounter() {
    zs::GameObject& gun = Make("Gun");
    WeaponBehavior& weapon = gun.AddComponent<WeaponBehavior>();
    weapon.bulletsPerClip = 30;
    zs::GameObject& holder = Make("Bullet Counter", false);
    holder.AddComponent<Bullet_counter>().gun = &gun;
    holder.SetActive(true);
    return weapon;
  }
};

TEST_F(BulletCounter, StartsAfterTheDirectorOnTheFirstLevelOfARun) {
  WeaponBehavior& weapon = MakeGunAndCounter();
  Build(1, 2);  // not level 1, whose allowance is also the fallback
  Frames(1);
  EXPECT_EQ(weapon.ammo, 700000);
  EXPECT_EQ(weapon.bulletsPerClip, 10);
}

TEST_F(BulletCounter, ALevelThatSetNoMissionThisRunGetsTheFirstMissionsAllowance) {
  struct Case {
    int mode, level;
    int leftByEarlierLevel;  // i_bullet when the level starts
    int ammo;
  };
  const Case cases[] = {{2, 1, 0, 600000}, {2, 1, 700000, 600000} /* a mode-2 level takes its row's rounds */, {1, 0, 0, 600000}, {1, 4, 0, 12000000}};
  for (const Case& c : cases) {
    zs::Engine fresh;
    level_handeling::i_bullet = c.leftByEarlierLevel;
    WeaponBehavior& weapon = MakeGunAndCounter();
    Build(c.mode, c.level);
    Frames(1);
    EXPECT_EQ(weapon.ammo, c.ammo) << "mode " << c.mode << " level " << c.level;
  }
}

TEST_F(BulletCounter, AGunWithoutAFiringComponentIsLeftAlone) {
  zs::GameObject& holder = Make("Bullet Counter", false);
  holder.AddComponent<Bullet_counter>().gun = &Make("Not a gun");
  holder.SetActive(true);
  Make("No gun at all").AddComponent<Bullet_counter>();
  Build(1, 1);
  Frames(2);
  SUCCEED();
}

}  // namespace
}  // namespace game::test

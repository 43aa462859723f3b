/*
 * Runs the main menu component on a small JSON scene and checks the panels, preferences, sounds
 * and opened pages that its handlers leave behind. The tests call the handlers directly in place
 * of button clicks. The static flag isFromNext, set before a load, decides whether the menu starts
 * with the timed loading panel or straight on the level selection. The shop is a canvas that is
 * switched on and off, while the other panels are shown and hidden as objects.
 */
#include "game/flow/main_ui.h"

#include "engine/core/time.h"
#include "engine/platform/open_url.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "tests/game/flow/flow_fixture.h"

#include <gmock/gmock.h>

namespace game::test {
namespace {

// The main menu with its panels, the shop canvas, the music, and a level
// selection with one further button.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Menu", "components": [{"type": "main_UI", "fields": {
     "loading_panel": "Loading", "main_menu_panel": "Main", "level_selection": "Levels", "exit_panel": "Exit",
     "sound_on": "SoundOn", "soundOff": "SoundOff", "mode_selection_pannel": "Modes", "mode_pop_up": "PopUp",
     "click": "Click", "mode_lock": ["Lock"]}}]},
  {"name": "Loading"}, {"name": "Main"}, {"name": "Levels", "active": false},
  {"name": "Exit", "active": false}, {"name": "SoundOn"}, {"name": "SoundOff", "active": false},
  {"name": "Modes", "active": false}, {"name": "PopUp", "active": false}, {"name": "Lock"},
  {"name": "Click", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
  {"name": "bg_music", "components": [{"type": "AudioSource", "fields": {"volume": 0.8, "loop": true}}]},
  {"name": "GunSelection", "components": [{"type": "Canvas", "enabled": false}]},
  {"name": "GameObject", "components": [{"type": "level_selection", "fields": {"level_btn": ["Level2"]}}]},
  {"name": "Level2", "components": [{"type": "Button"}]}
]})";

class MainMenu : public FlowTest {
 protected:
  main_UI& menu() { return Get<main_UI>("Menu"); }
  // Reads the canvas's enabled flag, since the shop's object stays active while the shop is closed
  // and Shown could not tell the difference.
  bool ShopOpen() { return Get<zs::Canvas>("GunSelection").enabled(); }
};

TEST_F(MainMenu, LaunchShowsTheLoadingPanelFor5SecondsThenTheMainPanel) {
  // Set before the load, so that the scale of 1 found afterwards can only come from the menu's
  // start.
  zs::Time::set_timeScale(0);  // as a paused level leaves it
  Load(kMenu);
  EXPECT_EQ(zs::Time::timeScale(), 1);
  EXPECT_EQ(Pref("ShowGDPR"), 1);
  EXPECT_TRUE(Shown("Loading"));
  EXPECT_FALSE(Shown("Main"));
  EXPECT_FALSE(Shown("Levels"));
  Wait(4.9f);
  EXPECT_FALSE(Shown("Main"));
  Wait(0.1f);
  EXPECT_TRUE(Shown("Main"));
  EXPECT_FALSE(Shown("Loading"));
}

TEST_F(MainMenu, BackFromTheLevelEndOpensOnTheLevelSelectionWithTheNewUnlock) {
  SetPref("SelectMode", 1);
  // One level won opens the second, so a usable Level2 shows that the menu's start also refreshed
  // the level selection.
  SetPref("HighestLevelM1", 1);
  // The flag is static and outlives a scene. The menu clears it while starting, otherwise the next
  // load would skip the loading panel too.
  main_UI::isFromNext = true;
  Load(kMenu);
  EXPECT_FALSE(main_UI::isFromNext);
  EXPECT_TRUE(Shown("Levels"));
  EXPECT_FALSE(Shown("Loading"));
  EXPECT_TRUE(Get<zs::Button>("Level2").interactable());
  // Long enough for the loading routine to have brought up the main panel, had it been started.
  Wait(5);
  EXPECT_FALSE(Shown("Main"));  // no loading routine ran
}

TEST_F(MainMenu, TheModeTwoLockShowsUntilModeTwoIsOpen) {
  Load(kMenu);
  EXPECT_TRUE(Shown("Lock"));
  SetPref("Mode2_Open", 1);
  Load(kMenu);
  EXPECT_FALSE(Shown("Lock"));
}

TEST_F(MainMenu, PanelsLeadToTheShopAndBackToIt) {
  Load(kMenu);
  // Waits out the loading panel, so that the main panel is showing and play() has something to
  // hide.
  Wait(5);
  menu().play();
  EXPECT_FALSE(Shown("Main"));
  EXPECT_TRUE(ShopOpen());
  menu().back_from_Shop();
  EXPECT_TRUE(Shown("Main"));
  EXPECT_FALSE(ShopOpen());
  menu().goToShop();
  EXPECT_TRUE(ShopOpen());

  // The panel is opened and the canvas switched off by hand, so that an open shop below is the
  // work of the handler and not left over from goToShop().
  Object("Modes").SetActive(true);
  Get<zs::Canvas>("GunSelection").set_enabled(false);
  menu().back_from_mode_Selection();
  EXPECT_FALSE(Shown("Modes"));
  EXPECT_TRUE(ShopOpen());

  Object("Levels").SetActive(true);
  Get<zs::Canvas>("GunSelection").set_enabled(false);
  menu().back_fromlevel_Selection();
  EXPECT_FALSE(Shown("Levels"));
  EXPECT_TRUE(ShopOpen());  // not the main panel
  EXPECT_FALSE(Shown("Main"));
}

TEST_F(MainMenu, ModeTwoIsChosenOnlyOnceOpen) {
  Load(kMenu);
  Object("Modes").SetActive(true);
  SetPref("SelectMode", 1);
  // While mode 2 is locked the choice only raises the notice: the mode panel stays up behind it
  // and the stored mode remains 1.
  menu().mode_select(2);
  EXPECT_TRUE(Shown("PopUp"));
  EXPECT_TRUE(Shown("Modes"));
  EXPECT_FALSE(Shown("Levels"));
  EXPECT_EQ(Pref("SelectMode"), 1);
  menu().hide_pop_up();
  EXPECT_FALSE(Shown("PopUp"));

  menu().mode_select(3);
  EXPECT_TRUE(Shown("Modes"));

  SetPref("Mode2_Open", 1);
  // Only mode 2 has a win here, so Level2 becomes usable only if the buttons are refreshed after
  // SelectMode has been stored as 2.
  SetPref("HighestLevelM2", 1);
  menu().mode_select(2);
  EXPECT_FALSE(Shown("Modes"));
  EXPECT_TRUE(Shown("Levels"));
  EXPECT_EQ(Pref("SelectMode"), 2);
  EXPECT_TRUE(Get<zs::Button>("Level2").interactable());  // the buttons were refreshed
}

TEST_F(MainMenu, TheSoundToggleMutesTheMusicAndTheSettingDecidesTheClicks) {
  Load(kMenu);
  GiveClip("Click");
  auto& click = Get<zs::AudioSource>("Click");
  auto& music = Get<zs::AudioSource>("bg_music");
  EXPECT_FLOAT_EQ(music.volume, 0.8f);  // the scene's volume, whatever "Sound" says
  menu().click_sound();
  EXPECT_FALSE(click.isPlaying());  // a fresh install is silent

  // Despite its name this handler turns the sound on: it stores 1, shows SoundOn and sets the
  // music to 0.25, not back to the scene's 0.8. sound_on_func is its opposite and brings the
  // volume to 0.
  menu().sound_off_func();
  EXPECT_FLOAT_EQ(music.volume, 0.25f);
  EXPECT_TRUE(Shown("SoundOn"));
  EXPECT_FALSE(Shown("SoundOff"));
  EXPECT_EQ(Pref("Sound"), 1);
  EXPECT_FALSE(click.isPlaying());  // the toggle itself makes no click
  menu().click_sound();
  EXPECT_TRUE(click.isPlaying());

  // Stopped by hand, so that the silence checked after no() is not confused with the click started
  // above.
  click.Stop();
  menu().sound_on_func();
  EXPECT_FLOAT_EQ(music.volume, 0);
  EXPECT_FALSE(Shown("SoundOn"));
  EXPECT_TRUE(Shown("SoundOff"));
  EXPECT_EQ(Pref("Sound"), 0);
  menu().no();
  EXPECT_FALSE(click.isPlaying());
}

TEST_F(MainMenu, OutsidePagesComeFromTheSettings) {
  Load(kMenu);
  // The list of opened pages is shared, so it is emptied before the calls and again at the end, to
  // keep other tests' pages apart from these.
  zs::ClearOpenedUrls();
  menu().rate_us();
  menu().more_game();
  menu().privacy_policy();
  menu().ad1_promo();
  menu().ad2_promo();
  auto& settings = zs::Platform::Current().settings();
  std::string store = settings.GetString("menu.storeAddress");
  // The .invalid ending is reserved and belongs to no real host, so the addresses built from this
  // setting lead nowhere.
  ASSERT_THAT(store, ::testing::EndsWith(".invalid"));
  // ElementsAre compares the order as well, so the list has to follow the five calls above.
  EXPECT_THAT(zs::OpenedUrls(),
              ::testing::ElementsAre(store + "/store/apps/details?id=" + settings.GetString("game.packageId"),
                                     store + "/store/apps/developer?id=" + settings.GetString("menu.developerName"),
                                     settings.GetString("menu.privacyPolicyUrl"),
                                     store + "/store/apps/details?id=" + settings.GetString("menu.promotedGame1"),
                                     store + "/store/apps/details?id=" + settings.GetString("menu.promotedGame2")));
  zs::ClearOpenedUrls();
}

TEST_F(MainMenu, ExitQuitsAndNoReturnsToTheMainPanel) {
  Load(kMenu);
  // The main panel is still hidden at this point, as the loading time has not passed; no() is what
  // shows it.
  Object("Exit").SetActive(true);
  menu().no();
  EXPECT_TRUE(Shown("Main"));
  EXPECT_FALSE(Shown("Exit"));
  EXPECT_FALSE(engine().quitRequested());
  menu().yes();
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MainMenu, ObjectsThatCannotBeFoundByNameLeaveOnlyTheirStepOut) {
  zs::test::QuietLog quiet;
  main_UI::isFromNext = true;
  // The panels linked through fields are here, but GameObject, GunSelection and bg_music, which
  // the menu looks up by name, are left out. Each handler must still finish the rest of its work.
  Load(R"({"objects": [
    {"name": "Menu", "components": [{"type": "main_UI", "fields": {
       "main_menu_panel": "Main", "level_selection": "Levels", "sound_on": "SoundOn", "soundOff": "SoundOff",
       "mode_selection_pannel": "Modes"}}]},
    {"name": "Main"}, {"name": "Levels"}, {"name": "SoundOn", "active": false}, {"name": "SoundOff"},
    {"name": "Modes"}]})");
  EXPECT_TRUE(Shown("Levels"));  // without "GameObject" only the refresh is left out
  menu().play();
  EXPECT_FALSE(Shown("Main"));  // without "GunSelection"
  menu().sound_off_func();      // without "bg_music"
  EXPECT_EQ(Pref("Sound"), 1);
  EXPECT_TRUE(Shown("SoundOn"));
  menu().mode_select(1);
  EXPECT_EQ(Pref("SelectMode"), 1);
  EXPECT_FALSE(Shown("Modes"));
}

}  // namespace
}  // namespace game::test

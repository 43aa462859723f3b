/*
 * Checks the service that ties the settings file to the running game. Building it loads the file
 * and applies the options to the audio mix and graphics; later changes arrive through its own
 * methods or, when options are set elsewhere, with the next engine frame. The sound toggle in
 * PlayerPrefs and the master volume are kept in step. The last test covers the graphics presets
 * and needs no service.
 */
#include "game/settings/options_service.h"

#include "engine/audio/audio_source.h"
#include "engine/platform/files.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/render/graphics_options.h"
#include "game/common/store_keys.h"
#include "game/settings/options_file.h"
#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace game::settings {
namespace {

class OptionsServiceTest : public ::testing::Test {
 protected:
  OptionsServiceTest() {
    zs::PlayerPrefs::Install(&store);
    std::ofstream(shipped) << R"({"buttons": {"Jump": ["Space", "Pad A"], "Fire": ["Mouse Left"]}})";
  }
  // The services are locals of the test bodies, so they are gone before this runs and cannot apply
  // old options again. The store is uninstalled here because it is a member and is destroyed right
  // after.
  ~OptionsServiceTest() override {
    // The options and what they drive are the program's: leave them as a fresh run has them.
    SetCurrentOptions(PlayerOptions{});
    zs::GraphicsOptions::Current() = {};
    zs::AudioMix::SetGain(zs::AudioGroup::Music, 1);
    zs::AudioMix::SetGain(zs::AudioGroup::Effects, 1);
    zs::PlayerPrefs::Install(nullptr);
  }
  void WriteSettings(const std::string& text) { std::ofstream(file) << text; }
  // The fallback of -1 keeps a key that was never written apart from off (0) and on (1).
  int Sound() { return zs::PlayerPrefs::GetInt(keys::kSound, -1); }

  // Declared before the two paths because members are initialised in this order and both are made
  // from the folder.
  zs::test::TempFolder folder;
  std::string file = folder / "settings.json";
  std::string shipped = folder / "bindings.json";
  zs::LogCapture log;
  zs::PrefStore store;
  zs::Engine engine;
};

TEST_F(OptionsServiceTest, TheFilesOptionsAreInForceFromTheStartAndEveryChangeIsApplied) {
  WriteSettings(R"({"options": {"masterVolume": 0.8, "musicVolume": 0.5, "fog": false, "shadows": false,
                                "drawDistance": 0.5, "frameCap": 30}})");
  OptionsService service(engine, file, shipped);
  // Group gains are products with the master volume: music 0.8 × 0.5 = 0.4, and effects 0.8 ×
  // their default of 1 = 0.8.
  EXPECT_FLOAT_EQ(zs::AudioMix::Gain(zs::AudioGroup::Music), 0.4f);
  EXPECT_FLOAT_EQ(zs::AudioMix::Gain(zs::AudioGroup::Effects), 0.8f);
  const zs::GraphicsOptions& g = zs::GraphicsOptions::Current();
  EXPECT_FALSE(g.fog);
  EXPECT_FALSE(g.shadows);
  EXPECT_FLOAT_EQ(g.FarPlane(200), 100);
  EXPECT_EQ(g.frameCap, 30);

  // Options set from elsewhere (a replay, a test) reach the engine by the next frame.
  PlayerOptions next = CurrentOptions();
  next.effectsVolume = 0.5f;
  next.fog = true;
  SetCurrentOptions(next);
  engine.Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(zs::AudioMix::Gain(zs::AudioGroup::Effects), 0.4f);
  EXPECT_TRUE(g.fog);
}

TEST_F(OptionsServiceTest, ARefusedFileIsLoggedLeavesTheDefaultsAndIsNotWrittenUntilSaved) {
  const std::string text = R"({"ads": {"appId": "mine"}, "options": {"invertLook": true, "lookSpeed": 2}})";
  WriteSettings(text);
  {
    OptionsService service(engine, file, shipped);
    EXPECT_FALSE(CurrentOptions().invertLook);
    EXPECT_EQ(log.Count("lookSpeed"), 1u);
    // Neither running frames nor destroying the service may write: the refused file still has to
    // hold the player's text afterwards.
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60);
  }
  EXPECT_EQ(zs::Files::Read(file).value, text);
}

TEST_F(OptionsServiceTest, TheSoundToggleAndTheMasterVolumeAlwaysAgree) {
  WriteSettings(R"({"options": {"masterVolume": 0.6}})");
  OptionsService service(engine, file, shipped);
  service.SetSoundOn(false);
  EXPECT_FLOAT_EQ(CurrentOptions().masterVolume, 0);
  EXPECT_EQ(Sound(), 0);
  EXPECT_FLOAT_EQ(LoadOptionsFile(file).options.masterVolume, 0);  // the toggle is kept at once
  service.SetSoundOn(true);
  EXPECT_FLOAT_EQ(CurrentOptions().masterVolume, 0.6f);
  EXPECT_EQ(Sound(), 1);

  // The master volume moved to 0 and up again on the screen turns the toggle.
  PlayerOptions next = CurrentOptions();
  next.masterVolume = 0;
  service.Change(next);
  EXPECT_EQ(Sound(), 0);
  next.masterVolume = 0.3f;
  service.Change(next);
  EXPECT_EQ(Sound(), 1);
  // Silence is not remembered as a level: the 0 was followed by 0.3, so going off and on returns
  // 0.3, not the 0.6 from the file.
  service.SetSoundOn(false);
  service.SetSoundOn(true);
  EXPECT_FLOAT_EQ(CurrentOptions().masterVolume, 0.3f);
}

TEST_F(OptionsServiceTest, ARunThatStartsSilentGivesFullVolumeWhenTheSoundGoesOn) {
  WriteSettings(R"({"options": {"masterVolume": 0}})");
  OptionsService service(engine, file, shipped);
  // The file gives no level above 0 to go back to, so 1 is used.
  service.SetSoundOn(true);
  EXPECT_FLOAT_EQ(CurrentOptions().masterVolume, 1);
}

TEST_F(OptionsServiceTest, RebindingIsSavedWithTheOptionsAndDefaultsComeBackFromTheShippedFile) {
  {
    OptionsService service(engine, file, shipped);
    EXPECT_EQ(service.bindings().actions(), (std::vector<std::string>{"Jump", "Fire"}));
    ASSERT_TRUE(service.Bind("Jump", BindingColumn::Keys, "K"));
    std::string error;
    ASSERT_TRUE(service.Save(error)) << error;
  }
  // The first service is gone, so "K" can only have come from the saved file.
  OptionsService again(engine, file, shipped);
  EXPECT_EQ(again.bindings().Shown("Jump", BindingColumn::Keys), "K");
  EXPECT_EQ(again.bindings().Shown("Jump", BindingColumn::Pad), "Pad A");
  again.RestoreDefaultBindings();
  EXPECT_EQ(again.bindings().Shown("Jump", BindingColumn::Keys), "Space");
}

TEST(GraphicsPresets, EachPresetSetsItsFourSettingsAndCustomKeepsThem) {
  struct Case {
    GraphicsPreset preset;
    bool shadows, fog;
    float drawDistance;
    int frameCap;
  } cases[] = {{GraphicsPreset::Low, false, false, 0.5f, 30},
               {GraphicsPreset::Medium, false, true, 0.75f, 60},
               {GraphicsPreset::High, true, true, 1, 60}};
  for (const Case& c : cases) {
    PlayerOptions o;
    // None of the presets uses 0.25, so one that left the draw distance alone would fail here.
    o.drawDistance = 0.25f;
    ApplyPreset(o, c.preset);
    EXPECT_EQ(o.graphicsPreset, c.preset);
    EXPECT_EQ(o.shadows, c.shadows);
    EXPECT_EQ(o.fog, c.fog);
    EXPECT_FLOAT_EQ(o.drawDistance, c.drawDistance);
    EXPECT_EQ(o.frameCap, c.frameCap);
  }
  PlayerOptions o;
  o.drawDistance = 0.25f;
  ApplyPreset(o, GraphicsPreset::Custom);
  EXPECT_FLOAT_EQ(o.drawDistance, 0.25f);
  EXPECT_EQ(o.graphicsPreset, GraphicsPreset::Custom);
}

}  // namespace
}  // namespace game::settings

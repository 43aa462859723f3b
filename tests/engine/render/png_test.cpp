/*
 * Covers pictures in memory, pictures on disk and the scene's render settings, with no engine or
 * window. A small patterned picture goes through the encoder and decoder and must come back equal,
 * while junk bytes and an empty picture must be refused. The file test works in its own temporary
 * directory and removes it at the end.
 */
#include "engine/core/log.h"
#include "engine/render/png.h"
#include "engine/render/scene_look.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zs::test {
namespace {

TEST(Png, PicturesSurviveARoundTripAndBadBytesAreRefused) {
  Texture2D picture(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      std::uint8_t* p = picture.at(x, y);
      p[0] = static_cast<std::uint8_t>(x * 80);
      p[1] = static_cast<std::uint8_t>(y * 200);
      p[2] = 7;
    }
  // With three channels the file carries no alpha, so the decoder has to supply it for the pixels
  // to match; with four it is stored.
  for (int channels : {3, 4}) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodePng(picture, channels, bytes));
    Texture2D back;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, back, error)) << error;
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, picture.pixels) << channels;  // rows stay bottom-up; opaque black's alpha is 255
  }
  Texture2D out;
  std::string error;
  // Four bytes are fewer than the eight of a PNG signature.
  const std::uint8_t junk[] = {1, 2, 3, 4};
  EXPECT_FALSE(DecodeImage(junk, out, error));
  EXPECT_FALSE(error.empty());
  std::vector<std::uint8_t> none;
  EXPECT_FALSE(EncodePng(Texture2D{}, 3, none));
}

TEST(Png, SavingReplacesAWholeFileOrLeavesTheOldOne) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zs-png-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::path file = dir / "shot.png";
  std::string error;
  ASSERT_TRUE(SavePng(Texture2D(4, 4), 3, file, error)) << error;
  // Saving over an existing file must succeed; the width of 8 read back below shows that the
  // second picture won.
  ASSERT_TRUE(SavePng(Texture2D(8, 2), 3, file, error)) << error;
  Texture2D back;
  ASSERT_TRUE(LoadImageFile(file, back, error)) << error;
  EXPECT_EQ(back.width, 8);
  EXPECT_FALSE(SavePng(Texture2D(4, 4), 3, dir / "missing" / "shot.png", error));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(dir);
}

TEST(SceneLook, ReadsTheSceneFilesRenderSettingsAndKeepsDefaultsForBadOnes) {
  // The capture has to exist before the settings are read, or their warnings would be missed.
  LogCapture log;
  Json settings = Json::parse(R"({"render": {"fog": true, "fogDensity": 0.05, "fogColor": [0.1, 0.2, 0.3], "ambient": "dark", "sky": 1}})");
  SceneLook look = SceneLook::FromSceneSettings(settings, "town");
  EXPECT_TRUE(look.fog);
  EXPECT_FLOAT_EQ(look.fogDensity, 0.05f);
  EXPECT_EQ(look.fogColor, (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(look.ambient, SceneLook{}.ambient);
  EXPECT_TRUE(log.Has("scene town: render.ambient has the wrong type"));
  EXPECT_TRUE(log.Has("render.sky is not a setting"));
  EXPECT_FALSE(SceneLook::FromSceneSettings(Json::object(), "empty").fog);
}

}  // namespace
}  // namespace zs::test

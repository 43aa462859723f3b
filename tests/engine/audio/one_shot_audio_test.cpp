/*
 * Plays clips at points in the world through OneShotAudio and follows the source each call
 * returns. The sources come from a limited set of voices: one goes inactive when its sound ends,
 * the oldest is reused when all are busy, and a new scene starts with its own.
 */
#include "engine/audio/audio_system.h"
#include "engine/audio/one_shot_audio.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>

namespace zs::test {
namespace {

std::shared_ptr<AudioClip> Silence(float seconds) {
  return AudioClip::Create("silence", std::vector<float>(static_cast<std::size_t>(seconds * 8000)), 1, 8000);
}

class OneShots : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  Engine engine;
  AudioSystem audio{engine};
};

TEST_F(OneShots, ASoundPlaysOnceAtItsPointAndItsObjectSwitchesOffAtTheEnd) {
  // After the clip and the point come volume, spatial blend, pitch, minimum and maximum distance.
  AudioSource* s = OneShotAudio::PlayClipAt(Silence(0.5f), {1, 2, 3}, 0.7f, 1, 1.5f, 2, 40);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->transform().position(), Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(s->volume, 0.7f);
  EXPECT_FLOAT_EQ(s->spatialBlend, 1);
  EXPECT_FLOAT_EQ(s->pitch, 1.5f);
  EXPECT_FLOAT_EQ(s->minDistance, 2);
  EXPECT_FLOAT_EQ(s->maxDistance, 40);
  // That is 20 frames, so one is left; the three that follow leave some slack for the switch-off.
  Frames(19);  // 0.5 s at pitch 1.5 lasts 1/3 s
  EXPECT_TRUE(s->gameObject().activeSelf());
  Frames(3);
  EXPECT_FALSE(s->gameObject().activeSelf());
}

TEST_F(OneShots, WithEveryVoiceBusyTheOldestIsTakenOver) {
  AudioSource* first = OneShotAudio::PlayClipAt(Silence(5), {}, 1, 0, 1, 1, 500);
  // Starts at 1 because the first sound already holds a voice. At 5 s each, none ends during the
  // test.
  for (int i = 1; i < OneShotAudio::kVoices; ++i) {
    AudioSource* other = OneShotAudio::PlayClipAt(Silence(5), {}, 1, 0, 1, 1, 500);
    EXPECT_NE(other, first);
  }
  // Moves the first sound past its start, so the zero time below proves a restart.
  Frames(1);
  auto shot = Silence(1);
  EXPECT_EQ(OneShotAudio::PlayClipAt(shot, {5, 0, 0}, 1, 0, 1, 1, 500), first);
  EXPECT_EQ(first->clip, shot);
  EXPECT_EQ(first->time(), 0);  // from the start
}

TEST_F(OneShots, NoClipPlaysNothingAndANewSceneGetsItsOwnVoices) {
  EXPECT_EQ(OneShotAudio::PlayClipAt(nullptr, {}, 1, 0, 1, 1, 500), nullptr);
  AudioSource* s = OneShotAudio::PlayClipAt(Silence(1), {}, 1, 0, 1, 1, 500);
  ASSERT_TRUE(s);
  // The old source belongs to the unloaded scene and is not touched after this.
  engine.world().UnloadScene();
  AudioSource* again = OneShotAudio::PlayClipAt(Silence(1), {}, 1, 0, 1, 1, 500);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->isPlaying());
}

}  // namespace
}  // namespace zs::test

/*
 * Checks audio sources by counting engine frames instead of listening: the AudioSystem here is
 * given no output, so a clip's end, pause or delay shows only in the source's state after a known
 * number of frames. The first fixture covers timing, one-shots, enabling and the start listener.
 * The second writes real sound files with libsndfile into a temporary folder and compares what
 * AudioClip loads with what was written or decoded.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

#include "tests/support/scene_json.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace zs::test {
namespace {

// Mono, so the sample count is seconds times frequency: 0.25 s at 44100 Hz gives 11025 zeros.
// Silence is enough, as only the timing is checked.
std::shared_ptr<AudioClip> SilentClip(float seconds, int frequency = 44100) {
  return AudioClip::Create("silence", std::vector<float>(static_cast<std::size_t>(seconds * frequency)), 1, frequency);
}

class Audio : public ::testing::Test {
 protected:
  // The object stays inactive until the fields are set, because a source with playOnAwake starts
  // when it is enabled and must find its clip by then.
  AudioSource& MakeSource(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
    auto* go = &World::Current().Create("speaker");
    go->SetActive(false);
    AudioSource& s = go->AddComponent<AudioSource>();
    s.clip = std::move(clip);
    s.playOnAwake = playOnAwake;
    go->SetActive(true);
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // Declared before the audio system, which takes a reference to it: members are built in this
  // order and destroyed in reverse.
  Engine engine;
  AudioSystem audio{engine};
};

TEST_F(Audio, ASourceStopsAfterTheClipLengthOverItsPitch) {
  struct Case {
    float pitch;
    int frames;  // 1 s clip at 60 frames a second
  };
  // The frame count is 60 divided by the pitch's magnitude, so a pitch of -0.5 takes 120 frames,
  // just as 0.5 would.
  for (Case c : {Case{1, 60}, Case{2, 30}, Case{-0.5f, 120}, Case{3, 20}}) {
    AudioSource& s = MakeSource(SilentClip(1));
    s.pitch = c.pitch;
    s.Play();
    // Stopping one frame short pins the end to an exact frame: still playing here, over after the
    // next.
    Frames(c.frames - 1);
    EXPECT_TRUE(s.isPlaying()) << c.pitch;
    Frames(1);
    EXPECT_FALSE(s.isPlaying()) << c.pitch;
    EXPECT_EQ(s.time(), 0);
  }
}

TEST_F(Audio, TheAudioClockIgnoresTheTimeScale) {
  Time::set_timeScale(0);
  AudioSource& s = MakeSource(SilentClip(0.5f));
  s.Play();
  // 30 frames move the audio clock by 0.5 s, the whole clip, while game time stays at 0.
  Frames(30);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_NEAR(AudioSettings::dspTime(), 0.5, 1e-6);
  EXPECT_EQ(Time::time(), 0);
}

TEST_F(Audio, AScheduledStartBeginsWhenTheAudioClockReachesIt) {
  // Moves the clock off zero first, so that a start time wrongly taken as a delay would show: the
  // start is due at 0.1 + 0.5 = 0.6 s, 30 frames from now.
  Frames(6);
  AudioSource& s = MakeSource(SilentClip(1));
  s.PlayScheduled(AudioSettings::dspTime() + 0.5);
  EXPECT_TRUE(s.isPlaying());  // counts as playing while it waits
  Frames(29);
  EXPECT_EQ(s.time(), 0);
  // The first of these reaches the start time and the second plays one frame of sound.
  Frames(2);
  EXPECT_NEAR(s.time(), kFrame, 1e-4);
  // That makes 89 of the 90 frames from scheduling to the end.
  Frames(58);
  EXPECT_TRUE(s.isPlaying());
  Frames(1);  // 0.5 s of waiting and 1 s of sound
  EXPECT_FALSE(s.isPlaying());

  s.PlayDelayed(0.25f);
  // 15 frames of delay, then all but the last of the clip's 60.
  Frames(15 + 59);
  EXPECT_TRUE(s.isPlaying());
  Frames(1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, PauseKeepsThePositionAndLoopsNeverEnd) {
  AudioSource& s = MakeSource(SilentClip(1));
  s.Play();
  Frames(30);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  // Two seconds, longer than the whole clip, so a pause that let the position run on would be
  // noticed.
  Frames(120);
  EXPECT_NEAR(s.time(), 0.5, 1e-4);
  s.UnPause();
  Frames(29);
  EXPECT_TRUE(s.isPlaying());
  Frames(1);
  EXPECT_FALSE(s.isPlaying());

  s.loop = true;
  s.Play();
  // 2.5 s of a 1 s clip: two full passes and half of the third, hence the position of 0.5.
  Frames(150);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5, 1e-3);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, OneShotsPlayOverTheClipAndPlayOnAwakeStartsOnEnable) {
  AudioSource& s = MakeSource(SilentClip(1), true);
  EXPECT_TRUE(s.isPlaying());
  // Silences the clip itself, so that isPlaying below can be true only because of the one-shot.
  s.Stop();
  s.PlayOneShot(SilentClip(0.25f), 0.5f);
  s.PlayOneShot(nullptr);  // a warning, nothing plays
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), 0);  // the clip itself is not playing
  Frames(15);
  EXPECT_FALSE(s.isPlaying());

  // playOnAwake acts on each enable, not just the first, so the stopped clip starts again.
  s.set_enabled(false);
  s.set_enabled(true);
  EXPECT_TRUE(s.isPlaying());
  s.gameObject().SetActive(false);  // stops with its object
  s.gameObject().SetActive(true);
  s.playOnAwake = false;
  s.set_enabled(false);
  s.set_enabled(true);
  EXPECT_FALSE(s.isPlaying());
}

// Writes down each start it hears as "source:clip".
struct HeardStarts : SoundStartListener {
  void OnSoundStarted(const AudioSource& source, const AudioClip& clip) override {
    heard.push_back(source.name() + ":" + clip.name());
  }
  std::vector<std::string> heard;
};

TEST_F(Audio, TheStartListenerHearsEveryKindOfStartAndOnlyItselfUnsetsIt) {
  HeardStarts listener, newer;
  AudioSource::SetStartListener(&listener);
  AudioSource& s = MakeSource(AudioClip::Create("hum", std::vector<float>(4410), 1, 44100), true);  // on enable
  s.Play();
  // Reported at the call, not when the sound is due: no frame runs in this test.
  s.PlayScheduled(AudioSettings::dspTime() + 1);
  s.PlayOneShot(AudioClip::Create("growl", std::vector<float>(4410), 1, 44100));
  s.PlayOneShot(nullptr);  // no clip, nothing started
  s.mute = true;
  s.Play();  // muted, it still plays: a player with the sound off is the one who reads subtitles
  s.set_enabled(false);
  s.Play();  // a disabled source starts nothing
  s.playOnAwake = false;
  s.set_enabled(true);
  // In order: the start on enable, Play, PlayScheduled, the one-shot under its own clip's name,
  // and the muted Play.
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"speaker:hum", "speaker:hum", "speaker:hum", "speaker:growl",
                                                    "speaker:hum"}));
  AudioSource::SetStartListener(&newer);
  AudioSource::RemoveStartListener(&listener);  // the old one leaving does not silence the newer
  s.Play();
  EXPECT_EQ(newer.heard.size(), 1u);
  // The listeners are locals, so the last one is unset before it goes out of scope.
  AudioSource::RemoveStartListener(&newer);
  s.Play();
  EXPECT_EQ(newer.heard.size(), 1u);
}

class AudioFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("zs_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Writes a sine at half amplitude and returns its path. A frame holds one sample per channel, so
  // the buffer has frames * channels interleaved values.
  std::string Write(const std::string& name, int format, int channels, int rate, sf_count_t frames) {
    std::string path = (dir / name).string();
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<std::size_t>(frames * channels));
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    sf_writef_float(f, data.data(), frames);
    // Closing completes the file, which must happen before a test loads it.
    sf_close(f);
    return path;
  }
  Engine engine;
  std::filesystem::path dir;
};

TEST_F(AudioFiles, ClipsLoadFromWavAndOggAndBadFilesGiveNull) {
  auto wav = AudioClip::Load(Write("shot.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 11025));
  ASSERT_NE(wav, nullptr);
  EXPECT_EQ(wav->name(), "shot");
  EXPECT_EQ(wav->channels(), 2);
  EXPECT_EQ(wav->frequency(), 22050);
  EXPECT_FLOAT_EQ(wav->length(), 0.5f);
  // data() counts the samples of both channels: 11025 frames * 2.
  EXPECT_EQ(wav->data().size(), 22050u);
  EXPECT_EQ(AudioClip::Load(wav->path()), wav);  // shared while held

  auto ogg = AudioClip::Load(Write("music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 44100));
  ASSERT_NE(ogg, nullptr);
  EXPECT_NEAR(ogg->length(), 1.0f, 1e-3f);

  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load.
  std::ofstream((dir / "bad.wav").string()) << "not a sound";
  LogCapture log;
  // Keeps the two expected errors off the console; the capture still counts them.
  Log::SetStderr(false);
  EXPECT_EQ(AudioClip::Load((dir / "bad.wav").string()), nullptr);
  EXPECT_EQ(AudioClip::Load((dir / "missing.wav").string()), nullptr);
  Log::SetStderr(true);
  EXPECT_EQ(log.CountErrors(), 2u);
}

// Long Ogg clips are measured from their pages, without a decoder: the
// length must be what the decoder reads, also from a file cut short (whose
// length the decoder itself does not know).
TEST_F(AudioFiles, LongOggClipsAreMeasuredFromTheirPagesAsTheDecoderCountsThem) {
  struct Case {
    int channels;
    int rate;
    sf_count_t frames;
    std::size_t cutBytes;  // taken off the file's end
  };
  int n = 0;
  // The 17 extra frames make a length that is no whole number of seconds, and the last case loses
  // its final 300 bytes.
  for (const Case& c : {Case{1, 44100, 9 * 44100 + 17, 0}, Case{2, 22050, 12 * 22050, 0}, Case{2, 8000, 100000, 0},
                        Case{1, 22050, 20 * 22050, 300}}) {
    std::string path = Write("long" + std::to_string(n++) + ".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, c.channels,
                             c.rate, c.frames);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - c.cutBytes);
    SF_INFO decoder{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &decoder);
    ASSERT_NE(f, nullptr) << path;
    std::vector<float> chunk(4096 * static_cast<std::size_t>(decoder.channels));
    sf_count_t decoded = 0;
    // Counts by reading to the end instead of trusting decoder.frames, which a cut file leaves
    // unknown.
    for (sf_count_t got; (got = sf_readf_float(f, chunk.data(), 4096)) > 0;) decoded += got;
    sf_close(f);
    auto clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_TRUE(clip->streamed()) << path;
    // Both sides count frames, not single values, so stereo needs no factor of two.
    EXPECT_EQ(clip->samples(), decoded) << path;
    EXPECT_EQ(clip->channels(), decoder.channels) << path;
    EXPECT_EQ(clip->frequency(), decoder.samplerate) << path;
  }
}

TEST_F(AudioFiles, SceneFilesNameClipsByPath) {
  std::string path = Write("click.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
  Json doc = {{"objects",
               {{{"name", "bg_music"},
                 {"components",
                  {{{"type", "AudioSource"},
                    {"fields", {{"clip", path}, {"volume", 0.25}, {"loop", true}, {"rolloffMode", "Linear"}}}}}}}}}};
  std::vector<GameObject*> roots = BuildScene(doc);
  ASSERT_EQ(roots.size(), 1u);
  auto* s = roots[0]->GetComponent<AudioSource>();
  ASSERT_NE(s->clip, nullptr);
  EXPECT_FLOAT_EQ(s->clip->length(), 0.1f);
  EXPECT_TRUE(s->isPlaying());  // plays on awake
  EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Linear);
  Json printed;
  // Writing the field back through its reflected type must give the path the scene named, so a
  // scene survives a round trip.
  s->type().FindField("clip")->type->toJson(&s->clip, printed);
  EXPECT_EQ(printed, path);
  EXPECT_EQ(s->type().FindField("isPlaying")->get(*s), true);
}

}  // namespace
}  // namespace zs::test

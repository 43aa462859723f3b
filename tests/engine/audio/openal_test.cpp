#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/log.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zs::test {
namespace {

std::shared_ptr<AudioClip> Tone(float seconds, int channels = 1) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * 22050) * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
  return AudioClip::Create("tone", std::move(samples), channels, 22050);
}

// OpenAL's null output: everything is played and mixed, nothing reaches a speaker.
class OpenAl : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);  // before the first OpenAL call of the process
    auto backend = OpenAlBackend::Open();
    ASSERT_TRUE(backend) << "the null output should always open";
    output = backend.get();
    audio = std::make_unique<AudioSystem>(engine, std::move(backend));
  }
  AudioSource& Source(std::shared_ptr<AudioClip> clip) {
    auto* go = &World::Current().Create("speaker");
    go->SetActive(false);
    AudioSource& s = go->AddComponent<AudioSource>();
    s.clip = std::move(clip);
    s.playOnAwake = false;
    s.spatialBlend = 1;
    go->SetActive(true);
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  LogCapture log;
  Engine engine;
  OpenAlBackend* output = nullptr;
  std::unique_ptr<AudioSystem> audio;
};

TEST_F(OpenAl, SoundsPlayPauseLoopAndEndWithoutErrors) {
  AudioSource& music = Source(Tone(0.5f, 2));
  music.loop = true;
  music.spatialBlend = 0;
  music.Play();
  AudioSource& shot = Source(Tone(0.2f));
  shot.rolloffMode = AudioRolloffMode::Linear;
  shot.pitch = -1.5f;
  shot.transform().set_position({3, 0, 4});
  shot.Play();
  shot.PlayOneShot(Tone(0.1f), 0.5f);
  EXPECT_EQ(output->voicesInUse(), 3);
  Frames(12);  // the one-shot and the pitched shot are over
  EXPECT_EQ(output->voicesInUse(), 1);
  music.Pause();
  Frames(60);
  music.UnPause();
  EXPECT_TRUE(music.isPlaying());
  Frames(60);  // loops on
  EXPECT_EQ(output->voicesInUse(), 1);
  music.Stop();
  EXPECT_EQ(output->voicesInUse(), 0);
  EXPECT_EQ(log.CountErrors(), 0u);
}

TEST_F(OpenAl, AScheduledStartIsHandedOverAheadWithItsDelay) {
  AudioSource& s = Source(Tone(0.3f));
  Frames(1);
  s.PlayScheduled(AudioSettings::dspTime() + 0.1);
  Frames(4);  // 0.1 s away: more than a frame and a half
  EXPECT_EQ(output->voicesInUse(), 0);
  Frames(1);  // now within reach: the device starts it after the rest of the delay
  EXPECT_EQ(output->voicesInUse(), 1);
  Frames(2);
  EXPECT_GT(s.time(), 0);
  Frames(30);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(output->voicesInUse(), 0);
  EXPECT_EQ(log.CountErrors(), 0u);
}

TEST_F(OpenAl, MoreSoundsThanVoicesAreDroppedWithOneWarning) {
  AudioSource& s = Source(Tone(1));
  for (int i = 0; i < OpenAlBackend::kVoices + 5; ++i) s.PlayOneShot(s.clip);
  EXPECT_EQ(output->voicesInUse(), OpenAlBackend::kVoices);
  EXPECT_EQ(log.Count("voices are playing"), 1u);
  s.Stop();
  EXPECT_EQ(output->voicesInUse(), 0);
}

TEST(OpenAlFallback, NoDeviceMeansNoBackendAndAWarning) {
  // A fresh process: OpenAL reads its drivers once, at its first call.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        LogCapture log;
        bool none = OpenAlBackend::Open() == nullptr;
        std::exit(none && log.Has("no audio device opens") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Mean square of one channel of a stereo recording between two times.
double Energy(const std::vector<float>& stereo, int rate, int channel, double from, double to) {
  double sum = 0;
  auto a = static_cast<std::size_t>(from * rate), b = std::min(stereo.size() / 2, static_cast<std::size_t>(to * rate));
  for (std::size_t f = a; f < b; ++f) sum += static_cast<double>(stereo[f * 2 + static_cast<std::size_t>(channel)]) * stereo[f * 2 + static_cast<std::size_t>(channel)];
  return b > a ? sum / static_cast<double>(b - a) : 0;
}

// Seconds of sound the wave output has written so far (its header gives the byte rate).
double RecordedSeconds(const std::string& wav) {
  std::ifstream in(wav, std::ios::binary);
  unsigned char header[32] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
  std::uint32_t byteRate = header[28] | header[29] << 8 | header[30] << 16 | static_cast<std::uint32_t>(header[31]) << 24;
  std::error_code ec;
  auto size = std::filesystem::file_size(wav, ec);
  return ec || byteRate == 0 || size < 44 ? 0 : static_cast<double>(size - 44) / byteRate;
}

// Points OpenAL at its wave output, writing dir/out.wav at 22,050 Hz, for a child process that
// records (CI picks the null output otherwise); the folder to remove afterwards.
std::string RecordToWave(const char* name) {
  std::string dir = std::filesystem::temp_directory_path() / (name + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string conf = dir + "/alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers = wave\nfrequency = 22050\n[wave]\nfile = " << dir << "/out.wav\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");
  return dir;
}

// Runs frames until the wave output has written `seconds` more of sound, however busy the machine
// is (the output writes as its mixer runs); where in the recording that began, in seconds.
double RunForRecordedSeconds(Engine& engine, const std::string& wav, double seconds) {
  double start = RecordedSeconds(wav);
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (RecordedSeconds(wav) < start + seconds && std::chrono::steady_clock::now() < giveUp) {
    engine.Frame(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return start;
}

// The wave output's stereo recording; empty when it cannot be read.
struct Recording {
  std::vector<float> samples;
  int rate = 0;
};
Recording ReadRecording(const std::string& wav) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(wav.c_str(), SFM_READ, &info);
  Recording r;
  if (!sf) return r;
  if (info.channels == 2) {
    r.samples.resize(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_float(sf, r.samples.data(), info.frames);
    r.rate = info.samplerate;
  }
  sf_close(sf);
  return r;
}

// Plays a tone on the listener's right, then its left, then past a linear roll-off's reach, through
// OpenAL's wave output, and judges the recording: 0 when each part sounds where it should.
int RecordAndJudgePlacement() {
  std::string dir = RecordToWave("zs-wave-"), wav = dir + "/out.wav";
  double parts[4] = {};  // where each part starts in the recording, in seconds, and where it ends
  {
    Engine engine;
    AudioSystem audio(engine, OpenAlBackend::Open());
    auto* ears = &World::Current().Create("ears");
    ears->AddComponent<AudioListener>();
    ears->transform().set_eulerAngles({0, 90, 0});  // facing +X: its right is −Z
    auto* go = &World::Current().Create("speaker");
    go->SetActive(false);
    AudioSource& s = go->AddComponent<AudioSource>();
    s.clip = Tone(2);
    s.loop = true;
    s.spatialBlend = 1;
    s.rolloffMode = AudioRolloffMode::Linear;
    s.maxDistance = 20;
    go->SetActive(true);
    auto run = [&](Vector3 at) {
      go->transform().set_position(at);
      return RunForRecordedSeconds(engine, wav, 0.6);
    };
    parts[0] = run({0, 0, -4});
    parts[1] = run({0, 0, 4});
    parts[2] = run({30, 0, 0});  // ahead, past the maximum distance
    parts[3] = RecordedSeconds(wav);
  }
  const Recording rec = ReadRecording(wav);
  std::filesystem::remove_all(dir);
  if (rec.samples.empty()) return 3;
  // Each window leaves out the start of its part, while the move reaches the mixer.
  auto energy = [&](int channel, int part) {
    return Energy(rec.samples, rec.rate, channel, parts[part] + 0.2, parts[part + 1] - 0.05);
  };
  bool right = energy(1, 0) > 2 * energy(0, 0) && energy(1, 0) > 1e-4;
  bool left = energy(0, 1) > 2 * energy(1, 1);
  bool silent = energy(0, 2) + energy(1, 2) < 1e-6;
  return right && left && silent ? 0 : 1;
}

// Plays a long clip (streamed from its file, not decoded whole) through the wave output for
// two seconds, past the chunks queued at its start: 0 when it sounds throughout.
int RecordAndJudgeStreaming() {
  std::string dir = RecordToWave("zs-stream-"), wav = dir + "/out.wav", music = dir + "/music.wav";
  {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(music.c_str(), SFM_WRITE, &info);
    if (!out) return 2;
    const auto clip = Tone(AudioClip::kStreamAboveSeconds + 1);
    sf_writef_float(out, clip->data().data(), clip->samples());
    sf_close(out);
  }
  {
    Engine engine;
    AudioSystem audio(engine, OpenAlBackend::Open());
    auto* go = &World::Current().Create("speaker");
    go->SetActive(false);
    AudioSource& s = go->AddComponent<AudioSource>();
    s.clip = AudioClip::Load(music);
    if (!s.clip || !s.clip->streamed()) return 4;
    go->SetActive(true);
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (RecordedSeconds(wav) < 2.2 && std::chrono::steady_clock::now() < giveUp) {
      engine.Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  const Recording rec = ReadRecording(wav);
  std::filesystem::remove_all(dir);
  if (rec.samples.empty()) return 3;
  // Find where it starts, then every quarter second after must sound.
  double start = 0;
  while (start < 1 && Energy(rec.samples, rec.rate, 0, start, start + 0.02) < 1e-3) start += 0.01;
  for (double t = start + 0.05; t < start + 1.8; t += 0.25)
    if (Energy(rec.samples, rec.rate, 0, t, t + 0.2) < 1e-3) return 1;
  return 0;
}

// Plays one flat tone through the wave output while the gains of its group change: full, the
// music at half, then the source moved to the effects with the music silenced, then the effects
// silenced. 0 when each part is as loud as its gain says (energy goes with the gain squared).
int RecordAndJudgeGroupGains() {
  std::string dir = RecordToWave("zs-gains-"), wav = dir + "/out.wav";
  double parts[5] = {};
  {
    Engine engine;
    AudioSystem audio(engine, OpenAlBackend::Open());
    auto* go = &World::Current().Create("speaker");
    go->SetActive(false);
    AudioSource& s = go->AddComponent<AudioSource>();
    s.clip = Tone(2);
    s.loop = true;
    s.group = AudioGroup::Music;
    go->SetActive(true);
    s.Play();
    auto run = [&](float music, float effects, AudioGroup group) {
      AudioMix::SetGain(AudioGroup::Music, music);
      AudioMix::SetGain(AudioGroup::Effects, effects);
      s.group = group;
      return RunForRecordedSeconds(engine, wav, 0.6);
    };
    parts[0] = run(1, 1, AudioGroup::Music);
    parts[1] = run(0.5f, 1, AudioGroup::Music);
    parts[2] = run(0, 1, AudioGroup::Effects);
    parts[3] = run(1, 0, AudioGroup::Effects);
    parts[4] = RecordedSeconds(wav);
  }
  const Recording rec = ReadRecording(wav);
  std::filesystem::remove_all(dir);
  if (rec.samples.empty()) return 3;
  auto energy = [&](int part) { return Energy(rec.samples, rec.rate, 0, parts[part] + 0.2, parts[part + 1] - 0.05); };
  double full = energy(0);
  if (full < 1e-4) return 4;
  bool half = std::abs(energy(1) / full - 0.25) < 0.08;
  bool moved = std::abs(energy(2) / full - 1) < 0.15;
  bool silent = energy(3) < full * 1e-4;
  return half && moved && silent ? 0 : 1;
}

TEST(OpenAlGroups, EachGroupsGainScalesItsSourcesWhilePlaying) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RecordAndJudgeGroupGains()), ::testing::ExitedWithCode(0), "");
}

TEST(OpenAlStreaming, ALongClipPlaysOnPastItsFirstChunks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RecordAndJudgeStreaming()), ::testing::ExitedWithCode(0), "");
}

TEST(OpenAlPlacement, ASourceOnTheRightIsHeardOnTheRightAndBeyondItsLinearRangeNotAtAll) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RecordAndJudgePlacement()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zs::test

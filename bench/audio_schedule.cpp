// How closely a scheduled start keeps time through OpenAL Soft, which has no
// scheduled-start call of its own: clicks are scheduled on the audio clock at
// uneven spacings while frames run in real time, OpenAL's wave output records
// what it plays, and the onsets found in the recording are compared with the
// spacings asked for. Printed: the largest and the mean error of the spacing
// between consecutive starts, in milliseconds, for OpenAL's default mixing
// period and for a short one. (Absolute latency, the same for every sound, is
// the device's and is not counted.)

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/log.h"
#include "bench/ratio_reporter.h"

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zs {
namespace {

constexpr int kClicks = 12;
constexpr float kFrame = 1.0f / 60;

std::vector<double> Onsets(const std::string& file) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  std::vector<double> onsets;
  if (!sf) return onsets;
  std::vector<float> data(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  sf_readf_float(sf, data.data(), info.frames);
  sf_close(sf);
  long quietSince = 0;
  for (long f = 0; f < info.frames; ++f) {
    float v = std::abs(data[static_cast<std::size_t>(f) * static_cast<std::size_t>(info.channels)]);
    if (v > 0.05f) {
      if (quietSince >= info.samplerate / 20) onsets.push_back(static_cast<double>(f) / info.samplerate);
      quietSince = 0;
    } else {
      ++quietSince;
    }
  }
  return onsets;
}

std::string Figure(int periodSize) {
  return "scheduled start spacing error, ms, period " + std::to_string(periodSize);
}

void Measure(int periodSize) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zs-audio-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string wav = (dir / "out.wav").string(), conf = (dir / "alsoft.conf").string();
  std::ofstream(conf) << "[general]\ndrivers = wave\nfrequency = 48000\nperiod_size = " << periodSize
                      << "\n[wave]\nfile = " << wav << "\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  std::vector<double> asked;
  {
    Engine engine;
    auto output = OpenAlBackend::Open();
    if (!output) {
      Goals::Fail(Figure(periodSize), "no wave output");
      return;
    }
    AudioSystem audio(engine, std::move(output));
    std::vector<float> click(480);
    for (std::size_t i = 0; i < click.size(); ++i) click[i] = std::exp(-static_cast<float>(i) / 60.0f) * 0.8f;
    auto clip = AudioClip::Create("click", std::move(click), 1, 48000);
    AudioSource& s = World::Current().Create("gun").AddComponent<AudioSource>();
    s.clip = clip;
    s.playOnAwake = false;
    double at = 0.5;
    int next = 0;
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 60 * 6; ++frame) {
      // A new start once the last is under way: 0.2 s and an uneven part of a frame later.
      if (next < kClicks && !s.isPlaying() && AudioSettings::dspTime() + 0.1 < at) {
        s.PlayScheduled(at);
        asked.push_back(at);
        ++next;
        at += 0.2 + 0.0031 * next;
      }
      engine.Frame(kFrame);
      std::this_thread::sleep_until(start + std::chrono::duration<double>((frame + 1) * static_cast<double>(kFrame)));
    }
  }
  std::vector<double> found = Onsets(wav);
  std::filesystem::remove_all(dir);
  if (found.size() != asked.size()) {
    std::printf("period %d: %zu onsets found for %zu starts:", periodSize, found.size(), asked.size());
    for (double f : found) std::printf(" %.4f", f);
    std::printf("\n");
    Goals::Fail(Figure(periodSize), "onsets and starts differ in number");
    return;
  }
  double worst = 0, sum = 0;
  for (std::size_t i = 1; i < found.size(); ++i) {
    double error = std::abs((found[i] - found[i - 1]) - (asked[i] - asked[i - 1]));
    worst = std::max(worst, error);
    sum += error;
  }
  std::printf("period %4d samples (%.1f ms): spacing error of scheduled starts max %.2f ms, mean %.2f ms over %zu\n",
              periodSize, periodSize / 48.0, worst * 1000, sum * 1000 / static_cast<double>(found.size() - 1),
              found.size() - 1);
  // Well inside the mixing period, which is what a start at a frame's edge would be off by.
  Goals::AtMost(Figure(periodSize), worst * 1000, periodSize <= 256 ? 0.5 : 2.0);
}

}  // namespace
}  // namespace zs

int main(int argc, char** argv) {
  zs::Log::SetStderr(false);
  // OpenAL reads its configuration once a process: one period per run.
  int period = argc > 1 ? std::atoi(argv[1]) : 0;
  if (period > 0) {
    zs::Measure(period);
    return Goals::ExitStatus();
  }
  int status = 0;
  for (int p : {1024, 256}) {
    std::string self = std::string(argv[0]) + " " + std::to_string(p);
    if (std::system(self.c_str()) != 0) status = 1;
  }
  return status;
}

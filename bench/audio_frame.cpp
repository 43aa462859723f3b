// A frame with many playing sources: the audio clock's share of a frame,
// and the heap allocations it makes in steady state (goal 0).

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"

#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"

namespace zs {
namespace {

void BM_AudioFrame(benchmark::State& state) {
  Engine engine;
  AudioSystem audio(engine);
  auto clip = AudioClip::Create("tone", std::vector<float>(44100), 1, 44100);
  for (int i = 0; i < state.range(0); ++i) {
    AudioSource& s = World::Current().Create("speaker").AddComponent<AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.Play();
    s.PlayOneShot(clip, 0.5f);  // ends after a second; steady state is reached after that
  }
  for (int i = 0; i < 90; ++i) engine.Frame(1.0f / 60);
  long before = g_allocations.load();
  for (auto _ : state) engine.Frame(1.0f / 60);
  state.counters["allocations/frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AudioFrame)->Arg(256);

}  // namespace
}  // namespace zs

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv, [](BenchTimes& t) {
    Goals::AtMost("allocations per audio frame, 256 sources", t.Counter("BM_AudioFrame/256", "allocations/frame"), 0);
  });
}

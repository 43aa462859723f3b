// Makes the game's sounds from nothing but arithmetic, so that every sound
// in the game is its own: gun shots, impacts, zombie groans and strikes,
// footsteps, a click and the menu music. Run at build time:
//   synth_sounds OUTPUT_FOLDER
// writes 16-bit WAV files there, and the music as Ogg Vorbis (each written
// beside and renamed over, so a failed run leaves no half-written sound).
// The same numbers every run.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// ---- Building blocks ----

class Noise {
 public:
  // A state of zero would stay zero through every shift and xor, so seed 0 is replaced by 1.
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  double Next() {  // -1..1
    // The order of the shifts and their widths fix the sequence; changing one changes every sound
    // that uses noise.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it: 2147483648
    // gives 0.
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// A two-pole filter (the usual cookbook biquad).
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, double hz, double q) { Set(kind, hz, q); }
  // Replaces the coefficients but keeps the history of past samples, so a sound can retune its
  // filter on each sample without a jump. q must not be zero.
  void Set(Kind kind, double hz, double q) {
    // Keeps the frequency between 10 Hz and 19845 Hz, below half the sample rate of 22050 Hz,
    // where the formulas would break down.
    double w = 2 * kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    double a0 = 1 + alpha;
    switch (kind) {
      case Kind::LowPass: b0_ = (1 - c) / 2; b1_ = 1 - c; b2_ = (1 - c) / 2; break;
      case Kind::HighPass: b0_ = (1 + c) / 2; b1_ = -(1 + c); b2_ = (1 + c) / 2; break;
      case Kind::BandPass: b0_ = alpha; b1_ = 0; b2_ = -alpha; break;
    }
    // Everything is divided by a0 here, once, so that running the filter needs no division.
    a1_ = -2 * c / a0;
    a2_ = (1 - alpha) / a0;
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
  }
  // Needs the samples in order, one call each, since the result depends on the last two inputs and
  // outputs. The older value must be moved on before the newer one is overwritten.
  double operator()(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Starts at 1 and falls to about 0.37 after each tau: Decay(0.03, 0.03) is 0.37, and Decay(0.06,
// 0.03) is 0.14.
double Decay(double t, double tau) { return std::exp(-t / tau); }
// A straight rise from 0 that holds at 1 once the given time is reached: Attack(0.005, 0.01) is
// 0.5.
double Attack(double t, double seconds) { return std::min(1.0, t / seconds); }

struct Sound {
  int channels = 1;
  std::vector<float> samples;  // interleaved
};

Sound Mono(double seconds, const std::function<double(double t)>& f) {
  Sound s;
  s.samples.resize(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = static_cast<float>(f(static_cast<double>(i) / kRate));
  return s;
}

// Scales the loudest sample to the given peak, so the sounds may mix their parts at any level
// before this. With a loudest value of 2 and a peak of 0.95, a sample of 0.5 becomes 0.2375. Pure
// silence is left alone, which avoids a division by zero.
void Normalise(Sound& s, double peak) {
  float most = 0;
  for (float x : s.samples) most = std::max(most, std::abs(x));
  if (most > 0)
    for (float& x : s.samples) x = static_cast<float>(x / most * peak);
}

// Short fades at both ends, so that no sound starts or stops with a click.
void Fade(Sound& s, double seconds = 0.004) {
  // Counts samples, not frames: 0.004 s gives 176 for a mono sound. The loop stops at the size of
  // the sound, so a very short one is not overrun.
  auto n = static_cast<std::size_t>(seconds * kRate) * static_cast<std::size_t>(s.channels);
  std::size_t size = s.samples.size();
  for (std::size_t i = 0; i < std::min(n, size); ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    s.samples[i] *= g;
    s.samples[size - 1 - i] *= g;
  }
}

// ---- The sounds ----

Sound GunShot(std::uint32_t seed, double body) {
  Noise n(seed);
  Biquad crack(Biquad::Kind::LowPass, 6000, 0.7), tail(Biquad::Kind::LowPass, 900, 0.7);
  double phase = 0;
  Sound s = Mono(0.6, [&](double t) {
    // The thump drops in pitch. With a body of 1 it starts at 130 Hz and sinks towards 40 Hz; with
    // 2.6 it starts at 274 Hz.
    double hz = 40 + 90 * Decay(t, 0.03) * body;
    // The phase is summed step by step because the pitch changes; computing it from t times the
    // current pitch would bend the tone wrongly.
    phase += 2 * kPi * hz / kRate;
    double thump = std::sin(phase) * Decay(t, 0.09) * 1.2;
    // One noise value feeds both filters, so the short crack and the longer tail come from the
    // same burst.
    double white = n.Next();
    return crack(white) * Decay(t, 0.035) + tail(white) * Decay(t, 0.18) * 0.9 + thump;
  });
  Normalise(s, 0.95);
  // A fade of only 1 ms, 44 samples, keeps the sharp start that a longer one would soften.
  Fade(s, 0.001);
  return s;
}

// A drum going off: a sharp crack over a deep thump, then a rumble that rolls
// away in about a second, darker as it fades.
Sound Explosion(std::uint32_t seed) {
  Noise n(seed);
  Biquad crack(Biquad::Kind::LowPass, 5000, 0.7), rumble(Biquad::Kind::LowPass, 400, 0.9);
  double phase = 0;
  Sound s = Mono(1.4, [&](double t) {
    // The cutoff slides from 620 Hz down towards 120 Hz, which darkens the rumble as it fades.
    rumble.Set(Biquad::Kind::LowPass, 120 + 500 * Decay(t, 0.35), 0.9);
    double hz = 28 + 60 * Decay(t, 0.08);
    phase += 2 * kPi * hz / kRate;
    double thump = std::sin(phase) * Decay(t, 0.25) * 1.4;
    double white = n.Next();
    return crack(white) * Decay(t, 0.05) * 0.8 + rumble(white) * Decay(t, 0.4) * 2.5 * Attack(t, 0.01) + thump;
  });
  Normalise(s, 0.95);
  Fade(s);
  return s;
}

// Pitch moves both filters together: 1.6 puts them at 2400 and 3840 Hz for metal, 0.15 at 225 and
// 360 Hz for water.
Sound Impact(std::uint32_t seed, double pitch) {
  Noise n(seed);
  Biquad hp(Biquad::Kind::HighPass, 1500 * pitch, 0.8), ring(Biquad::Kind::BandPass, 2400 * pitch, 12);
  Sound s = Mono(0.18, [&](double t) {
    // The burst is shortened before it is filtered, so the narrow band-pass goes on ringing after
    // its input has died away.
    double white = n.Next() * Decay(t, 0.012);
    return hp(white) + ring(white) * 3 * Decay(t, 0.05);
  });
  Normalise(s, 0.8);
  Fade(s, 0.001);
  return s;
}

Sound Groan(std::uint32_t seed, double baseHz, double seconds) {
  Noise n(seed);
  Biquad f1(Biquad::Kind::BandPass, 500, 4), f2(Biquad::Kind::BandPass, 1100, 5), breath(Biquad::Kind::BandPass, 700, 1.5);
  double phase = 0, wobble = 0;
  Sound s = Mono(seconds, [&](double t) {
    double u = t / seconds;
    // Moves a thousandth of the way to a new random value on each sample, which smooths the noise
    // over about 23 ms.
    wobble += (n.Next() * 0.5 - wobble) * 0.001;  // slow, rough drift of the voice
    // Halfway through, the rise and the fall leave a factor of 1.175, so a base of 85 Hz is near
    // 100 Hz there, before the 5.5 Hz vibrato and the drift.
    double hz = baseHz * (1 + 0.25 * std::sin(kPi * u) - 0.15 * u + 0.04 * std::sin(2 * kPi * 5.5 * t) + wobble * 0.3);
    // Here the phase counts whole cycles, not radians, so that its fraction gives the sawtooth
    // directly.
    phase += hz / kRate;
    double saw = 2 * (phase - std::floor(phase)) - 1;
    // The mouth opens and closes: the formants move.
    f1.Set(Biquad::Kind::BandPass, 380 + 260 * std::sin(kPi * u), 4);
    f2.Set(Biquad::Kind::BandPass, 900 + 400 * std::sin(kPi * u * 1.5), 5);
    double voice = f1(saw) + 0.6 * f2(saw) + 0.35 * breath(n.Next());
    // The voice takes 0.18 s to rise and fades over its last 0.45 s. A groan shorter than that is
    // fading from its first sample: at 0.35 s the fade factor starts at 0.78.
    return voice * Attack(t, 0.18) * std::min(1.0, (seconds - t) / 0.45);
  });
  Normalise(s, 0.85);
  Fade(s);
  return s;
}

Sound Strike(std::uint32_t seed) {
  Noise n(seed);
  Biquad whoosh(Biquad::Kind::BandPass, 400, 1.2);
  double phase = 0;
  Sound s = Mono(0.45, [&](double t) {
    // The band climbs from 300 to 3300 Hz within 0.2 s, the moment at which the blow lands.
    whoosh.Set(Biquad::Kind::BandPass, 300 + 3000 * std::min(t / 0.2, 1.0), 1.2);
    // The half sine reaches zero at 0.22 s and stays there, so the swing overlaps the hit by 20
    // ms.
    double swing = whoosh(n.Next()) * std::sin(kPi * std::min(t / 0.22, 1.0)) * 0.8;
    double hit = 0;
    // The phase stands still until the blow, so its sine begins at zero.
    if (t > 0.2) {
      double h = t - 0.2;
      phase += 2 * kPi * (55 + 60 * Decay(h, 0.02)) / kRate;
      hit = std::sin(phase) * Decay(h, 0.06) * 1.4 + n.Next() * Decay(h, 0.01) * 0.6;
    }
    return swing + hit;
  });
  Normalise(s, 0.9);
  Fade(s);
  return s;
}

// Tone scales the noise cutoff and the pitch alike: 0.85 gives 1020 Hz and 93.5 Hz. The jump and
// the landing use it too, with 1.3 and 0.6.
Sound Footstep(std::uint32_t seed, double tone) {
  Noise n(seed);
  Biquad lp(Biquad::Kind::LowPass, 1200 * tone, 0.9);
  double phase = 0;
  Sound s = Mono(0.2, [&](double t) {
    phase += 2 * kPi * 110 * tone / kRate;
    return lp(n.Next()) * Decay(t, 0.03) + std::sin(phase) * Decay(t, 0.025) * 0.7;
  });
  Normalise(s, 0.6);
  Fade(s, 0.001);
  return s;
}

Sound Click() {
  // The upper tone dies first and leaves the one an octave below. Both pitches are fixed, so the
  // sine can be taken from t without a summed phase.
  Sound s = Mono(0.07, [](double t) {
    return std::sin(2 * kPi * 1800 * t) * Decay(t, 0.008) + std::sin(2 * kPi * 900 * t) * Decay(t, 0.02) * 0.4;
  });
  Normalise(s, 0.7);
  Fade(s, 0.001);
  return s;
}

// Twelve semitones double the frequency: 0 is 220 Hz, 12 is 440 Hz, -12 is 110 Hz.
double NoteHz(int semitonesFromA) { return 220.0 * std::pow(2.0, semitonesFromA / 12.0); }

// A slow, dark loop: four bars of A minor, F, C and E under a sparse bell melody.
Sound MenuMusic() {
  constexpr double kBar = 4.0;  // seconds
  const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-5, -1, 2}};  // Am, F, C, E (from A)
  // One entry a second, four to a bar; -99 marks a rest.
  const int melody[16] = {12, -99, 10, 7, 8, -99, 7, 3, 7, -99, 5, 3, 2, -99, -1, -99};
  Sound s;
  s.channels = 2;
  auto frames = static_cast<std::size_t>(kBar * 4 * kRate);
  s.samples.assign(frames * 2, 0);
  Noise n(7);
  // Each side needs its own filter, because a filter remembers the samples it was given.
  Biquad padL(Biquad::Kind::LowPass, 700, 0.8), padR(Biquad::Kind::LowPass, 700, 0.8);
  Biquad air(Biquad::Kind::BandPass, 2000, 0.7);
  for (std::size_t i = 0; i < frames; ++i) {
    double t = static_cast<double>(i) / kRate;
    int bar = static_cast<int>(t / kBar) % 4;
    double inBar = std::fmod(t, kBar);
    // Goes from 0.55 up to 1 and back within each bar, so the level meets itself where the chords
    // change.
    double swell = 0.55 + 0.45 * std::sin(kPi * inBar / kBar);
    double left = 0, right = 0;
    for (int k = 0; k < 3; ++k) {
      double hz = NoteHz(chords[bar][k] - 12);
      // Two slightly detuned saws a side make the pad wide.
      double a = std::fmod(t * hz * 1.003, 1.0) * 2 - 1, b = std::fmod(t * hz * 0.997, 1.0) * 2 - 1;
      left += a * 0.22;
      right += b * 0.22;
    }
    left = padL(left) * swell;
    right = padR(right) * swell;
    double bassHz = NoteHz(chords[bar][0] - 24);
    // The bass lies two octaves below the chord's first note, 55 Hz for the first bar, and swells
    // anew every two seconds.
    double bass = std::sin(2 * kPi * bassHz * t) * 0.5 * (0.6 + 0.4 * Decay(std::fmod(inBar, 2.0), 0.8));
    int step = static_cast<int>(t / (kBar / 4)) % 16;
    double inStep = std::fmod(t, kBar / 4);
    double bell = 0;
    if (melody[step] > -99) {
      double hz = NoteHz(melody[step]);
      // The second partial, at 2.76 times the note, is no whole multiple of it, which gives the
      // metallic colour of a bell.
      bell = (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(2 * kPi * hz * 2.76 * t)) * Decay(inStep, 0.35) * 0.3;
    }
    // One slow cycle takes 16 s, the length of the whole loop, so the wind's level is the same at
    // both ends.
    double wind = air(n.Next()) * 0.05 * (0.5 + 0.5 * std::sin(2 * kPi * t / 16));
    s.samples[i * 2] = static_cast<float>(left + bass + bell * 0.8 + wind);
    s.samples[i * 2 + 1] = static_cast<float>(right + bass + bell * 1.0 + wind);
  }
  // The pad filters settle in the first bar; the loop point is where the last bar meets the first.
  Normalise(s, 0.7);
  // No fade is applied to the music: a dip to silence at the ends would be heard on each turn of
  // the loop.
  return s;
}

// Returns true only once the sound stands under its final name. The ending of the name chooses the
// format.
bool Write(const std::filesystem::path& folder, const std::string& name, const Sound& s) {
  bool ogg = name.ends_with(".ogg");
  std::filesystem::path file = folder / name, partial = folder / (name + ".partial");
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = s.channels;
  info.format = ogg ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* out = sf_open(partial.c_str(), SFM_WRITE, &info);
  if (!out) {
    std::fprintf(stderr, "synth_sounds: cannot write %s: %s\n", partial.c_str(), sf_strerror(nullptr));
    return false;
  }
  if (ogg) {
    double quality = 0.5;  // of libsndfile's 0..1: small, and clean enough for a pad
    sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }
  sf_count_t frames = static_cast<sf_count_t>(s.samples.size()) / s.channels;
  // A short write counts as a failure, so a full disk does not pass for a finished sound.
  bool ok = sf_writef_float(out, s.samples.data(), frames) == frames;
  // Must come before the rename, since closing completes the file's header and last data.
  sf_close(out);
  std::error_code ec;
  if (ok) std::filesystem::rename(partial, file, ec);
  if (!ok || ec) {
    std::fprintf(stderr, "synth_sounds: cannot finish %s\n", file.c_str());
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

}  // namespace

// Metallic clacks at the given times: magazines, bolts, shells going in.
Sound Mechanism(std::uint32_t seed, std::initializer_list<double> clacks, double seconds) {
  Noise n(seed);
  Biquad ring(Biquad::Kind::BandPass, 3200, 6), body(Biquad::Kind::LowPass, 700, 0.8);
  Sound s = Mono(seconds, [&](double t) {
    // Sums a short envelope for each clack that has begun, so close ones overlap and the time
    // before the first stays silent.
    double v = 0;
    for (double at : clacks)
      if (t >= at) v += Decay(t - at, 0.012);
    double white = n.Next() * v;
    return ring(white) * 2 + body(white);
  });
  Normalise(s, 0.7);
  Fade(s, 0.002);
  return s;
}

// Breathing out: filtered noise that swells and fades.
Sound Breath(std::uint32_t seed, double seconds) {
  Noise n(seed);
  Biquad air(Biquad::Kind::BandPass, 900, 0.9);
  Sound s = Mono(seconds, [&](double t) { return air(n.Next()) * std::sin(kPi * t / seconds); });
  Normalise(s, 0.6);
  Fade(s);
  return s;
}

// A tone gliding from one pitch to another (bullet time coming and going).
Sound Sweep(double fromHz, double toHz, double seconds) {
  double phase = 0;
  Sound s = Mono(seconds, [&](double t) {
    // The pitch moves in a straight line, so a sweep from 600 to 150 Hz passes 375 Hz halfway; the
    // phase is summed for the same reason as in GunShot.
    phase += 2 * kPi * (fromHz + (toHz - fromHz) * t / seconds) / kRate;
    return std::sin(phase) * std::sin(kPi * t / seconds);
  });
  Normalise(s, 0.5);
  Fade(s);
  return s;
}

Sound Tick(double hz) {
  Sound s = Mono(0.06, [&](double t) { return std::sin(2 * kPi * hz * t) * Decay(t, 0.012); });
  Normalise(s, 0.6);
  Fade(s, 0.001);
  return s;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: synth_sounds OUTPUT_FOLDER\n");
    return 2;
  }
  std::filesystem::path folder(argv[1]);
  std::error_code ec;
  // An error is not examined here; if the folder cannot be used, Write fails to open its file and
  // reports it.
  std::filesystem::create_directories(folder, ec);
  struct Entry {
    const char* name;
    std::function<Sound()> make;
  };
  // Each entry holds a function, not a finished sound, so that one sound at a time is made,
  // written and released. The first number given to a noisy sound is its seed: a new one changes
  // the noise but not the shape.
  const Entry sounds[] = {
      {"gun_shot.wav", [] { return GunShot(11, 1.0); }},
      {"gun_shot_heavy.wav", [] { return GunShot(12, 1.6); }},
      {"impact_flesh.wav", [] { return Impact(21, 0.5); }},
      {"impact_metal.wav", [] { return Impact(22, 1.6); }},
      {"impact_dirt.wav", [] { return Impact(23, 0.3); }},
      {"zombie_groan_1.wav", [] { return Groan(31, 85, 1.6); }},
      {"zombie_groan_2.wav", [] { return Groan(32, 70, 2.1); }},
      {"zombie_groan_3.wav", [] { return Groan(33, 105, 1.2); }},
      {"zombie_strike.wav", [] { return Strike(41); }},
      {"footstep_1.wav", [] { return Footstep(51, 1.0); }},
      {"footstep_2.wav", [] { return Footstep(52, 0.85); }},
      {"click.wav", [] { return Click(); }},
      {"menu_music.ogg", [] { return MenuMusic(); }},
      {"pistol_shot.wav", [] { return GunShot(13, 0.8); }},
      {"shotgun_shot.wav", [] { return GunShot(14, 2.2); }},
      {"rifle_shot.wav", [] { return GunShot(15, 1.2); }},
      {"smg_shot.wav", [] { return GunShot(16, 0.9); }},
      {"sniper_shot.wav", [] { return GunShot(17, 2.6); }},
      {"mg_shot.wav", [] { return GunShot(18, 1.5); }},
      {"impact_water.wav", [] { return Impact(24, 0.15); }},
      {"reload.wav", [] { return Mechanism(71, {0.05, 0.45, 0.9}, 1.1); }},
      {"reload_last.wav", [] { return Mechanism(72, {0.05, 0.3}, 0.5); }},
      {"weapon_ready.wav", [] { return Mechanism(73, {0.02, 0.12}, 0.3); }},
      {"weapon_change.wav", [] { return Mechanism(74, {0.0, 0.08}, 0.25); }},
      {"pain_little.wav", [] { return Groan(61, 180, 0.35); }},
      {"pain_big.wav", [] { return Groan(62, 150, 0.6); }},
      {"player_die.wav", [] { return Groan(63, 120, 1.4); }},
      {"catch_breath.wav", [] { return Breath(64, 1.2); }},
      {"jump.wav", [] { return Footstep(53, 1.3); }},
      {"land.wav", [] { return Footstep(54, 0.6); }},
      {"hit_marker.wav", [] { return Tick(3200); }},
      {"bullet_time_in.wav", [] { return Sweep(600, 150, 0.6); }},
      {"bullet_time_out.wav", [] { return Sweep(150, 600, 0.6); }},
      {"explosion.wav", [] { return Explosion(81); }},
  };
  bool ok = true;
  // Write stands left of the && so that it runs even after a failure; one bad sound does not stop
  // the rest, but the exit code becomes 1.
  for (const Entry& e : sounds) ok = Write(folder, e.name, e.make()) && ok;
  return ok ? 0 : 1;
}

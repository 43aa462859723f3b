#pragma once
// A sound loaded from a WAV or Ogg Vorbis file under assets/ (libsndfile).
// Loading reads the header; the samples are decoded when the real audio
// output first asks for them, so the headless game, which only needs the
// length, decodes nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

class AudioClip {
 public:
  static constexpr std::string_view kAssetKind = "audio clip";

  // The clip of a file under assets/ ("audio/click.wav"), shared while held;
  // a missing or unreadable file logs an error and gives null.
  static std::shared_ptr<AudioClip> Load(std::string_view path);
  // A clip made in code from interleaved samples in -1..1.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                           int frequency);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }  // empty for a clip made in code
  float length() const;                               // seconds
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }        // samples per second and channel
  std::int64_t samples() const { return frames_; }    // per channel
  // Interleaved; decoded on the first call for a clip from a file (empty, and
  // logged, when the file cannot be read then).
  const std::vector<float>& data() const;

 private:
  std::string name_;
  std::string path_;
  mutable std::vector<float> data_;
  mutable std::string file_;  // still to be decoded from
  std::int64_t frames_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;
};

}  // namespace zs

/*
 * Makes clips from files or from samples given in code, and hands out their samples in two ways.
 * Load records only the format and goes through a cache shared by path. After that, data() decodes
 * the whole file on first use and keeps the result, while OpenReader opens a separate decoder for
 * each caller to read piece by piece. Both compare the reopened file with what Load recorded.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/ogg_pages.h"

#include "engine/core/asset_cache.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"

#include <sndfile.h>

namespace zs {
namespace {

AssetCache<AudioClip>& cache() {
  static AssetCache<AudioClip> c;
  return c;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
  return cache().Get(path, [&]() -> std::shared_ptr<AudioClip> {
    std::string file = Assets::PathOf(path);
    // Only the header now: the samples are decoded when an output first
    // plays the clip (the headless game never does).
    auto made = [&](int channels, int frequency, std::int64_t frames) {
      auto clip = Create(Assets::NameOf(path), {}, channels, frequency);
      // Create counted 0 frames from the empty sample list, so the measured count replaces it. A
      // non-empty file_ marks the samples as still to be decoded.
      clip->frames_ = frames;
      clip->path_ = std::string(path);
      clip->filePath_ = file;
      clip->file_ = file;
      return clip;
    };
    // A long Ogg clip (music) is measured from its pages: opening a decoder
    // just for the length builds its codebooks. It is streamed, so no exact
    // count is checked against the decoder's later.
    if (file.ends_with(".ogg"))
      if (auto ogg = ReadOggVorbisFormat(file); ogg && ogg->frames > kStreamAboveSeconds * ogg->frequency)
        return made(ogg->channels, ogg->frequency, ogg->frames);
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
      Log::Errorf("audio clip {}: {}", file, sf_strerror(nullptr));
      return nullptr;
    }
    sf_close(sf);
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
      Log::Errorf("audio clip {}: no usable audio in the file", file);
      return nullptr;
    }
    return made(info.channels, info.samplerate, info.frames);
  });
}

// The first call changes file_ and data_ although the method is const, so calls from several
// threads must be kept apart.
const std::vector<float>& AudioClip::data() const {
  if (file_.empty()) return data_;
  // Emptied before the decoding is tried, so a failure is logged once and later calls return the
  // empty data_ without opening the file again.
  const std::string file = std::move(file_);
  file_.clear();
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf || info.channels != channels_ || info.frames != frames_) {
    if (sf) sf_close(sf);
    Log::Errorf("audio clip {}: the file changed or went away since it was loaded; it plays silent", file);
    return data_;
  }
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  sf_count_t read = sf_readf_float(sf, samples.data(), info.frames);
  sf_close(sf);
  if (read != info.frames) {
    Log::Errorf("audio clip {}: the file ends early ({} of {} frames); it plays silent", file, read, info.frames);
    return data_;
  }
  data_ = std::move(samples);
  return data_;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->channels_ = channels > 0 ? channels : 1;
  clip->frequency_ = frequency > 0 ? frequency : 44100;
  // Divides by the corrected channel count, which is at least 1, and drops a partial frame: 7
  // samples in 2 channels count as 3 frames.
  clip->frames_ = static_cast<std::int64_t>(samples.size()) / clip->channels_;
  clip->data_ = std::move(samples);
  return clip;
}

// The caller owns the reader, which closes its file when destroyed. A clip made only by Create has
// no filePath_, so this logs and gives null.
std::unique_ptr<ClipReader> AudioClip::OpenReader() const {
  SF_INFO info{};
  SNDFILE* sf = filePath_.empty() ? nullptr : sf_open(filePath_.c_str(), SFM_READ, &info);
  if (!sf || info.channels != channels_) {
    if (sf) sf_close(sf);
    Log::Errorf("audio clip {}: cannot read it to play", path_);
    return nullptr;
  }
  return std::unique_ptr<ClipReader>(new ClipReader(sf));
}

ClipReader::~ClipReader() { sf_close(static_cast<SNDFILE*>(file_)); }

long ClipReader::Read(float* out, long frames) {
  return static_cast<long>(sf_readf_float(static_cast<SNDFILE*>(file_), out, frames));
}

bool ClipReader::Seek(long frame) { return sf_seek(static_cast<SNDFILE*>(file_), frame, SEEK_SET) == frame; }

// 66150 frames at 44100 a second give 1.5 s.
float AudioClip::length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }

}  // namespace zs

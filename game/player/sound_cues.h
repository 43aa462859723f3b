#pragma once
// What the player hears, shown for who cannot hear it: an arrow at the
// screen's edge toward a zombie heard from outside the view (its voice, its
// steps, its blow), fading out in `fadeSeconds`; and the subtitles of voice
// lines (voice_lines.h) at the bottom of the screen for as long as the clip
// lasts. Each follows its player option (noiseCues, subtitles). The arrows
// are a pool made when the component starts; nothing is made per sound.

#include <array>
#include <memory>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/run/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/graphic.h"

namespace game {

class SoundCues final : public zs::Behaviour, public zs::SoundStartListener {
  ZS_COMPONENT(SoundCues)

 public:
  static constexpr int kArrows = 8;     // zombies heard at once; the oldest arrow is taken over
  static constexpr int kLines = 3;      // subtitles shown at once; the oldest gives way
  static constexpr float kMinLineSeconds = 1.0f;  // a grunt's line stays long enough to read

  // ---- Fields ----
  std::shared_ptr<zs::Sprite> arrowSprite;  // pointing up
  zs::Color arrowColor{1, 0.82f, 0.3f, 0.95f};
  float arrowSize = 54;    // canvas units
  float edgeMargin = 56;   // canvas units from the edge of this object's rectangle
  float fadeSeconds = 1;   // real seconds
  zs::Ref<zs::Text> subtitleText;

  // ---- Lifecycle ----
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // ---- Sounds ----
  void OnSoundStarted(const zs::AudioSource& source, const zs::AudioClip& clip) override;

  // The arrows showing now.
  int activeArrows() const;
  zs::Image* arrow(int i) const { return cues_[static_cast<std::size_t>(i)].image.get(); }

  BOOST_DESCRIBE_CLASS(SoundCues, (), (arrowSprite, arrowColor, arrowSize, edgeMargin, fadeSeconds, subtitleText), (),
                       ())

 private:
  struct Cue {
    zs::Ref<zs::Image> image;
    zs::Ref<zs::GameObject> from;  // the zombie, followed while it moves
    zs::Vector3 at{0};             // where it was last heard
    float age = 1e9f;              // real seconds since it was heard
  };
  struct Line {
    std::string_view text;
    float left = 0;  // real seconds it stays
  };
  void PointAt(zs::GameObject& zombie);
  void Say(std::string_view line, float seconds);
  void PlaceArrow(Cue& cue) const;
  void ShowLines();
  std::array<Cue, kArrows> cues_;
  std::array<Line, kLines> lines_;
};

}  // namespace game

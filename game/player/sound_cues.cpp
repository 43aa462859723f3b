/*
 * Audio sources report each sound they start, and this turns it into an arrow, a subtitle, both or
 * neither. A voice line goes into one of a few subtitle slots, and a zombie's sound from outside
 * the view claims an arrow from the pool. Update then ages both in unscaled time, re-aims the
 * visible arrows as the camera and zombies move, and rebuilds the subtitle text when a line runs
 * out. The arrows have no images until Start has filled the pool.
 */
#include "game/player/sound_cues.h"

#include <cmath>
#include <cstring>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/common/player_options.h"
#include "game/npc/ai.h"
#include "game/player/voice_lines.h"

namespace game {

ZS_REGISTER_COMPONENT(SoundCues)

// ---- Lifecycle ----

void SoundCues::Start() {
  for (std::size_t i = 0; i < cues_.size(); ++i) {
    zs::GameObject& arrow = zs::World::Current().Create("NoiseCue");
    arrow.set_layer(gameObject().layer());
    arrow.transform().SetParent(&transform(), false);
    auto& rect = arrow.AddComponent<zs::RectTransform>();
    rect.sizeDelta = {arrowSize, arrowSize};
    auto& image = arrow.AddComponent<zs::Image>();
    image.sprite = arrowSprite;
    image.raycastTarget = false;
    image.color = arrowColor;
    image.set_enabled(false);
    cues_[i].image = &image;
  }
  if (zs::Text* text = subtitleText.get()) text->text.clear();
}

// Listening follows the enabled state, so the pair with OnDisable must stay balanced or a disabled
// component would still be called.
void SoundCues::OnEnable() { zs::AudioSource::SetStartListener(this); }

void SoundCues::OnDisable() { zs::AudioSource::RemoveStartListener(this); }

void SoundCues::Update() {
  float dt = zs::Time::unscaledDeltaTime();
  for (Cue& cue : cues_) {
    zs::Image* image = cue.image.get();
    if (!image || !image->enabled()) continue;
    cue.age += dt;
    // With fadeSeconds 1 and age 0.25 the arrow keeps 0.75 of its alpha. A fade time of zero hides
    // it at the next update.
    float fade = fadeSeconds > 0 ? 1 - cue.age / fadeSeconds : 0.0f;
    if (fade <= 0 || !CurrentOptions().noiseCues) {
      image->set_enabled(false);
      continue;
    }
    // Once the zombie is gone the arrow keeps pointing at its last known place.
    if (zs::GameObject* zombie = cue.from.get()) cue.at = zombie->transform().position();
    image->color = zs::Color{arrowColor.r, arrowColor.g, arrowColor.b, arrowColor.a * fade};
    PlaceArrow(cue);
  }
  bool changed = false;
  for (Line& line : lines_) {
    if (line.left <= 0) continue;
    line.left -= dt;
    if (line.left <= 0 || !CurrentOptions().subtitles) {
      line.left = 0;
      changed = true;
    }
  }
  if (changed) ShowLines();
}

int SoundCues::activeArrows() const {
  int n = 0;
  for (const Cue& cue : cues_)
    if (zs::Image* image = cue.image.get(); image && image->enabled()) ++n;
  return n;
}

// ---- Sounds ----

void SoundCues::OnSoundStarted(const zs::AudioSource& source, const zs::AudioClip& clip) {
  const PlayerOptions& options = CurrentOptions();
  if (!options.noiseCues && !options.subtitles) return;
  zs::Camera* camera = zs::Camera::main();
  zs::Vector3 at = source.transform().position();
  // A positional sound beyond its reach is not heard, so it is not shown either.
  if (source.spatialBlend > 0 && camera &&
      zs::Vec::Distance(at, camera->transform().position()) > source.maxDistance)
    return;
  if (options.subtitles) {
    std::string_view line = VoiceLineOf(clip.name());
    // Playback speed changes the duration: a 2 second clip at pitch 0.5 shows for 4 seconds. The
    // floor of 0.01 avoids a division by zero.
    if (!line.empty()) Say(line, clip.length() / std::max(std::fabs(source.pitch), 0.01f));
  }
  if (!options.noiseCues || !camera) return;
  AI* zombie = source.GetComponentInParent<AI>();
  if (!zombie) return;
  zs::Vector3 view = camera->WorldToViewportPoint(at);
  bool inView = view.z > 0 && view.x >= 0 && view.x <= 1 && view.y >= 0 && view.y <= 1;
  if (!inView) PointAt(zombie->gameObject());
}

void SoundCues::PointAt(zs::GameObject& zombie) {
  // The zombie's own arrow, else a free one, else the oldest.
  Cue *own = nullptr, *free = nullptr, *oldest = &cues_.front();
  for (Cue& cue : cues_) {
    // A hidden cue counts as free even if it last belonged to this zombie. The oldest is used only
    // when every arrow is showing, so its starting value of the first cue does no harm.
    if (!cue.image || !cue.image->enabled()) {
      if (!free) free = &cue;
    } else if (cue.from.get() == &zombie) {
      own = &cue;
    } else if (cue.age > oldest->age) {
      oldest = &cue;
    }
  }
  Cue* pick = own ? own : free ? free : oldest;
  if (!pick->image) return;
  pick->from = &zombie;
  pick->at = zombie.transform().position();
  pick->age = 0;
  pick->image->color = arrowColor;
  pick->image->set_enabled(true);
  PlaceArrow(*pick);
}

void SoundCues::PlaceArrow(Cue& cue) const {
  zs::Camera* camera = zs::Camera::main();
  zs::Image* image = cue.image.get();
  if (!camera || !image) return;
  // Seen from above: ahead is up on the screen, the right is right, behind is down.
  zs::Vector3 local = camera->transform().InverseTransformPoint(cue.at);
  zs::Vector2 toward{local.x, local.z};
  float length = std::sqrt(toward.x * toward.x + toward.y * toward.y);
  // A sound straight above or below has no direction on the ground, so the arrow points down.
  toward = length > 1e-4f ? toward / length : zs::Vector2{0, -1};
  float scale = 1;
  zs::Rect area = zs::RectTransform::ScreenRectOf(gameObject(), &scale);
  // Half the rectangle in canvas units, less the margin: 2560 pixels at scale 2 give 640 - 56 =
  // 584.
  zs::Vector2 half{std::max(area.width / (2 * scale) - edgeMargin, 1.0f),
                   std::max(area.height / (2 * scale) - edgeMargin, 1.0f)};
  // Out along the direction until the first edge of the inset rectangle.
  float reach = std::min(std::fabs(toward.x) > 1e-4f ? half.x / std::fabs(toward.x) : 1e9f,
                         std::fabs(toward.y) > 1e-4f ? half.y / std::fabs(toward.y) : 1e9f);
  // With half sizes 584 and 304 and direction (0.6, 0.8), reach is min(973, 380) = 380, and the
  // arrow lands at (228, 304) on the top edge.
  if (auto* rect = image->GetComponent<zs::RectTransform>()) rect->anchoredPosition = toward * reach;
  // The sprite points up and positive angles turn it left, so a sound to the right, (1, 0), gives
  // -90.
  float degrees = std::atan2(-toward.x, toward.y) * 57.29578f;
  image->transform().set_localRotation(zs::Quat::Euler(0, 0, degrees));
}

void SoundCues::Say(std::string_view text, float seconds) {
  seconds = std::max(seconds, kMinLineSeconds);
  // A line already showing (a horde groans alike) only stays longer.
  Line* pick = nullptr;
  for (Line& line : lines_) {
    if (line.left > 0 && line.text == text) {
      line.left = std::max(line.left, seconds);
      return;
    }
    // The slot with the least time left is taken, so expired slots, which hold 0, go first.
    if (!pick || line.left < pick->left) pick = &line;
  }
  // Only a view is stored, so the characters must outlive the time the line is shown.
  pick->text = text;
  pick->left = seconds;
  ShowLines();
}

void SoundCues::ShowLines() {
  zs::Text* label = subtitleText.get();
  if (!label) return;
  // Into a buffer of the lines' bound, then into the text's own storage: no allocation per line.
  char buffer[kLines * 64];
  std::size_t used = 0;
  for (const Line& line : lines_) {
    if (line.left <= 0) continue;
    // One byte is held back for the newline: with 100 of 192 bytes used, at most 91 more are
    // copied and a longer line is cut.
    std::size_t n = std::min(line.text.size(), sizeof buffer - used - 1);
    if (used > 0 && n > 0 && used + 1 < sizeof buffer) buffer[used++] = '\n';
    n = std::min(n, sizeof buffer - used);
    std::memcpy(buffer + used, line.text.data(), n);
    used += n;
  }
  label->text.assign(buffer, used);
}

}  // namespace game

/*
 * Keeps the town map current: a picture drawn once from above, with marks for the player, zombies
 * and chosen spots. Update drives it all, and each mark goes through SpotOf and Place, so marks
 * and picture share the same world rectangle. Zombies are handled in two steps: a timed search
 * fills zombies_, and the dots then follow that list every frame.
 */
#include "game/level/map_display.h"

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/sprite.h"
#include "game/level/town_map.h"
#include "game/npc/ai.h"
#include "game/npc/npc_registry.h"

#include <algorithm>
#include <cmath>

namespace game {

ZS_REGISTER_COMPONENT(MapDisplay)

namespace {
constexpr zs::Color kBeyondTheTown{0.1f, 0.12f, 0.1f, 1};
}

// Turns a world position into a fraction of the map; the y of worldCentre and worldSize stands for
// world z. With centre 0 and width 200, x = 50 gives 0.75, while x = 150 gives 1.25 and is held at
// the edge, 1. The size must not be 0, which Update checks first.
zs::Vector2 MapDisplay::SpotOf(zs::Vector3 p) const {
  return {std::clamp((p.x - worldCentre.x) / worldSize.x + 0.5f, 0.0f, 1.0f),
          std::clamp((p.z - worldCentre.y) / worldSize.y + 0.5f, 0.0f, 1.0f)};
}

void MapDisplay::Place(zs::RectTransform& mark, zs::Vector2 spot) {
  // Both anchors on one point with no offset tie the mark to a fraction of its parent, so it stays
  // right at any map size.
  mark.anchorMin = mark.anchorMax = spot;
  mark.anchoredPosition = {0, 0};
}

void MapDisplay::Update() {
  if (worldSize.x <= 0 || worldSize.y <= 0) return;
  if (!drawn_) DrawTown();
  zs::GameObject* player = target.get();
  zs::RectTransform* sign = marker.get();
  if (player && sign) {
    Place(*sign, SpotOf(player->transform().position()));
    TurnArrow();
  }
  // Unscaled time keeps the searches coming while the game is slowed or paused.
  if (zs::Time::unscaledTime() >= nextSearch_) {
    nextSearch_ = zs::Time::unscaledTime() + kZombieSearchSeconds;
    FindZombies();
  }
  PlaceZombies();
  PlaceSpots();
}

void MapDisplay::DrawTown() {
  zs::GameObject* root = town.get();
  zs::Image* image = picture.get();
  // Leaves drawn_ false, so the drawing is tried again in the next frame.
  if (!root || !image || !root->activeInHierarchy()) return;  // the director activates the map first
  drawn_ = true;
  auto drawing = std::make_shared<const zs::Texture2D>(
      DrawTownFromAbove(*root, worldCentre, worldSize, kPicturePixels, kBeyondTheTown));
  image->sprite = zs::Sprite::Create(drawing);
  image->color = zs::Color::white();
}

void MapDisplay::TurnArrow() {
  const zs::Camera* eye = zs::Camera::main();
  zs::RectTransform* sign = marker.get();
  if (!eye || !sign) return;
  zs::Vector3 ahead = eye->transform().forward();
  if (std::abs(ahead.x) + std::abs(ahead.z) < 1e-4f) return;  // looking straight up or down: keep the last turn
  // The arrow's picture points up the map (north); turn it counter-clockwise to the way the eye looks.
  float degrees = glm::degrees(std::atan2(ahead.z, ahead.x)) - 90;
  // Looking along +z gives 90 - 90 = 0, no turn; looking along +x gives 0 - 90 = -90, a quarter
  // turn clockwise, to the right.
  sign->transform().set_localEulerAngles({0, 0, degrees});
}

void MapDisplay::FindZombies() {
  // Cleared before the early returns, so that a missing registry shows no zombies instead of old
  // ones.
  zombies_.clear();
  if (zombieDots.empty()) return;
  if (zombies_.capacity() < zombieDots.size()) zombies_.reserve(zombieDots.size());
  if (!registry_.get())
    if (zs::GameObject* manager = zs::GameObject::Find(kRegistryObject)) registry_ = manager->GetComponent<NPCRegistry>();
  const NPCRegistry* registry = registry_.get();
  if (!registry) return;
  for (const zs::Ref<AI>& npc : registry->Npcs) {
    const AI* zombie = npc.get();
    if (!zombie) continue;
    zs::GameObject& go = zombie->gameObject();
    if (go.activeInHierarchy() && go.CompareTag(kShownZombieTag)) zombies_.emplace_back(&go);
    // Stops at one zombie per dot, in registry order. PlaceZombies indexes the dots on the
    // strength of this limit.
    if (zombies_.size() >= zombieDots.size()) return;
  }
}

void MapDisplay::PlaceZombies() {
  std::size_t shown = 0;
  for (const zs::Ref<zs::GameObject>& z : zombies_) {
    zs::GameObject* zombie = z.get();
    // A zombie that died (or lost its tag) since the search drops off the map at once.
    if (!zombie || !zombie->activeInHierarchy() || !zombie->CompareTag(kShownZombieTag)) continue;
    // Dots are used from the front without gaps: if the second of three zombies has died, the
    // third takes dot 1 and dot 2 is hidden below.
    zs::RectTransform* dot = zombieDots[shown].get();
    if (!dot) continue;
    Place(*dot, SpotOf(zombie->transform().position()));
    if (!dot->gameObject().activeSelf()) dot->gameObject().SetActive(true);
    ++shown;
  }
  for (std::size_t i = shown; i < zombieDots.size(); ++i)
    if (zs::RectTransform* dot = zombieDots[i].get(); dot && dot->gameObject().activeSelf())
      dot->gameObject().SetActive(false);
}

void MapDisplay::PlaceSpots() {
  for (std::size_t i = 0; i < spotMarks.size(); ++i) {
    zs::RectTransform* mark = spotMarks[i].get();
    if (!mark) continue;
    // Marks and spots pair up by index; a mark without a spot, or whose spot is inactive, is
    // hidden.
    zs::GameObject* spot = i < spots.size() ? spots[i].get() : nullptr;
    bool shown = spot && spot->activeInHierarchy();
    if (shown) Place(*mark, SpotOf(spot->transform().position()));
    if (mark->gameObject().activeSelf() != shown) mark->gameObject().SetActive(shown);
  }
}

}  // namespace game

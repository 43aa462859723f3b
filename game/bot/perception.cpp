/*
 * Gathers what the bot can know of the scene: landmark objects, the player's rig, the living foes
 * and two line-of-sight tests. Landmarks supplies the registry that FindFoes walks, and RigFinder
 * fills the Rig whose eye is the origin of each distance and ray. A Rig must therefore have been
 * found successfully before FindFoes, ClearShot or ClearView use it. Objects kept between calls
 * are held through Ref and looked up again when gone.
 */
#include "game/bot/perception.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "game/common/layers.h"
#include "game/common/scene_objects.h"
#include "game/level/level_handeling.h"
#include "game/npc/ai.h"
#include "game/npc/character_damage.h"
#include "game/npc/npc_registry.h"
#include "game/player/camera_control.h"
#include "game/player/fps_player.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/player_weapons.h"
#include "game/player/smooth_mouse_look.h"
#include "game/player/weapon_behavior.h"

namespace game::bot {
namespace {

// What a bullet or an eye is stopped by: everything but the player and what plain rays skip.
constexpr int kSightMask =
    static_cast<int>(layers::kAll & ~layers::Bit(layers::kPlayer) & ~layers::Bit(layers::kPlayer2) &
                     ~layers::Bit(layers::kIgnoreRaycast));
// These two heights stand in when a foe's bones are not found by path.
constexpr float kHeadAboveFeet = 1.62f;   // m, where a zombie's head part sits when it stands
constexpr float kChestAboveFeet = 1.15f;  // m

zs::Vector3 PartOr(const zs::Transform& root, const char* path, zs::Vector3 fallback) {
  if (zs::Transform* part = root.Find(path)) return part->position();
  return fallback;
}

constexpr double kSearchSeconds = 0.25;

}  // namespace

void Landmarks::Update(double now) {
  // Each scene has its own: the level its director and registry, the level end its buttons.
  bool level = zs::SceneManager::ActiveSceneName() == "game_play";
  bool missing = level ? !director_.get() || !registry_.get() : !next_.get() || !retry_.get();
  // The throttle also covers searches that find nothing: after one at 5.0 s the next may run at
  // 5.25 s. A clock that went backwards falls outside the window and searches at once.
  if (!missing || (now >= searchedAt_ && now < searchedAt_ + kSearchSeconds)) return;
  searchedAt_ = now;
  if (level) {
    // Each landmark is tested on its own, so one that is already held is not searched for again
    // while the other is missing.
    if (!director_.get()) {
      zs::GameObject* found = zs::World::Current().FindFirstActive(
          [](zs::GameObject& go) { return go.GetComponent<n_level_handeling::level_handeling>() != nullptr; });
      director_ = found ? found->GetComponent<n_level_handeling::level_handeling>() : nullptr;
    }
    if (!registry_.get()) {
      zs::GameObject* manager = zs::GameObject::Find("NPC Manager");
      registry_ = manager ? manager->GetComponent<NPCRegistry>() : nullptr;
    }
  } else if (zs::SceneManager::ActiveSceneName() == "level_end") {
    if (!next_.get()) next_ = zs::GameObject::Find("Canvas/LevelComplete/Next");
    if (!retry_.get()) retry_ = zs::GameObject::Find("Canvas/LevelFailed/Retry");
  }
}

n_level_handeling::level_handeling* Landmarks::director() const { return director_.get(); }
NPCRegistry* Landmarks::registry() const { return registry_.get(); }

bool RigFinder::Find(Rig& rig) {
  // Cleared first, so an early return leaves no pointers from the previous frame.
  rig = {};
  zs::Camera* camera = zs::Camera::main();
  CameraControl* control = camera ? KeptComponent(control_, camera->gameObject()) : nullptr;
  // The player and the weapon holder are taken from the camera's control, not searched for by
  // name, so the rig follows whatever objects that control refers to.
  zs::GameObject* player = control ? control->playerObj.get() : nullptr;
  zs::GameObject* holder = control ? control->weaponObj.get() : nullptr;
  if (!player || !holder) return false;
  rig.player = KeptComponent(player_, *player);
  rig.walker = KeptComponent(walker_, *player);
  rig.look = KeptComponent(look_, camera->gameObject());
  rig.weapons = KeptComponent(weapons_, *holder);
  rig.body = &player->transform();
  rig.eye = &camera->transform();
  // On false the rig may be partly filled, so callers must go by the result and not by single
  // pointers.
  return rig.player && rig.walker && rig.look && rig.weapons;
}

void FindFoes(const Rig& rig, const NPCRegistry* registry, std::vector<Foe>& out) {
  out.clear();
  if (!registry) return;
  zs::Vector3 eye = rig.eye->position();
  for (const zs::Ref<AI>& ref : registry->Npcs) {
    AI* ai = ref.get();
    if (!ai || !ai->gameObject().activeInHierarchy()) continue;
    // The brain keeps its own damage component from its start on; a search only before that.
    CharacterDamage* damage = ai->CharacterDamageComponent.get();
    if (!damage || &damage->gameObject() != &ai->gameObject()) damage = ai->GetComponent<CharacterDamage>();
    // Only a damage component with no hit points left rules a foe out; one without such a
    // component is still listed.
    if (damage && damage->hitPoints <= 0) continue;
    const zs::Transform& t = ai->transform();
    Foe foe;
    foe.ai = ai;
    foe.feet = t.position();
    // Example for the fallbacks: with feet at height 2 the chest is put at 3.15 and the head at
    // 3.62.
    foe.chest = PartOr(t, "Hips/Spine", foe.feet + zs::Vector3(0, kChestAboveFeet, 0));
    foe.head = PartOr(t, "Hips/Spine/Head", foe.feet + zs::Vector3(0, kHeadAboveFeet, 0));
    // Measured to the chest, as the sort below uses it; the nearest foe by feet can be a different
    // one.
    foe.distance = zs::Vec::Distance(eye, foe.chest);
    foe.shown = ai->gameObject().CompareTag(tags::kShownZombie) || ai->a2 != 0;
    out.push_back(foe);
  }
  std::sort(out.begin(), out.end(), [](const Foe& a, const Foe& b) { return a.distance < b.distance; });
}

bool ClearShot(const Rig& rig, zs::Vector3 point, const zs::GameObject& target) {
  zs::Vector3 eye = rig.eye->position();
  zs::Vector3 d = point - eye;
  float length = zs::Vec::Magnitude(d);
  // A point within 1 mm of the eye gives no direction to divide out, and nothing can stand
  // between, so it counts as clear.
  if (length < 1e-3f) return true;
  WeaponBehavior* gun = rig.weapons->CurrentWeaponBehaviorComponent.get();
  // Without a current gun the general sight mask decides instead.
  int mask = gun ? gun->bulletMask.value : kSightMask;
  zs::RaycastHit hit;
  // The ray runs 0.5 m past the point, 10.5 m for one 10 m away, so a collider surface slightly
  // behind the point is still met. Hitting nothing at all is not a clear shot, because the target
  // has to be struck.
  if (!zs::Physics::Raycast(eye, d / length, hit, length + 0.5f, mask)) return false;
  zs::Transform* struck = hit.transform();
  // Colliders may sit on body parts below the target, so the struck transform is matched through
  // its parents.
  return struck && struck->IsChildOf(target.transform());
}

bool ClearView(const Rig& rig, zs::Vector3 point) {
  // Zombie parts are taken out of the mask and triggers are ignored, so a body in the way does not
  // block the view, though it can spoil a ClearShot.
  return !zs::Physics::Linecast(rig.eye->position(), point, kSightMask & ~static_cast<int>(layers::Bit(layers::kZombieParts)),
                                zs::QueryTriggerInteraction::Ignore);
}

}  // namespace game::bot

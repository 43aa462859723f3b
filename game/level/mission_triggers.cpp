#include "game/level/mission_triggers.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "game/common/layers.h"
#include "game/common/scene_objects.h"
#include "game/level/level_handeling.h"

namespace n_level_handeling {

ZS_REGISTER_COMPONENT(hostage_save)
ZS_REGISTER_COMPONENT(player_enter)
ZS_REGISTER_COMPONENT(diffuse_bomb)
ZS_REGISTER_COMPONENT(soldier_enter)
ZS_REGISTER_COMPONENT(enemyactive)

namespace {

using L = level_handeling;

constexpr std::string_view kDefusalBarName = "img_fill";

}  // namespace

// ---- Rescue and reach-the-spot ----

void hostage_save::OnTriggerEnter(zs::Collider& other) {
  if (!other.CompareTag(game::tags::kPlayer) || L::i_totSoldier > 0) return;
  L::is_complete = true;
  Invoke("LoadNextScene", 2);
}

void hostage_save::LoadNextScene() { game::LoadLevelEnd(); }

void player_enter::OnTriggerEnter(zs::Collider& other) {
  zs::Log::Info(other.gameObject().tag);
  if (!other.CompareTag(game::tags::kPlayer) || L::i_totSoldier != 0) return;
  L::is_complete = true;
  if (auto* mesh = GetComponent<zs::MeshRenderer>()) mesh->set_enabled(false);
  if (auto* capsule = GetComponent<zs::CapsuleCollider>()) capsule->set_enabled(false);
  Invoke("LoadNextScene", 3);
}

void player_enter::LoadNextScene() { game::LoadLevelEnd(); }

// ---- Defusal ----

// The level screen may swap the bar: the one found is kept only while it is
// still there, active and so named (a search of the scene each step costs).
zs::Image* diffuse_bomb::DefusalBar() {
  if (zs::Image* kept = bar_.get()) {
    const zs::GameObject& go = kept->gameObject();
    if (go.activeInHierarchy() && go.name == kDefusalBarName) return kept;
  }
  zs::GameObject* found = zs::GameObject::Find(kDefusalBarName);
  bar_ = found ? found->GetComponent<zs::Image>() : nullptr;
  return bar_.get();
}

void diffuse_bomb::OnTriggerStay(zs::Collider& other) {
  if (!other.CompareTag(game::tags::kPlayer) || L::i_totSoldier > 0) return;
  zs::Image* bar = DefusalBar();
  if (counter < kSteps) {
    counter += 1;
    if (bar) bar->set_fillAmount(counter / kSteps);
    return;
  }
  if (bar) bar->set_enabled(false);
  L::is_complete = true;
  // Every further step inside would schedule the load again; the first one
  // loads the scene and takes the rest with it, so one is enough.
  if (!IsInvoking("LoadNextScene")) Invoke("LoadNextScene", 2);
}

void diffuse_bomb::OnTriggerExit(zs::Collider& /*other*/) {
  counter = 0;
  if (zs::Image* bar = DefusalBar()) bar->set_fillAmount(0);
}

void diffuse_bomb::LoadNextScene() { game::LoadLevelEnd(); }

// ---- Guarded spot ----

void soldier_enter::OnTriggerEnter(zs::Collider& other) {
  if (other.CompareTag(game::tags::kFlesh)) game::LoadLevelEnd();
}

// ---- Ambush ----

void enemyactive::OnTriggerEnter(zs::Collider& other) {
  if (!other.CompareTag(game::tags::kPlayerLower)) return;
  zs::ParticleSystem* marker = act.get();
  if (marker) marker->transform().SetPositionAndRotation(transform().position(), transform().rotation());
  if (auto* body = GetComponent<zs::Rigidbody>()) body->set_isKinematic(false);
  if (marker) marker->Play();
  StartCoroutine(ShowAmbusher(), "ShowAmbusher");
}

zs::Routine enemyactive::ShowAmbusher() {
  co_await zs::WaitForSeconds(kShowDelay);
  if (auto* skin = GetComponent<zs::SkinnedMeshRenderer>()) skin->set_enabled(true);
}

}  // namespace n_level_handeling

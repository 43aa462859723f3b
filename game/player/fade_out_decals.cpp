/*
 * Carries one mark from placement to retirement. Awake records the colour, scale, rotation and
 * holder; InitializeDecal restarts the clock at full opacity, and Update works from that clock.
 * tempColor carries the alpha between frames, so the material is written from it and not read
 * back.
 */
#include "game/player/fade_out_decals.h"

#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "game/common/object_pool.h"

namespace game {

ZS_REGISTER_COMPONENT(FadeOutDecals)

zs::Material* FadeOutDecals::DecalMaterial() {
  if (!renderer_) renderer_ = GetComponent<zs::MeshRenderer>();  // once, not every frame of every mark
  zs::MeshRenderer* renderer = renderer_.get();
  return renderer ? &renderer->material() : nullptr;
}

void FadeOutDecals::Awake() {
  if (zs::Transform* holder = transform().parent()) parentObj = &holder->gameObject();
  if (zs::Material* material = DecalMaterial()) tempColor = material->color;
  baseScale = transform().localScale();
  baseRotation = transform().localRotation();
}

void FadeOutDecals::InitializeDecal() {
  // startTime is when the fade begins, not when the mark appears: placed at time 5 with
  // markDuration 10, it fades from 15 and is retired after 25.
  startTime = zs::Time::time() + static_cast<float>(markDuration);
  tempColor.a = 1;
  if (zs::Material* material = DecalMaterial()) material->color = tempColor;
}

void FadeOutDecals::Update() {
  float now = zs::Time::time();
  // Once faded out the mark waits for its return unseen: nothing more to write.
  if (now > startTime && tempColor.a > 0) {
    tempColor.a = zs::Mathf::Clamp01(tempColor.a - zs::Time::deltaTime());
    if (zs::Material* material = DecalMaterial()) material->color = tempColor;
  }
  if (now > startTime + static_cast<float>(markDuration)) {
    zs::GameObject* holder = parentObj.get();
    ObjectPool* pool = ObjectPool::instance.get();
    if (!holder) return;
    if (pool) holder->transform().SetParent(&pool->transform());
    holder->SetActive(false);
  }
}

}  // namespace game

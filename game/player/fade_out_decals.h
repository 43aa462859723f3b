#pragma once
// A bullet mark's decal: it stays `markDuration` seconds, fades over one
// second, and its holder goes back to the shared pool when the second
// duration is over.

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class FadeOutDecals : public zs::Behaviour {
  ZS_COMPONENT(FadeOutDecals)

  // ---- Fields ----
  int markDuration = 10;  // seconds
  float startTime = 0;
  zs::Color tempColor = zs::Color::white();
  zs::Ref<zs::GameObject> parentObj;  // the holder (the pooled object)
  zs::Vector3 baseScale{1.0f};        // the decal's own scale, before a mark varies it
  zs::Quaternion baseRotation{1, 0, 0, 0};

  // ---- Lifecycle ----
  void Awake() override;
  void Update() override;

  // ---- Operations ----
  void InitializeDecal();

  BOOST_DESCRIBE_CLASS(FadeOutDecals, (),
                       (markDuration, startTime, tempColor, parentObj, baseScale, baseRotation, InitializeDecal), (),
                       ())

 private:
  zs::Material* DecalMaterial();
  zs::Ref<zs::MeshRenderer> renderer_;
};

}  // namespace game

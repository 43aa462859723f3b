#include "game/npc/remove_body.h"

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/common/layers.h"
#include "game/npc/level_furniture.h"

namespace game {

ZS_REGISTER_COMPONENT(RemoveBody)

// Start, not OnEnable: a zombie's own remover is disabled in the activation that made it, and
// its first enabling is the death, when the stay begins.
void RemoveBody::Start() { startTime = zs::Time::time(); }

void RemoveBody::FixedUpdate() {
  if (!(startTime + bodyStayTime < zs::Time::time())) return;
  if (GunPickup) GunPickup->transform().SetParent(nullptr);
  ReleaseStuckProjectiles(gameObject());
  zs::Destroy(gameObject());
}

void ReleaseStuckProjectiles(zs::GameObject& root) {
  std::vector<ArrowObject*> arrows;
  root.GetComponentsInChildren(arrows, true);
  for (ArrowObject* arrow : arrows) {
    zs::GameObject& go = arrow->gameObject();
    go.transform().SetParent(nullptr);
    if (auto* body = go.GetComponent<zs::Rigidbody>()) body->set_isKinematic(false);
    if (auto* box = go.GetComponent<zs::BoxCollider>()) box->set_isTrigger(false);
    go.tag = std::string(tags::kUsable);
    arrow->falling = true;
  }
}

}  // namespace game

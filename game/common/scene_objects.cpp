/*
 * Lets scripts act on scene objects by name, reference or level number, checking each pointer
 * before it is used.
 */
#include "game/common/scene_objects.h"

#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"

namespace game {

bool SetTextOf(std::string_view objectName, std::string_view text) {
  zs::GameObject* go = zs::GameObject::Find(objectName);
  zs::Text* label = go ? go->GetComponent<zs::Text>() : nullptr;
  if (!label) return false;
  label->text = text;
  return true;
}

void SetActive(const zs::Ref<zs::GameObject>& object, bool active) {
  if (zs::GameObject* go = object.get()) go->SetActive(active);
}

zs::GameObject* EntryOfLevel(const std::vector<zs::Ref<zs::GameObject>>& list, int number) {
  // Numbers count from 1: with three entries, 3 reads index 2, while 0 and 4 give null.
  if (number < 1 || number > static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(number - 1)].get();
}

void LoadLevelEnd() { zs::SceneManager::LoadScene(kLevelEndScene); }

}  // namespace game

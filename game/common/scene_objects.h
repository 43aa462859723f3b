#pragma once
// Small steps on scene objects that the game's scripts take everywhere. A
// reference the scene left empty, or a name that finds nothing, leaves the
// step out instead of failing.

#include "engine/scene/game_object.h"

#include <string_view>
#include <vector>

namespace game {

// Sets the text of the Text on the active object of that name; false when there is none.
bool SetTextOf(std::string_view objectName, std::string_view text);

void SetActive(const zs::Ref<zs::GameObject>& object, bool active);

// The object at index `number` − 1 of a per-level list, or null when the
// number is outside the list or its entry is empty.
zs::GameObject* EntryOfLevel(const std::vector<zs::Ref<zs::GameObject>>& list, int number);

// `owner`'s component of type T, kept in `kept` across frames and searched for
// again only once it is gone or `kept` names another object's: a search of
// the components each frame costs.
template <class T>
T* KeptComponent(zs::Ref<T>& kept, const zs::GameObject& owner) {
  T* component = kept.get();
  if (!component || &component->gameObject() != &owner) {
    component = owner.GetComponent<T>();
    kept = component;
  }
  return component;
}

inline constexpr std::string_view kLevelEndScene = "level_end";
// Asks for the level-end scene; it shows a win exactly when the level's win flag is set by then.
void LoadLevelEnd();

}  // namespace game

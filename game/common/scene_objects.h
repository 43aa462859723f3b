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

inline constexpr std::string_view kLevelEndScene = "level_end";
// Asks for the level-end scene; it shows a win exactly when the level's win flag is set by then.
void LoadLevelEnd();

}  // namespace game

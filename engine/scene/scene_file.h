#pragma once
// Scene and template files (JSON). A file lists objects:
//
//   {"objects": [
//     {"name": "Canvas", "tag": "Untagged", "layer": 5, "active": true,
//      "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//      "components": [{"type": "Canvas", "enabled": true, "fields": {...}}],
//      "children": [...]},
//     {"prefab": "zombie", "name": "Zombie 1", "position": [4, 0, 2],
//      "overrides": [{"path": "Body", "type": "CharacterDamage", "fields": {"hitPoints": 80}}]}
//   ]}
//
// A reference field holds the path of an object from a root of the same file
// ("Canvas/Panel/OK"), {"prefab": NAME} for a template, or null. A template
// file has one object in "objects". Errors name the file, the object and the field.

#include "engine/scene/game_object.h"

#include <string>
#include <string_view>
#include <vector>

namespace zs {

struct BuildResult {
  std::vector<GameObject*> roots;
  std::string error;  // empty on success
};

// Builds the objects of a parsed file, asleep: nothing wakes until World::Activate.
// On an error nothing is left behind.
BuildResult BuildObjects(const Json& document, const std::string& fileName, bool asTemplates);

// Reads and parses a JSON file; the error names the file and the line.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

namespace Prefabs {
// The template of assets/prefabs/NAME.json, loaded on first use; null (with a
// logged error) when it is missing or malformed.
GameObject* Get(std::string_view name);
// True when NAME is loaded: Get would not read its file.
bool Loaded(std::string_view name);
void Clear();
}  // namespace Prefabs

}  // namespace zs

#pragma once
// Process-wide access to the one preference store, called the way game code
// calls the static store of a common engine. The engine installs the store
// at start-up; before that (or after Install(nullptr)) calls go to a store
// in memory only, and the first such call logs an error.

#include "engine/platform/prefs.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zs::PlayerPrefs {

// The store stays owned by the caller and must outlive its installation.
void Install(PrefStore* store);

std::int32_t GetInt(std::string_view key, std::int32_t def = 0);
void SetInt(std::string_view key, std::int32_t value);
float GetFloat(std::string_view key, float def = 0.0f);
void SetFloat(std::string_view key, float value);
std::string GetString(std::string_view key, std::string_view def = {});
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
// The stored value with its type (the console shows it), or null when missing.
const PrefStore::Value* Find(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
void Save();

}  // namespace zs::PlayerPrefs

#pragma once
// Process-wide access to the one preference store, called the way game code
// calls the static store of a common engine. The engine installs the store
// at start-up; before that (or after Install(nullptr)) calls go to a store
// in memory only, and the first such call logs an error.

#include "engine/platform/prefs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zs::PlayerPrefs {

// The store stays owned by the caller and must outlive its installation.
void Install(PrefStore* store);

std::int32_t GetInt(std::string_view key, std::int32_t def = 0);
// Writes return false when the value did not reach the store file (PrefStore::saveTrouble).
bool SetInt(std::string_view key, std::int32_t value);
float GetFloat(std::string_view key, float def = 0.0f);
bool SetFloat(std::string_view key, float value);
std::string GetString(std::string_view key, std::string_view def = {});
bool SetString(std::string_view key, std::string_view value);
// Several writes in one transaction: all reach the file or none.
bool SetMany(const std::vector<PrefStore::Write>& writes);
bool HasKey(std::string_view key);
// The stored value with its type (the console shows it), or null when missing.
const PrefStore::Value* Find(std::string_view key);
bool DeleteKey(std::string_view key);
bool DeleteAll();
void Save();

}  // namespace zs::PlayerPrefs

/*
 * Forwards each preference call to the installed store, or to a fallback in memory when there is
 * none. Every call asks Store() anew, so a change of store takes effect with the next call. The
 * pointer and the warning flag are plain globals without a lock.
 */
#include "engine/platform/player_prefs.h"

#include "engine/core/log.h"

namespace zs::PlayerPrefs {
namespace {

PrefStore* installed = nullptr;
bool warned = false;  // once per stretch without a store

PrefStore& Store() {
  if (installed) return *installed;
  // Made on first need and kept until exit: its values return after a later Install(nullptr), but
  // are not copied into a store installed meanwhile.
  static PrefStore fallback;
  if (!warned) Log::Error("prefs: no store installed; preferences are kept in memory only");
  warned = true;
  return fallback;
}

}  // namespace

void Install(PrefStore* store) {
  installed = store;
  // Lets the error be logged again if the store is taken away later.
  warned = false;
}

std::int32_t GetInt(std::string_view key, std::int32_t def) { return Store().GetInt(key, def); }
bool SetInt(std::string_view key, std::int32_t value) { return Store().SetInt(key, value); }
float GetFloat(std::string_view key, float def) { return Store().GetFloat(key, def); }
bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
std::string GetString(std::string_view key, std::string_view def) { return Store().GetString(key, def); }
bool SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
bool SetMany(const std::vector<PrefStore::Write>& writes) { return Store().SetMany(writes); }
bool HasKey(std::string_view key) { return Store().HasKey(key); }
const PrefStore::Value* Find(std::string_view key) { return Store().Find(key); }
bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
bool DeleteAll() { return Store().DeleteAll(); }
void Save() { Store().Save(); }

}  // namespace zs::PlayerPrefs

/*
 * Builds one JSON tree from layers of files and answers typed lookups by dotted path. Load empties
 * the tree and merges the layers in order, so a later file wins. The typed getters share Get,
 * which walks the tree with Find, checks the type and falls back to the caller's default.
 * GetSecret also records its path, and Dump uses those paths to mask a copy of the tree.
 */
#include "engine/platform/settings.h"

#include "engine/core/bounded_input.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace zs {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Laying {"ads":{"b":3}} over {"ads":{"a":1,"b":2}} keeps a and sets b to 3. Arrays and null
// replace the old value whole, so a null does not remove its key.
void DeepMerge(json& into, const json& layer) {
  for (const auto& [key, value] : layer.items()) {
    auto it = into.find(key);
    if (it != into.end() && it->is_object() && value.is_object())
      DeepMerge(*it, value);
    else
      into[key] = value;
  }
}

bool IsSecretName(std::string_view name) {
  std::string lower(name);
  // The unsigned char matters: tolower on a negative char, as in a non-ASCII key, is undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"password", "secret", "token"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace

void Settings::Load(const fs::path& defaults, const fs::path& user, const fs::path& extra) {
  root_ = json::object();
  MergeFile(defaults);
  if (Files::Exists(user)) MergeFile(user);
  if (!extra.empty()) MergeFile(extra);
}

void Settings::LoadStandard(const fs::path& assetsDir, const DataPaths& paths, const fs::path& extra) {
  Load(assetsDir / "config/default.json", paths.ConfigDir() / "settings.json", extra);
}

bool Settings::MergeFile(const fs::path& file) {
  auto text = Files::Read(file);
  if (!text) {
    Log::Errorf("settings: {}", text.error);
    return false;
  }
  return MergeText(text.value, file.string());
}

bool Settings::MergeText(std::string_view text, std::string_view name) {
  json layer;
  // The error gives the position only: the parser's own text near the fault may be a secret.
  if (std::string error; !ParseJsonText(text, layer, error, {.comments = true})) {
    Log::Errorf("settings: {} is not valid JSON ({}); skipped", name, error);
    return false;
  }
  if (!layer.is_object()) {
    Log::Errorf("settings: {} holds a {} instead of an object; skipped", name, layer.type_name());
    return false;
  }
  // Merging waits until the whole text has parsed, so a bad file leaves the earlier settings as
  // they were.
  DeepMerge(root_, layer);
  return true;
}

// Takes one name off the path per step; an empty path gives the root. The pointer leads into
// root_, so do not keep it across a Load or merge.
const json* Settings::Find(std::string_view path) const {
  const json* node = &root_;
  while (!path.empty()) {
    std::size_t dot = path.find('.');
    std::string_view name = path.substr(0, dot);
    if (!node->is_object()) return nullptr;
    auto it = node->find(name);
    if (it == node->end()) return nullptr;
    node = &*it;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return node;
}

template <class T, class Fits>
T Settings::Get(std::string_view path, T def, const char* wanted, Fits fits) const {
  const json* node = Find(path);
  if (!node) return def;
  // The check comes first because get may convert or throw on another type. The error below gives
  // the type and not the value, which may be a secret.
  if (fits(*node)) return node->get<T>();
  Log::Errorf("settings: {} is a {}, not {}", path, node->type_name(), wanted);
  return def;
}

std::string Settings::GetString(std::string_view path, std::string_view def) const {
  return Get(path, std::string(def), "a string", [](const json& j) { return j.is_string(); });
}

int Settings::GetInt(std::string_view path, int def) const {
  return Get(path, def, "a 32-bit integer", [](const json& j) { return IsInt32(j); });
}

float Settings::GetFloat(std::string_view path, float def) const {
  return Get(path, def, "a number in the range of a float", [](const json& j) { return IsFloat32(j); });
}

bool Settings::GetBool(std::string_view path, bool def) const {
  return Get(path, def, "true or false", [](const json& j) { return j.is_boolean(); });
}

bool Settings::Has(std::string_view path) const { return Find(path) != nullptr; }

std::string Settings::GetSecret(std::string_view path, const char* envVar) const {
  // Recorded before the lookup, so a later Dump hides the path whichever source supplies the
  // value.
  secretPaths_.emplace(path);
  if (const char* value = envVar ? std::getenv(envVar) : nullptr; value && *value) return value;
  return GetString(path);
}

std::string Settings::Dump() const {
  json copy = root_;
  Mask(copy, "");
  return copy.dump(2);
}

void Settings::Mask(json& node, const std::string& prefix) const {
  if (!node.is_object()) return;
  for (auto& [key, value] : node.items()) {
    std::string path = prefix.empty() ? key : prefix + "." + key;
    // A match hides a whole section, not just a plain value. Under "mail", the key "user" is
    // checked as "mail.user".
    if (IsSecretName(key) || secretPaths_.count(path))
      value = "<hidden>";
    else
      Mask(value, path);
  }
}

}  // namespace zs

#pragma once
// The game's settings: addresses, ad identifiers, the mail account, the
// store origin, the package identifier, the font path. The file shipped in
// assets/config/ comes first; the user's settings file in the config folder
// and then a file named on the command line are deep-merged over it (objects
// merge key by key, anything else replaces). Settings are read by dotted
// path ("ads.appId").
//
// Secrets (any key whose name contains "password", "secret" or "token", and
// every path read through GetSecret) never reach the log or a dump.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace zs {

class DataPaths;

class Settings {
 public:
  // Starts over from the shipped file, then merges the user's file if there
  // is one, then the extra file if one is named. Missing or malformed files
  // are logged and skipped, except a missing user file, which is normal.
  void Load(const std::filesystem::path& defaults, const std::filesystem::path& user,
            const std::filesystem::path& extra = {});
  // The usual files: <assets>/config/default.json and <config folder>/settings.json.
  void LoadStandard(const std::filesystem::path& assetsDir, const DataPaths& paths,
                    const std::filesystem::path& extra = {});
  // Merges one more file; false (and an error naming the file) when it
  // cannot be read or parsed, or holds no JSON object.
  bool MergeFile(const std::filesystem::path& file);
  // The same for a file's text; `name` names it in errors.
  bool MergeText(std::string_view text, std::string_view name);

  // A missing setting gives the default; one of another type gives the
  // default and logs an error naming the path.
  std::string GetString(std::string_view path, std::string_view def = {}) const;
  int GetInt(std::string_view path, int def = 0) const;
  float GetFloat(std::string_view path, float def = 0.0f) const;
  bool GetBool(std::string_view path, bool def = false) const;
  bool Has(std::string_view path) const;
  // The setting at the path as JSON (an object for a section), or null when missing.
  const nlohmann::json* Find(std::string_view path) const;
  // The environment variable wins when it is set and not empty; "" when neither has it.
  std::string GetSecret(std::string_view path, const char* envVar) const;

  // All settings as JSON text, with secrets replaced by "<hidden>".
  std::string Dump() const;

 private:
  template <class T, class Fits>
  T Get(std::string_view path, T def, const char* wanted, Fits fits) const;
  void Mask(nlohmann::json& node, const std::string& prefix) const;

  nlohmann::json root_ = nlohmann::json::object();
  mutable std::set<std::string, std::less<>> secretPaths_;
};

}  // namespace zs

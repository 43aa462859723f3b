/*
 * Works out the data and config folders and turns file names into full paths. Each file method
 * passes its name through Resolve, and only an accepted path reaches the Files helper; a refusal
 * comes back as that helper's own result type, with the error text filled in. The data folder is
 * made lazily by DataDir, which Resolve calls for relative names.
 */
#include "engine/platform/paths.h"

#include "engine/core/log.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace zs {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderName = "zshooter";

// An empty HOME counts as unset; then the user database is asked, and last the working folder is
// used.
fs::path Home() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return fs::current_path();
}

// The XDG folder named by the variable, or the fallback under the home folder.
// Relative values are ignored, as the XDG rules ask.
fs::path XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  fs::path base = value && fs::path(value).is_absolute() ? fs::path(value) : Home() / fallback;
  return base / kFolderName;
}

// Runs a file helper on a resolved name, or passes the refusal on.
template <class Helper>
auto OnResolved(const DataPaths& paths, std::string_view name, Helper helper) {
  auto path = paths.Resolve(name);
  return path ? helper(path.value) : decltype(helper(path.value)){{}, path.error};
}

}  // namespace

// A given dataDir moves only the data folder; the config folder still follows the environment.
DataPaths DataPaths::FromEnvironment(const fs::path& dataDir) {
  return DataPaths(dataDir.empty() ? XdgFolder("XDG_DATA_HOME", ".local/share") : dataDir,
                   XdgFolder("XDG_CONFIG_HOME", ".config"));
}

DataPaths::DataPaths(fs::path dataDir, fs::path configDir)
    : dataDir_(std::move(dataDir)), configDir_(std::move(configDir)) {}

const fs::path& DataPaths::DataDir() const {
  if (!created_) {
    // Set before the attempt, so a failure is logged once and not tried again on each call.
    created_ = true;
    if (auto made = Files::MakeFolders(dataDir_); !made) Log::Errorf("data folder: {}", made.error);
  }
  return dataDir_;
}

FileResult<fs::path> DataPaths::Resolve(std::string_view name) const {
  // System calls end a name at the NUL and would open another file than the one checked here.
  if (name.find('\0') != std::string_view::npos) return {{}, "refused a file name with a NUL byte"};
  fs::path path(name);
  if (path.is_absolute()) return {path, ""};
  // Folds the name by its text alone, without reading the disk: "a/../b" becomes "b", while
  // "a/../../b" becomes "../b" and is refused by its first part.
  fs::path inside = path.lexically_normal();
  if (!inside.empty() && *inside.begin() == "..")
    return {{}, fmt::format("refused \"{}\": it leaves the data folder", name)};
  // "" and "a/.." both mean the data folder itself. Even a read makes that folder, through
  // DataDir().
  return {inside.empty() || inside == "." ? DataDir() : DataDir() / inside, ""};
}

FileResult<std::string> DataPaths::ReadFile(std::string_view name) const {
  return OnResolved(*this, name, Files::Read);
}
FileResult<> DataPaths::WriteFile(std::string_view name, std::string_view bytes) const {
  return OnResolved(*this, name, [bytes](const fs::path& path) { return Files::WriteAtomic(path, bytes); });
}
// A refused name simply counts as not existing.
bool DataPaths::Exists(std::string_view name) const {
  auto path = Resolve(name);
  return path && Files::Exists(path.value);
}
FileResult<> DataPaths::MakeFolders(std::string_view name) const { return OnResolved(*this, name, Files::MakeFolders); }
FileResult<std::vector<std::string>> DataPaths::ListFolder(std::string_view name) const {
  return OnResolved(*this, name, Files::List);
}
FileResult<> DataPaths::Remove(std::string_view name) const { return OnResolved(*this, name, Files::Remove); }

}  // namespace zs

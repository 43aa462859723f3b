#pragma once
// Where the game keeps its files: the data folder (the persistent data
// folder of game code: preference store, cached descriptors and pictures,
// screenshots) and the config folder (the user's settings file).
//
// Game code names files either by absolute path (usually built from
// DataDir()) or relative to the data folder; a relative name that would
// leave the data folder through ".." is refused.

#include "engine/platform/files.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

class DataPaths {
 public:
  // $XDG_DATA_HOME/zshooter (else ~/.local/share/zshooter) unless dataDir
  // names another folder (the program's --data-dir);
  // $XDG_CONFIG_HOME/zshooter (else ~/.config/zshooter) for the config folder.
  static DataPaths FromEnvironment(const std::filesystem::path& dataDir = {});
  DataPaths(std::filesystem::path dataDir, std::filesystem::path configDir);

  // Created on first use; a folder that cannot be made is logged as an error.
  const std::filesystem::path& DataDir() const;
  // Not created: the game only reads from it.
  const std::filesystem::path& ConfigDir() const { return configDir_; }

  // Absolute paths as given; relative names joined under the data folder.
  FileResult<std::filesystem::path> Resolve(std::string_view name) const;

  // The helpers of Files on resolved names.
  FileResult<std::string> ReadFile(std::string_view name) const;
  FileResult<> WriteFile(std::string_view name, std::string_view bytes) const;
  bool Exists(std::string_view name) const;
  FileResult<> MakeFolders(std::string_view name) const;
  FileResult<std::vector<std::string>> ListFolder(std::string_view name) const;
  FileResult<> Remove(std::string_view name) const;

 private:
  std::filesystem::path dataDir_;
  std::filesystem::path configDir_;
  mutable bool created_ = false;
};

}  // namespace zs

#pragma once
// Small file helpers on plain paths. None of them throws or logs: each gives
// back its result or an error text that names the path and the cause.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zs {

template <class T = std::monostate>
struct FileResult {
  T value{};
  std::string error;  // empty on success

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

namespace Files {

// The whole file, as bytes (text is bytes too): a regular file within the
// input size limit (engine/core/bounded_input.h).
FileResult<std::string> Read(const std::filesystem::path& path);
// Writes a temporary file beside the target, syncs it and renames it over the
// target, so that readers and crashes see the old file or the new, never a part.
// The folder must exist.
FileResult<> WriteAtomic(const std::filesystem::path& path, std::string_view bytes);
bool Exists(const std::filesystem::path& path);
// Creates the folder and its missing parents; an existing folder is fine.
FileResult<> MakeFolders(const std::filesystem::path& path);
// The names in a folder, sorted.
FileResult<std::vector<std::string>> List(const std::filesystem::path& path);
// Removes a file or an empty folder; one that does not exist is fine.
FileResult<> Remove(const std::filesystem::path& path);

}  // namespace Files
}  // namespace zs

/*
 * Wraps file operations so that failures come back as text in the result. WriteAtomic is the
 * careful one: it fills and syncs a temporary file beside the target, renames it over the target,
 * then syncs the folder, so a reader finds either the old content or the new. The folder functions
 * pass an error code to the filesystem library and turn it into the same kind of message.
 */
#include "engine/platform/files.h"

#include "engine/core/bounded_input.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace zs::Files {
namespace {

namespace fs = std::filesystem;

std::string Failure(std::string_view action, const fs::path& path, std::error_code ec) {
  return fmt::format("cannot {} {}: {}", action, path.string(), ec.message());
}

// Reads errno, so it must be called before anything else can change it.
std::string Failure(std::string_view action, const fs::path& path) {
  return Failure(action, path, std::error_code(errno, std::generic_category()));
}

bool WriteAll(int fd, std::string_view bytes) {
  // One write may take only part of the bytes, so the loop goes on with the rest. An interrupted
  // call is repeated; a result of zero counts as failure, which prevents an endless loop.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A rename is durable only once its folder is synced.
void SyncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileResult<std::string> Read(const fs::path& path) {
  FileResult<std::string> result;
  ReadBoundedFile(path, result.value, result.error);
  return result;
}

FileResult<> WriteAtomic(const fs::path& path, std::string_view bytes) {
  static std::atomic<unsigned> serial{0};
  fs::path temp = path;
  // Process id and counter keep concurrent writers apart. Staying in the target's folder keeps the
  // rename within one file system.
  temp += fmt::format(".tmp-{}-{}", ::getpid(), serial++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return {{}, Failure("write", path)};
  // Synced before the rename, so that the final name doesn't come to stand for data not yet on
  // disk.
  bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  std::string error = written ? "" : Failure("write", path);
  // The file is closed in any case, but an earlier error is the one reported.
  if (::close(fd) != 0 && error.empty()) error = Failure("write", path);
  if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0) error = Failure("replace", path);
  if (!error.empty()) {
    ::unlink(temp.c_str());
    return {{}, error};
  }
  SyncFolder(path.parent_path());
  return {};
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

FileResult<> MakeFolders(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (!ec && !fs::is_directory(path, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  return {{}, ec ? Failure("create folder", path, ec) : ""};
}

FileResult<std::vector<std::string>> List(const fs::path& path) {
  FileResult<std::vector<std::string>> result;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
    result.value.push_back(it->path().filename().string());
  // An error partway discards the names gathered so far.
  if (ec) return {{}, Failure("list folder", path, ec)};
  // Folder order is unspecified; sorting makes the result repeatable.
  std::sort(result.value.begin(), result.value.end());
  return result;
}

FileResult<> Remove(const fs::path& path) {
  std::error_code ec;
  // A path that doesn't exist is no error here, so removing twice succeeds.
  fs::remove(path, ec);
  return {{}, ec ? Failure("remove", path, ec) : ""};
}

}  // namespace zs::Files

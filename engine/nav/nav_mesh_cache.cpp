#include "engine/nav/nav_mesh_cache.h"

#include "engine/core/log.h"

#include <DetourNavMesh.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace zs {
namespace {

namespace fs = std::filesystem;

// Raise when the file layout or anything that shapes the built data changes.
constexpr std::uint32_t kCacheVersion = 1;
constexpr char kMagic[8] = {'Z', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};

struct CacheHeader {
  char magic[8];
  std::uint32_t version;
  std::uint32_t reserved;
  std::uint64_t key;       // NavMeshCacheKey of what the data was built from
  std::uint64_t dataSize;  // bytes of mesh data after the header
  std::uint64_t dataHash;  // XXH3 of those bytes
};
static_assert(sizeof(CacheHeader) == 40, "the cache header is read and written as raw bytes");

struct Xxh3Free {
  void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
};

template <class T>
void HashValue(XXH3_state_t* state, const T& value) {
  XXH3_64bits_update(state, &value, sizeof value);
}

template <class T>
void HashRange(XXH3_state_t* state, const std::vector<T>& values) {
  HashValue(state, values.size());
  XXH3_64bits_update(state, values.data(), values.size() * sizeof(T));
}

// Why the file cannot be used, or empty with the data in *data.
std::string ReadCacheFile(const fs::path& path, std::uint64_t key, NavMeshData* data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "it cannot be opened";
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return "it cannot be read";
  CacheHeader h;
  if (bytes.size() < sizeof h) return fmt::format("it has {} bytes, fewer than its header", bytes.size());
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return "it is not a navigation cache file";
  if (h.version != kCacheVersion) return fmt::format("it has format {}, expected {}", h.version, kCacheVersion);
  if (h.key != key) return "it was made for other geometry";
  if (h.dataSize != bytes.size() - sizeof h)
    return fmt::format("it announces {} bytes of mesh but holds {}", h.dataSize, bytes.size() - sizeof h);
  const char* begin = bytes.data() + sizeof h;
  if (XXH3_64bits(begin, h.dataSize) != h.dataHash) return "its checksum does not match";
  data->assign(begin, begin + h.dataSize);
  return {};
}

// Writes beside the target, syncs and renames over it, so that a crash
// leaves the old file or the new one, never a part.
std::string WriteFileAtomically(const fs::path& path, const void* first, std::size_t firstSize, const void* second,
                                std::size_t secondSize) {
  const fs::path temp = path.string() + fmt::format(".tmp{}", getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fmt::format("cannot create {}: {}", temp.string(), std::strerror(errno));
  auto writeAll = [fd](const void* bytes, std::size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
      const ssize_t n = ::write(fd, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  };
  const bool written = writeAll(first, firstSize) && writeAll(second, secondSize) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temp.c_str());
    return fmt::format("cannot write {}: {}", temp.string(), std::strerror(written ? errno : writeErrno));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlink(temp.c_str());
    return fmt::format("cannot rename {} to {}: {}", temp.string(), path.string(), std::strerror(renameErrno));
  }
  // The rename itself is durable once the folder is synced.
  const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::string SaveCacheFile(const fs::path& path, std::uint64_t key, const NavMeshData& data) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return fmt::format("cannot create {}: {}", path.parent_path().string(), ec.message());
  CacheHeader h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kCacheVersion;
  h.key = key;
  h.dataSize = data.size();
  h.dataHash = XXH3_64bits(data.data(), data.size());
  return WriteFileAtomically(path, &h, sizeof h, data.data(), data.size());
}

}  // namespace

std::uint64_t NavMeshCacheKey(const NavGeometry& geometry, const NavMeshBuildSettings& s) {
  std::unique_ptr<XXH3_state_t, Xxh3Free> state(XXH3_createState());
  XXH3_64bits_reset(state.get());
  HashValue(state.get(), kCacheVersion);
  HashValue(state.get(), DT_NAVMESH_VERSION);
  // Field by field: the struct's padding is not part of the key.
  const float settings[] = {s.cellSize,      s.cellHeight,    s.agentRadius,     s.agentHeight,
                            s.agentMaxClimb, s.agentMaxSlope, s.minRegionArea,   s.mergeRegionArea,
                            s.maxEdgeLength, s.maxEdgeError,  s.detailSampleDistance, s.detailMaxError};
  HashValue(state.get(), settings);
  HashRange(state.get(), geometry.vertices);
  HashRange(state.get(), geometry.indices);
  HashRange(state.get(), geometry.walkable);
  return XXH3_64bits_digest(state.get());
}

fs::path NavMeshCachePath(const fs::path& cacheFolder, std::uint64_t key) {
  return cacheFolder / fmt::format("navmesh-{:016x}.bin", key);
}

NavMeshLoad LoadOrBuildNavMesh(const fs::path& cacheFolder, const NavGeometry& geometry,
                               const NavMeshBuildSettings& settings, const NavBuildProgress& progress) {
  const std::uint64_t key = NavMeshCacheKey(geometry, settings);
  const fs::path path = NavMeshCachePath(cacheFolder, key);
  NavMeshLoad load;

  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (progress) progress("load cache", 0.0f);
    NavMeshData data;
    std::string why = ReadCacheFile(path, key, &data);
    if (why.empty()) {
      load.mesh = NavMesh::FromData(data, &why);
      if (load.mesh) {
        load.fromCache = true;
        if (progress) progress("done", 1.0f);
        return load;
      }
    }
    Log::Warningf("navigation cache {} is unusable ({}); rebuilding it", path.string(), why);
  }

  NavBuildResult built = BuildNavMeshData(geometry, settings, progress);
  if (!built.ok()) {
    load.error = std::move(built.error);
    return load;
  }
  load.mesh = NavMesh::FromData(built.data, &load.error);
  if (!load.mesh) return load;
  if (std::string why = SaveCacheFile(path, key, built.data); !why.empty())
    Log::Warningf("navigation mesh not cached: {}", why);
  return load;
}

}  // namespace zs

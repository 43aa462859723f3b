/*
 * Turns geometry and settings into a ready mesh, reusing built data from disk where it can. A
 * 64-bit hash of the inputs names the file and is repeated in its header, so a lookup is a path
 * check followed by a validating read. Data that fails a header check, or that NavMesh does not
 * accept, falls through to a fresh build whose bytes go to the same path. The mesh is made before
 * the file is saved, so data that gives no mesh is not written.
 */
#include "engine/nav/nav_mesh_cache.h"

#include "engine/core/log.h"
#include "engine/platform/files.h"

#include <DetourNavMesh.h>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <fmt/format.h>
#include <xxhash.h>

#include <cstring>

namespace zs {
namespace {

namespace fs = std::filesystem;

// Raise when the file layout or anything that shapes the built data changes.
constexpr std::uint32_t kCacheVersion = 1;
constexpr char kMagic[8] = {'Z', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};

// The fields fill the struct without padding, 8 + 4 + 4 + 8 + 8 + 8 = 40 bytes, and are stored in
// the machine's own byte order.
struct CacheHeader {
  char magic[8];
  std::uint32_t version;
  // Written as zero and not checked on reading.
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
  // Hashes the object's raw bytes, so T must have no padding: equal values could otherwise give
  // different keys.
  XXH3_64bits_update(state, &value, sizeof value);
}

template <class T>
void HashRange(XXH3_state_t* state, const std::vector<T>& values) {
  // The count goes in first, so that the border between two ranges hashed in a row is part of the
  // key.
  HashValue(state, values.size());
  XXH3_64bits_update(state, values.data(), values.size() * sizeof(T));
}

// Why the file cannot be used, or empty with the data in *data.
std::string ReadCacheFile(const fs::path& path, std::uint64_t key, NavMeshData* data) {
  const FileResult<std::string> file = Files::Read(path);
  if (!file) return file.error;
  const std::string& bytes = file.value;
  CacheHeader h;
  if (bytes.size() < sizeof h) return fmt::format("it has {} bytes, fewer than its header", bytes.size());
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return "it is not a navigation cache file";
  if (h.version != kCacheVersion) return fmt::format("it has format {}, expected {}", h.version, kCacheVersion);
  if (h.key != key) return "it was made for other geometry";
  // The check above keeps this subtraction from wrapping. A file of 100 bytes must announce
  // exactly 60, which keeps the hash and the copy below inside the buffer.
  if (h.dataSize != bytes.size() - sizeof h)
    return fmt::format("it announces {} bytes of mesh but holds {}", h.dataSize, bytes.size() - sizeof h);
  const char* begin = bytes.data() + sizeof h;
  if (XXH3_64bits(begin, h.dataSize) != h.dataHash) return "its checksum does not match";
  data->assign(begin, begin + h.dataSize);
  return {};
}

std::string SaveCacheFile(const fs::path& path, std::uint64_t key, const NavMeshData& data) {
  if (FileResult<> made = Files::MakeFolders(path.parent_path()); !made) return made.error;
  // Value-initialised, so that the reserved field does not put indeterminate bytes in the file.
  CacheHeader h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kCacheVersion;
  h.key = key;
  h.dataSize = data.size();
  h.dataHash = XXH3_64bits(data.data(), data.size());
  std::string bytes(sizeof h + data.size(), '\0');
  std::memcpy(bytes.data(), &h, sizeof h);
  std::memcpy(bytes.data() + sizeof h, data.data(), data.size());
  return Files::WriteAtomic(path, bytes).error;
}

}  // namespace

std::uint64_t NavMeshCacheKey(const NavGeometry& geometry, const NavMeshBuildSettings& s) {
  std::unique_ptr<XXH3_state_t, Xxh3Free> state(XXH3_createState());
  XXH3_64bits_reset(state.get());
  // With the version in the key, raising it changes the file names too, so older files are no
  // longer looked up.
  HashValue(state.get(), kCacheVersion);
  HashValue(state.get(), DT_NAVMESH_VERSION);
  // Field by field: the struct's padding is not part of the key.
  boost::mp11::mp_for_each<boost::describe::describe_members<NavMeshBuildSettings, boost::describe::mod_public>>(
      [&](auto member) { HashValue(state.get(), s.*member.pointer); });
  HashRange(state.get(), geometry.vertices);
  HashRange(state.get(), geometry.indices);
  HashRange(state.get(), geometry.walkable);
  return XXH3_64bits_digest(state.get());
}

fs::path NavMeshCachePath(const fs::path& cacheFolder, std::uint64_t key) {
  // Padded to 16 hex digits: key 0x2a gives navmesh-000000000000002a.bin.
  return cacheFolder / fmt::format("navmesh-{:016x}.bin", key);
}

NavMeshLoad LoadOrBuildNavMesh(const fs::path& cacheFolder, const NavGeometry& geometry,
                               const NavMeshBuildSettings& settings, const NavBuildProgress& progress) {
  const std::uint64_t key = NavMeshCacheKey(geometry, settings);
  const fs::path path = NavMeshCachePath(cacheFolder, key);
  NavMeshLoad load;

  if (Files::Exists(path)) {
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

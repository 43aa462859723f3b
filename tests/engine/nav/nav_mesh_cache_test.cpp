/*
 * Checks that a mesh is built once, saved under a key made from its geometry and settings, and
 * read back on later loads. Tests load through one helper and find the expected file through
 * another, which must be given the same inputs to name the same file. A flag in the result tells a
 * cached mesh from a built one. Further tests damage the file, block the folder or make the build
 * fail, and check what is returned, logged and left on disk.
 */
#include "engine/nav/nav_mesh_cache.h"

#include "engine/core/log.h"
#include "tests/engine/nav/nav_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace zs {
namespace {

namespace fs = std::filesystem;
using navtest::FloorWithWall;

class NavMeshCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::path(::testing::TempDir()) / "zs_nav_cache" / info->name();
    // Removed and not made again, so the first load has to create the folder itself.
    fs::remove_all(folder);
    Log::SetStderr(false);
  }
  void TearDown() override {
    Log::SetStderr(true);
    fs::remove_all(folder);
  }

  NavMeshLoad Load(const NavGeometry& g = FloorWithWall(), const NavMeshBuildSettings& s = {}) {
    return LoadOrBuildNavMesh(folder, g, s);
  }
  fs::path CachePath(const NavGeometry& g = FloorWithWall(), const NavMeshBuildSettings& s = {}) const {
    return NavMeshCachePath(folder, NavMeshCacheKey(g, s));
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder;
};

// The same path through both meshes shows they are the same mesh.
void ExpectSamePaths(NavMesh& a, NavMesh& b) {
  std::array<glm::vec3, 16> ca, cb;
  const NavPathResult pa = a.FindPath({-5, 0, 0}, {5, 0, 0}, ca);
  const NavPathResult pb = b.FindPath({-5, 0, 0}, {5, 0, 0}, cb);
  // Equal counts also keep the loop within what both queries wrote. A failed ASSERT only leaves
  // this helper, not the calling test.
  ASSERT_EQ(pa.cornerCount, pb.cornerCount);
  for (int i = 0; i < pa.cornerCount; ++i) EXPECT_EQ(ca[i], cb[i]);
}

TEST_F(NavMeshCacheTest, FirstLoadBuildsAndSavesTheNextReadsTheFile) {
  const NavMeshLoad built = Load();
  ASSERT_NE(built.mesh, nullptr) << built.error;
  EXPECT_FALSE(built.fromCache);
  EXPECT_EQ(Files(), std::vector<std::string>{CachePath().filename().string()}) << "no temporary file is left";

  std::vector<std::string> stages;
  const NavMeshLoad cached =
      LoadOrBuildNavMesh(folder, FloorWithWall(), {}, [&](std::string_view stage, float) { stages.emplace_back(stage); });
  ASSERT_NE(cached.mesh, nullptr) << cached.error;
  EXPECT_TRUE(cached.fromCache);
  // Exactly these two stages, with no building stage between them, show that no work was done
  // beyond reading the file.
  EXPECT_EQ(stages, (std::vector<std::string>{"load cache", "done"}));
  ExpectSamePaths(*built.mesh, *cached.mesh);
}

TEST_F(NavMeshCacheTest, ChangedGeometryOrSettingsBuildAnotherFile) {
  ASSERT_FALSE(Load().fromCache);
  // The lambdas capture nothing, so they convert to plain function pointers and a case needs only
  // a name and its change.
  const struct {
    const char* what;
    void (*change)(NavGeometry&, NavMeshBuildSettings&);
  } cases[] = {
      {"a moved vertex", [](NavGeometry& g, NavMeshBuildSettings&) { g.vertices.back().x += 0.01f; }},
      {"a flag", [](NavGeometry& g, NavMeshBuildSettings&) { g.walkable.back() = 1; }},
      {"an added box", [](NavGeometry& g, NavMeshBuildSettings&) { g.AddBox({4, 0, 4}, {5, 1, 5}, false); }},
      {"the agent radius", [](NavGeometry&, NavMeshBuildSettings& s) { s.agentRadius = 0.4f; }},
      {"the cell size", [](NavGeometry&, NavMeshBuildSettings& s) { s.cellSize = 0.25f; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the unchanged level, so its new key comes from that one change alone.
    NavGeometry g = FloorWithWall();
    NavMeshBuildSettings s;
    c.change(g, s);
    EXPECT_NE(NavMeshCacheKey(g, s), NavMeshCacheKey(FloorWithWall(), {}));
    const NavMeshLoad load = Load(g, s);
    ASSERT_NE(load.mesh, nullptr) << load.error;
    EXPECT_FALSE(load.fromCache);
    EXPECT_TRUE(fs::exists(CachePath(g, s)));
  }
  // Five other meshes have been saved by now; each went to its own path, so none replaced the
  // first.
  EXPECT_TRUE(Load().fromCache) << "the first file is still used for the first geometry";
}

TEST_F(NavMeshCacheTest, DamagedFileIsRebuiltWithAWarningAndReplaced) {
  ASSERT_FALSE(Load().fromCache);
  // The intact bytes are kept in memory, so each case damages a fresh copy and not what an earlier
  // case left on disk.
  std::vector<char> good(fs::file_size(CachePath()));
  std::ifstream(CachePath(), std::ios::binary).read(good.data(), static_cast<std::streamsize>(good.size()));

  // Each reason is a fragment expected in the warning, so a case passes only if the damage is
  // found by the check meant for it. Halving the file leaves its header whole but the mesh data
  // short, while the flipped byte keeps the size and only the checksum can tell.
  const struct {
    const char* what;
    void (*damage)(std::vector<char>&);
    const char* reason;
  } cases[] = {
      {"an empty file", [](std::vector<char>& b) { b.clear(); }, "fewer than its header"},
      {"a truncated header", [](std::vector<char>& b) { b.resize(10); }, "fewer than its header"},
      {"truncated mesh data", [](std::vector<char>& b) { b.resize(b.size() / 2); }, "announces"},
      {"a flipped byte in the mesh", [](std::vector<char>& b) { b[b.size() - 20] ^= 1; }, "checksum"},
      {"another file's magic", [](std::vector<char>& b) { b[0] = 'X'; }, "not a navigation cache"},
      {"another format", [](std::vector<char>& b) { b[8] = 99; }, "format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> bytes = good;
    c.damage(bytes);
    // The temporary stream closes at the end of the statement, so the damaged bytes are written
    // out before Load reads them.
    std::ofstream(CachePath(), std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    LogCapture log;
    const NavMeshLoad load = Load();
    ASSERT_NE(load.mesh, nullptr) << load.error;
    EXPECT_FALSE(load.fromCache);
    // One damaged file gives one message, a warning, since the load still succeeds by building
    // anew.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Has(CachePath().string()));
    EXPECT_TRUE(log.Has(c.reason)) << log.lines()[0].text;
    EXPECT_TRUE(Load().fromCache) << "the rebuilt mesh replaced the damaged file";
  }
}

TEST_F(NavMeshCacheTest, UnwritableCacheCostsAWarningNotTheMesh) {
  fs::create_directories(folder.parent_path());
  // A plain file takes the folder's name, so no folder can be made there and saving must fail. The
  // parent is created first, or this file could not be written either.
  std::ofstream(folder) << "a file where the cache folder should be";
  LogCapture log;
  const NavMeshLoad load = Load();
  ASSERT_NE(load.mesh, nullptr) << load.error;
  EXPECT_FALSE(load.fromCache);
  EXPECT_TRUE(log.Has("not cached"));
  EXPECT_EQ(log.CountErrors(), 0u);
}

TEST_F(NavMeshCacheTest, FailedBuildReturnsTheErrorAndWritesNothing) {
  NavGeometry g = FloorWithWall();
  // With no triangle walkable there is nothing to build a mesh from, while the geometry itself
  // stays well formed.
  std::fill(g.walkable.begin(), g.walkable.end(), 0);
  const NavMeshLoad load = Load(g);
  EXPECT_EQ(load.mesh, nullptr);
  EXPECT_NE(load.error.find("no surface"), std::string::npos) << load.error;
  // The folder did not exist before the load, so its absence shows that a failed build stops
  // before anything is saved.
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace zs

/*
 * Runs PrefStore against a real SQLite file in a fresh folder for each test. Most tests write
 * through one store, close it and open a second on the same path, so that the values read come
 * from the file and not from the first store's memory. Others damage, lock or write-protect the
 * file and check what is kept, logged and returned. PlayerPrefs, the console and Platform are then
 * driven on top of the store.
 */
#include "engine/platform/prefs.h"

#include "engine/automation/console.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace zs {
namespace {

namespace fs = std::filesystem;

// The order of the fields matters: path is built from folder, so folder has to come first. Members
// are destroyed in reverse, so the folder is deleted last, after the stores local to a test body
// have closed.
class PrefStoreTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  std::string path = folder / "prefs.db";
  test::QuietLog quiet;
  LogCapture log;
};

TEST_F(PrefStoreTest, ValuesOfEachTypeSurviveReopen) {
  // The length is given because a plain literal would end at the NUL and store only "a".
  const std::string withNul("a\0b", 3);
  const std::string longText(100000, 'x');
  {
    // The inner scope closes this store before the second one opens the same file.
    PrefStore store(path);
    ASSERT_FALSE(store.InMemoryOnly());
    store.SetInt("TotalCash", 1234);
    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    // The reads below compare exactly, so 0.1f and the smallest denormal have to come back as the
    // very same float, with no rounding through text or a shorter form.
    store.SetFloat("volume", 0.1f);
    store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("inf", -std::numeric_limits<float>::infinity());
    store.SetString("Game1Url", "market://details?id=com.example");
    store.SetString("empty", "");
    store.SetString("nul", withNul);
    store.SetString("long", longText);
    store.SetString("unicode", "Zombie \xC3\xA9t\xC3\xA9 \xF0\x9F\xA7\x9F");
    store.SetInt("Sound", 1);
    store.SetInt("sound", 2);  // keys are case-sensitive
  }
  PrefStore store(path);
  EXPECT_EQ(store.GetInt("TotalCash"), 1234);
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store.GetFloat("volume"), 0.1f);
  EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  // NaN is unequal to itself, so EXPECT_EQ could not pass here.
  EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
  EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(store.GetString("Game1Url"), "market://details?id=com.example");
  // An empty string is a stored value and not a missing key: HasKey() is true and the default
  // "def" is not used.
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "def"), "");
  EXPECT_EQ(store.GetString("nul"), withNul);
  EXPECT_EQ(store.GetString("long"), longText);
  EXPECT_EQ(store.GetString("unicode"), "Zombie \xC3\xA9t\xC3\xA9 \xF0\x9F\xA7\x9F");
  EXPECT_EQ(store.GetInt("Sound"), 1);
  EXPECT_EQ(store.GetInt("sound"), 2);
  EXPECT_FALSE(store.HasKey("SOUND"));
  EXPECT_EQ(log.CountErrors(), 0u);
}

TEST_F(PrefStoreTest, MissingKeysReadTheirDefaults) {
  PrefStore store(path);
  EXPECT_EQ(store.GetInt("RemoveAds"), 0);
  EXPECT_EQ(store.GetInt("DONT_SHOW_AGAIN_", 1), 1);
  EXPECT_EQ(store.GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(store.GetString("CanshowCustomPopup"), "");
  EXPECT_EQ(store.GetString("name", "none"), "none");
  EXPECT_FALSE(store.HasKey("RemoveAds"));
  // Reading an absent key is normal and logs nothing, unlike reading a key of another type.
  EXPECT_EQ(log.CountErrors(), 0u);
}

TEST_F(PrefStoreTest, ReadingAnotherTypeReturnsTheDefaultAndNamesKeyAndTypes) {
  PrefStore store(path);
  store.SetInt("an_int", 5);
  store.SetFloat("a_float", 2.5f);
  store.SetString("a_string", "text");
  // There is no conversion between types: the int 5 does not become 5.0f, and the caller's default
  // of -1 comes back with one logged error.
  EXPECT_EQ(store.GetFloat("an_int", -1.0f), -1.0f);
  EXPECT_TRUE(log.Has("key \"an_int\" holds a int but was read as a float"));
  EXPECT_EQ(store.GetString("a_float", "def"), "def");
  EXPECT_TRUE(log.Has("key \"a_float\" holds a float but was read as a string"));
  EXPECT_EQ(store.GetInt("a_string", 9), 9);
  EXPECT_TRUE(log.Has("key \"a_string\" holds a string but was read as a int"));
  EXPECT_EQ(log.CountErrors(), 3u);
  // The stored value is untouched by the failed read.
  EXPECT_EQ(store.GetInt("an_int"), 5);
}

TEST_F(PrefStoreTest, WritingAnotherTypeReplacesTheKind) {
  {
    // The key goes from int to string within one session, and the reopened store must find only
    // the later kind.
    PrefStore store(path);
    store.SetInt("DAILY_BONUS_LAST_TIME_", 7);
    store.SetString("DAILY_BONUS_LAST_TIME_", "639000000000000000");
  }
  PrefStore store(path);
  EXPECT_EQ(store.GetString("DAILY_BONUS_LAST_TIME_"), "639000000000000000");
}

TEST_F(PrefStoreTest, DeletedKeysStayDeletedAfterReopen) {
  {
    PrefStore store(path);
    store.SetString("DAILY_BONUS_LAST_TIME_", "123");
    store.SetInt("DAILY_BONUS_NUMBER_", 3);
    store.SetInt("TotalCash", 50);
    store.DeleteKey("DAILY_BONUS_LAST_TIME_");
    // Deleting a key that was never written is not an error; the error count at the end of the
    // test stays 0.
    store.DeleteKey("never_written");
    EXPECT_FALSE(store.HasKey("DAILY_BONUS_LAST_TIME_"));
    EXPECT_TRUE(store.HasKey("DAILY_BONUS_NUMBER_"));
  }
  {
    PrefStore store(path);
    EXPECT_FALSE(store.HasKey("DAILY_BONUS_LAST_TIME_"));
    EXPECT_EQ(store.GetInt("DAILY_BONUS_NUMBER_"), 3);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("TotalCash"));
    // A write made after DeleteAll() must outlive it, so this key is looked for again after the
    // reopen.
    store.SetInt("after", 1);
    store.Save();
  }
  PrefStore store(path);
  EXPECT_FALSE(store.HasKey("TotalCash"));
  EXPECT_FALSE(store.HasKey("DAILY_BONUS_NUMBER_"));
  EXPECT_EQ(store.GetInt("after"), 1);
  EXPECT_EQ(log.CountErrors(), 0u);
}

// Damage done to a closed store file, each of which must be moved aside.
struct Damage {
  // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  // Has to leave a damaged file at path with nothing holding it open.
  void (*apply)(const std::string& path);
};

void WriteGarbage(const std::string& path) {
  std::ofstream(path) << std::string(5000, '#') << "not a database";
}

// A closed store of many pages.
void WriteFullStore(const std::string& path) {
  // The store closes on return, so callers change the file with no connection to it. 500 values of
  // 200 characters come to 100000 bytes, enough for both halving the file and overwriting a block
  // in its middle to hit stored data.
  PrefStore store(path);
  for (int i = 0; i < 500; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'v'));
}

void Truncate(const std::string& path) {
  WriteFullStore(path);
  // The start of the file stays intact while the later half of its pages is gone.
  fs::resize_file(path, fs::file_size(path) / 2);
}

void ScribbleOverAPage(const std::string& path) {
  WriteFullStore(path);
  // Opening for both reading and writing keeps the contents; an output stream alone would empty
  // the file first.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  // Skips five blocks of 4096 bytes, so the damage starts at byte 20480 and the start of the file
  // still looks like a sound database.
  file.seekp(4096 * 5);
  file << std::string(4096, '\xff');
}

class DamagedStoreTest : public PrefStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndTheStoreStartsEmpty) {
  GetParam().apply(path);
  // Taken before a store touches the file, to be compared with the copy moved aside.
  const auto damagedSize = fs::file_size(path);
  // Errors are counted from this mark, which keeps anything logged while the damage was made out
  // of the count.
  log.Mark();
  {
    PrefStore store(path);
    EXPECT_FALSE(store.InMemoryOnly());
    // WriteFullStore() wrote key1, so its absence shows that nothing was carried over from the
    // truncated or scribbled file.
    EXPECT_FALSE(store.HasKey("key1"));
    store.SetInt("TotalCash", 10);
  }
  EXPECT_EQ(log.CountErrors(), 1u);
  EXPECT_TRUE(log.Has(path));
  EXPECT_TRUE(log.Has("moved it to " + path + ".corrupt-"));

  std::vector<fs::path> aside;
  // The end of the new name varies, so the file is found by its prefix. Exactly one must exist,
  // and its unchanged size shows that the damaged file was kept whole.
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(fs::file_size(aside[0]), damagedSize);

  // The replacement at the old path has to be a working file, not just values held in memory.
  PrefStore reopened(path);
  EXPECT_EQ(reopened.GetInt("TotalCash"), 10);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedStoreTest,
                         ::testing::Values(Damage{"Garbage", WriteGarbage}, Damage{"Truncated", Truncate},
                                           Damage{"ScribbledPage", ScribbleOverAPage}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PrefStoreTest, UnusableLocationFallsBackToMemory) {
  // A plain file stands where a folder is needed, so nothing can be created below it, not even by
  // root. The test therefore needs no change of permissions.
  std::ofstream(folder / "plain_file") << "x";
  PrefStore store(folder / "plain_file/prefs.db");
  EXPECT_TRUE(store.InMemoryOnly());
  EXPECT_TRUE(log.Has("keeping preferences in memory only"));
  store.SetInt("TotalCash", 3);
  store.SetString("name", "z");
  store.Save();
  EXPECT_EQ(store.GetInt("TotalCash"), 3);
  EXPECT_EQ(store.GetString("name"), "z");
}

TEST_F(PrefStoreTest, PlayerPrefsReachesTheInstalledStore) {
  PrefStore store(path);
  // PlayerPrefs is handed a bare pointer, so the test goes on owning the store and has to
  // uninstall it before it goes out of scope.
  PlayerPrefs::Install(&store);
  PlayerPrefs::SetInt("TotalCash", 30);
  PlayerPrefs::SetFloat("volume", 0.75f);
  PlayerPrefs::SetString("CanRate", "YES");
  PlayerPrefs::DeleteKey("volume");
  PlayerPrefs::Save();
  // Reading from the store directly shows that the static calls reached this object.
  EXPECT_EQ(store.GetInt("TotalCash"), 30);
  EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
  EXPECT_EQ(PlayerPrefs::GetFloat("volume", 1.0f), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("CanRate"), "YES");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(store.HasKey("TotalCash"));
  PlayerPrefs::Install(nullptr);

  // Without a store, values still reach later reads, and the fault is logged.
  PlayerPrefs::SetInt("orphan", 4);
  EXPECT_EQ(PlayerPrefs::GetInt("orphan"), 4);
  EXPECT_TRUE(log.Has("no store installed"));
  // The value written with no store installed must not turn up in the one that was installed
  // before.
  EXPECT_FALSE(store.HasKey("orphan"));
}


// Runs `body` as a user who may read but not write what the test made: as
// root (who writes anything) in a child process that becomes nobody, else
// here. True when the body returned true.
bool AsReader(const std::function<bool()>& body) {
  if (::geteuid() != 0) return body();
  // Only the exit code comes back from the child, so the body has to report through its return
  // value; a failed EXPECT inside it would not reach the parent. The child leaves by _exit, which
  // skips the destructors that would delete the parent's folder.
  pid_t child = ::fork();
  if (child == 0) {
    // The group is changed first, because a process that has given up root may no longer change
    // it. If either call fails, the body is not run and the result is false.
    bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && body();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that was ended by a signal counts as false too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Takes the write bits away (for a user other than root) and lets others in.
void MakeReadOnly(const fs::path& folder, const std::string& file, bool folderToo) {
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The folder from mkdtemp is open to its owner only. When just the file is to be read-only, the
  // folder is opened to all, so that the other user can enter it and the file's own bits are what
  // stops the write.
  fs::permissions(folder, folderToo ? fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec
                                    : fs::perms::all);
}

TEST_F(PrefStoreTest, AReadOnlyStoreKeepsTheProgressAndSaysThatWritesAreLost) {
  // The second pass opens the file left by the first, which works only because the permissions are
  // restored at the end of each pass.
  for (bool folderToo : {false, true}) {
    {
      PrefStore store(path);
      store.SetInt("TotalCash", 180);
    }
    MakeReadOnly(folder.path(), path, folderToo);
    EXPECT_TRUE(AsReader([&] {
      PrefStore store(path);
      Engine engine;
      Console console(engine, 1.0f / 60);
      PlayerPrefs::Install(&store);
      // The order of the checks matters. The saved 180 is read first and the trouble has to be
      // known before any write. SetInt() then returns false, yet the next read gives 1: the value
      // holds for this session though it does not reach the file.
      bool ok = store.GetInt("TotalCash") == 180 && !store.saveTrouble().empty() && !store.SetInt("TotalCash", 1) &&
                store.GetInt("TotalCash") == 1 &&
                console.Execute("prefs set TotalCash int 5").kind == ConsoleReply::Kind::Failed;
      // Where the body runs in the test's own process, the pointer would otherwise outlive the
      // local store.
      PlayerPrefs::Install(nullptr);
      return ok;
    })) << (folderToo ? "read-only folder" : "read-only file");
    // Needed for the next pass to write again and for the folder to be deleted afterwards.
    fs::permissions(folder.path(), fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    PrefStore again(path);
    EXPECT_EQ(again.GetInt("TotalCash"), 180) << "the file is untouched";
    // A file that cannot be written is not a damaged one, so it has to stay under its own name.
    for (const auto& entry : fs::directory_iterator(folder.path()))
      EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << "nothing is moved aside";
  }
}

TEST_F(PrefStoreTest, WritesTogetherReachTheFileAllOrNone) {
  PrefStore store(path);
  EXPECT_TRUE(store.SetMany({{"TotalCash", 90}, {"UnlockGun2", 1}}));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);  // holds the writer's lock
  // The batch changes one key that exists and adds one that does not. If it were written in part,
  // the file would show TotalCash as 0 or contain UnlockGun3.
  EXPECT_FALSE(store.SetMany({{"TotalCash", 0}, {"UnlockGun3", 1}}));
  EXPECT_FALSE(store.saveTrouble().empty());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // A failed write can still be visible in the store that made it, so the file is judged through a
  // newly opened one.
  store.Close();
  PrefStore reopened(path);
  EXPECT_EQ(reopened.GetInt("TotalCash"), 90);
  EXPECT_EQ(reopened.GetInt("UnlockGun2"), 1);
  EXPECT_FALSE(reopened.HasKey("UnlockGun3"));
}

TEST_F(PrefStoreTest, ThePlayerIsToldOnceWhenTheDataFolderCannotBeWritten) {
  // Without the write bit on this folder, the "data" folder below it cannot be created.
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_TRUE(AsReader([&] {
    Engine engine;
    Platform platform({folder.path() / "data", {}, "UTC"});
    engine.AddSystem(&platform);
    engine.Frame(1.0f / 60);
    const native::Toast* toast = native::CurrentToast();
    // Worked out before the second frame, so it describes the toast of the first one. The second
    // frame then shows that the message is not logged again.
    bool told = toast && toast->text == Platform::kCannotSaveNotice;
    engine.Frame(1.0f / 60);
    return told && log.Count("progress is not being saved") == 1;
  }));
  // Gives the owner the right to delete the folder when the test ends.
  fs::permissions(folder.path(), fs::perms::owner_all);
}

}  // namespace
}  // namespace zs

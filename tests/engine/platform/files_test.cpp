/*
 * Exercises whole-file reads and atomic writes, folder listing, creation and removal inside a
 * temporary folder. Results carry either a value or an error text, and the tests check both sides.
 * Listing the folder after a write is how a leftover temporary file would show up.
 */
#include "engine/platform/files.h"

#include "tests/engine/platform/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace zs {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class FilesTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
};

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind) {
  const std::string target = folder / "promo.json";
  // The length is given because the bytes contain a NUL, where a plain string literal would end.
  const std::string bytes("\x89PNG\0\r\n", 7);
  // Longer than what replaces it, so a write that did not cut the old contents would leave a
  // visible tail.
  ASSERT_TRUE(Files::WriteAtomic(target, "old contents that are longer"));
  ASSERT_TRUE(Files::WriteAtomic(target, bytes));
  auto read = Files::Read(target);
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(read.value, bytes);
  EXPECT_EQ(Files::List(folder.path()).value, std::vector<std::string>{"promo.json"});

  ASSERT_TRUE(Files::WriteAtomic(target, ""));
  EXPECT_EQ(Files::Read(target).value, "");
}

TEST_F(FilesTest, FailuresNameThePathAndTheCause) {
  const std::string missing = folder / "missing/file.txt";
  auto write = Files::WriteAtomic(missing, "x");
  EXPECT_THAT(write.error, HasSubstr(missing));
  EXPECT_THAT(write.error, HasSubstr("No such file or directory"));
  // A failed write must not create the parent folder as a side effect.
  EXPECT_FALSE(Files::Exists(folder / "missing"));

  auto read = Files::Read(missing);
  EXPECT_FALSE(read);
  EXPECT_THAT(read.error, HasSubstr("cannot read " + missing));
  EXPECT_FALSE(Files::Read(folder.path()));  // a folder is not a file
  EXPECT_FALSE(Files::List(missing));

  // Writing over a folder fails without leaving the temporary file.
  fs::create_directory(folder / "taken");
  EXPECT_FALSE(Files::WriteAtomic(folder / "taken", "x"));
  EXPECT_EQ(Files::List(folder.path()).value, std::vector<std::string>{"taken"});
}

TEST_F(FilesTest, FoldersAreMadeListedAndRemoved) {
  ASSERT_TRUE(Files::MakeFolders(folder / "cache/pictures"));
  EXPECT_TRUE(Files::MakeFolders(folder / "cache/pictures"));  // already there
  std::ofstream(folder / "cache/b.png") << "b";
  std::ofstream(folder / "cache/a.png") << "a";
  // A file already has that name, so no folder can be made there.
  EXPECT_FALSE(Files::MakeFolders(folder / "cache/a.png"));
  // The list is sorted by name (b.png was made first), includes folders and does not descend into
  // them.
  EXPECT_EQ(Files::List(folder / "cache").value, (std::vector<std::string>{"a.png", "b.png", "pictures"}));

  EXPECT_TRUE(Files::Remove(folder / "cache/a.png"));
  EXPECT_FALSE(Files::Exists(folder / "cache/a.png"));
  EXPECT_TRUE(Files::Remove(folder / "cache/a.png"));  // already gone
  EXPECT_FALSE(Files::Remove(folder / "cache"));       // not empty
  EXPECT_TRUE(Files::Exists(folder / "cache/b.png"));
}

}  // namespace
}  // namespace zs

// The package-library table: where a package file's library is expected,
// lookups that answer for the first of two same-named packages, modules
// recorded and forgotten, names cut to the table's length, and the purge of
// entries whose package is gone.
#include "Environments/Windows/PackageAssociations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "Underpinnings/Debugging/DebugLog.h"

namespace {

class PackageAssociationsTest : public ::testing::Test {
 protected:
  // The table outlives a test, so it is emptied before and after each one; later tests count its
  // entries and index them from 0.
  PackageAssociationsTest() { ResetPackageAssociations(); }
  ~PackageAssociationsTest() override { ResetPackageAssociations(); }
  static std::string Here() { return std::filesystem::current_path().string(); }
};

// Only the last extension of the file's own name is replaced, so demo.v2.package keeps its .v2. A
// relative path is completed from the current folder, but an empty one stays empty and does not
// become a path in that folder.
TEST_F(PackageAssociationsTest, TheLibraryPathTakesTheHostsFormBesideThePackageFile) {
  struct Row {
    std::string file, library;
  } rows[] = {
      {"/pkgs/demo.package", "/pkgs/demo.so"},
      {"demo.package", Here() + "/demo.so"},
      {"demo", Here() + "/demo.so"},
      {"sub/demo.package", Here() + "/sub/demo.so"},
      // A dot in a folder's name is no extension of the file.
      {"/pkgs.old/demo", "/pkgs.old/demo.so"},
      {"/pkgs/demo.v2.package", "/pkgs/demo.v2.so"},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(PackageLibraryPath(row.file), row.library) << row.file;
}

TEST_F(PackageAssociationsTest, LookupsAnswerForTheFirstOfTwoSameNamedPackages) {
  AddPackageAssociation("/a/demo.package", "Demo");
  AddPackageAssociation("/b/demo.package", "Demo");
  AddPackageAssociation("", "Other");
  ASSERT_NE(FindPackageLibraryPath("Demo"), nullptr);
  EXPECT_EQ(*FindPackageLibraryPath("Demo"), "/a/demo.so");
  EXPECT_EQ(FindPackageLibraryPath("Other"), nullptr) << "an empty path has no library";
  EXPECT_EQ(FindPackageLibraryPath("demo"), nullptr) << "names compare exactly";
  // The C library stands in for a package's library, so no library has to be built for the test.
  // Its module goes into the first Demo entry alone; the second stays null.
  void* module = LoadPackageLibrary("libc.so.6", "Demo");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FindPackageModule("Demo"), module);
  EXPECT_EQ(PackageAssociations()[0].module, module);
  EXPECT_EQ(PackageAssociations()[1].module, nullptr);
  ForgetPackageModule("Demo");
  EXPECT_EQ(FindPackageModule("Demo"), nullptr);
  // Demo still has an entry here, so the null answer comes from the file that cannot be loaded.
  EXPECT_EQ(LoadPackageLibrary("/no/such/library.so", "Demo"), nullptr);
}

TEST_F(PackageAssociationsTest, ALibraryForAPackageWithoutAnEntryIsAFailedCheckAndStillAnswered) {
  // The list of failed checks may already hold some, so only its growth by one is tested.
  const size_t before = FailedChecksReported().size();
  void* module = LoadPackageLibrary("libc.so.6", "Nobody");
  EXPECT_NE(module, nullptr);
  ASSERT_EQ(FailedChecksReported().size(), before + 1);
  EXPECT_NE(FailedChecksReported().back().find("How did it not get an association?"), std::string::npos);
}

// The table's length is the one a code handler cuts its lookup name to.
TEST_F(PackageAssociationsTest, NamesAreCutToTheTablesLength) {
  // The limit is 62 characters: 61 and a z fit whole, 62 and a z lose the z, and 100 are cut to
  // 62.
  struct Case {
    std::string name, kept;
  } cases[] = {
      {std::string(61, 'm') + "z", std::string(61, 'm') + "z"},
      {std::string(62, 'n') + "z", std::string(62, 'n')},
      {std::string(100, 'o'), std::string(62, 'o')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    AddPackageAssociation("/p/long.package", c.name);
    EXPECT_EQ(PackageAssociations().back().name, c.kept);
    // Each case uses a letter of its own, because a lookup answers for the first entry of a name
    // and would otherwise not reach the one just added.
    EXPECT_EQ(FindPackageLibraryPath(c.kept), &PackageAssociations().back().libraryPath);
  }
}

std::set<std::string> gInstalled;
bool Installed(const std::string& name) { return gInstalled.count(name) != 0; }

TEST_F(PackageAssociationsTest, APurgeRemovesEveryEntryWhosePackageIsGoneAlsoOneThatMovedUp) {
  // gone1 and gone2 are neighbours on purpose: once gone1 is removed, gone2 moves into its place,
  // and a loop that then stepped on would miss it. gone3 tries the same at the table's end.
  for (const char* name : {"keep1", "gone1", "gone2", "keep2", "gone3"}) AddPackageAssociation("/p/x.package", name);
  gInstalled = {"keep1", "keep2"};
  PurgePackageAssociationsWith(&Installed);
  ASSERT_EQ(PackageAssociations().size(), 2u);
  EXPECT_EQ(PackageAssociations()[0].name, "keep1");
  EXPECT_EQ(PackageAssociations()[1].name, "keep2");
  // With nothing installed, the two survivors must go as well, which leaves the table empty.
  gInstalled.clear();
  PurgePackageAssociationsWith(&Installed);
  EXPECT_TRUE(PackageAssociations().empty());
}

}  // namespace

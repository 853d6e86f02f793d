// The name under which a package file's package enters the package-library
// table, over a world with the text classes: its own name, "unnamed
// package" for none or an empty one, and a name past 128 characters a failed
// check and cut there.
#include <gtest/gtest.h>

#include <string>

#include "../../BuildingBlocks/Text/TextWorld.h"
#include "Environments/Windows/PackageFiles.h"
#include "NamedPackage.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

namespace {

// Packages whose Name answers the text kept for them (nil for none).
constexpr ClassNumber kNamedPackageClass{1393};

class PackageFileNameTest : public ::testing::Test, public TextWorld {
 protected:
  PackageFileNameTest() {
    named_package::DefineClass(world, kNamedPackageClass);
    world.SetFixedWords(kNamedPackageClass, 0);
  }
  ~PackageFileNameTest() override { named_package::Name() = nilObject; }

  std::string NameOf(const char* name) {
    named_package::Name() = name != nullptr ? NewTextFromLiteral(name) : nilObject;
    return PackageFileName(Object_NewTransient(kNamedPackageClass, 0));
  }
};

TEST_F(PackageFileNameTest, APackageIsListedUnderItsNameOrAsUnnamed) {
  EXPECT_EQ(NameOf("Demo"), "Demo");
  EXPECT_EQ(NameOf(""), "unnamed package");
  EXPECT_EQ(NameOf(nullptr), "unnamed package");
}

TEST_F(PackageFileNameTest, ANameLongerThan128CharactersIsAFailedCheckAndIsCut) {
  const size_t checks = FailedChecksReported().size();
  EXPECT_EQ(NameOf(std::string(128, 'p').c_str()), std::string(128, 'p'));
  EXPECT_EQ(FailedChecksReported().size(), checks);
  EXPECT_EQ(NameOf(std::string(300, 'q').c_str()), std::string(128, 'q'));
  ASSERT_EQ(FailedChecksReported().size(), checks + 1);
  EXPECT_NE(FailedChecksReported().back().find("packageNameLength <= PACKAGE_NAME_LENGTH_MAX"), std::string::npos);
}

}  // namespace

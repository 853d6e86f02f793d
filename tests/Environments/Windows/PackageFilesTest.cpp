// Package files on the booted simulator: every frozen package of a host
// file is read in and listed, the first one answered; the storeroom in
// front keeps them from being opened; a file cut in its second package
// keeps the first; a file that is not there reads nothing. The packages
// are written out by hand in the frozen format.
#include "Environments/Windows/PackageFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Environments/Windows/PackageAssociations.h"
#include "Runtime/System/SystemServices.h"
#include "HandWrittenPackage.h"
#include "SimulatorWorld.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "ViewSystem/Scenes/Scene.h"

namespace {

uint32_t Count(RAMReference list) {
  return list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), kCountOperation));
}
RAMReference At(RAMReference list, uint32_t position) {
  return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(position))));
}

class PackageFilesTest : public ::testing::Test {
 protected:
  PackageFilesTest() {
    ResetPackageAssociations();
    PowerOnSimulatedDevice();
    installedBefore = Count(gAllPackagesList);
  }
  ~PackageFilesTest() override { ResetPackageAssociations(); }

  std::string File(const char* name, const std::string& bytes) {
    const std::string path = dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  SimulatorWorld world;
  testsupport::TempDir dir;
  uint32_t installedBefore = 0;
};

TEST_F(PackageFilesTest, AFileOfTwoPackagesReadsBothInOrderAndAnswersTheFirst) {
  const std::string path = File("two.package", HandWrittenPackage() + HandWrittenPackage());
  const RAMReference list = LoadPackageFile(path, true);
  ASSERT_EQ(Count(list), 2u);
  EXPECT_NE(At(list, 1), At(list, 2));
  EXPECT_EQ(Count(gAllPackagesList), installedBefore + 2);
  ASSERT_EQ(PackageAssociations().size(), 2u);
  for (const PackageAssociation& entry : PackageAssociations()) {
    EXPECT_EQ(entry.name, PackageFileName(At(list, 1)));
    EXPECT_EQ(entry.libraryPath, dir / "two.so");
    EXPECT_EQ(entry.module, nullptr);
  }
}

TEST_F(PackageFilesTest, InstallingAnswersTheFirstPackageOfTheFile) {
  const std::string path = File("one.package", HandWrittenPackage());
  const RAMReference first = InstallPackageFile(path);
  ASSERT_FALSE(first.IsNil());
  EXPECT_EQ(At(gAllPackagesList, Count(gAllPackagesList)), first);
}

TEST_F(PackageFilesTest, WithTheStoreroomInFrontThePackagesAreReadButNotOpened) {
  const RAMReference storeroom = Object_NewTransient(ClassNumber(277), 0);
  iStoreroom = storeroom;
  iCurrentScene = storeroom;
  ResetPackageLayerRecord();
  const uint32_t goTos = SceneGoToCount();
  const RAMReference list = LoadPackageFile(File("two.package", HandWrittenPackage() + HandWrittenPackage()), true);
  EXPECT_EQ(Count(list), 2u);
  for (uint32_t i = 1; i <= 2; ++i) EXPECT_FALSE(PackageCluster_Active(At(list, i)));
  EXPECT_EQ(SceneGoToCount(), goTos) << "an inactive package is not shown";
}

TEST_F(PackageFilesTest, AFileCutInItsSecondPackageKeepsTheFirstInstalled) {
  const std::string one = HandWrittenPackage();
  const std::string path = File("cut.package", one + one.substr(0, one.size() / 2));
  const RAMReference first = InstallPackageFile(path);
  ASSERT_FALSE(first.IsNil());
  EXPECT_EQ(Count(gAllPackagesList), installedBefore + 1) << "the cut package leaves nothing";
  EXPECT_EQ(At(gAllPackagesList, Count(gAllPackagesList)), first);
  EXPECT_EQ(PackageAssociations().size(), 1u);
}

TEST_F(PackageFilesTest, AFileThatIsNotThereOrHoldsNoPackageReadsNothing) {
  EXPECT_TRUE(LoadPackageFile(dir / "missing.package", true).IsNil());
  EXPECT_TRUE(InstallPackageFile(File("empty.package", "")).IsNil());
  EXPECT_TRUE(InstallPackageFile(File("junk.package", std::string("\0SALTCOD", 8) + "junk")).IsNil());
  EXPECT_EQ(Count(gAllPackagesList), installedBefore);
  EXPECT_TRUE(PackageAssociations().empty());
}

}  // namespace

// Package files on the booted simulator: every frozen package of a host
// file is read in and listed, the first one answered and, when it opened,
// shown; one that cannot open is announced and the reading goes on; the
// storeroom or a package's own scene in front keeps them from being
// opened; a file cut in its second package keeps the first; a file
// that is not there reads nothing. The packages are written out by hand in
// the frozen format, some passed through the kit's package builder as a
// developer's packages are.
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
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Packages/ForeignCode.h"  // iPackageForeignCodeAnnouncement
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Scenes/SceneAdditions.h"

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
  // The packages back to back as the linker leaves them, joined by the
  // package builder into the file `name`; the library stays beside it, as
  // the simulator expects it.
  std::string KitBuilt(const char* name, const std::string& linked) {
    const std::string output = dir / name;
    const testsupport::RunResult run = testsupport::RunProgram(
        testsupport::ProgramPath("Parcelwright"),
        {File("linked.pkg", linked), TAVEL_TEST_PACKAGE_LIBRARY, "-separate-library", "-o", output});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return output;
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

RAMReference ContentsOf(RAMReference package) {
  return RAMReference(uint32_t(ObjectMethod(package.Value(), kPackageContentsOperation)));
}
RAMReference StartupSceneOf(RAMReference package) {
  return RAMReference(ReadWordField(ContentsOf(package), SoftwarePackageContentsFields::startupSceneOffset));
}

// Each package opens when its contents ask for it; the first is shown only
// when it opened, the second never. Showing it goes to its start-up scene;
// without one nothing is gone to.
TEST_F(PackageFilesTest, APackageBuilderFileOfTwoOpensThoseThatAskAndShowsTheFirstWhenItOpened) {
  struct Case {
    const char* name;
    bool firstOpens, secondOpens;
    bool startupScene = true;
  } cases[] = {
      {"both open", true, true},
      {"only the first", true, false},
      {"only the second", false, true},
      {"the first opens and has no start-up scene", true, true, false},
  };
  const RAMReference scene = CurrentScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSceneRecord();
    const RAMReference list = LoadPackageFile(
        KitBuilt("two.package", HandWrittenSoftwarePackage(c.firstOpens, c.startupScene) +
                                    HandWrittenSoftwarePackage(c.secondOpens, c.startupScene)),
        true);
    ASSERT_EQ(Count(list), 2u);
    const RAMReference first = At(list, 1), second = At(list, 2);
    EXPECT_EQ(At(gAllPackagesList, Count(gAllPackagesList)), second);
    EXPECT_EQ(PackageCluster_Active(first), c.firstOpens);
    EXPECT_EQ(PackageCluster_Active(second), c.secondOpens);
    // The choice survives: an opened package keeps opening itself.
    EXPECT_EQ(PackageCluster_AutoActivate(first), c.firstOpens);
    EXPECT_EQ(PackageCluster_AutoActivate(second), c.secondOpens);
    ASSERT_EQ(StartupSceneOf(first).IsNil(), !c.startupScene);
    if (c.firstOpens && c.startupScene) {
      EXPECT_EQ(SceneGoToCount(), 1u);
      EXPECT_EQ(SceneGoneTo(0), StartupSceneOf(first));
      EXPECT_EQ(CurrentScene(), StartupSceneOf(first));
    } else if (c.firstOpens) {
      EXPECT_EQ(SceneGoToCount(), 0u) << "there is no scene to show";
      EXPECT_EQ(CurrentScene(), scene);
    } else {
      EXPECT_EQ(SceneGoToCount(), 0u) << "an unopened first package is not shown";
      EXPECT_EQ(CurrentScene(), scene);
    }
    // The next case starts from the boot's scene, which lets packages open.
    SetCurrentScene(scene);
  }
}

// A first package that asks to open but cannot (a code package without
// its library image) is refused as the user's own request would be: the
// problem announced, the package kept, installed and closed with its
// choice intact, and not shown. The reading goes on past it, and the next
// package that asks to open opens.
TEST_F(PackageFilesTest, AFirstPackageThatCannotOpenIsAnnouncedAndKeptClosedAndTheReadingGoesOn) {
  // Stand-ins for the problem announcement (the system's Announcement
  // class, which records what it announces) and the screen it is copied
  // near. The device's system refuses the kit's desktop library as code
  // for another processor before it tries to load it, so it announces
  // the foreign-code problem instead: the same stand-in serves both.
  const RAMReference announcement = Object_NewTransient(ClassNumber(314), 0);
  const RAMReference screen = iScreen;
  iPackageProblemAnnouncement = announcement;
  iPackageForeignCodeAnnouncement = announcement;
  iScreen = Object_NewTransient(ClassNumber(1), 0);
  const uint32_t announced = AnnouncementsMade();
  ASSERT_LT(announced, kAnnouncementRecordSize);
  const RAMReference scene = CurrentScene();
  ResetSceneRecord();
  const RAMReference list = LoadPackageFile(
      KitBuilt("two.package", HandWrittenCodePackageWithoutImage(true) + HandWrittenSoftwarePackage(true)), true);
  iPackageProblemAnnouncement = nilObject;
  iPackageForeignCodeAnnouncement = nilObject;
  iScreen = screen;
  ASSERT_EQ(Count(list), 2u) << "the refused package ends nothing";
  const RAMReference refused = At(list, 1), next = At(list, 2);
  EXPECT_TRUE(Object_Implements(refused, kCodePackageClusterClass));
  EXPECT_EQ(Count(gAllPackagesList), installedBefore + 2);
  EXPECT_EQ(At(gAllPackagesList, Count(gAllPackagesList) - 1), refused);
  EXPECT_EQ(At(gAllPackagesList, Count(gAllPackagesList)), next);
  EXPECT_EQ(PackageAssociations().size(), 2u);

  ASSERT_EQ(AnnouncementsMade(), announced + 1) << "the refusal is announced once";
  EXPECT_NE(AnnouncementMade(announced), announcement) << "a copy is announced";
  EXPECT_TRUE(Object_Implements(AnnouncementMade(announced), ClassNumber(314)));

  EXPECT_FALSE(PackageCluster_Active(refused));
  EXPECT_TRUE(PackageCluster_AutoActivate(refused)) << "a refused package keeps its choice";
  EXPECT_TRUE(PackageCluster_Active(next)) << "a refusal before it does not refuse the next package";
  EXPECT_EQ(SceneGoToCount(), 0u) << "the refused first package is not shown";
  EXPECT_EQ(CurrentScene(), scene);
}

// In the storeroom, or in a package's own scene, packages that would open
// themselves are read and listed, but neither opened nor shown. The booted
// system names both scenes through its indexicals, as the storeroom itself
// would.
TEST_F(PackageFilesTest, PackagesThatWouldOpenStayClosedInTheStoreroomAndInAPackagesScene) {
  ASSERT_TRUE(Object_IsIndexical(iCurrentScene));
  ASSERT_TRUE(Object_IsIndexical(iStoreroom));
  const RAMReference storeroom = Object_DirectID(iStoreroom);
  SetCurrentScene(storeroom);
  const RAMReference shown = LoadPackageFile(KitBuilt("shown.package", HandWrittenSoftwarePackage(true)), true);
  ASSERT_EQ(Count(shown), 1u);
  EXPECT_FALSE(PackageCluster_Active(At(shown, 1)));
  const RAMReference packageContents = ContentsOf(At(shown, 1));
  ASSERT_FALSE(packageContents.IsNil());
  const RAMReference withScene =
      LoadPackageFile(KitBuilt("scene.package", HandWrittenSoftwarePackage(false, true)), true);
  ASSERT_EQ(Count(withScene), 1u);
  const RAMReference packageScene = StartupSceneOf(At(withScene, 1));
  ASSERT_FALSE(packageScene.IsNil());
  for (const RAMReference scene : {storeroom, packageContents, packageScene}) {
    SetCurrentScene(scene);
    ResetSceneRecord();
    const RAMReference list = LoadPackageFile(
        KitBuilt("two.package", HandWrittenSoftwarePackage(true) + HandWrittenSoftwarePackage(true)), true);
    ASSERT_EQ(Count(list), 2u);
    for (uint32_t i = 1; i <= 2; ++i) {
      EXPECT_EQ(At(gAllPackagesList, Count(gAllPackagesList) - 2 + i), At(list, i));
      EXPECT_FALSE(PackageCluster_Active(At(list, i)));
      EXPECT_TRUE(PackageCluster_AutoActivate(At(list, i))) << "the package's own choice is kept";
    }
    EXPECT_EQ(SceneGoToCount(), 0u);
    EXPECT_EQ(CurrentScene(), scene);
  }
}

// A package whose contents name no start-up scene or item remembers the
// scene its first addition went into, once, in the booted system's start-up
// lists, and is shown there; one that names its own start-up scene
// remembers nothing.
TEST_F(PackageFilesTest, APackageWithoutAStartupSceneIsShownInTheSceneItsFirstAdditionWentInto) {
  for (const RAMReference list : {iPackagesWithStartupItems, iStartupItems, iStartupScenes}) {
    ASSERT_TRUE(Object_IsIndexical(list)) << "the image binds the start-up lists";
    ASSERT_TRUE(Object_Implements(list, kObjectListClass));
    ASSERT_EQ(Count(list), 0u);
  }
  const RAMReference storeroom = Object_DirectID(iStoreroom);
  const RAMReference additions = Object_NewTransient(kSceneAdditionsClass, 0);
  SceneAdditions_SetField(additions, AdditionsField::kOwnerScene, storeroom);

  const RAMReference own =
      At(LoadPackageFile(KitBuilt("own.package", HandWrittenSoftwarePackage(false, true)), false), 1);
  SceneAdditions_InstallNewAddition(additions, ContentsOf(own), false);
  EXPECT_EQ(Count(iPackagesWithStartupItems), 0u) << "a package with its own start-up scene";

  const RAMReference package =
      At(LoadPackageFile(KitBuilt("plain.package", HandWrittenSoftwarePackage(false)), false), 1);
  const RAMReference contents = ContentsOf(package);
  for (int twice = 0; twice < 2; ++twice) SceneAdditions_InstallNewAddition(additions, contents, false);
  ASSERT_EQ(Count(iPackagesWithStartupItems), 1u);
  ASSERT_EQ(Count(iStartupItems), 1u);
  ASSERT_EQ(Count(iStartupScenes), 1u);
  EXPECT_EQ(At(iPackagesWithStartupItems, 1), contents);
  EXPECT_EQ(At(iStartupItems, 1), nilObject) << "what is neither a view nor a list has no gadget";
  EXPECT_EQ(At(iStartupScenes, 1), storeroom);

  const RAMReference scene = CurrentScene();
  ResetSceneRecord();
  PackageCluster_SetActive(package, true);
  ShowPackage(package);
  EXPECT_EQ(SceneGoToCount(), 1u);
  EXPECT_EQ(SceneGoneTo(0), storeroom);
  EXPECT_EQ(CurrentScene(), storeroom);
  SetCurrentScene(scene);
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

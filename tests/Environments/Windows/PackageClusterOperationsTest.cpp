// A package cluster's operations as the booted simulator's linked image
// dispatches them: packing up, destroying and reverting a package through
// the restart they schedule, a refused opening announced, and what the
// cluster answers for its contents and its package data. The packages are
// written out by hand in the frozen format and read from a file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/PackageAssociations.h"
#include "Environments/Windows/PackageFiles.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "HandWrittenPackage.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"  // kAcclimatizeOperation
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/HasDate.h"
#include "Underpinnings/ObjectFramework/HasGoTo.h"
#include "Underpinnings/ObjectFramework/Loader.h"  // gAllPackagesList
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageDataFields.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "ViewSystem/Announcements/Announcement.h"

namespace {

using F = PackageClusterFields;

uint32_t Count(RAMReference list) { return list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), kCountOperation)); }
RAMReference At(RAMReference list, uint32_t position) {
  return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(position))));
}
bool Listed(RAMReference list, RAMReference object) {
  for (uint32_t i = 1; i <= Count(list); ++i)
    if (At(list, i) == object) return true;
  return false;
}

uint32_t gResets = 0;
// The receivers and operations that reached the routine that does nothing
// (the contents' Deactivating is one of them).
std::vector<std::pair<uint32_t, uint32_t>> gNothingDone;

class PackageClusterOperationsTest : public ::testing::Test {
 protected:
  PackageClusterOperationsTest() {
    ResetPackageAssociations();
    PowerOnSimulatedDevice();
    gNothingDone.clear();
  }
  ~PackageClusterOperationsTest() override {
    gWellKnownResetOnHost = nullptr;
    ResetPackageAssociations();
  }

  // The file's one package.
  RAMReference Read(const std::string& bytes) {
    const std::string path = dir / "one.package";
    std::ofstream(path, std::ios::binary) << bytes;
    const RAMReference list = LoadPackageFile(path, false);
    EXPECT_EQ(Count(list), 1u);
    return Count(list) == 1 ? At(list, 1) : nilObject;
  }
  static ArgumentWord Send(RAMReference package, OperationNumber operation, ArgumentWord argument = 0) {
    return ObjectMethod(package.Value(), operation, Arguments(argument));
  }
  static uint8_t Flags(RAMReference package) {
    return PackageClusterRecord(Locator::Of(package).BlockPointer()).PackageFlags();
  }
  static RAMReference Contents(RAMReference package) {
    return ReadReferenceField(package, F::packageContentsOffset);
  }
  static void SetClusterFlag(RAMReference package, uint8_t flag, bool on) {
    BlockClusterFields fields(package);
    fields.SetFlags(on ? fields.Flags() | flag : fields.Flags() & ~flag);
  }

  // The user actor's run-soon work: a restart the system scheduled commits
  // and resets the device, and the host restarts it. The resets posted.
  uint32_t RunScheduledWork() {
    gResets = 0;
    gWellKnownResetOnHost = [] { ++gResets; };
    HandleInputs();
    gWellKnownResetOnHost = nullptr;
    if (gResets != 0) RestartSimulatedDevice();
    return gResets;
  }
  void RestartAsScheduled() { EXPECT_EQ(RunScheduledWork(), 1u) << "the restart ran"; }
  // A package that opened itself and whose opening was committed by a
  // restart.
  RAMReference OpenedAndCommitted() {
    RAMReference& package = Kept(Read(HandWrittenSoftwarePackage(true)));
    if (package.IsNil()) return package;
    if (!PackageCluster_Active(package)) Send(package, kSetActiveOperation, 1);
    RestartSoon();
    RestartAsScheduled();
    EXPECT_EQ(Flags(package), F::kActive);
    EXPECT_TRUE(PackageCluster_AutoActivate(package));
    return package;
  }
  // The routine that does nothing records who was sent what, until the
  // test's end.
  void RecordNothingDone() {
    nothing = NativeCodeTable::Routine(SystemRoutineCode::kObject_DoNothing);
    StandInSystemRoutine(SystemRoutineCode::kObject_DoNothing, [](ArgumentWord self, const ArgumentWords&, uint32_t) {
      gNothingDone.emplace_back(uint32_t(self), gDispatcherParameters.operationSelector);
      return ArgumentWord(0);
    });
  }
  void StopRecording() {
    if (nothing != nullptr) StandInSystemRoutine(SystemRoutineCode::kObject_DoNothing, nothing);
    nothing = nullptr;
  }
  static bool Deactivated(RAMReference contents) {
    for (const auto& [receiver, operation] : gNothingDone)
      if (receiver == contents.Value() && operation == kDeactivatingOperation.Value()) return true;
    return false;
  }

  SimulatorWorld world;
  testsupport::TempDir dir;
  NativeRoutine nothing = nullptr;
  // A reference the test holds across restarts.
  RAMReference& Kept(RAMReference reference) { return kept_.Keep(reference); }
  KeptReferences kept_;
};

// Packing up an open RAM package tells its contents, clears both activity
// bits and the choice at once and restarts; the boot leaves it closed and
// still installed.
TEST_F(PackageClusterOperationsTest, PackingUpTellsTheContentsClearsBothBitsAndTheChoiceAndRestarts) {
  RAMReference& package = Kept(OpenedAndCommitted());
  ASSERT_FALSE(package.IsNil());
  Send(package, kSetActiveOperation, 1);
  EXPECT_EQ(Flags(package), F::kActive);
  EXPECT_EQ(RunScheduledWork(), 0u) << "opening an open package changes nothing";

  RecordNothingDone();
  Send(package, kSetActiveOperation, 0);
  StopRecording();
  EXPECT_TRUE(Deactivated(Contents(package)));
  EXPECT_EQ(Flags(package), 0);
  EXPECT_FALSE(PackageCluster_AutoActivate(package));
  RestartAsScheduled();
  EXPECT_TRUE(Listed(gAllPackagesList, package));
  EXPECT_EQ(Flags(package), 0);
  EXPECT_FALSE(PackageCluster_AutoActivate(package)) << "the choice survived the restart";
}

// A package built into ROM (whose software contents may never be packed
// up) stays open with its choice when packed up or destroyed, and nothing
// restarts.
TEST_F(PackageClusterOperationsTest, APackageInROMIsNeitherPackedUpNorDestroyed) {
  const RAMReference package = OpenedAndCommitted();
  ASSERT_FALSE(package.IsNil());
  const RAMReference contents = Contents(package);
  SetClusterFlag(package, BlockClusterFields::kIsROMCluster, true);
  EXPECT_TRUE(Send(package, kDontDeactivateOperation));
  RecordNothingDone();
  Send(package, kSetActiveOperation, 0);
  Send(package, kDestroySoonOperation);
  StopRecording();
  EXPECT_FALSE(Deactivated(contents));
  EXPECT_EQ(Flags(package), F::kActive);
  EXPECT_TRUE(PackageCluster_AutoActivate(package));
  EXPECT_TRUE(BlockClusterFields(package).Flags() & BlockClusterFields::kKeepAfterCommit) << "not destroyed";
  SetClusterFlag(package, BlockClusterFields::kIsROMCluster, false);
  EXPECT_EQ(RunScheduledWork(), 0u);
}

// Destroying a package drops its cluster at the restart, open or closed.
TEST_F(PackageClusterOperationsTest, DestroyingAPackageDropsItAtTheRestart) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "closed");
    const RAMReference package = open ? OpenedAndCommitted() : Read(HandWrittenSoftwarePackage(false));
    ASSERT_FALSE(package.IsNil());
    const uint32_t installed = Count(gAllPackagesList);
    Send(package, kDestroySoonOperation);
    EXPECT_EQ(Flags(package), 0);
    EXPECT_FALSE(BlockClusterFields(package).Flags() & BlockClusterFields::kKeepAfterCommit);
    EXPECT_TRUE(Listed(gAllPackagesList, package)) << "nothing goes before the restart";
    RestartAsScheduled();
    EXPECT_FALSE(Listed(gAllPackagesList, package));
    EXPECT_EQ(Count(gAllPackagesList), installed - 1);
  }
}

// Reverting a package throws away every change since it was read, the
// committed ones too: the boot finds it as the file gave it, closed, with
// the choice it came with and without the package data given it since.
TEST_F(PackageClusterOperationsTest, RevertingAPackageGoesBackToItAsItWasRead) {
  RAMReference& package = Kept(Read(HandWrittenSoftwarePackage(false)));
  ASSERT_FALSE(package.IsNil());
  ASSERT_EQ(Send(package, kPackageDataOperation), 0u) << "the file gave it no package data";
  Send(package, kSetPackageDataOperation, Object_NewNear(kPackageDataClass, package, 0).Value());
  Send(package, kSetActiveOperation, 1);
  ASSERT_TRUE(PackageCluster_Active(package));
  EXPECT_TRUE(Send(package, kAcclimatizedOperation)) << "its objects heard Acclimatize at the opening";
  RestartSoon();
  RestartAsScheduled();
  ASSERT_EQ(Flags(package), F::kActive) << "the opening was committed";
  ASSERT_TRUE(PackageCluster_AutoActivate(package));

  Send(package, kDeleteChangesSoonOperation);
  EXPECT_EQ(Flags(package), 0) << "packed up at once";
  EXPECT_TRUE(BlockClusterFields(package).Flags() & BlockClusterFields::kDeleteChanges);
  RestartAsScheduled();
  EXPECT_TRUE(Listed(gAllPackagesList, package));
  EXPECT_EQ(Flags(package), 0);
  EXPECT_FALSE(PackageCluster_AutoActivate(package));
  EXPECT_EQ(Send(package, kPackageDataOperation), 0u);
  EXPECT_FALSE(Send(package, kAcclimatizedOperation));
  EXPECT_FALSE(BlockClusterFields(package).Flags() & BlockClusterFields::kDeleteChanges);
}

// A package that cannot open (a code package without its library image)
// is announced once, stays closed, and keeps the choice it had; the
// restart its failed activation scheduled finds it closed.
TEST_F(PackageClusterOperationsTest, ARefusedOpeningIsAnnouncedAndKeepsTheChoice) {
  for (bool opensItself : {false, true}) {
    SCOPED_TRACE(opensItself ? "opens itself" : "closed");
    // The file's reading does not open it: the package reader is told
    // the storeroom is in front.
    const std::string path = dir / "code.package";
    std::ofstream(path, std::ios::binary) << HandWrittenCodePackageWithoutImage(opensItself);
    const RAMReference list = LoadPackageFile(path, true);
    ASSERT_EQ(Count(list), 1u);
    const RAMReference package = At(list, 1);
    ASSERT_FALSE(PackageCluster_Active(package));

    const RAMReference screen = iScreen;
    iPackageProblemAnnouncement = Object_NewTransient(ClassNumber(314), 0);
    iScreen = Object_NewTransient(ClassNumber(1), 0);
    const uint32_t announced = AnnouncementsMade();
    ASSERT_LT(announced, kAnnouncementRecordSize);
    Send(package, kSetActiveOperation, 1);
    const RAMReference shown = AnnouncementsMade() > announced ? AnnouncementMade(announced) : nilObject;
    EXPECT_EQ(AnnouncementsMade(), announced + 1);
    EXPECT_NE(shown, iPackageProblemAnnouncement) << "a copy is announced";
    iPackageProblemAnnouncement = nilObject;
    iScreen = screen;
    EXPECT_EQ(Flags(package), 0);
    EXPECT_EQ(PackageCluster_AutoActivate(package), opensItself);

    RestartAsScheduled();
    EXPECT_EQ(Flags(package), 0);
    EXPECT_EQ(PackageCluster_AutoActivate(package), opensItself);
  }
}

// What the cluster answers for its contents: data package contents give
// their installation list and find their installees, software contents
// (which are no data package contents) nil and 0, and only contents that
// can be gone to are asked whether they can be.
TEST_F(PackageClusterOperationsTest, TheClusterAnswersForItsContentsOfTheRightKindOnly) {
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  const RAMReference software = Contents(package);
  const RAMReference data = Object_NewNear(kDataPackageContentsClass, package, 0);
  const RAMReference installee = Object_NewNear(ClassNumber(1), package, 0);
  PackageContents_AddInstallEntry(data, Object_NewNear(ClassNumber(1), package, 0), nilObject);
  PackageContents_AddInstallEntry(data, installee, nilObject);
  PackageContents_AddInstallEntry(software, installee, nilObject);

  Send(package, kSetPackageContentsOperation, data.Value());
  EXPECT_EQ(RAMReference(uint32_t(Send(package, kInstallationListOperation))),
            ReadReferenceField(data, 4 * PackageContentsFields::installationListField));
  EXPECT_NE(Send(package, kInstallationListOperation), 0u);
  EXPECT_EQ(Send(package, kSearchForInstalleeOperation, installee.Value()), 2u);
  EXPECT_EQ(Send(package, kSearchForInstalleeOperation, package.Value()), 0u);
  EXPECT_EQ(Send(package, kCanGoToOperation), 0u) << "data contents cannot be gone to";

  Send(package, kSetPackageContentsOperation, software.Value());
  EXPECT_EQ(Send(package, kInstallationListOperation), 0u);
  EXPECT_EQ(Send(package, kSearchForInstalleeOperation, installee.Value()), 0u);
  EXPECT_EQ(Send(package, kCanGoToOperation) != 0, ObjectMethod(software.Value(), kCanGoToOperation) != 0);

  Send(package, kSetPackageContentsOperation, 0);
  EXPECT_EQ(Send(package, kInstallationListOperation), 0u);
  EXPECT_EQ(Send(package, kCanGoToOperation), 0u);
  Send(package, kSetPackageContentsOperation, software.Value());
}

// The acclimatized mark lives in the package data; the package's own
// Acclimatize takes it off, so that the next opening acclimatizes its
// objects again. Without package data there is no mark to set.
TEST_F(PackageClusterOperationsTest, TheAcclimatizedMarkIsThePackageDatasAndAcclimatizeTakesItOff) {
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  Send(package, kSetPackageDataOperation, 0);
  Send(package, kSetAcclimatizedOperation, 1);
  EXPECT_EQ(Send(package, kAcclimatizedOperation), 0u);

  const RAMReference data = Object_NewNear(kPackageDataClass, package, 0);
  Send(package, kSetPackageDataOperation, data.Value());
  EXPECT_EQ(RAMReference(uint32_t(Send(package, kPackageDataOperation))), data);
  Send(package, kSetAcclimatizedOperation, 1);
  EXPECT_EQ(Send(package, kAcclimatizedOperation), 1u);
  EXPECT_EQ(ReadWordField(data, PackageDataFields::acclimatizedOffset), PackageDataFields::kAcclimatized);
  Send(package, kAcclimatizeOperation);
  EXPECT_EQ(Send(package, kAcclimatizedOperation), 0u);
  EXPECT_EQ(ReadWordField(data, PackageDataFields::acclimatizedOffset), 0u);
}

// The log's type is a new text "Software Package" each time; its date is
// the contents' creation date in the formatter's format 4.
TEST_F(PackageClusterOperationsTest, TheLogsTypeAndDateComeFromTheSystemsTextAndTheContents) {
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  const RAMReference type(uint32_t(Send(package, kTypeForLogOperation)));
  ASSERT_FALSE(type.IsNil());
  EXPECT_EQ(TextCharacters(type), u"Software Package");
  EXPECT_NE(Send(package, kTypeForLogOperation), type.Value()) << "a copy each time";

  const RAMReference contents = Contents(package);
  constexpr int32_t kDate = 54321;
  ObjectMethod(contents.Value(), kSetDateCreatedOperation, Arguments(uint32_t(kDate)));
  const RAMReference expected(uint32_t(Intrinsic(IntrinsicNumber(0x159), uint32_t(kDate), Arguments(4u))));
  const RAMReference date(uint32_t(Send(package, kDateForLogOperation)));
  ASSERT_FALSE(expected.IsNil()) << "the booted system formats dates";
  ASSERT_FALSE(date.IsNil());
  EXPECT_FALSE(TextCharacters(date).empty());
  EXPECT_EQ(TextCharacters(date), TextCharacters(expected));
}

}  // namespace

// A package cluster's operations as the booted simulator's linked image
// dispatches them: packing up, destroying and reverting a package through
// the restart they schedule, a refused opening announced, and what the
// cluster answers for its contents and its package data. The packages are
// written out by hand in the frozen format and read from a file; the
// package's own commit, abort and delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"  // kSceneClass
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
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"  // kAcclimatizeOperation
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"  // kNewClusterClassOperation
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/HasDate.h"
#include "Underpinnings/ObjectFramework/HasGoTo.h"
#include "Underpinnings/ObjectFramework/Loader.h"  // gAllPackagesList
#include "Underpinnings/ObjectFramework/MemoryDevices.h"  // iInternalMemory
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/ForeignCode.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"  // iSystemCarousel
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageDataFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Packages/PackageResolution.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/OwnedObjectWalks.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/Packages/SoftwarePackageContentsFields.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Scenes/Scene.h"
#include "../../Underpinnings/Packages/CliqueExports.h"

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
      gNothingDone.emplace_back(uint32_t(self), DispatcherRecord().operationSelector);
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

// Reverting clears the package's name dictionary through the linked
// image's own Clear: the name given since the reading is gone after the
// restart, and no send of the revert missed its method.
TEST_F(PackageClusterOperationsTest, RevertingAPackageClearsItsNamesWithEverySendAnswered) {
  RAMReference& package = Kept(Read(HandWrittenSoftwarePackage(false)));
  ASSERT_FALSE(package.IsNil());
  RAMReference& contents = Kept(Contents(package));
  ObjectCluster_SetObjectName(package, contents, NewTextOfCharacters(u"Named"));
  RestartSoon();
  RestartAsScheduled();
  ASSERT_EQ(TextCharacters(ObjectCluster_ObjectName(package, contents)), u"Named") << "the name was committed";

  ClearDebugLog();
  Send(package, kDeleteChangesSoonOperation);
  RestartAsScheduled();
  ASSERT_TRUE(Listed(gAllPackagesList, package));
  EXPECT_TRUE(ObjectCluster_ObjectName(package, contents).IsNil());
  uint32_t missing = 0;
  for (const std::string& line : DebugLogLines()) missing += line.find("method not found") != std::string::npos;
  EXPECT_EQ(missing, 0u);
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
    // Kept: the restart's locator compaction may renumber it.
    RAMReference& package = Kept(At(list, 1));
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

// Code this system cannot run is refused before anything of the package
// starts: asked quietly nobody is told, ActivatePackage fails at once and
// schedules no restart, and opening it announces the foreign code (the
// only announcement that can be made here) and leaves it closed with its
// choice.
TEST_F(PackageClusterOperationsTest, CodeForAnotherSystemIsRefusedBeforeTheActivationBegins) {
  struct Case {
    const char* what;
    uint16_t codeType;
    bool debug;
    ForeignCode verdict;
    RAMReference* text;
  };
  const Case cases[] = {
      {"code for the other desktop", 2, false, ForeignCode::kMacintosh, &iCodeIsForMacintoshText},
      {"code for an unknown processor", 0x1234, false, ForeignCode::kOther, &iCodeIsForUnknownText},
      {"code for a debugging system", 3, true, ForeignCode::kDebugSystem, &iFailedDebugInterlockText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "code.package";
    std::ofstream(path, std::ios::binary) << HandWrittenCodePackageWithoutImage(false);
    const RAMReference list = LoadPackageFile(path, true);
    ASSERT_EQ(Count(list), 1u);
    const RAMReference package = At(list, 1);
    const CodePackageClusterRecord record(Locator::Of(package).BlockPointer());
    record.SetCodeType(c.codeType);
    record.SetCodeFlags(c.debug ? CodePackageClusterFields::kCodeIsForDebugSystem : 0);
    ASSERT_EQ(ClassifyPackageCode(package), c.verdict);

    EXPECT_EQ(Send(package, kPreflightPackageOperation, 0), 0u);
    EXPECT_EQ(Try([&] { Send(package, kActivatePackageOperation); }), iCannotActivate);
    EXPECT_EQ(Flags(package), 0);
    EXPECT_EQ(RunScheduledWork(), 0u) << "the activation never began";

    const RAMReference screen = iScreen, carousel = iSystemCarousel;
    iScreen = Object_NewTransient(ClassNumber(1), 0);
    // Nor does its stamp go into the name bar's carousel, whose turns would
    // have the user actor idle the stand-in screen.
    iSystemCarousel = nilObject;
    iPackageProblemAnnouncement = Object_NewTransient(ClassNumber(1), 0);
    iPackageForeignCodeAnnouncement = Object_NewTransient(ClassNumber(314), 0);
    *c.text = NewTextOfCharacters(std::u16string(ForeignCodeCharacters(c.verdict)));
    const uint32_t announced = AnnouncementsMade();
    ASSERT_LT(announced, kAnnouncementRecordSize);
    Send(package, kSetActiveOperation, 1);
    EXPECT_EQ(AnnouncementsMade(), announced + 1);
    *c.text = nilObject;
    iPackageForeignCodeAnnouncement = nilObject;
    iPackageProblemAnnouncement = nilObject;
    iScreen = screen;
    iSystemCarousel = carousel;
    EXPECT_EQ(Flags(package), 0);
    EXPECT_FALSE(PackageCluster_AutoActivate(package));
    EXPECT_EQ(RunScheduledWork(), 0u);
  }
}

// After a restart the host keeps the library entry of every named package
// still installed, under the name its reading gave the entry: the
// package's Name cut to the table's length; the internal name plays no
// part. A destroyed package's entry goes.
TEST_F(PackageClusterOperationsTest, ARestartKeepsTheHostsEntryOfEveryNamedPackageStillInstalled) {
  struct Case {
    const char* what;
    std::u16string name;
  };
  const Case cases[] = {
      {"a Name unlike the internal one", u"Chess"},
      {"a Name of 62 characters", std::u16string(61, u'a') + u"z"},
      {"a Name longer than the table keeps", std::u16string(100, u'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPackageAssociations();
    RAMReference& package = Kept(Read(HandWrittenSoftwarePackage(false)));
    ASSERT_FALSE(package.IsNil());
    // The entry the reading makes for a package of that Name.
    PackageCluster_SetName(package, NewTextOfCharacters(c.name));
    ResetPackageAssociations();
    AddPackageAssociation(dir / "one.package", PackageFileName(package));
    ASSERT_NE(TextCharacters(PackageCluster_InternalPackageName(package)), c.name);
    ASSERT_EQ(PackageAssociations().size(), 1u);
    const std::string entry = PackageAssociations().front().name;
    EXPECT_EQ(entry, std::string(c.name.begin(), c.name.end()).substr(0, kPackageAssociationNameLength));
    RestartSoon();
    RestartAsScheduled();
    EXPECT_EQ(PackageAssociations().size(), 1u) << "kept for the installed package";
    if (!PackageAssociations().empty()) {
      EXPECT_EQ(PackageAssociations().front().name, entry);
    }
    EXPECT_NE(FindPackageLibraryPath(entry), nullptr);

    Send(package, kDestroySoonOperation);
    RestartAsScheduled();
    EXPECT_TRUE(PackageAssociations().empty()) << "dropped with its package";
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

// Going to a package is going to its contents when they can be gone to:
// software contents close all windows and go to their start-up scene, their
// own or the one the start-up lists give them; a scene as contents is gone
// to itself; GoToVia takes the same way. Data contents are not gone to.
TEST_F(PackageClusterOperationsTest, GoingToAPackageGoesToWhereItsContentsLead) {
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  const RAMReference software = Contents(package);
  const RAMReference ownScene = Object_NewNear(boot_services::kSceneClass, package, 0);
  const RAMReference listedScene = Object_NewNear(boot_services::kSceneClass, package, 0);
  const RAMReference packages = ObjectList_NewNonOwningList();
  const RAMReference scenes = ObjectList_NewNonOwningList();
  ObjectMethod(packages.Value(), kAddUniqueOperation, Arguments(software.Value()));
  ObjectMethod(scenes.Value(), kAddUniqueOperation, Arguments(listedScene.Value()));
  const RAMReference savedPackages = iPackagesWithStartupItems, savedScenes = iStartupScenes;
  iPackagesWithStartupItems = packages;
  iStartupScenes = scenes;
  const RAMReference data = Object_NewNear(kDataPackageContentsClass, package, 0);
  struct Case {
    const char* what;
    RAMReference contents, startupScene;
    OperationNumber operation;
    RAMReference expected;  // nil: no scene is gone to
  };
  const Case cases[] = {
      {"its own start-up scene", software, ownScene, kGoToOfHasGoToOperation, ownScene},
      {"the listed start-up scene", software, nilObject, kGoToOfHasGoToOperation, listedScene},
      {"via, its own start-up scene", software, ownScene, kGoToViaOperation, ownScene},
      {"a scene as contents", ownScene, nilObject, kGoToOfHasGoToOperation, ownScene},
      {"data contents", data, nilObject, kGoToOfHasGoToOperation, nilObject},
      {"no contents", nilObject, nilObject, kGoToOfHasGoToOperation, nilObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteReferenceField(software, SoftwarePackageContentsFields::startupSceneOffset, c.startupScene);
    Send(package, kSetPackageContentsOperation, c.contents.Value());
    const uint32_t before = ScenesGoneTo();
    EXPECT_EQ(Send(package, c.operation), 0u);
    if (c.expected.IsNil()) {
      EXPECT_EQ(ScenesGoneTo(), before);
    } else {
      ASSERT_EQ(ScenesGoneTo(), before + 1);
      EXPECT_EQ(SceneGoneTo(before), c.expected);
    }
  }
  Send(package, kSetPackageContentsOperation, software.Value());
  iPackagesWithStartupItems = savedPackages;
  iStartupScenes = savedScenes;
}

// A package cluster made without parameters gets package data and data
// package contents from its own Init; one read from a file gets neither
// (RevertingAPackageGoesBackToItAsItWasRead).
TEST_F(PackageClusterOperationsTest, APackageClusterMadeWithoutParametersGetsPackageDataAndContents) {
  ASSERT_FALSE(iInternalMemory.IsNil());
  const VolumeRoster roster(Address(uint32_t(ObjectMethod(iInternalMemory.Value(), kVolumeRosterAddressOperation))));
  ASSERT_FALSE(roster.IsNil());
  const RAMReference made(uint32_t(ClassMethod(kPackageClusterClass, kNewClusterClassOperation,
                                               Arguments(roster.GetHeap().GetAddress().Value(), 0u))));
  ASSERT_FALSE(made.IsNil());
  const RAMReference data(uint32_t(Send(made, kPackageDataOperation)));
  const RAMReference contents(uint32_t(Send(made, kPackageContentsOperation)));
  EXPECT_TRUE(Object_Implements(data, kPackageDataClass));
  EXPECT_TRUE(Object_Implements(contents, kDataPackageContentsClass));
  EXPECT_EQ(Object_ShallowCluster(data), made);
  EXPECT_EQ(Object_ShallowCluster(contents), made);
}

// The export walk as an operation: private cliques are passed over, an
// answer without bit 0 stops the walk; registering enters the public
// clique in the main table, and the package's own clique is no conflict.
struct SeenExport {
  std::string name;
  uint32_t quantity = 0;
};
uint32_t RecordExport(uint8_t, const uint8_t* name, uint32_t quantity, uint32_t, void* parameters) {
  auto* seen = static_cast<std::vector<SeenExport>*>(parameters);
  seen->push_back({std::string(reinterpret_cast<const char*>(name + 1), name[0]), quantity});
  return 1;
}
uint32_t StopAtOnce(uint8_t, const uint8_t*, uint32_t, uint32_t, void*) { return 0; }

TEST_F(PackageClusterOperationsTest, ThePackagesExportsAreWalkedRegisteredAndCheckedThroughTheImage) {
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  std::vector<SeenExport> seen;
  const auto walk = [&](PackageExportFunction function) {
    return ObjectMethod(package.Value(), operation_EachPackageExport, Arguments(HostWord(function), HostWord(&seen)));
  };
  EXPECT_EQ(walk(&RecordExport), 1u) << "no export table";
  EXPECT_TRUE(seen.empty());

  constexpr uint32_t kFirst = 0x7A000;
  WriteReferenceField(package, F::exportTableOffset, Object_NewNear(kPackageExportTableClass, package, 0));
  package_test::ExportInPackage(package, dkClass, "@Chess:Secret", 1, kFirst + 8);
  package_test::ExportInPackage(package, dkClass, "Chess:Board", 3, kFirst);
  EXPECT_EQ(walk(&RecordExport), 1u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].name, "Chess:Board");
  EXPECT_EQ(seen[0].quantity, 3u);
  EXPECT_EQ(walk(&StopAtOnce), 0u);

  EXPECT_EQ(Send(package, operation_CheckForExportConflicts), 0u);
  Send(package, operation_AddExportsToMainDynamicInterchangeTable);
  for (const auto& [name, registered] : {std::pair{"Chess:Board", true}, std::pair{"@Chess:Secret", false}}) {
    uint32_t quantity = 0, component = 0;
    const auto state = DynamicInterchangeTable_FindExport(mainDynamicInterchangeTable, dkClass,
                                                          CliqueTableWorld::Name(name).data(), &quantity, &component);
    EXPECT_EQ(state == dsExport, registered) << name;
    if (registered) {
      EXPECT_EQ(std::pair(quantity, component), std::pair(3u, kFirst));
    }
  }
  EXPECT_EQ(Send(package, operation_CheckForExportConflicts), 0u) << "its own clique is no conflict";
}

// The import check as an operation: a package that imports nothing has no
// messages, and the missing packages' names word it is given is cleared;
// the names of unsatisfied imports add no line; renumbering a package
// without shared objects answers 0.
TEST_F(PackageClusterOperationsTest, APackageWithoutImportsPassesTheImportChecksThroughTheImage) {
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  uint32_t names = 0xFFFFFFFF;
  EXPECT_EQ(Send(package, operation_CheckForUnsatisfiedImports, HostWord(&names)), 0u);
  EXPECT_EQ(names, 0u);
  EXPECT_EQ(Send(package, operation_CheckForUnsatisfiedImports, 0), 0u) << "no names asked for";
  const RAMReference code = NewTextOfCharacters(u""), hard = NewTextOfCharacters(u""), soft = NewTextOfCharacters(u"");
  ObjectMethod(package.Value(), operation_UnsatisfiedImportCliqueNames, Arguments(code.Value(), hard.Value(), soft.Value()));
  for (const RAMReference text : {code, hard, soft}) EXPECT_EQ(TextCharacters(text), u"");
  EXPECT_EQ(Send(package, operation_ResolveImaginaryComponentNumbers, 1), 0u);
  EXPECT_EQ(Send(package, operation_ResolveImaginaryComponentNumbers, 0), 0u);
}

// The repair passes as operations: every object of the package hears
// MakeValid, and the objects that want Reinitialize are listed once and
// the list is kept for later boots.
uint32_t gMadeValid = 0;
RAMReference gMadeValidObject;
TEST_F(PackageClusterOperationsTest, TheRepairPassesReachThePackagesObjectsThroughTheImage) {
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  const RAMReference plain = Object_NewNear(ClassNumber(1), package, 0);
  const NativeRoutine makeValid = NativeCodeTable::Routine(SystemRoutineCode::kObject_MakeValid);
  gMadeValid = 0;
  gMadeValidObject = plain;
  StandInSystemRoutine(SystemRoutineCode::kObject_MakeValid, [](ArgumentWord self, const ArgumentWords&, uint32_t) {
    if (uint32_t(self) == gMadeValidObject.Value()) ++gMadeValid;
    return ArgumentWord(0);
  });
  Send(package, operation_FixHolesInNewlyActivePackage);
  StandInSystemRoutine(SystemRoutineCode::kObject_MakeValid, makeValid);
  EXPECT_EQ(gMadeValid, 1u);

  const auto listed = [&] { return ReadWordField(package, PersistentClusterFields::needReinitializeCallsListOffset); };
  WriteWordField(package, PersistentClusterFields::needReinitializeCallsListOffset, 0);
  Send(package, operation_ReinitializeInstances);
  const uint32_t list = listed();
  EXPECT_NE(list, 0u);
  Send(package, operation_ReinitializeInstances);
  EXPECT_EQ(listed(), list) << "computed once";
}

}  // namespace

namespace {

// The package walks as class operations: every listed package, only the
// open ones after the system package cluster, only those of a code class,
// only those whose source is the volume; a non-zero answer stops the walk.
uint32_t RecordPackage(RAMReference package, void* parameters) {
  static_cast<std::vector<uint32_t>*>(parameters)->push_back(package.Value());
  return 0;
}
uint32_t StopAtPackage(RAMReference package, void*) { return package.Value(); }

TEST_F(PackageClusterOperationsTest, ThePackageWalksPassTheirPackagesThroughTheImage) {
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  ASSERT_FALSE(PackageCluster_Active(package)) << "read closed";
  const auto walk = [](ClassNumber cls, ClassOperationNumber operation, std::vector<ArgumentWord> words) {
    std::vector<uint32_t> seen;
    words.push_back(HostWord(&RecordPackage));
    words.push_back(HostWord(&seen));
    ArgumentWords arguments;
    for (size_t i = 0; i < words.size(); ++i) arguments.words[i] = words[i];
    EXPECT_EQ(ClassMethod(cls, operation, arguments), 0u);
    return seen;
  };
  const auto has = [&](const std::vector<uint32_t>& seen) {
    return std::find(seen.begin(), seen.end(), package.Value()) != seen.end();
  };
  const RAMReference volume(uint32_t(Send(package, kSourceContainerOperation)));
  ASSERT_FALSE(volume.IsNil());
  struct Case {
    const char* what;
    ClassNumber cls;
    ClassOperationNumber operation;
    std::vector<ArgumentWord> words;
    bool passedClosed, passedOpen;
  };
  const Case cases[] = {
      {"every package", kPackageClusterClass, operation_EachPackage, {}, true, true},
      {"open packages", kPackageClusterClass, operation_EachActivePackage, {}, false, true},
      {"code packages", kCodePackageClusterClass, operation_EachPackage, {}, false, false},
      {"on its volume", kPackageClusterClass, operation_EachPackageWithSourceOnVolume, {volume.Value()}, true, true},
      {"on no volume", kPackageClusterClass, operation_EachPackageWithSourceOnVolume, {package.Value()}, false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(has(walk(c.cls, c.operation, c.words)), c.passedClosed) << c.what;
  PackageClusterRecord(Locator::Of(package).BlockPointer()).SetPackageFlags(F::kActiveUncommitted);
  for (const Case& c : cases) EXPECT_EQ(has(walk(c.cls, c.operation, c.words)), c.passedOpen) << c.what << ", open";

  const std::vector<uint32_t> open = walk(kPackageClusterClass, operation_EachActivePackage, {});
  ASSERT_FALSE(open.empty());
  ASSERT_FALSE(systemCluster.IsNil());
  EXPECT_EQ(open.front(), systemCluster.Value()) << "the system package first";
  EXPECT_EQ(ClassMethod(kPackageClusterClass, operation_EachActivePackage,
                        Arguments(HostWord(&StopAtPackage), 0u)),
            open.front())
      << "the first answer stops the walk";
}

// The passes over the open packages' objects as intrinsics: the holes of
// every open package are fixed, a closed one is left alone; the accessible
// items of a package without scenes, windows or items are none.
TEST_F(PackageClusterOperationsTest, TheIntrinsicsOverThePackagesReachOnlyWhatTheyShould) {
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  const RAMReference plain = Object_NewNear(ClassNumber(1), package, 0);
  const NativeRoutine makeValid = NativeCodeTable::Routine(SystemRoutineCode::kObject_MakeValid);
  gMadeValidObject = plain;
  StandInSystemRoutine(SystemRoutineCode::kObject_MakeValid, [](ArgumentWord self, const ArgumentWords&, uint32_t) {
    if (uint32_t(self) == gMadeValidObject.Value()) ++gMadeValid;
    return ArgumentWord(0);
  });
  gMadeValid = 0;
  Intrinsic(intrinsic_FixHolesInAllActivePackages);
  EXPECT_EQ(gMadeValid, 0u) << "closed";
  PackageClusterRecord(Locator::Of(package).BlockPointer()).SetPackageFlags(F::kActiveUncommitted);
  Intrinsic(intrinsic_FixHolesInAllActivePackages);
  StandInSystemRoutine(SystemRoutineCode::kObject_MakeValid, makeValid);
  EXPECT_EQ(gMadeValid, 1u) << "open";

  const RAMReference list = Object_NewNear(kObjectListClass, package, 0);
  Intrinsic(intrinsic_CollectAccessibleItems, package.Value(), Arguments(list.Value()));
  EXPECT_EQ(Count(list), 0u);
}

}  // namespace

namespace {

// The commit, abort and delete of a package's changes are the package
// cluster's own operations in the image: the persistent cluster's step,
// then the activity bits (an opening committed, or dropped). The system's
// commit of a volume reaches the package's by dispatch too.
uint32_t gPackageStepsRun = 0;
NativeRoutine gRealPackageStep = nullptr;
TEST_F(PackageClusterOperationsTest, ThePackagesCommitAbortAndDeleteAreItsOwnOperationsInTheImage) {
  struct Case {
    const char* what;
    CodeWord routine;
    std::function<void(RAMReference)> run;
    uint8_t flagsAfter;
  };
  const Case cases[] = {
      {"a volume's commit", SystemRoutineCode::kPackageCluster_CommitChanges,
       [](RAMReference package) { PersistentCluster_CommitChangesMarkingVolume(package); }, F::kActive},
      {"an abort", SystemRoutineCode::kPackageCluster_FinishAbortingChanges,
       [](RAMReference package) { Send(package, kFinishAbortingChangesOperation); }, 0},
      {"a delete", SystemRoutineCode::kPackageCluster_FinishDeletingChanges,
       [](RAMReference package) { Send(package, kFinishDeletingChangesOperation); }, 0},
  };
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackageClusterRecord(Locator::Of(package).BlockPointer()).SetPackageFlags(F::kActiveUncommitted);
    gPackageStepsRun = 0;
    gRealPackageStep = NativeCodeTable::Routine(c.routine);
    StandInSystemRoutine(c.routine, [](ArgumentWord self, const ArgumentWords& arguments, uint32_t cached) {
      ++gPackageStepsRun;
      return gRealPackageStep(self, arguments, cached);
    });
    c.run(package);
    StandInSystemRoutine(c.routine, gRealPackageStep);
    EXPECT_EQ(gPackageStepsRun, 1u);
    EXPECT_EQ(Flags(package), c.flagsAfter);
  }
}

}  // namespace

namespace {

// An object's info is the topic its package's contents pair it with (the
// list holds object, topic, object, topic...); an object the list does not
// name, or names only as a topic, has none, and so has one outside a
// package.
TEST_F(PackageClusterOperationsTest, AnObjectsInfoIsTheTopicItsPackagePairsItWith) {
  const RAMReference package = Read(HandWrittenSoftwarePackage(false));
  ASSERT_FALSE(package.IsNil());
  const RAMReference software = Contents(package);
  const RAMReference helped = Object_NewNear(ClassNumber(1), package, 0);
  const RAMReference topic = Object_NewNear(ClassNumber(1), package, 0);
  const RAMReference other = Object_NewNear(ClassNumber(1), package, 0);
  const RAMReference pairs = Object_NewNear(kObjectListClass, package, 0);
  for (RAMReference element : {other, topic, helped, topic, topic, other})
    ObjectMethod(pairs.Value(), kAddLastOperation, Arguments(element.Value()));
  WriteReferenceField(software, SoftwarePackageContentsFields::helpOnObjectsOffset.offset, pairs);

  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(helped.Value(), kInfoOperation))), topic);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(other.Value(), kInfoOperation))), topic);
  // The topic stands at an odd place only as the third pair's object.
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(topic.Value(), kInfoOperation))), other);
  EXPECT_EQ(ObjectMethod(software.Value(), kInfoOperation), 0u) << "the contents is in no pair";
  EXPECT_EQ(ObjectMethod(iInternalMemory.Value(), kInfoOperation), 0u) << "outside any package";
  WriteReferenceField(software, SoftwarePackageContentsFields::helpOnObjectsOffset.offset, nilObject);
  EXPECT_EQ(ObjectMethod(helped.Value(), kInfoOperation), 0u);
}

}  // namespace

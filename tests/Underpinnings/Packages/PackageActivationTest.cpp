#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ClassWorldFixture/CliqueTableWorld.h"
#include "ClassWorldFixture/TestNames.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "PackageWorld.h"
#include "QueuedRestarts.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/SortedList.h"  // kAcclimatizeOperation
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageDataFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Packages/PackageExports.h"
#include "Underpinnings/ObjectFramework/HasReinitialize.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/Packages/PackageWalks.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Loader.h"  // gAllPackagesList
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"

namespace {

using namespace package_test;
using F = PackageClusterFields;

// Contents whose CanActivate answers what the test says, and which record
// the order in which the activation reaches them.
inline constexpr ClassNumber kRecordingContentsClass{1404};
inline constexpr CodeWord kCanActivateCode = SystemCode(8060);
inline constexpr CodeWord kActivatingCode = SystemCode(8061);
inline constexpr CodeWord kAcclimatizeCode = SystemCode(8062);
inline constexpr ClassNumber kAcclimatizingClass{1405};

bool gCanActivate = true;
std::vector<std::string> gSteps;

// A package cluster class that records its class passes and names one
// class of its own as its non-script class: the first recording package
// class 1537, any other 1539. Both classes record ReinitializeClass and
// ResetClass; instances of 1538 record Reinitialize, MakeValid (putting
// themselves on iMakeActiveList, and destroying gVictim when that is
// another object) and MakeActive.
inline constexpr ClassNumber kRecordingClusterClass{1536};
inline constexpr ClassNumber kFirstRecordingClass{1537};
inline constexpr ClassNumber kRecordingInstanceClass{1538};
inline constexpr ClassNumber kSecondRecordingClass{1539};
inline constexpr CodeWord kStartClassesCode = SystemCode(9070);
inline constexpr CodeWord kEachNonScriptClassCode = SystemCode(9071);
inline constexpr CodeWord kReinitializeClassCode = SystemCode(9072);
inline constexpr CodeWord kResetClassCode = SystemCode(9073);
inline constexpr CodeWord kReinitializeCode = SystemCode(9074);
inline constexpr CodeWord kMakeValidCode = SystemCode(9075);
inline constexpr CodeWord kMakeActiveCode = SystemCode(9076);
inline constexpr CodeWord kSecondReinitializeClassCode = SystemCode(9077);
inline constexpr CodeWord kSecondResetClassCode = SystemCode(9078);
RAMReference gFirstRecordingPackage;
RAMReference gVictim;

std::string Named(const char* step, uint32_t n) { return std::string(step) + " " + std::to_string(n); }

// ReinitializeClass or ResetClass heard by the recording class c.
template <bool reset, uint32_t c>
ArgumentWord RecordClassStep(ArgumentWord, const ArgumentWords&, uint32_t) {
  gSteps.push_back(Named(reset ? "ResetClass" : "ReinitializeClass", c));
  return 0;
}

std::vector<uint8_t> Clique(const std::string& text) { return CliqueTableWorld::Name(text); }

class PackageActivationTest : public ::testing::Test, public PackageWorld {
 protected:
  PackageActivationTest() {
    gCanActivate = true;
    gSteps.clear();
    InstallSystemExceptions(world.classes.World());
    iCannotActivate = world.classes.World().NewObject(kTestExceptionClass, 8);
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kPackageExportHashEntriesClass, kDataListFixedSize / 4);
    world.SetFixedWords(kCliqueNameTableClass, CliqueNameTableFields::size / 4);
    world.SetFixedWords(kPackageExportTableClass, CliqueTableFields::size / 4);
    world.SetFixedWords(kDynamicInterchangeTableClass, DynamicInterchangeTableFields::size / 4);
    mainDynamicInterchangeTable = NewObject(kDynamicInterchangeTableClass);
    DefineRecordingClasses();
    DefinePassRecordingClasses();
    iMakeActiveList = ObjectList_NewNonOwningList();
    other = NewPackage();
  }
  ~PackageActivationTest() override { gFirstRecordingPackage = gVictim = nilObject; }

  static std::vector<uint32_t> PrecedenceOf(ClassNumber c) {
    const ClassObject object = ClassObject::Of(ClassListEntry(c));
    const uint32_t offset = object.ImplementationSuperOffset();
    std::vector<uint32_t> precedence;
    for (uint32_t i = 0; i < object.SuperclassCount(offset); ++i) precedence.push_back(object.SuperclassAt(offset, i).Value());
    return precedence;
  }

  void DefinePassRecordingClasses() {
    using W = const ArgumentWords&;
    NativeCodeTable::RegisterSystemRoutine(kStartClassesCode, [](ArgumentWord self, W, uint32_t) -> ArgumentWord {
      gSteps.push_back(Named("StartInitializingClasses", uint32_t(self)));
      PackageCluster_StartInitializingClasses(RAMReference(uint32_t(self)));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kEachNonScriptClassCode, [](ArgumentWord self, W a, uint32_t) -> ArgumentWord {
      const ClassNumber own = RAMReference(uint32_t(self)) == gFirstRecordingPackage ? kFirstRecordingClass : kSecondRecordingClass;
      return reinterpret_cast<ClassFunction>(a.words[0])(own, reinterpret_cast<void*>(a.words[1]));
    });
    NativeCodeTable::RegisterSystemRoutine(kReinitializeClassCode, &RecordClassStep<false, kFirstRecordingClass.Value()>);
    NativeCodeTable::RegisterSystemRoutine(kResetClassCode, &RecordClassStep<true, kFirstRecordingClass.Value()>);
    NativeCodeTable::RegisterSystemRoutine(kSecondReinitializeClassCode,
                                           &RecordClassStep<false, kSecondRecordingClass.Value()>);
    NativeCodeTable::RegisterSystemRoutine(kSecondResetClassCode, &RecordClassStep<true, kSecondRecordingClass.Value()>);
    NativeCodeTable::RegisterSystemRoutine(kReinitializeCode, [](ArgumentWord self, W, uint32_t) -> ArgumentWord {
      gSteps.push_back(Named("Reinitialize", uint32_t(self)));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kMakeValidCode, [](ArgumentWord self, W, uint32_t) -> ArgumentWord {
      gSteps.push_back(Named("MakeValid", uint32_t(self)));
      list_calls::AddLast(iMakeActiveList, RAMReference(uint32_t(self)));
      if (!gVictim.IsNil() && gVictim.Value() != uint32_t(self)) {
        Object_Destroy(gVictim);
        gVictim = nilObject;
      }
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kMakeActiveCode, [](ArgumentWord self, W, uint32_t) -> ArgumentWord {
      gSteps.push_back(Named("MakeActive", uint32_t(self)));
      return 0;
    });
    std::vector<uint32_t> precedence = PrecedenceOf(kPackageClusterClass);
    precedence.insert(precedence.begin(), kRecordingClusterClass.Value());
    world.classes.DefineClass(
        kRecordingClusterClass,
        {.precedence = precedence,
         .operations = {MethodEntry::Make(kNativeMethodKind, kEachNonScriptClassOperation.Value(), kEachNonScriptClassCode),
                        MethodEntry::Make(kNativeMethodKind, kStartInitializingClassesOperation.Value(), kStartClassesCode)}});
    world.SetFixedWords(kRecordingClusterClass, PackageClusterFields::size / 4);
    const std::pair<ClassNumber, std::pair<CodeWord, CodeWord>> recordingClasses[] = {
        {kFirstRecordingClass, {kReinitializeClassCode, kResetClassCode}},
        {kSecondRecordingClass, {kSecondReinitializeClassCode, kSecondResetClassCode}}};
    for (const auto& [c, codes] : recordingClasses) {
      world.classes.DefineClass(
          c, {.precedence = {c.Value(), 1},
              .classOperations = {MethodEntry::Make(kNativeMethodKind, kReinitializeClassOperation.Value(), codes.first),
                                  MethodEntry::Make(kNativeMethodKind, kResetClassOperation.Value(), codes.second)}});
      world.SetFixedWords(c, 0);
    }
    world.classes.DefineClass(
        kRecordingInstanceClass,
        {.precedence = {kRecordingInstanceClass.Value(), 83, 1},
         .operations = {MethodEntry::Make(kNativeMethodKind, kMakeActiveOperation.Value(), kMakeActiveCode),
                        MethodEntry::Make(kNativeMethodKind, kMakeValidOperation.Value(), kMakeValidCode),
                        MethodEntry::Make(kNativeMethodKind, kReinitializeOperation.Value(), kReinitializeCode)}});
    world.SetFixedWords(kRecordingInstanceClass, 0);
  }

  // The package's cluster now of the recording class.
  void MakeRecording(RAMReference cluster) {
    const Locator locator = Locator::Of(cluster);
    locator.SetFlagsAndClass((locator.FlagsAndClass() & ~Locator::classSelectorMask) | kRecordingClusterClass.Value());
  }
  RAMReference NewInstance(RAMReference of) {
    const RAMReference object = world.AddObject(of, 4, kRecordingInstanceClass);
    CommonHeader::OfData(Locator::Of(object).BlockPointer()).SetIncomplete(false);
    return object;
  }

  void DefineRecordingClasses() {
    NativeCodeTable::RegisterSystemRoutine(kCanActivateCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gSteps.push_back("CanActivate");
      return gCanActivate;
    });
    NativeCodeTable::RegisterSystemRoutine(kActivatingCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gSteps.push_back("Activating");
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kAcclimatizeCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gSteps.push_back("Acclimatize");
      return 0;
    });
    world.classes.DefineClass(
        kRecordingContentsClass,
        {.precedence = {kRecordingContentsClass.Value(), kDataPackageContentsClass.Value(), kPackageContentsClass.Value(), 1},
         .operations = {MethodEntry::Make(kNativeMethodKind, kCanActivateOperation.Value(), kCanActivateCode),
                        MethodEntry::Make(kNativeMethodKind, kActivatingOperation.Value(), kActivatingCode)}});
    world.SetFixedWords(kRecordingContentsClass, PackageContentsFields::fieldCount);
    world.classes.DefineClass(kAcclimatizingClass,
                              {.precedence = {1},
                               .operations = {MethodEntry::Make(kNativeMethodKind, kAcclimatizeOperation.Value(),
                                                                kAcclimatizeCode)}});
    world.SetFixedWords(kAcclimatizingClass, 0);
  }

  RAMReference NewObject(ClassNumber c) {
    return RAMReference(uint32_t(ClassMethod(c, kNewClassOperation, Arguments(ArgumentWord(0)))));
  }
  RAMReference RecordingContents() {
    RAMReference contents = NewContents(kRecordingContentsClass);
    Send(package, kSetPackageContentsOperation, contents.Value());
    return contents;
  }
  RAMReference NewPackageData(RAMReference of) {
    RAMReference data = world.AddObject(of, PackageDataFields::size, kPackageDataClass);
    Record(of).SetPackageData(data.Value());
    return data;
  }

  static PackageClusterRecord Record(RAMReference cluster) {
    return PackageClusterRecord(Locator::Of(cluster).BlockPointer());
  }
  static uint8_t Flags(RAMReference cluster) { return Record(cluster).PackageFlags(); }

  // The package exports the clique (kind, name) of quantity components
  // from the first.
  void Export(RAMReference of, uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t first) {
    RAMReference table(Record(of).ExportTable());
    if (table.IsNil()) {
      table = NewObject(kPackageExportTableClass);
      Record(of).SetExportTable(table.Value());
    }
    std::vector<uint8_t> name = Clique(clique);
    uint8_t entry[kPackageExportEntrySize] = {};
    StoreEntryWord(entry + kPackageExportQuantityOffset, quantity);
    StoreEntryWord(entry + kPackageExportComponentOffset, first);
    ObjectMethod(table.Value(), kAddCliqueEntryOperation, Arguments(uint32_t(kind), HostWord(name.data()), HostWord(entry)));
  }
  // Registers (in the main table) an export as an open package would have.
  void Registered(uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t first) {
    ASSERT_TRUE(MainAddExport(kind, Clique(clique).data(), quantity, first, dsExport));
  }
  static DynamicInterchangeState MainState(uint8_t kind, const std::string& clique, uint32_t* first = nullptr) {
    uint32_t quantity = 0, component = 0;
    const DynamicInterchangeState state = MainFindExport(kind, Clique(clique).data(), quantity, component);
    if (first != nullptr) *first = component;
    return state;
  }

  RAMReference Activate(RAMReference cluster) {
    return Try([&] { PackageCluster_ActivatePackage(cluster); });
  }

  RAMReference other;
};

TEST_F(PackageActivationTest, ExportsAreRegisteredOnlyWhereNoOtherPackageHoldsTheClique) {
  const RAMReference own = NewThing(package);
  const RAMReference theirs = NewThing(other);
  struct Case {
    const char* what;
    std::string clique;
    bool registeredByOther;  // the same clique, from the other package
    bool registeredByItself;
    bool conflict;
  };
  const Case cases[] = {
      {"a new clique", "Chess", false, false, false},
      {"a clique the other package exports", "Chess", true, false, true},
      {"a clique the package itself exports", "Chess", false, true, false},
      {"a private clique", "@Chess", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mainDynamicInterchangeTable = NewObject(kDynamicInterchangeTableClass);
    Record(package).SetExportTable(0);
    Export(package, dkLocator, c.clique, 1, own.Value());
    if (c.registeredByOther) Registered(dkLocator, c.clique, 1, theirs.Value());
    if (c.registeredByItself) Registered(dkLocator, c.clique, 1, own.Value());

    const RAMReference conflicts = PackageCluster_CheckForExportConflicts(package);
    EXPECT_EQ(!conflicts.IsNil(), c.conflict);
    if (c.conflict) {
      ASSERT_EQ(list_calls::Count(conflicts), 1u);
      EXPECT_EQ(list_calls::At(conflicts, 1), other);
    }
    EXPECT_EQ(PackageCluster_PreflightPackage(package, false), !c.conflict);
    if (c.clique[0] == '@') {
      PackageCluster_AddExportsToMainDynamicInterchangeTable(package);
      uint32_t first = 0;
      EXPECT_EQ(MainState(dkLocator, c.clique, &first), dsExport);
      EXPECT_EQ(first, theirs.Value()) << "a private clique is not registered";
    }
  }
}

TEST_F(PackageActivationTest, AnExportTakesOverAnImportOnlyOfItsNameQuantityAndBase) {
  const uint32_t first = 0x200;
  struct Case {
    const char* what;
    std::string importName;
    uint32_t index, quantity, base;
    bool takesOver;
  };
  // The export: "Chess", classes 0x200 .. 0x203.
  // The import's run holds the export's first component in each case.
  const Case cases[] = {
      {"the same run", "Chess", 0, 4, first, true},
      {"a shorter run", "Chess", 0, 2, first, true},
      {"more than it exports", "Chess", 0, 5, first, false},
      {"another base", "Chess", 1, 2, first, false},
      {"another name", "Chest", 0, 4, first, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mainDynamicInterchangeTable = NewObject(kDynamicInterchangeTableClass);
    Record(package).SetExportTable(0);
    Export(package, dkClass, "Chess", 4, first);
    MainAddImport(dkClass, Clique(c.importName).data(), c.index, c.quantity, c.base);
    const RAMReference failure = Try([&] { PackageCluster_AddExportsToMainDynamicInterchangeTable(package); });
    EXPECT_EQ(failure, c.takesOver ? nilObject : iCannotActivate);
    uint32_t component = 0;
    EXPECT_EQ(MainFindImport(dkClass, Clique(c.importName).data(), c.index, c.quantity, component), !c.takesOver);
    EXPECT_EQ(MainState(dkClass, "Chess") == dsExport, c.takesOver);
  }
}

TEST_F(PackageActivationTest, ActivationRegistersRunsTheContentsAndMarksThePackageUntilTheCommit) {
  RecordingContents();
  RAMReference data = NewPackageData(package);
  for (int i = 0; i < 2; ++i) {
    const RAMReference object = world.AddObject(package, 4, kAcclimatizingClass);
    CommonHeader::OfData(Locator::Of(object).BlockPointer()).SetIncomplete(false);
  }
  const RAMReference thing = NewThing(package);
  Export(package, dkLocator, "Chess", 1, thing.Value());

  EXPECT_TRUE(Activate(package).IsNil());
  EXPECT_EQ(gSteps, (std::vector<std::string>{"Acclimatize", "Acclimatize", "CanActivate", "Activating"}));
  EXPECT_EQ(Flags(package), F::kActiveUncommitted);
  EXPECT_NE(ReadWordField(data, PackageDataFields::acclimatizedOffset) & PackageDataFields::kAcclimatized, 0u);
  uint32_t first = 0;
  EXPECT_EQ(MainState(dkLocator, "Chess", &first), dsExport);
  EXPECT_EQ(first, thing.Value());
  EXPECT_EQ(QueuedRestarts(), 0u);

  // Active already: nothing is run again.
  gSteps.clear();
  EXPECT_TRUE(Activate(package).IsNil());
  EXPECT_TRUE(gSteps.empty());
  Send(package, kCommitChangesOperation, 0);
  EXPECT_EQ(Flags(package), F::kActive);

  // Opened again after a pack-up, the objects are not acclimatized again.
  Record(package).SetPackageFlags(0);
  EXPECT_EQ(Activate(package), iCannotActivate) << "its clique is registered already, by itself";
  mainDynamicInterchangeTable = NewObject(kDynamicInterchangeTableClass);
  EXPECT_TRUE(Activate(package).IsNil());
  EXPECT_EQ(gSteps, (std::vector<std::string>{"CanActivate", "Activating"}));
}

TEST_F(PackageActivationTest, AFailedActivationLeavesThePackageClosedAndRestartsSilently) {
  struct Case {
    const char* what;
    bool conflict;
    bool refuses;
    uint32_t restarts;  // only a failure once the package counted as active restarts
  };
  const Case cases[] = {
      {"its exports conflict", true, false, 0},
      {"its contents refuse", false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    userRunQueue = RunQueue();
    mainDynamicInterchangeTable = NewObject(kDynamicInterchangeTableClass);
    RecordingContents();
    gCanActivate = !c.refuses;
    Record(package).SetExportTable(0);
    const RAMReference theirs = NewThing(other);
    Export(package, dkLocator, "Chess", 1, NewThing(package).Value());
    if (c.conflict) Registered(dkLocator, "Chess", 1, theirs.Value());

    EXPECT_EQ(Activate(package), iCannotActivate);
    EXPECT_EQ(Flags(package), 0);
    EXPECT_EQ(QueuedRestarts(), c.restarts);
  }
}

TEST_F(PackageActivationTest, TheUsersChoiceIsKeptOnlyWhereOpeningOrPackingUpTookEffect) {
  const RAMReference contents = RecordingContents();
  auto autoActivate = [&] { return (ReadWordField(contents, kAutoActivateOffset) & PackageContentsFields::kAutoActivateBit) != 0; };

  // Refused: the package stays closed and the choice as it was.
  gCanActivate = false;
  PackageCluster_SetActive(package, true);
  EXPECT_EQ(Flags(package), 0);
  EXPECT_FALSE(autoActivate());

  // Another package holds its clique: nothing opens, nothing restarts.
  gCanActivate = true;
  userRunQueue = RunQueue();
  Export(package, dkLocator, "Chess", 1, NewThing(package).Value());
  Registered(dkLocator, "Chess", 1, NewThing(other).Value());
  PackageCluster_SetActive(package, true);
  EXPECT_EQ(Flags(package), 0);
  EXPECT_FALSE(autoActivate());
  EXPECT_EQ(QueuedRestarts(), 0u);

  mainDynamicInterchangeTable = NewObject(kDynamicInterchangeTableClass);
  PackageCluster_SetActive(package, true);
  EXPECT_EQ(Flags(package), F::kActiveUncommitted);
  EXPECT_TRUE(autoActivate());

  // Packing up clears both bits and the choice, and restarts.
  Record(package).SetPackageFlags(F::kActive | F::kActiveUncommitted);
  PackageCluster_SetActive(package, false);
  EXPECT_EQ(Flags(package), 0);
  EXPECT_FALSE(autoActivate());
  EXPECT_EQ(QueuedRestarts(), 1u);
}

TEST_F(PackageActivationTest, DestroyingAndRevertingMarkTheClusterForTheRestart) {
  struct Case {
    const char* what;
    void (*action)(RAMReference);
    bool rom;
    uint8_t clusterFlagsAfter;
    uint32_t restarts;
  };
  constexpr uint8_t kept = BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit;
  const Case cases[] = {
      {"destroying", &PackageCluster_DestroySoon, false, BlockClusterFields::kKeep, 2},
      {"destroying a ROM package", &PackageCluster_DestroySoon, true, kept | BlockClusterFields::kIsROMCluster, 0},
      {"reverting", &PackageCluster_DeleteChangesSoon, false, kept | BlockClusterFields::kDeleteChanges, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    userRunQueue = RunQueue();
    RAMReference contents = NewContents(c.rom ? kSoftwarePackageContentsClass : kDataPackageContentsClass);
    Send(package, kSetPackageContentsOperation, contents.Value());
    BlockClusterFields(package).SetFlags(kept | (c.rom ? BlockClusterFields::kIsROMCluster : 0));
    Record(package).SetPackageFlags(F::kActive);
    c.action(package);
    EXPECT_EQ(BlockClusterFields(package).Flags(), c.clusterFlagsAfter);
    EXPECT_EQ(Flags(package), c.rom ? F::kActive : 0);
    // Packing up asks for a restart, and so does the change itself.
    EXPECT_EQ(QueuedRestarts(), c.restarts);
  }
}

TEST_F(PackageActivationTest, ActivationRunsThePackagesOwnPassesInTheBootsOrderBeforeItsContents) {
  MakeRecording(package);
  gFirstRecordingPackage = package;
  RecordingContents();
  NewPackageData(package);
  const RAMReference instance = NewInstance(package);
  CommonHeader::OfData(Locator::Of(world.AddObject(package, 4, kAcclimatizingClass)).BlockPointer()).SetIncomplete(false);

  EXPECT_TRUE(Activate(package).IsNil());
  const uint32_t i = instance.Value(), c = kFirstRecordingClass.Value();
  EXPECT_EQ(gSteps, (std::vector<std::string>{Named("StartInitializingClasses", package.Value()),
                                              Named("ReinitializeClass", c), Named("Reinitialize", i),
                                              Named("MakeValid", i), Named("MakeActive", i), Named("ResetClass", c),
                                              "Acclimatize", "CanActivate", "Activating"}));
  EXPECT_EQ(Flags(package), F::kActiveUncommitted);
  EXPECT_EQ(list_calls::Count(iMakeActiveList), 0u) << "emptied after the MakeActive pass";
  const RAMReference kept(PersistentClusterRecord(Locator::Of(package).BlockPointer()).NeedReinitializeCallsList());
  ASSERT_FALSE(kept.IsNil());
  EXPECT_EQ(list_calls::Count(kept), 1u);
  EXPECT_EQ(list_calls::At(kept, 1), instance);
}

TEST_F(PackageActivationTest, WhatNeedsReinitializeIsFoundOnceAndAnEmptyPackageKeepsTheSharedMarker) {
  iNoObjectsNeedReinitializeCalls = ObjectList_NewNonOwningList();
  PersistentClusterRecord record(Locator::Of(package).BlockPointer());
  PackageCluster_ReinitializeInstances(package);
  EXPECT_EQ(RAMReference(record.NeedReinitializeCallsList()), iNoObjectsNeedReinitializeCalls);
  // An object that came later is not looked for: the package's objects are
  // not walked again.
  NewInstance(package);
  PackageCluster_ReinitializeInstances(package);
  EXPECT_TRUE(gSteps.empty());
  EXPECT_EQ(list_calls::Count(iNoObjectsNeedReinitializeCalls), 0u);

  // In another package the list is made once and heard at every call; an
  // element destroyed since is passed over.
  const RAMReference first = NewInstance(other), second = NewInstance(other);
  PackageCluster_ReinitializeInstances(other);
  const RAMReference list(PersistentClusterRecord(Locator::Of(other).BlockPointer()).NeedReinitializeCallsList());
  Object_Destroy(first);
  PackageCluster_ReinitializeInstances(other);
  EXPECT_EQ(RAMReference(PersistentClusterRecord(Locator::Of(other).BlockPointer()).NeedReinitializeCallsList()), list);
  EXPECT_EQ(gSteps, (std::vector<std::string>{Named("Reinitialize", first.Value()), Named("Reinitialize", second.Value()),
                                              Named("Reinitialize", second.Value())}));
}

TEST_F(PackageActivationTest, AnObjectDestroyedAfterAskingForMakeActiveIsPassedOver) {
  const RAMReference first = NewInstance(package), second = NewInstance(package);
  gVictim = first;  // destroyed by the second one's MakeValid
  PackageCluster_FixHolesInNewlyActivePackage(package);
  EXPECT_EQ(gSteps, (std::vector<std::string>{Named("MakeValid", first.Value()), Named("MakeValid", second.Value()),
                                              Named("MakeActive", second.Value())}));
  EXPECT_EQ(list_calls::Count(iMakeActiveList), 0u);
}

TEST_F(PackageActivationTest, TheBootRunsEachPassOverEveryActivePackageBeforeTheNext) {
  gAllPackagesList = ObjectList_NewNonOwningList();
  const RAMReference inactive = NewPackage(), rom = NewPackage();
  for (RAMReference p : {package, inactive, other, rom}) {
    MakeRecording(p);
    list_calls::AddLast(gAllPackagesList, p);
  }
  Record(package).SetPackageFlags(F::kActive);
  Record(other).SetPackageFlags(F::kActiveUncommitted);
  Record(rom).SetPackageFlags(F::kActive);
  BlockClusterFields(rom).SetFlags(BlockClusterFields(rom).Flags() | BlockClusterFields::kIsROMCluster);
  gFirstRecordingPackage = package;
  const uint32_t a = NewInstance(package).Value(), b = NewInstance(other).Value(), r = NewInstance(rom).Value();
  NewInstance(inactive);
  const uint32_t c1 = kFirstRecordingClass.Value(), c2 = kSecondRecordingClass.Value();

  for (int boot = 0; boot < 2; ++boot) {
    SCOPED_TRACE(boot);
    gSteps.clear();
    PackageCluster_ReinitializeAllActivePackages();
    // The ROM package's classes start first, though it comes last.
    EXPECT_EQ(gSteps, (std::vector<std::string>{
                          Named("StartInitializingClasses", rom.Value()), Named("StartInitializingClasses", package.Value()),
                          Named("StartInitializingClasses", other.Value()), Named("ReinitializeClass", c1),
                          Named("ReinitializeClass", c2), Named("ReinitializeClass", c2), Named("Reinitialize", a),
                          Named("Reinitialize", b), Named("Reinitialize", r), Named("MakeValid", a), Named("MakeValid", b),
                          Named("MakeValid", r), Named("MakeActive", a), Named("MakeActive", b), Named("MakeActive", r),
                          Named("ResetClass", c1), Named("ResetClass", c2), Named("ResetClass", c2)}));
    EXPECT_FALSE(gMightBeOffscreenList.IsNil());
    // A ROM cluster keeps no list of its own.
    EXPECT_EQ(PersistentClusterRecord(Locator::Of(rom).BlockPointer()).NeedReinitializeCallsList(), 0u);
  }
}

// What the bad-package announcement is sent: a recorder (of the number the
// foreign-code tests give theirs) stands in for the mapping, the screen
// and the announcement; its MapText shows the text with /name/ replaced by
// the mapping's line 1.
constexpr ClassNumber kDialogRecorderClass{1402};
constexpr CodeWord kDialogRecordCode = SystemCode(9240);  // to 9244
struct DialogCall {
  uint32_t receiver;
  uint32_t operation;
  uint32_t argument;
};
std::vector<DialogCall> gDialog;
std::string gLine1, gShown;
TestNames* gDialogNames = nullptr;

template <uint32_t Operation>
ArgumentWord RecordDialog(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  gDialog.push_back({uint32_t(self), Operation, uint32_t(a.words[0])});
  if (Operation == system_services::kReplaceLineOperation.Value() && a.words[0] == 1)
    gLine1 = TestNames::Characters(RAMReference(uint32_t(a.words[1])));
  if (Operation == system_services::kMapTextOperation.Value()) {
    gShown = TestNames::Characters(RAMReference(uint32_t(a.words[0])));
    for (size_t at; (at = gShown.find("/name/")) != std::string::npos;) gShown.replace(at, 6, gLine1);
  }
  return 0;
}

// The test's texts keep 8-bit characters: the low byte of each.
std::string LowBytes(std::u16string_view characters) {
  std::string bytes;
  for (char16_t c : characters) bytes.push_back(char(c));
  return bytes;
}

class BadPackageAnnouncementTest : public PackageActivationTest {
 protected:
  BadPackageAnnouncementTest() : names(world) {
    gDialogNames = &names;
    gDialog.clear();
    gLine1.clear();
    gShown.clear();
    using namespace system_services;
    const OperationNumber operations[] = {kMapTextOperation, kAnnounceOperation, kReplaceLineOperation,
                                          kSetInfoOperation};
    const NativeRoutine routines[] = {&RecordDialog<kMapTextOperation.Value()>, &RecordDialog<kAnnounceOperation.Value()>,
                                      &RecordDialog<kReplaceLineOperation.Value()>,
                                      &RecordDialog<kSetInfoOperation.Value()>};
    std::vector<MethodEntry> entries;
    for (uint32_t i = 0; i < std::size(operations); ++i) {
      NativeCodeTable::RegisterSystemRoutine(kDialogRecordCode + i, routines[i]);
      entries.push_back(MethodEntry::Make(kNativeMethodKind, operations[i].Value(), kDialogRecordCode + i));
    }
    world.classes.DefineClass(kDialogRecorderClass, {.precedence = {1}, .operations = entries});
    world.SetFixedWords(kDialogRecorderClass, 0);
    // The text layer's new text, of the low bytes.
    NativeCodeTable::RegisterSystemRoutine(kDialogRecordCode + 4, [](ArgumentWord bytes, const ArgumentWords& a, uint32_t) {
      if (gDialogNames == nullptr) return ArgumentWord(0);
      const auto* host = reinterpret_cast<const uint8_t*>(bytes);
      std::string characters;
      for (uint32_t i = 0; i < uint32_t(a.words[0]); ++i) characters.push_back(char(host[2 * i + 1]));
      return ArgumentWord(gDialogNames->Text(characters).Value());
    });
    IntrinsicList().SetEntry(kNewTextFromCharactersIntrinsic.Value(), {kDialogRecordCode + 4, 0});
    name = NativeCodeTable::Routine(SystemRoutineCode::kPackageCluster_Name);
    StandInSystemRoutine(SystemRoutineCode::kPackageCluster_Name, [](ArgumentWord, const ArgumentWords&, uint32_t) {
      return ArgumentWord(gDialogNames->Text("Chess").Value());
    });
    iPackageActivationErrorsMapping = world.AddObject(package, 0, kDialogRecorderClass);
    iPackageProblemAnnouncement = world.AddObject(package, 0, kDialogRecorderClass);
    iScreen = world.AddObject(package, 0, kDialogRecorderClass);
  }
  ~BadPackageAnnouncementTest() override {
    StandInSystemRoutine(SystemRoutineCode::kPackageCluster_Name, name);
    iPackageActivationErrorsMapping = iPackageProblemAnnouncement = iScreen = nilObject;
    gDialogNames = nullptr;
  }
  TestNames names;
  NativeRoutine name = nullptr;
};

// Opening a package its contents refuse (iCannotActivate), sent through
// the class's dispatch: the damaged-package text, the package's name
// mapped in, becomes the information of a copy of the problem announcement,
// which is announced; the package stays closed, keeps the choice it had,
// and the failed activation's restart is queued.
TEST_F(BadPackageAnnouncementTest, ARefusedOpeningAnnouncesTheDamagedPackageTextAndKeepsTheChoice) {
  using namespace system_services;
  const RAMReference contents = RecordingContents();
  gCanActivate = false;
  for (bool choice : {false, true}) {
    SCOPED_TRACE(choice ? "opens itself" : "closed");
    userRunQueue = RunQueue();
    gDialog.clear();
    WriteWordField(contents, kAutoActivateOffset, choice ? PackageContentsFields::kAutoActivateBit : 0);
    Send(package, kSetActiveOperation, 1);
    EXPECT_EQ(gShown, LowBytes(u"The package \u2018Chess\u2019 cannot be opened, because it is damaged or is not a "
                               u"valid Orvik Tavel package."));
    ASSERT_EQ(gDialog.size(), 4u);
    EXPECT_EQ(gDialog[0].operation, kReplaceLineOperation.Value());
    EXPECT_EQ(gDialog[0].receiver, iPackageActivationErrorsMapping.Value());
    EXPECT_EQ(gDialog[1].operation, kMapTextOperation.Value());
    EXPECT_EQ(gDialog[2].operation, kSetInfoOperation.Value());
    EXPECT_EQ(gDialog[2].argument, gDialog[1].argument) << "the mapped text is the information";
    EXPECT_NE(gDialog[2].receiver, iPackageProblemAnnouncement.Value()) << "a copy shows it";
    EXPECT_EQ(gDialog[3].operation, kAnnounceOperation.Value());
    EXPECT_EQ(gDialog[3].receiver, gDialog[2].receiver);
    EXPECT_EQ(Flags(package), 0);
    EXPECT_EQ((ReadWordField(contents, kAutoActivateOffset) & PackageContentsFields::kAutoActivateBit) != 0, choice);
    EXPECT_EQ(QueuedRestarts(), 1u);
  }
}

}  // namespace

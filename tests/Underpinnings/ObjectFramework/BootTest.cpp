// Booting the system image: the bring-up run the way the device-independent
// boot runs it, inside the reboot harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Boot/PlatformSpecification.h"
#include "Input/InputQueue.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/DataStructures/Assertion.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/AttachableVolume.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryException.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "BootChangesWorld.h"
#include "BootWorld.h"

namespace {

using Stage = SystemBringupStage;

class BootTest : public ::testing::Test {
 protected:
  explicit BootTest(BootImage image = BootImage::kLinked) : world(image) {}

  // Failed checks of the simulator build, in the log.
  static std::vector<std::string> FailedChecks() {
    std::vector<std::string> lines;
    for (const std::string& line : DebugLogLines())
      if (line.find(") :") != std::string::npos) lines.push_back(line);
    return lines;
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  BootWorld world;
};

// The boots of the image the build links.
class EitherImageBootTest : public BootTest, public ::testing::WithParamInterface<BootImage> {
 protected:
  EitherImageBootTest() : BootTest(GetParam()) {}
};
std::string ImageName(const ::testing::TestParamInfo<BootImage>& info) { return BootImageName(info.param); }
INSTANTIATE_TEST_SUITE_P(Images, EitherImageBootTest, ::testing::Values(BootImage::kLinked),
                         ImageName);

// Cold boot -------------------------------------------------------------------------------------

TEST_P(EitherImageBootTest, AColdBootRecordsItsStagesInOrderAndHasNoHeapBeforeTheFirst) {
  world.harness.PowerOn();
  EXPECT_EQ(world.harness.BootCount(), 1u);
  EXPECT_EQ(BootWorld::WarmBootOut(), 0);
  std::vector<Stage> order;
  for (const BootWorld::StageCall& call : BootWorld::Stages()) order.push_back(call.stage);
  const std::vector<Stage> expected = {Stage::kInitial,
                                       Stage::kMemoryManagerReady,
                                       Stage::kVolumeProxiesReady,
                                       Stage::kLocatorAllocationReady,
                                       Stage::kComponentRangesAssigned,
                                       Stage::kLimitedSystemDispatch,
                                       Stage::kVolumesIntegrated,
                                       Stage::kDispatcherOn,
                                       Stage::kShadowingOn,
                                       Stage::kLocatorsCompacted};
  EXPECT_EQ(order, expected);
  ASSERT_EQ(BootWorld::Stages().size(), expected.size());
  EXPECT_FALSE(BootWorld::Stages()[0].heapExisted);
  for (size_t i = 1; i < expected.size(); ++i) EXPECT_TRUE(BootWorld::Stages()[i].heapExisted) << i;
  EXPECT_EQ(BringupStage::SystemStage(), Stage::kLocatorsCompacted);
}


// The intrinsics the booted image's compiled classes declare, by number,
// each with its code word: the intrinsic list of every unlinked class of
// the system package (a class with methods only has none).
std::map<uint32_t, CodeWord> ImageIntrinsics() {
  std::map<uint32_t, CodeWord> declared;
  const uint32_t n = ReadWordField(systemCluster, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass));
  const Address first =
      LocatorAddressOf(RAMReference(ReadWordField(systemCluster, PackageClusterFields::firstCompiledLocatorOffset)));
  for (uint32_t i = 0; i < n; ++i) {
    const Locator locator(first + Locator::size * i);
    if (locator.Kind() != Locator::kFastDispatchedRAM && locator.Kind() != Locator::kFastDispatchedROM) continue;
    const RAMReference unlinked = locator.Reference();
    if (Object_ClassNumberOfObject(unlinked) == kUnlinkedClassWithMethodsClass) continue;
    const uint32_t size = Object_ObjectSize(unlinked);
    if (size < kUnlinkedIntrinsicListOffsetField + 2) continue;
    const uint32_t offset = Board::Load16(locator.BlockPointer() + kUnlinkedIntrinsicListOffsetField);
    const MethodData list(locator.BlockPointer() + offset);
    if (offset == 0 || !MethodListIsSound(offset, size, list)) continue;
    for (uint32_t e = 0; e < list.NumMethods(); ++e) {
      const MethodEntry entry = MethodEntry::Load(list.Entry(e));
      if (entry.Number() != 0) declared[entry.Number()] = entry.codeAddress;
    }
  }
  return declared;
}

// The tables a cold boot makes from the image, whose system package
// cluster gives the main ROM's counts: the abbreviated-class list, the class
// list with every linked class entered from the ROM window, the direct
// dispatch list, and the intrinsic table, each intrinsic a class declares
// bound to its routine.
TEST_F(BootTest, AColdBootMakesTheTablesFromTheImage) {
  world.harness.PowerOn();
  ASSERT_FALSE(systemCluster.IsNil());
  const auto mainROMCount = [](CodeComponentKind kind) {
    return ReadWordField(systemCluster, SystemPackageClusterFields::MainROMCountOffset(kind));
  };
  const uint32_t m = mainROMCount(CodeComponentKind::kClass);
  const uint32_t k = mainROMCount(CodeComponentKind::kIntrinsic);
  ASSERT_GT(m, 0u);
  ASSERT_GT(k, 0u);

  // The abbreviated-class list: weak elements, one per ROM class.
  ASSERT_FALSE(abbreviatedClassList.IsNil());
  Address abbreviated = Locator::Of(abbreviatedClassList).BlockPointer();
  EXPECT_EQ(Board::Load32(abbreviated - 8) & 0x0FF00000u, 0x08100000u);
  EXPECT_EQ(Board::Load32(abbreviated), 0x0E000000u + m);
  EXPECT_EQ(Object_ShallowCluster(abbreviatedClassList), transientCluster);

  // The class list: strong elements, every system class entered from the
  // image (its class objects lie in the ROM window).
  ASSERT_FALSE(classList.IsNil());
  EXPECT_EQ(Board::Load32(classListPtr), 0x0D000000u + ClassListCount());
  EXPECT_EQ(Board::Load32(classListPtr - 8) & 0x0FF00000u, 0x08900000u);
  EXPECT_EQ(ClassListCount(), ReadWordField(systemCluster, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass)));
  for (const LinkedSystemClass& linked : TheLinkedSystemClasses().classes) {
    RAMReference entry = ClassListEntry(linked.number);
    ASSERT_FALSE(entry.IsNil()) << linked.number.Value();
    EXPECT_TRUE(Board::AddressSpace::WindowOf(Locator::Of(entry).BlockPointer()) ==
                Board::AddressSpace::WindowOf(Board::kROMImage.base))
        << linked.number.Value();
  }

  // The direct dispatch list began with one entry that has no code.
  ASSERT_FALSE(directDispatchObjectListPtr.IsNil());
  EXPECT_EQ(Board::Load32(directDispatchObjectListPtr + 4), 0u);
  EXPECT_EQ(Board::Load32(directDispatchObjectListPtr - 8) & 0x0FF00000u, 0x00900000u);
  EXPECT_GE(Board::Load32(directDispatchObjectListPtr) & 0x00FFFFFFu, 1u);

  // k intrinsics: each the image's compiled classes declare runs the code
  // its list gives (for an intrinsic a linked class carries whose routine
  // this program enters, that routine); those no class fills run
  // MethodNotFound.
  IntrinsicTable table = IntrinsicList();
  ASSERT_EQ(table.Count(), k);
  const std::map<uint32_t, CodeWord> declared = ImageIntrinsics();
  ASSERT_FALSE(declared.empty());
  for (const LinkedSystemClass& linked : TheLinkedSystemClasses().classes)
    for (const MethodEntry& method : linked.intrinsics) {
      ASSERT_TRUE(declared.contains(method.Number())) << linked.number.Value() << " " << method.Number();
      const CodeWord code = table.Entry(method.Number()).code;
      if (code != BootWorld::kRoutineNotInThisProgram && method.codeAddress != kLinkedRoutineAbsent) {
        EXPECT_EQ(code, method.codeAddress) << linked.number.Value() << " " << method.Number();
      }
    }
  uint32_t unfilled = 0;
  for (uint32_t i = 1; i <= k; ++i) {
    const auto found = declared.find(i);
    if (found != declared.end()) {
      EXPECT_EQ(table.Entry(i).code, found->second) << i;
    } else {
      ++unfilled;
      EXPECT_EQ(table.Entry(i).code, DispatcherCode::kMethodNotFound) << i;
    }
  }
  EXPECT_GT(unfilled, 0u);
}

TEST_P(EitherImageBootTest, AColdBootSetsTheGlobalsAndLaysMainRAMOut) {
  world.harness.PowerOn();
  const Address mainRAM = BootWorld::MainRAM();
  EXPECT_EQ(BootWorld::WarmBootOut(), 0);
  ASSERT_FALSE(MainRAMHeap().IsNil());
  EXPECT_EQ(MainRAMHeap().GetAddress(), MainRAMHeapHolder().GetAddress());
  // The volume header fills the first 256 bytes; the heap follows.
  EXPECT_EQ(MainRAMHeap().LocatorArray(), mainRAM + 256);
  SimpleVolumeProxy header(mainRAM, true);
  Address info = header.GetAttribute(vaHeapInfo);
  ASSERT_FALSE(info.IsNil());
  EXPECT_EQ(SimpleVolumeProxy::GetLimitedArrayWord(info, VolumeHeapInfo::heapStartWord), 256u);
  EXPECT_EQ(SimpleVolumeProxy::GetLimitedArrayWord(info, VolumeHeapInfo::volumeSizeWord), BootWorld::MainRAMSize());
  // While the system runs the volume counts as stopped abnormally.
  EXPECT_EQ(Board::Load32(MainRAMHeap().ShutdownStateAddress()), uint32_t(kAbnormalShutdown));

  EXPECT_FALSE(systemCluster.IsNil());
  EXPECT_TRUE(Object_Implements(systemCluster, kSystemPackageClusterClass));
  ASSERT_FALSE(mainRAMVolumeRoster.IsNil());
  ASSERT_FALSE(mainROMVolumeRoster.IsNil());
  EXPECT_EQ(VolumeRoster(mainRAMVolumeRoster).VolumeBase(), mainRAM);
  // Both images are placed at the ROM window's start.
  EXPECT_EQ(VolumeRoster(mainROMVolumeRoster).VolumeBase(), Board::kROMImage.base);
  EXPECT_EQ(Heap(MainRAMHeap().GetAddress()).VolumeRoster(), mainRAMVolumeRoster);
  EXPECT_FALSE(mainDynamicInterchangeTable.IsNil());
  EXPECT_EQ(Object_ShallowCluster(mainDynamicInterchangeTable), transientCluster);
  ASSERT_FALSE(gAllPackagesList.IsNil());
  EXPECT_EQ(ObjectMethod(gAllPackagesList.Value(), kCountOperation), 0u);

  // The transient cluster: an object cluster whose fixed part is 44 bytes.
  ASSERT_FALSE(transientCluster.IsNil());
  EXPECT_EQ(Locator::Of(transientCluster).FlagsAndClass() & Locator::classMask, kObjectClusterClass.Value());
  EXPECT_EQ(MovableBlock::FromData(Locator::Of(transientCluster).BlockPointer()).LogicalLength(), 44u);

  // The out-of-memory exception is a transient object of class 609.
  ASSERT_FALSE(gOutOfMemoryException.IsNil());
  EXPECT_EQ(Locator::Of(gOutOfMemoryException).FlagsAndClass() & Locator::classMask, 609u);
  EXPECT_EQ(Object_ShallowCluster(gOutOfMemoryException), transientCluster);

  // The main storage volume cluster was set up as a new volume's: kept.
  RAMReference volume = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
  EXPECT_TRUE(BlockClusterFields(volume).Keep());
  EXPECT_NE(BlockClusterFields(volume).Flags() & BlockClusterFields::kKeepAfterCommit, 0);
  ClearDebugLog();
  EXPECT_EQ(MainRAMHeap().CheckConsistency(3), 0u) << Joined(DebugLogLines());
}

// The boot writes three things of the image's pristine objects: the
// out-of-memory indexical's target, the system object's flags and the
// memory devices' rosters. Each write first has the object shadowed by its
// persistent cluster (ShadowObject, ShadowIndexical), which is not built
// yet: until it is, the writes are refused and these fail.
TEST_P(EitherImageBootTest, AColdBootWritesTheImagesObjectsThroughTheirShadows) {
  world.harness.PowerOn();
  ASSERT_FALSE(iCannotAllocateMemory.IsNil());
  EXPECT_TRUE(Object_IsIndexical(iCannotAllocateMemory));
  EXPECT_EQ(Object_DirectID(iCannotAllocateMemory), gOutOfMemoryException);
  EXPECT_EQ(ObjectMethod(iSystem.Value(), kBootingOperation), 1u);
  EXPECT_EQ(ReadByteField(iSystem, SystemFields::flagsOffset) & SystemFields::kShuttingDownBit, 0u);
  EXPECT_EQ(Address(uint32_t(ObjectMethod(iInternalMemory.Value(), kVolumeRosterAddressOperation))),
            mainRAMVolumeRoster);
  EXPECT_EQ(Address(uint32_t(ObjectMethod(iInternalROMMemory.Value(), kVolumeRosterAddressOperation))),
            mainROMVolumeRoster);
  EXPECT_EQ(FailedChecks(), std::vector<std::string>()) << Joined(DebugLogLines());
}

TEST_P(EitherImageBootTest, AColdBootBindsTheImagesIndexicalsAndContainsTheMainVolumes) {
  world.harness.PowerOn();
  for (RAMReference indexical : {iCannotAllocateMemory, iInternalMemory, iInternalROMMemory, iStorageCards,
                                 iNewItemsGoHere, iSystem})
    EXPECT_TRUE(Object_IsIndexical(indexical)) << std::hex << indexical.Value();
  EXPECT_EQ(Locator::Of(Object_DirectID(iSystem)).FlagsAndClass() & Locator::classMask, kSystemClass.Value());
  EXPECT_EQ(Locator::Of(Object_DirectID(iInternalMemory)).FlagsAndClass() & Locator::classMask,
            kMemoryDeviceClass.Value());
  EXPECT_TRUE(Object_DirectID(iNewItemsGoHere).IsNil());
  // The rosters name the devices that contain them.
  EXPECT_EQ(VolumeRoster(mainRAMVolumeRoster).Container(), Object_DirectID(iInternalMemory));
  EXPECT_EQ(VolumeRoster(mainROMVolumeRoster).Container(), Object_DirectID(iInternalROMMemory));
  EXPECT_EQ(ObjectMethod(iStorageCards.Value(), kCountOperation), 0u);
}

TEST_P(EitherImageBootTest, AfterAColdBootTheWorldWorks) {
  world.harness.PowerOn();
  // An object of a system class made in the transient cluster answers
  // through the dispatcher with its native method.
  RAMReference list = Object_NewTransient(kObjectListClass, 0);
  ASSERT_FALSE(list.IsNil());
  EXPECT_EQ(Object_ShallowCluster(list), transientCluster);
  ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(gOutOfMemoryException.Value()));
  ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(gOutOfMemoryException.Value()));
  EXPECT_EQ(ObjectMethod(list.Value(), kCountOperation), 1u);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(1)))), gOutOfMemoryException);

  // Automatic accessors read and write a field.
  ObjectMethod(gOutOfMemoryException.Value(), kSetFailingContainerOperation, Arguments(list.Value()));
  EXPECT_EQ(ReadReferenceField(gOutOfMemoryException, 0), list);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(gOutOfMemoryException.Value(), kFailingContainerOperation))), list);

  // An exception raised by a method is caught by its class.
  RAMReference caught = CatchByClass(kOutOfMemoryExceptionClass, [&] {
    Intrinsic(kFailIntrinsic, gOutOfMemoryException.Value());
  });
  EXPECT_EQ(caught, gOutOfMemoryException);

  // An object made near the main RAM volume's cluster lives there and is
  // found again under its reference.
  RAMReference volume = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
  RAMReference kept = Object_NewNear(kObjectListClass, volume, 0);
  ASSERT_FALSE(kept.IsNil());
  EXPECT_EQ(Object_ShallowCluster(kept), volume);
  ObjectMethod(kept.Value(), kAddUniqueOperation, Arguments(list.Value()));
  EXPECT_EQ(ObjectMethod(kept.Value(), kCountOperation), 1u);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(kept.Value(), kAtOperation, Arguments(1)))), list);
  ClearDebugLog();
  EXPECT_EQ(MainRAMHeap().CheckConsistency(3), 0u) << Joined(DebugLogLines());
}

// Both images hold the current tool's indexical, naming nothing until a
// boot chooses a tool, and the make-active list's, naming an empty object
// list; the bring-up binds the core's globals to them by name.
TEST(ImageIndexicalsBootTest, BothImagesHoldTheCurrentToolAndTheMakeActiveList) {
  for (BootImage image : {BootImage::kWritten, BootImage::kLinked}) {
    SCOPED_TRACE(BootImageName(image));
    BootWorld world(image);
    iCurrentTool = iMakeActiveList = RAMReference(0x1234);  // whatever an earlier world left
    world.harness.PowerOn();
    ASSERT_TRUE(Object_IsIndexical(iCurrentTool));
    EXPECT_TRUE(Object_DirectID(iCurrentTool).IsNil());
    ASSERT_TRUE(Object_IsIndexical(iMakeActiveList));
    EXPECT_TRUE(Object_Implements(iMakeActiveList, kObjectListClass));
    EXPECT_EQ(ObjectMethod(iMakeActiveList.Value(), kCountOperation), 0u);
  }
}

// The linked image's boot indexicals name objects of the classes the written
// image gives them, and nil where it has nil; iCannotAllocateMemory is the
// boot's own exception in both.
TEST(LinkedImageBootTest, EveryBootIndexicalNamesAnObjectOfTheWrittenImagesClass) {
  BootWorld world(BootImage::kLinked);
  for (uint32_t i = 0; i < kBootIndexicalCount; ++i)
    EXPECT_FALSE(TheSystemImageSymbols().indexicalLocators[i].IsNil()) << kBootIndexicalNames[i];
  world.harness.PowerOn();
  const RAMReference bound[kBootIndexicalCount] = {
      iCannotAllocateMemory, iInternalMemory, iInternalROMMemory, iStorageCards, iNewItemsGoHere, iSystem,
      iInputQueue,           iCurrentScene,   iCardSlots,         iBootScene,    iStoreroom,      iInstallationQueue,
      iCurrentTimeDateOffset};
  for (uint32_t i = 0; i < kBootIndexicalCount; ++i) {
    const SystemImage::Indexical& written = SystemImage::Indexicals()[i];
    SCOPED_TRACE(written.name);
    ASSERT_STREQ(written.name, kBootIndexicalNames[i]);
    EXPECT_TRUE(Object_IsIndexical(bound[i]));
    RAMReference object = Object_DirectID(bound[i]);
    if (i == kCannotAllocateMemoryIndexical) {
      EXPECT_EQ(object, gOutOfMemoryException);
    } else if (written.objectClass.IsZero()) {
      EXPECT_TRUE(object.IsNil());
    } else if (i == kBootSceneIndexical) {
      // The linked image boots to its desk, a scene of the desk's own class.
      ASSERT_FALSE(object.IsNil());
      EXPECT_TRUE(Object_Implements(object, written.objectClass));
      EXPECT_NE(Locator::Of(object).FlagsAndClass() & Locator::classMask, written.objectClass.Value());
    } else {
      ASSERT_FALSE(object.IsNil());
      EXPECT_EQ(Locator::Of(object).FlagsAndClass() & Locator::classMask, written.objectClass.Value());
    }
  }
}

// The abbreviated-class list of the linked image: one element per class
// number from 1 to the main ROM's class count, which reaches the highest
// class of the system package; an element is there exactly for a number
// that has a class.
TEST(LinkedImageBootTest, TheAbbreviatedClassListHasAnEntryPerClassNumberOfTheMainROM) {
  BootWorld world(BootImage::kLinked);
  world.harness.PowerOn();
  const uint32_t m = ReadWordField(systemCluster, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind::kClass));
  const uint32_t first = ReadWordField(systemCluster, CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass));
  const uint32_t n = ReadWordField(systemCluster, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass));
  EXPECT_EQ(first, 1u);
  ASSERT_EQ(ClassListCount(), n);
  uint32_t highest = 0;
  for (uint32_t c = 1; c <= n; ++c)
    if (!ClassListEntry(ClassNumber(c)).IsNil()) highest = c;
  EXPECT_EQ(highest, first + n - 1);
  EXPECT_GE(m, highest);
  ASSERT_FALSE(abbreviatedClassList.IsNil());
  const Address list = Locator::Of(abbreviatedClassList).BlockPointer();
  EXPECT_EQ(Board::Load32(list), 0x0E000000u + m);
  uint32_t classes = 0;
  for (uint32_t c = 1; c <= m; ++c) {
    const bool hasClass = c <= n && !ClassListEntry(ClassNumber(c)).IsNil();
    classes += hasClass;
    EXPECT_EQ(Board::Load32(list + 4 * c) != 0, hasClass) << c;
  }
  EXPECT_GT(classes, 100u);
}

// A card volume the slot offers and asks to have reintegrated.
constexpr Address kCardBase = Board::kCardSlot1.base;
constexpr uint32_t kCardSize = 0x40000;

TEST_F(BootTest, AColdBootNeverIntegratesACard) {
  attachable::AttachableVolume card(kCardBase, kCardSize, kCardBase + kCardSize + 0x100);
  std::vector<uint8_t> before(kCardSize), after(kCardSize);
  Board::ReadBytes(kCardBase, before.data(), kCardSize);
  OfferCardInSlot(1, {kCardBase, true, true});
  world.harness.PowerOn();
  EXPECT_EQ(BootWorld::WarmBootOut(), 0);
  EXPECT_TRUE(FindVolumeRosterByVolumeBase(kCardBase).IsNil());
  EXPECT_FALSE(CardSlotFailedToIntegrate(1));
  EXPECT_EQ(ObjectMethod(iStorageCards.Value(), kCountOperation), 0u);
  // Not a word of the card was written.
  Board::ReadBytes(kCardBase, after.data(), kCardSize);
  EXPECT_TRUE(before == after);
}

// A shared data structure's failed check in a booted system is one of the
// system's failed checks: logged, and the check answers false so that the
// structure refuses the request, where a program of its own would end.
TEST_F(BootTest, ADataStructuresFailedCheckIsTheSystemsAndTheRunGoesOn) {
  world.harness.PowerOn();
  const size_t before = FailedChecksReported().size();
  EXPECT_FALSE(DATA_STRUCTURE_CHECK(false, "grandparent != 0"));
  ASSERT_EQ(FailedChecksReported().size(), before + 1);
  EXPECT_NE(FailedChecksReported().back().find("assertion failed: grandparent != 0"), std::string::npos)
      << FailedChecksReported().back();
}

TEST_F(BootTest, MainRAMThatIsNotEightAlignedIsRefusedWithItsCheck) {
  struct Row {
    const char* name;
    uint32_t startOffset;
    uint32_t sizeLess;
    const char* check;
  };
  const Row rows[] = {
      {"a start off by 4", 4, 4, "((ulong)mainRAM & 7) == nil"},
      {"a start off by 1", 1, 1, "((ulong)mainRAM & 7) == nil"},
      {"a size off by 4", 0, 4, "((ulong)mainRAMSize & 7) == nil"},
  };
  DebuggerOutputCapture quiet;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearDebugLog();
    uint8_t warmBoot = 0;
    EXPECT_THROW(InitObjectRuntime(BootWorld::MainRAM() + row.startOffset, BootWorld::MainRAMSize() - row.sizeLess,
                                   &warmBoot),
                 BootFailure);
    EXPECT_EQ(DebugLogContains(row.check), kSimulatorBuild);
    EXPECT_TRUE(MainRAMHeap().IsNil());
    Board::RestartBoard();
  }
}

// Warm boot ------------------------------------------------------------------------------------

struct BlockCounts {
  uint32_t relocatable = 0;
  uint32_t nonrelocatable = 0;
  bool operator==(const BlockCounts&) const = default;
};
// Objects by their locators (relocatable blocks lie inside subheaps), and
// the heap's top-level nonrelocatable blocks.
BlockCounts CountBlocks() {
  BlockCounts counts;
  DirectoryOf(MainRAMHeap()).EachLocatorInHeap(
      [](RAMReference reference, void* c) -> uint32_t {
        if (Locator::Of(reference).Kind() == Locator::kFastDispatchedRAM) ++static_cast<BlockCounts*>(c)->relocatable;
        return 0;
      },
      &counts);
  MainRAMHeap().Walk(
      nullptr,
      [](BlockHeader, void* c) -> uint32_t {
        ++static_cast<BlockCounts*>(c)->nonrelocatable;
        return 0;
      },
      nullptr, &counts);
  return counts;
}

// Kept lists and an orderly stop, as the persistent-change boot tests make
// them.
using boot_changes::Elements;
using boot_changes::KeptList;
using boot_changes::ShutDownInOrder;

class WarmBootTest : public BootTest {
 protected:
  explicit WarmBootTest(BootImage image = BootImage::kLinked) : BootTest(image) {}
  static void Reset() { WellKnownReset(kResetKeepingVault); }
  // The object lists (class 20) of the main RAM volume's own cluster.
  static uint32_t ListsInTheVolumeCluster() {
    RAMReference volume = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
    uint32_t lists = 0;
    DirectoryOf(MainRAMHeap()).EachObjectInCluster(
        [](RAMReference object, void* n) -> uint32_t {
          *static_cast<uint32_t*>(n) += (Locator::Of(object).FlagsAndClass() & Locator::classMask) == 20;
          return 0;
        },
        volume, &lists);
    return lists;
  }
};

class EitherImageWarmBootTest : public WarmBootTest, public ::testing::WithParamInterface<BootImage> {
 protected:
  EitherImageWarmBootTest() : WarmBootTest(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(Images, EitherImageWarmBootTest,
                         ::testing::Values(BootImage::kLinked), ImageName);

// The System package's numbering interfaces as the interchange table has
// them: state, quantity and first component of each.
std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> SystemNumberingExports() {
  const std::pair<DynamicInterchangeKind, const char*> cliques[] = {{dkClass, "SystemClasses"},
                                                                     {dkOperation, "SystemOperations"},
                                                                     {dkClassOperation, "SystemClassOperations"},
                                                                     {dkIntrinsic, "SystemIntrinsics"}};
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> exports;
  for (const auto& [kind, text] : cliques) {
    std::basic_string<uint8_t> name(1, uint8_t(std::char_traits<char>::length(text)));
    name.append(reinterpret_cast<const uint8_t*>(text), name[0]);
    uint32_t quantity = 0, first = 0;
    const DynamicInterchangeState state = MainFindExport(uint8_t(kind), name.c_str(), quantity, first);
    exports.emplace_back(state, quantity, first);
  }
  return exports;
}

TEST_P(EitherImageWarmBootTest, AWarmBootTakesMainRAMOverAndFindsEveryKeptObject) {
  world.harness.PowerOn();
  const BlockCounts afterColdBoot = CountBlocks();
  const auto coldExports = SystemNumberingExports();
  // Only the linked image exports its numbering interfaces, and each stays
  // an export from the first number on: the System package's ranges cover
  // every number its interfaces hand out, below its lowest operation too.
  for (const auto& [state, quantity, firstNumber] : coldExports) {
    EXPECT_EQ(state, GetParam() == BootImage::kLinked ? dsExport : dsNone);
    if (GetParam() == BootImage::kLinked) {
      EXPECT_EQ(firstNumber, 1u);
      EXPECT_GT(quantity, 0u);
    }
  }
  const std::vector<BootWorld::StageCall> coldStages = BootWorld::Stages();

  // Kept lists naming each other, a transient list and a native block.
  RAMReference first = KeptList({});
  RAMReference second = KeptList({first});
  RAMReference third = KeptList({first, second});
  const std::vector<std::vector<RAMReference>> contents = {{}, {first}, {first, second}};
  RAMReference transient = Object_NewTransient(kObjectListClass, 0);
  ObjectMethod(transient.Value(), kAddUniqueOperation, Arguments(first.Value()));
  ASSERT_FALSE(Native::New(64).IsNil());
  const BlockCounts beforeReset = CountBlocks();
  ASSERT_EQ(beforeReset.relocatable, afterColdBoot.relocatable + 4);
  ASSERT_EQ(beforeReset.nonrelocatable, afterColdBoot.nonrelocatable + 1);

  ShutDownInOrder(kPowerOffShutdown);
  BootWorld::Stages().clear();
  EXPECT_EQ(world.harness.Run(&Reset), Board::BoardStop::kWarmReset);

  EXPECT_EQ(BootWorld::WarmBootIn(), 1);
  EXPECT_EQ(BootWorld::WarmBootOut(), 1);
  std::vector<RAMReference> lists = {first, second, third};
  for (size_t i = 0; i < lists.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(Locator::Of(lists[i]).Kind(), Locator::kFastDispatchedRAM);
    EXPECT_EQ(Locator::Of(lists[i]).FlagsAndClass() & Locator::classMask, kObjectListClass.Value());
    EXPECT_EQ(Object_ShallowCluster(lists[i]), VolumeRoster(mainRAMVolumeRoster).VolumeCluster());
    EXPECT_EQ(Elements(lists[i]), contents[i]);
  }
  // The transient list and the native block are gone: the boot's own
  // blocks are made anew, beside the kept lists. The old transient
  // cluster's own record stays until the high boot's clean-up deletes the
  // raw clusters that are not kept.
  EXPECT_NE(Locator::Of(transient).Kind(), Locator::kFastDispatchedRAM);
  const BlockCounts afterWarmBoot = CountBlocks();
  EXPECT_EQ(afterWarmBoot.relocatable, afterColdBoot.relocatable + 3 + 1);
  // The linked image exports its numbering interfaces: every boot enters
  // them in the new interchange table again, the warm one through the
  // System package's changes cluster kept in RAM, so both boots leave the
  // same native blocks.
  EXPECT_EQ(afterWarmBoot.nonrelocatable, afterColdBoot.nonrelocatable);
  EXPECT_EQ(SystemNumberingExports(), coldExports);

  // The same stages; the caches start empty.
  ASSERT_EQ(BootWorld::Stages().size(), coldStages.size());
  for (size_t i = 0; i < coldStages.size(); ++i) {
    EXPECT_EQ(BootWorld::Stages()[i].stage, coldStages[i].stage) << i;
    EXPECT_EQ(BootWorld::Stages()[i].heapExisted, i != 0) << i;
  }
  auto limited = std::find_if(BootWorld::Stages().begin(), BootWorld::Stages().end(),
                              [](const BootWorld::StageCall& call) { return call.stage == Stage::kLimitedSystemDispatch; });
  ASSERT_NE(limited, BootWorld::Stages().end());
  EXPECT_TRUE(limited->cachesEmpty);
  // The volume runs again, and the world works.
  EXPECT_EQ(Board::Load32(MainRAMHeap().ShutdownStateAddress()), uint32_t(kAbnormalShutdown));
  ObjectMethod(first.Value(), kAddUniqueOperation, Arguments(third.Value()));
  EXPECT_EQ(Elements(first), std::vector<RAMReference>{third});
  ClearDebugLog();
  EXPECT_EQ(MainRAMHeap().CheckConsistency(3), 0u) << Joined(DebugLogLines());
}

// The high boot's clean-up after a warm boot deletes the old transient
// cluster and never the running one, boot after boot.
TEST_P(EitherImageWarmBootTest, TheCleanUpAfterAWarmBootDeletesOnlyTheOldTransientCluster) {
  world.harness.PowerOn();
  const BlockCounts afterColdBoot = CountBlocks();
  RAMReference kept = KeptList({});
  for (int boot = 0; boot < 3; ++boot) {
    SCOPED_TRACE(boot);
    ShutDownInOrder(kPowerOffShutdown);
    ASSERT_EQ(world.harness.Run(&Reset), Board::BoardStop::kWarmReset);
    ASSERT_EQ(BootWorld::WarmBootOut(), 1);
    const RAMReference running = transientCluster;
    MainRAMHeap().FinishEarlyDeletingTransient();
    EXPECT_EQ(transientCluster, running);
    EXPECT_TRUE(BlockClusterFields(running).HasRecord());
    EXPECT_EQ(CountBlocks().relocatable, afterColdBoot.relocatable + 1);
    RAMReference list = Object_NewTransient(kObjectListClass, 0);
    ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(kept.Value()));
    EXPECT_EQ(Object_ShallowCluster(list), running);
    EXPECT_EQ(ObjectMethod(list.Value(), kCountOperation), 1u);
  }
}

// Main RAM whose volume cannot be taken over any more: the warm boot records
// "RSAL" and restarts, and the restart counts as cold and brings a new world
// up, rather than running on without the main RAM volume.
TEST_F(WarmBootTest, AMainRAMVolumeThatCannotBeTakenOverRestartsTheBootColdOnce) {
  world.harness.PowerOn();
  const uint32_t coldLists = ListsInTheVolumeCluster();
  KeptList({});
  ShutDownInOrder(kPowerOffShutdown);
  // The header's first words are no volume header's.
  for (uint32_t i = 0; i < 64; i += 4) Board::Store32(BootWorld::MainRAM() + i, 0xDEADBEEF);
  const uint32_t bootsBefore = world.harness.BootCount();
  ClearDebugLog();
  EXPECT_EQ(world.harness.Run(&Reset), Board::BoardStop::kWarmReset);
  EXPECT_EQ(world.harness.BootCount(), bootsBefore + 2);
  EXPECT_EQ(TheVault().ShutdownReason(), kRestoreAbortedLateReason);
  EXPECT_EQ(BootWorld::WarmBootIn(), 1);  // the vault still says the state was saved
  EXPECT_EQ(BootWorld::WarmBootOut(), 0);
  EXPECT_EQ(BringupStage::SystemStage(), Stage::kLocatorsCompacted);
  EXPECT_EQ(DebugLogContains("volumes[kRAMVolumeIndex].volumeOK"), kSimulatorBuild);
  // A new heap: only the boot's own objects, as after the first cold boot.
  EXPECT_EQ(ListsInTheVolumeCluster(), coldLists);
}

// After a stop that was not orderly the boot aborts every uncommitted
// change: a committed list keeps its committed contents, and a list made
// since the commit is gone.
TEST_P(EitherImageWarmBootTest, AWarmBootAfterAnAbnormalStopAbortsTheUncommittedChanges) {
  world.harness.PowerOn();
  RAMReference element = KeptList({});
  RAMReference committed = KeptList({element});
  RAMReference volume = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
  ObjectMethod(volume.Value(), kCommitChangesOperation, Arguments(ArgumentWord(0)));
  ObjectMethod(committed.Value(), kAddUniqueOperation, Arguments(committed.Value()));
  RAMReference uncommitted = KeptList({element});
  ShutDownInOrder(kResetShutdown);
  EXPECT_EQ(world.harness.Run(&Reset), Board::BoardStop::kWarmReset);
  EXPECT_EQ(BringupStage::SystemStage(), Stage::kLocatorsCompacted);
  EXPECT_EQ(BootWorld::WarmBootOut(), 1);
  EXPECT_EQ(Elements(committed), (std::vector<RAMReference>{element}));
  EXPECT_NE(Locator::Of(uncommitted).Kind(), Locator::kFastDispatchedRAM);
  EXPECT_EQ(MainRAMHeap().CheckConsistency(2), 0u) << Joined(DebugLogLines());
}

// Power loss -----------------------------------------------------------------------------------

// A cold boot cut off at any of its stores is followed by a boot through the
// harness: the world always comes up, and its heap checks clean. The cuts
// are dealt out over shards (cut n to shard n mod kShards) so that the
// shards run side by side; together they cut at every store (under the
// sanitizers at every kLongSweepStride-th of each shard's).
constexpr uint32_t kShards = 16;

class ColdBootPowerLossTest : public BootTest,
                              public ::testing::WithParamInterface<std::tuple<BootImage, uint32_t>> {
 protected:
  ColdBootPowerLossTest() : BootTest(std::get<0>(GetParam())) {}
};

TEST_P(ColdBootPowerLossTest, AColdBootCutAtAnyStoreEndsInABootedWorld) {
  const uint32_t shard = std::get<1>(GetParam());
  Board::PowerOnBoard();
  Board::StartCountingStores();
  BootWorld::Boot();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_GT(total, 0u);
  const uint32_t classes = ClassListCount();
  uint64_t cuts = 0;
  for (uint64_t n = shard; n <= total; n += kShards * kLongSweepStride) {
    Board::PowerOnBoard();
    BootWorld::Stages().clear();
    Board::ArmPowerLoss(n);
    const Board::BoardStop stop = Board::RunUntilStopped(&BootWorld::Boot);
    const FailedChecksSince checks;
    if (stop != Board::BoardStop::kReturned) world.harness.Reboot();
    Board::DisarmPowerLoss();
    if (stop == Board::BoardStop::kPowerLoss) ++cuts;
    ASSERT_EQ(stop, n < total ? Board::BoardStop::kPowerLoss : Board::BoardStop::kReturned) << "cut after " << n;
    ASSERT_EQ(BringupStage::SystemStage(), Stage::kLocatorsCompacted) << "cut after " << n;
    ASSERT_FALSE(MainRAMHeap().IsNil()) << "cut after " << n;
    EXPECT_EQ(BootWorld::WarmBootOut(), 0) << "cut after " << n;
    EXPECT_EQ(ClassListCount(), classes) << "cut after " << n;
    RAMReference list = Object_NewTransient(kObjectListClass, 0);
    ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(gOutOfMemoryException.Value()));
    EXPECT_EQ(ObjectMethod(list.Value(), kCountOperation), 1u) << "cut after " << n;
    ClearDebugLog();
    ASSERT_EQ(MainRAMHeap().CheckConsistency(3), 0u) << "cut after " << n << "\n" << Joined(DebugLogLines());
    checks.ExpectNone("after the cut at store " + std::to_string(n));
  }
  EXPECT_GT(cuts, 0u);
  RecordProperty("ColdBootStores", std::to_string(total));
}

std::string ImageAndShard(const ::testing::TestParamInfo<std::tuple<BootImage, uint32_t>>& info) {
  return std::string(BootImageName(std::get<0>(info.param))) + std::to_string(std::get<1>(info.param));
}
INSTANTIATE_TEST_SUITE_P(Shards, ColdBootPowerLossTest,
                         ::testing::Combine(::testing::Values(BootImage::kLinked),
                                            ::testing::Range(0u, kShards)),
                         ImageAndShard);

}  // namespace

namespace {

// A cluster's name dictionary, when it has one: its class, else 0.
uint32_t DictionaryClassOf(RAMReference cluster) {
  RAMReference dictionary = ObjectClusterFields(cluster).NameDictionary();
  return Object_HasObject(dictionary.Value()) ? Object_ClassNumberOfObject(dictionary).Value() : 0;
}

}  // namespace

// The bring-up's clusters make their name dictionaries in Init: the
// transient cluster a plain one, the system package's cluster a shadowed
// one, which a warm boot (Init again) keeps. A storage volume's cluster is
// made without names.
TEST_P(EitherImageBootTest, EveryClusterOfTheBootedWorldHasItsNameDictionary) {
  world.harness.PowerOn();
  EXPECT_EQ(DictionaryClassOf(transientCluster), 1333u);
  EXPECT_EQ(DictionaryClassOf(systemCluster), 1334u);
  EXPECT_EQ(DictionaryClassOf(VolumeRoster(mainRAMVolumeRoster).VolumeCluster()), 0u);
  RAMReference kept = ObjectClusterFields(systemCluster).NameDictionary();
  // Renumbered as the system's globals are, should the boot move its locator.
  const KeptAcrossBoots keptAcross({&kept});
  boot_changes::RecordStop(kEmergencyShutdown);
  world.harness.Reboot();
  EXPECT_EQ(BootWorld::WarmBootOut(), 1);
  EXPECT_EQ(ObjectClusterFields(systemCluster).NameDictionary(), kept);
}

// The end of the bring-up that binds the memory devices to their volumes,
// in a world whose devices, cards and slots are objects of their classes,
// reached only by dispatch.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/MemoryDeviceStandIn.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

namespace {

constexpr ClassNumber kPackageClass{702};  // answers Active as its test method says
constexpr CodeWord kDestroyCode = SystemCode(4211);
constexpr Address kCard1Volume = Board::kCardSlot1.base + 0x100;
constexpr Address kCard2Volume = Board::kCardSlot2.base + 0x100;

template <class... Values>
uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(values...)));
}

// The stand-in for Destroy: records the object and takes it out of its
// cluster.
std::vector<uint32_t> destroyed;
RAMReference destroyCluster;
ArgumentWord RecordDestroy(ArgumentWord object, const ArgumentWords&, uint32_t) {
  destroyed.push_back(uint32_t(object));
  ObjectMethod(destroyCluster.Value(), kRemoveObjectOperation, Arguments(object));
  return 0;
}

class LoaderContainersTest : public ::testing::Test {
 protected:
  LoaderContainersTest() {
    InstallMemoryDeviceRoutines();
    world.classes.BindLateRoutines();
    world.SetFixedWords(kMemoryDeviceClass, 1);
    world.SetFixedWords(kStorageCardClass, 2);
    world.SetFixedWords(kCardSlotClass, 1);
    world.SetFixedWords(kObjectListClass, 0);
    world.SetFixedWords(ClassNumber(1309), PersistentClusterFields::size / 4);
    cluster = world.NewCluster();
    gCurrentCluster = transientCluster = destroyCluster = cluster;
    iCannotFindIndex = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotFindElement = world.classes.World().NewObject(ClassNumber(600), 8);
    NativeCodeTable::RegisterSystemRoutine(kDestroyCode, &RecordDestroy);
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), TransitionVector{kDestroyCode, 0});
    destroyed.clear();
    savedRAMRoster = mainRAMVolumeRoster;
    savedROMRoster = mainROMVolumeRoster;
    ResetCardSlotStandIn();
    ClearContainsNewObjectsStandIn();
    iInternalMemory = NewDevice();
    iInternalROMMemory = NewDevice();
    iStorageCards = ObjectList_NewList();
  }
  ~LoaderContainersTest() override {
    destroyCluster = nilObject;
    mainRAMVolumeRoster = savedRAMRoster;
    mainROMVolumeRoster = savedROMRoster;
    ResetCardSlotStandIn();
    ClearContainsNewObjectsStandIn();
    DeleteAllVolumeRosters();
  }

  RAMReference NewDevice() { return world.AddObject(cluster, 4, kMemoryDeviceClass); }
  RAMReference NewSlot(uint32_t number) {
    RAMReference slot = world.AddObject(cluster, 4, kCardSlotClass);
    Board::Store32(Locator::Of(slot).BlockPointer(), number);
    return slot;
  }
  RAMReference NewCard(RAMReference slot) {
    RAMReference card = world.AddObject(cluster, 8, kStorageCardClass);
    Board::Store32(Locator::Of(card).BlockPointer() + 4, slot.Value());
    return card;
  }
  // A RAM roster of a card volume at `base`, in the chain of all rosters.
  RAMVolumeRoster NewCardRoster(Address base, RAMReference volumeCluster = nilObject) {
    RAMVolumeRoster roster = RAMVolumeRoster::New({.heap = world.heap,
                                                   .volumeBase = base,
                                                   .volumeEnd = base + 0x10000,
                                                   .heapBegin = base + 256,
                                                   .heapEnd = base + 0xFFFF,
                                                   .container = nilObject,
                                                   .volumeCluster = volumeCluster});
    roster.LinkNewRoster();
    return roster;
  }
  std::vector<uint32_t> Cards() {
    std::vector<uint32_t> cards;
    for (uint32_t i = 1; i <= Send(iStorageCards, kCountOperation); ++i)
      cards.push_back(Send(iStorageCards, kAtOperation, i));
    return cards;
  }
  static Address RosterAddressOf(RAMReference device) {
    return Address(Send(device, kVolumeRosterAddressOperation));
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference cluster;
  Address savedRAMRoster;
  Address savedROMRoster;
};

TEST_F(LoaderContainersTest, CardsWithoutAnIntegratedVolumeAreRemovedAndDestroyedAndTheNextIsExaminedAtTheSameIndex) {
  RAMVolumeRoster roster1 = NewCardRoster(kCard1Volume);
  OfferCardInSlot(1, {kCard1Volume, true, true});
  // Slot 2 offers a card whose volume was not integrated (no roster).
  OfferCardInSlot(2, {kCard2Volume, true, true});
  RAMReference slot1 = NewSlot(1);
  RAMReference slot2 = NewSlot(2);
  RAMReference noVolume = NewCard(slot2);
  RAMReference noSlot = NewCard(nilObject);
  RAMReference mounted = NewCard(slot1);
  RAMReference badSlotNumber = NewCard(NewSlot(7));
  for (RAMReference card : {noVolume, noSlot, mounted, badSlotNumber}) Send(iStorageCards, kAddLastOperation, card.Value());
  mainRAMVolumeRoster = world.roster.GetAddress();
  mainROMVolumeRoster = roster1.GetAddress();  // any roster: only its address is handed on

  FinishCreatingContainers();

  EXPECT_EQ(Cards(), std::vector<uint32_t>{mounted.Value()});
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{noVolume.Value(), noSlot.Value(), badSlotNumber.Value()}));
  EXPECT_EQ(roster1.Container(), mounted);
  EXPECT_EQ(RosterAddressOf(mounted), roster1.GetAddress());
  EXPECT_EQ(RosterAddressOf(iInternalMemory), world.roster.GetAddress());
  EXPECT_EQ(RosterAddressOf(iInternalROMMemory), roster1.GetAddress());
}

TEST_F(LoaderContainersTest, NewObjectsGoToTheBuiltInRAMUnlessTheirPlaceIsAnActivePackage) {
  world.classes.DefineClass(ClassNumber(703), {.precedence = {1}, .operations = {NativeEntry(0x259, MethodCode<1>())}});
  world.classes.DefineClass(kPackageClass, {.precedence = {1}, .operations = {NativeEntry(0x259, MethodCode<0>())}});
  world.SetFixedWords(ClassNumber(703), 0);
  world.SetFixedWords(kPackageClass, 0);
  struct Row {
    const char* name;
    RAMReference newItemsGoHere;
    bool builtInRAMTakesThem;
  };
  const Row rows[] = {
      {"no place", nilObject, true},
      {"an inactive package", world.AddObject(cluster, 0, kPackageClass), true},
      {"an active package", world.AddObject(cluster, 0, ClassNumber(703)), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearContainsNewObjectsStandIn();
    iNewItemsGoHere = row.newItemsGoHere;
    FinishCreatingContainers();
    EXPECT_EQ(MemoryDevice_ContainsNewObjects(iInternalMemory.Value()), row.builtInRAMTakesThem);
    EXPECT_FALSE(MemoryDevice_ContainsNewObjects(iInternalROMMemory.Value()));
  }
}

TEST_F(LoaderContainersTest, AttachingACardsRosterBindsBothWaysFinishesItsVolumeClusterAndListsTheCardOnce) {
  RAMReference volumeCluster = world.AddObject(cluster, PersistentClusterFields::size, ClassNumber(1309));
  RAMVolumeRoster roster = NewCardRoster(kCard1Volume, volumeCluster);
  RAMReference card = NewCard(NewSlot(1));

  AttachRosterWithContainer(card, roster);
  AttachRosterWithContainer(card, roster);

  EXPECT_EQ(roster.Container(), card);
  EXPECT_EQ(RosterAddressOf(card), roster.GetAddress());
  EXPECT_EQ(BlockClusterFields(volumeCluster).SourceRoster(), roster.GetAddress());
  EXPECT_EQ(ReadPointerField(volumeCluster, PersistentClusterFields::shadowRosterOffset), roster.GetAddress());
  EXPECT_EQ(Cards(), std::vector<uint32_t>{card.Value()});
}

TEST_F(LoaderContainersTest, TheDevicesAnswerLowOnMemoryAndTakeNewObjectsThroughTheirStandIn) {
  EXPECT_EQ(Send(iInternalMemory, kMemoryDeviceLowOnMemoryOperation), 0u);
  SetLowOnMemoryStandIn(iInternalMemory.Value(), true);
  EXPECT_EQ(Send(iInternalMemory, kMemoryDeviceLowOnMemoryOperation), 1u);
  EXPECT_EQ(Send(iInternalROMMemory, kMemoryDeviceLowOnMemoryOperation), 0u);
  ClearLowOnMemoryStandIn();

  // One place takes new objects; only the low byte of the flag counts.
  Send(iInternalMemory, kSetContainsNewObjectsOperation, 1);
  Send(iInternalROMMemory, kSetContainsNewObjectsOperation, 0x101);
  EXPECT_FALSE(MemoryDevice_ContainsNewObjects(iInternalMemory.Value()));
  EXPECT_TRUE(MemoryDevice_ContainsNewObjects(iInternalROMMemory.Value()));
  Send(iInternalROMMemory, kSetContainsNewObjectsOperation, 0x100);
  EXPECT_FALSE(MemoryDevice_ContainsNewObjects(iInternalROMMemory.Value()));
}

}  // namespace

namespace {

// A device's memory state lives in its RAM volume's cluster; the device
// keeps no copy of it.
class DeviceMemoryStateTest : public LoaderContainersTest {
 protected:
  DeviceMemoryStateTest() {
    world.SetFixedWords(ClassNumber(1328), kStorageVolumeClusterSize / 4);
    volumeCluster = world.AddObject(cluster, kStorageVolumeClusterSize, ClassNumber(1328));
    RAMVolumeRoster roster = NewCardRoster(kCard1Volume, volumeCluster);
    Send(iInternalMemory, kSetVolumeRosterAddressOperation, roster.GetAddress().Value());
  }
  uint32_t StateWord() const { return ReadWordField(volumeCluster, StorageVolumeClusterFields::memoryStateOffset); }
  bool Ask(OperationNumber operation) const { return Send(iInternalMemory, operation) != 0; }

  RAMReference volumeCluster;
};

TEST_F(DeviceMemoryStateTest, TheFlagsAreTheVolumeClustersThreeBits) {
  using namespace memory_reports;
  const struct {
    OperationNumber getter, setter;
    uint32_t mask;
  } flags[] = {
      {kLowOnMemoryOperation, kSetLowOnMemoryOperation, 0x80000000u},
      {kPendingLowOnMemoryOperation, OperationNumber(0x1093), 0x40000000u},
      {kOutOfMemoryOperation, kSetOutOfMemoryOperation, 0x20000000u},
  };
  for (const auto& flag : flags) {
    SCOPED_TRACE(flag.mask);
    EXPECT_FALSE(Ask(flag.getter));
    Send(iInternalMemory, flag.setter, 0x100u);  // only the low byte counts
    EXPECT_FALSE(Ask(flag.getter));
    Send(iInternalMemory, flag.setter, 1u);
    EXPECT_TRUE(Ask(flag.getter));
    EXPECT_EQ(StateWord(), flag.mask);
    Send(iInternalMemory, flag.setter, 0u);
    EXPECT_EQ(StateWord(), 0u);
  }
  // A device on a ROM volume is never low or out of memory.
  Send(iInternalROMMemory, kSetVolumeRosterAddressOperation, LinkROMWindowRoster().GetAddress().Value());
  Send(iInternalROMMemory, kSetOutOfMemoryOperation, 1u);
  EXPECT_EQ(Send(iInternalROMMemory, kOutOfMemoryOperation), 0u);
}

// Recovery sets the flags while the heap is out of memory: a volume
// cluster that is committed and observed takes them in place, with no
// shadow and no notice, since either would need memory.
TEST_F(DeviceMemoryStateTest, ACommittedObservedVolumeClusterTakesTheFlagsInPlace) {
  using namespace memory_reports;
  Locator::Of(volumeCluster).SetCommitted();
  CommonHeader::OfData(Locator::Of(volumeCluster).BlockPointer()).SetObserved(true);
  Locator::Of(volumeCluster).SynchronizeWriteHitch();
  const uint32_t flags = Locator::Of(volumeCluster).FlagsAndClass();
  const Address block = Locator::Of(volumeCluster).BlockPointer();
  gChangeNotices = ChangeNoticeRecord();
  Send(iInternalMemory, kSetLowOnMemoryOperation, 1u);
  Send(iInternalMemory, kSetOutOfMemoryOperation, 1u);
  EXPECT_EQ(StateWord(), kVolumeLowOnMemory | kVolumeOutOfMemory);
  EXPECT_TRUE(Ask(kOutOfMemoryOperation));
  EXPECT_EQ(Locator::Of(volumeCluster).FlagsAndClass(), flags);
  EXPECT_EQ(Locator::Of(volumeCluster).BlockPointer(), block);
  EXPECT_EQ(gChangeNotices.count, 0u);
}

TEST_F(DeviceMemoryStateTest, APendingConditionBecomesLowOnMemoryWhenChecked) {
  using namespace memory_reports;
  EXPECT_FALSE(Ask(kCheckPendingLowOnMemoryOftenOperation));
  Send(iInternalMemory, OperationNumber(0x1093), 1u);
  EXPECT_TRUE(Ask(kCheckPendingLowOnMemoryOftenOperation));
  EXPECT_TRUE(Ask(kLowOnMemoryOperation));
  EXPECT_FALSE(Ask(kPendingLowOnMemoryOperation));
  EXPECT_FALSE(Ask(kCheckPendingLowOnMemoryOftenOperation));
}

TEST_F(DeviceMemoryStateTest, RunningOutAndRecoveringGoThroughTheHeapsReserves) {
  using namespace memory_reports;
  RAMHeap heap(world.heap.GetAddress());
  ASSERT_TRUE(heap.OutOfMemoryBufferAvailable() || heap.AllocateOutOfMemoryBuffer());
  Send(iInternalMemory, kHandlePendingOutOfMemoryOperation);
  EXPECT_EQ(StateWord(), kVolumeLowOnMemory | kVolumeOutOfMemory);
  EXPECT_EQ(heap.MinimalEmergencyBufferLength(), 0u);  // the last reserve is given up
  // Recovery takes the reserves back and clears both states.
  const bool lowReserveWasThere = heap.LowOnMemoryBufferAvailable();
  EXPECT_EQ(Ask(kAttemptMemoryRecoveryInOperation), !lowReserveWasThere);
  EXPECT_EQ(StateWord(), 0u);
  EXPECT_TRUE(heap.OutOfMemoryBufferAvailable());
  EXPECT_TRUE(heap.LowOnMemoryBufferAvailable());
  EXPECT_GT(heap.MinimalEmergencyBufferLength(), 0u);
  // A condition still pending keeps recovery from answering true.
  Send(iInternalMemory, OperationNumber(0x1093), 1u);
  EXPECT_FALSE(Ask(kAttemptMemoryRecoveryInOperation));
  EXPECT_EQ(StateWord(), 0u);
}

}  // namespace

// Card volumes in the booted system: formatting a card's memory, linking its
// volume when the card is mounted, the card taken out and inserted again,
// and the ways a card fails to link without changing the system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/StorageCardHeader.h"
#include "Hardware/MemoryDevices/StorageCardDriver.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/FrozenObjects/MemoryInput.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/CardVolumes.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"
#include "../../Boot/DeviceIndependent/CardPackageBytes.h"
#include "BootWorld.h"
#include "PackageOnVolume.h"
#include "ObjectWorldFixture/PowerLossSweep.h"

namespace {

using namespace package_on_volume;

constexpr uint32_t kSlot = 1;
constexpr uint32_t kCardSize = 0x40000;
constexpr uint32_t kUniqueID = 0x12345678;

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

std::vector<RAMReference> Listed(RAMReference list) {
  std::vector<RAMReference> elements;
  if (!Object_HasObject(list.Value())) return elements;
  const uint32_t count = FixedList_Count(list);
  for (uint32_t i = 1; i <= count; ++i) elements.push_back(ObjectList_At(list, i));
  return elements;
}
bool Contains(RAMReference list, RAMReference element) {
  for (RAMReference e : Listed(list))
    if (e == element) return true;
  return false;
}

// The clusters of a card's heap, its volume cluster left out.
std::vector<RAMReference> ClustersOf(RAMVolumeRoster roster) {
  std::vector<RAMReference> clusters;
  RAMHeap(roster.GetHeap().GetAddress())
      .EachHeapCluster(
          [](RAMReference cluster, void* c) -> uint32_t {
            static_cast<std::vector<RAMReference>*>(c)->push_back(cluster);
            return 0;
          },
          &clusters);
  std::erase(clusters, roster.VolumeCluster());
  return clusters;
}

std::vector<RAMReference> ByValue(std::vector<RAMReference> references) {
  std::sort(references.begin(), references.end(),
            [](RAMReference a, RAMReference b) { return a.Value() < b.Value(); });
  return references;
}

// What linking a card may not change in main memory when it fails.
struct MainState {
  uint64_t nativeBlocksHeld;
  std::vector<RAMReference> packages;
  Address rosterChain;
  friend bool operator==(const MainState&, const MainState&) = default;
};
MainState MainStateNow() {
  return {Native::BlocksAllocated() - Native::BlocksReleased(), Listed(gAllPackagesList), ramVolumeRostersTail};
}

// A package whose one object besides its cluster is an instance of a class
// it imports from a clique no package exports: the reader gives the class
// an imaginary number, which each link makes anew. The instance holds two
// integers.
constexpr uint32_t kImportedSenderClass = 0x700;
constexpr uint32_t kImportedInstanceWords[] = {0x11111111, 0x22222222};
Bytes ImportingPackageBytes() {
  FrozenBytesWriter w;
  w.PackageHeader();
  w.Attribute(kImportTableAttribute).Word(dkClass).StringPair("Chess", "Chess Maker").Words({kImportedSenderClass, 0, 1});
  w.Word(0);
  w.Attribute(kAbbreviatedClassesAttribute).Word(kImportedSenderClass).Byte(2).Byte(0x44).Pad();
  w.Word(0);
  w.Attribute(kObjectAddressingTableAttribute, kPackageFrozenHeap << 1 | kAddressingRangeKind).Words({0x1000, 1});
  w.Words({0x2000, 1}).Word(0);
  w.Attribute(kHeapAttribute);
  w.Word(card_package_bytes::FrozenHeader(kPackageClusterClass, kFrozenPackagePristineGeneration))
      .Word(PackageClusterFields::size);
  for (uint32_t offset = 0; offset < PackageClusterFields::size; offset += 4) w.Word(0);
  w.Word(card_package_bytes::FrozenHeader(ClassNumber(kImportedSenderClass), kFrozenLatestGeneration)).Word(8);
  for (uint32_t word : kImportedInstanceWords) w.Word(word);
  w.Word(0).Word(0);
  return w.Result();
}

class CardVolumeTest : public ::testing::Test {
 protected:
  // The world enters the text and time layer, as every program that boots
  // the image does: the volume's work reads object names out of their
  // dictionaries as texts, and a commit stamps a package's contents with the
  // clock's universal date.
  CardVolumeTest() {
    InstallTextAndTimeLayer();
    world.BindAgain();
    world.harness.PowerOn();
    Insert();
  }
  // The world holds what the boot enters, so every send finds its method.
  void TearDown() override { ExpectEverySendFoundItsMethod(); }
  static void ExpectEverySendFoundItsMethod() { EXPECT_FALSE(DebugLogContains("method not found")); }

  static Address CardBase() { return CardBaseInSlot(kSlot); }
  static Address VolumeStart() { return CardBase() + StorageCardVolumeOffset(); }

  // The slot holds the card; the boot never takes it up by itself.
  static void Insert(const std::vector<uint8_t>& memory = {}, bool writeProtected = false) {
    OfferCardInSlot(kSlot, {.volumeBase = kNilAddress,
                            .matching = false,
                            .attemptReintegration = false,
                            .commonMemory = memory,
                            .writeProtected = writeProtected});
  }
  // The card's memory, as it goes when the card leaves the slot.
  static std::vector<uint8_t> TakeOut() {
    std::vector<uint8_t> memory(kCardSize);
    Board::ReadBytes(CardBase(), memory.data(), kCardSize);
    RemoveCardFromSlot(kSlot);
    return memory;
  }
  // The card out, the system restarted without it, the card in again.
  void TakeOutAndInsertAgain() {
    const std::vector<uint8_t> memory = TakeOut();
    world.harness.Reboot();
    Insert(memory);
  }

  static RAMReference NewDevice() { return Object_NewTransient(kStorageCardClass, 0); }
  static RAMReference Mount(RAMReference device, RAMVolumeRoster* roster) {
    return MountStorageCard(kSlot, device, roster);
  }
  static RAMVolumeRoster MountOrFail(RAMReference device) {
    RAMVolumeRoster roster;
    const RAMReference failure = Mount(device, &roster);
    EXPECT_TRUE(failure.IsNil()) << std::hex << failure.Value() << " conflict " << iVolumeConflict.Value() << " cannot " << iCannotIntegrateVolume.Value() << " oom " << iCannotAllocateMemory.Value();
    return roster;
  }
  static RAMHeap HeapOf(RAMVolumeRoster roster) { return RAMHeap(roster.GetHeap().GetAddress()); }

  // A package read from its frozen bytes onto the card and committed there.
  static RAMReference ReadPackageOnto(RAMVolumeRoster roster, const Bytes& bytes = PlainPackageBytes()) {
    const RAMReference package = ReadPackageInto(HeapOf(roster), bytes);
    CommitCard(roster);
    return package;
  }
  // The instance of the imported class on the card: its only object of
  // two words holding them.
  static RAMReference InstanceOfImportedClass(RAMVolumeRoster roster) {
    RAMReference found;
    for (RAMReference cluster : ClustersOf(roster))
      DirectoryOf(HeapOf(roster))
          .EachObjectInCluster(
              [](RAMReference object, void* f) -> uint32_t {
                const Locator locator = Locator::Of(object);
                if (locator.Kind() != Locator::kFastDispatchedRAM ||
                    Board::Load32(locator.BlockPointer()) != kImportedInstanceWords[0] ||
                    Board::Load32(locator.BlockPointer() + 4) != kImportedInstanceWords[1])
                  return 0;
                *static_cast<RAMReference*>(f) = object;
                return 1;
              },
              cluster, &found);
    return found;
  }

  // Every cluster of the card committed, as the system's commit does it.
  static void CommitCard(RAMVolumeRoster roster) {
    for (RAMReference cluster : ClustersOf(roster)) Send(cluster, kCommitChangesOperation, Arguments(0u));
    Send(roster.VolumeCluster(), kCommitChangesOperation, Arguments(0u));
  }

  // Cuts the work at every store, each run on a freshly powered system with
  // the card's memory in the slot and `begin` done; after the cut the
  // system restarts with the card left in its slot, and `check` is told the
  // cut and whether the work finished. No check of the system may fail from
  // the cut on.
  void SweepOnCard(const std::vector<uint8_t>& memory, const std::function<void()>& begin,
                   const std::function<void()>& work, const std::function<void(uint64_t, bool)>& check) {
    auto prepare = [&] {
      ClearDebugLog();
      world.harness.PowerOn();
      Insert(memory);
      begin();
    };
    prepare();
    Board::StartCountingStores();
    work();
    const uint64_t total = Board::StoresCounted();
    Board::StopCountingStores();
    ASSERT_GT(total, 0u);
    ExpectEverySendFoundItsMethod();
    for (uint64_t n = 0; n <= total; ++n) {
      SCOPED_TRACE("cut after " + std::to_string(n) + " of " + std::to_string(total) + " stores");
      prepare();
      Board::ArmPowerLoss(n);
      const Board::BoardStop stop = Board::RunUntilStopped(work);
      const FailedChecksSince checks;
      world.harness.Reboot();
      Board::DisarmPowerLoss();
      EXPECT_EQ(stop, n < total ? Board::BoardStop::kPowerLoss : Board::BoardStop::kReturned);
      check(n, stop == Board::BoardStop::kReturned);
      checks.ExpectNone();
      ExpectEverySendFoundItsMethod();
      if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
    }
  }

  BootWorld world;
};

// Formatting ------------------------------------------------------------------------------------

TEST_F(CardVolumeTest, AFormattedCardHoldsItsHeaderAndHeapAndLinksWithOnlyItsVolumeCluster) {
  // A start on a locator-page boundary puts the locators right at +256.
  const Address start = CardBase() + 0x100;
  const uint32_t size = kCardSize - 0x100;
  for (uint32_t i = kRAMVolumeHeaderSize; i < kCardVolumeHeapOffset; i += 4) Board::Store32(start + i, 0x5A5A5A5A);
  const MainState before = MainStateNow();
  ASSERT_TRUE(SetUpSystemStructuresOnRAMCard(start, size));
  // Nothing of the card stays in main memory.
  EXPECT_EQ(MainStateNow(), before);
  EXPECT_TRUE(temporaryRAMVolumeRoster.IsNil());
  EXPECT_TRUE(FindVolumeRosterByAddress(start + 0x1000).IsNil());

  PrimordialHeapProxy header(start);
  ASSERT_TRUE(header.InitOK());
  EXPECT_EQ(header.HeapLocatorsStart(), start + kCardVolumeHeapOffset);
  EXPECT_EQ(header.HeapLocatorsStart() + header.HeapSize(), start + size);
  // The emergency buffer before the first block holds the 137 locator pages
  // the card reserves (with the slack every heap keeps and a card's buffer).
  EXPECT_EQ(header.FirstBlock() - header.HeapLocatorsStart(), 137u * 256 + 4096 + 32768);
  EXPECT_EQ(Board::Load32(VolumeShutdownState(start + 148).ShutdownStateWord()), uint32_t(kAbnormalShutdown));
  // Every byte past the 240-byte header up to the heap is untouched.
  for (uint32_t i = kRAMVolumeHeaderSize; i < kCardVolumeHeapOffset; i += 4)
    EXPECT_EQ(Board::Load32(start + i), 0x5A5A5A5Au) << i;

  const RAMReference device = NewDevice();
  const RAMVolumeRoster roster = LinkRAMVolumeIntoSystem(start, device);
  ASSERT_FALSE(roster.IsNil());
  EXPECT_TRUE(ClustersOf(roster).empty());
  EXPECT_TRUE(Object_HasObject(roster.VolumeCluster().Value()));
  EXPECT_EQ(Address(Send(device, kVolumeRosterAddressOperation)), roster.GetAddress());
  EXPECT_EQ(roster.Container(), device);
  EXPECT_TRUE(Contains(iStorageCards, device));
  EXPECT_EQ(Listed(gAllPackagesList), before.packages);
}

TEST_F(CardVolumeTest, MemoryThatCannotHoldAVolumeIsRefusedAndLeftAsItWas) {
  struct Row {
    const char* name;
    uint32_t offset;
    uint32_t size;
  } const rows[] = {
      {"a start off by 4", 0x104, 0x10000},
      {"no room for a heap", 0x100, kCardVolumeHeapOffset},
      {"no room for the locator pages", 0x100, kCardVolumeHeapOffset + 137 * 256},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Address start = CardBase() + row.offset;
    for (uint32_t i = 0; i < 0x100; i += 4) Board::Store32(start + i, 0xA5A5A5A5);
    const MainState before = MainStateNow();
    EXPECT_FALSE(SetUpSystemStructuresOnRAMCard(start, row.size));
    EXPECT_EQ(MainStateNow(), before);
    for (uint32_t i = 0; i < 0x100; i += 4) ASSERT_EQ(Board::Load32(start + i), 0xA5A5A5A5u) << i;
  }
}

TEST_F(CardVolumeTest, TheDriverWritesACurrentHeaderAndTheVolumeBehindIt) {
  ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
  // The header's first 44 bytes as written out by hand: signature, version,
  // the volume right after the 176 header bytes, writable RAM, the unique
  // number, five zero words and the checksum of the 40 bytes before it.
  const uint32_t expected[] = {0x4F544156, 0x00020001, 0x000000B0, 0x80000000, 0x12345678, 0, 0, 0, 0, 0,
                               0xF053E7E8};
  for (uint32_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(Board::Load32(CardBase() + kStorageCardHeaderOffset + 4 * i), expected[i]) << i;
  EXPECT_TRUE(PrimordialHeapProxy(VolumeStart()).InitOK());

  struct Row {
    const char* name;
    uint32_t size;
    bool seats = true;
    bool writeProtected = false;
  } const refused[] = {
      {"a card that does not seat", kCardSize, false},
      {"a write-protected card", kCardSize, true, true},
      {"a size past the slot's window", CardWindowSize(kSlot) + 8},
      {"a size that holds only the header", StorageCardVolumeOffset() + kCardVolumeHeapOffset},
  };
  for (const Row& row : refused) {
    SCOPED_TRACE(row.name);
    const std::vector<uint8_t> blank(kCardSize, 0);
    OfferCardInSlot(kSlot, {.volumeBase = kNilAddress,
                            .matching = false,
                            .attemptReintegration = false,
                            .commonMemory = blank,
                            .seats = row.seats,
                            .writeProtected = row.writeProtected});
    EXPECT_FALSE(InitializeStorageCard(kSlot, row.size, kUniqueID));
    EXPECT_TRUE(StorageCardHeader::OfCardMemory(CardBase()).IsBlank());
  }
}

// Linking ---------------------------------------------------------------------------------------

TEST_F(CardVolumeTest, APackageReadOntoACardComesBackClosedAndListedWhenTheCardIsInsertedAgain) {
  // A clique name: its length byte, then the characters.
  const std::vector<uint8_t> clique{5, 'C', 'h', 'e', 's', 's'};
  ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
  RAMReference package;
  {
    const RAMVolumeRoster roster = MountOrFail(NewDevice());
    ASSERT_FALSE(roster.IsNil());
    package = ReadPackageOnto(roster);
    ASSERT_TRUE(Contains(gAllPackagesList, package));
    ExportContents(package, clique);
    CommitCard(roster);
    // Open when the card leaves.
    PackageCluster_ActivatePackage(package);
    CommitCard(roster);
    ASSERT_TRUE(PackageCluster_Active(package));
  }
  TakeOutAndInsertAgain();
  EXPECT_FALSE(Contains(gAllPackagesList, package));

  const RAMReference device = NewDevice();
  const RAMVolumeRoster roster = MountOrFail(device);
  ASSERT_FALSE(roster.IsNil());
  const std::vector<RAMReference> clusters = ClustersOf(roster);
  ASSERT_EQ(clusters.size(), 1u);
  const RAMReference back = clusters[0];
  EXPECT_TRUE(Object_Implements(back, kPackageClusterClass));
  EXPECT_TRUE(Contains(gAllPackagesList, back));
  EXPECT_FALSE(PackageCluster_Active(back));
  EXPECT_EQ(Object_ObjectContainer(back), device);
  // Closed, its export is not registered; opened, it is, naming the
  // package's own contents.
  EXPECT_EQ(MainExport(clique), std::make_pair(dsNone, 0u));

  PackageCluster_ActivatePackage(back);
  EXPECT_TRUE(PackageCluster_Active(back));
  ASSERT_FALSE(ContentsOf(back).IsNil());
  EXPECT_EQ(MainExport(clique), std::make_pair(dsExport, ContentsOf(back).Value()));
}

TEST_F(CardVolumeTest, ACardThatDefinesAClassDifferentlyIsRefusedWithNoneOfItsPackagesListed) {
  ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
  {
    const RAMVolumeRoster roster = MountOrFail(NewDevice());
    ASSERT_FALSE(roster.IsNil());
    ReadPackageOnto(roster);
    // The card's copy of its volume cluster's class, as a system that
    // describes that class with one more word would have stored it.
    const RAMReference volumeCluster = roster.VolumeCluster();
    const RAMReference abbreviated =
        StorageVolumeCluster_FindAbbreviatedClassOnVolume(volumeCluster, Object_ClassNumberOfObject(volumeCluster));
    ASSERT_TRUE(Object_HasObject(abbreviated.Value()));
    const Address extra = Object_BeginModifyExtra(abbreviated);
    Board::Store8(extra, uint8_t(Board::Load8(extra) + 1));
    Object_EndModifyExtra(abbreviated);
    CommitCard(roster);
  }
  TakeOutAndInsertAgain();

  const RAMReference device = NewDevice();
  const MainState before = MainStateNow();
  RAMVolumeRoster roster;
  EXPECT_EQ(Mount(device, &roster), iVolumeConflict);
  EXPECT_TRUE(roster.IsNil());
  EXPECT_EQ(MainStateNow(), before);
  EXPECT_TRUE(FindVolumeRosterByAddress(VolumeStart() + 0x1000).IsNil());
  EXPECT_EQ(Address(Send(device, kVolumeRosterAddressOperation)), kNilAddress);
  EXPECT_FALSE(Contains(iStorageCards, device));
}

TEST_F(CardVolumeTest, ACardThatIsNotWritableRAMOrNotACurrentCardIsNotLinked) {
  ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
  const std::vector<uint8_t> formatted = TakeOut();
  auto withWord = [&](uint32_t offset, uint32_t word) {
    std::vector<uint8_t> memory = formatted;
    for (int i = 0; i < 4; ++i) memory[offset + i] = uint8_t(word >> (24 - 8 * i));
    return memory;
  };
  struct Row {
    const char* name;
    std::vector<uint8_t> memory;
    bool writeProtected = false;
    bool romHeader = false;  // the header rewritten, current, without the writable-RAM flag
  } const rows[] = {
      {"a write-protected card", formatted, true},
      {"a card whose header marks no writable RAM", formatted, false, true},
      {"a card whose header's checksum is wrong", withWord(kStorageCardHeaderOffset + 40, 0)},
      {"a blank card", std::vector<uint8_t>(kCardSize, 0)},
      {"a card whose volume header is damaged", withWord(StorageCardVolumeOffset(), 0xDEADBEEF)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Insert(row.memory, row.writeProtected);
    if (row.romHeader) StorageCardHeader::OfCardMemory(CardBase()).WriteCurrent(0, kUniqueID);
    const RAMReference device = NewDevice();
    const MainState before = MainStateNow();
    RAMVolumeRoster roster;
    EXPECT_EQ(Mount(device, &roster), iCannotIntegrateVolume);
    EXPECT_TRUE(roster.IsNil());
    EXPECT_EQ(MainStateNow(), before);
    EXPECT_FALSE(Contains(iStorageCards, device));
    RemoveCardFromSlot(kSlot);
  }
  // The same card, its switch off, links.
  Insert(formatted);
  EXPECT_FALSE(MountOrFail(NewDevice()).IsNil());
}

TEST_F(CardVolumeTest, ACardTakenOutDuringACommitHasTheCommitFinishedWhenItIsLinkedAgain) {
  ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
  ReadPackageOnto(MountOrFail(NewDevice()));
  const std::vector<uint8_t> memory = TakeOut();
  // The change committed: the package's contents ask to be opened.
  constexpr uint32_t kField = 4 * PackageContentsFields::autoActivateField;
  auto contentsOf = [](RAMReference package) {
    return ReadReferenceField(package, PackageClusterFields::packageContentsOffset);
  };
  RAMReference package;
  SweepOnCard(
      memory,
      [&] {
        package = ClustersOf(MountOrFail(NewDevice())).at(0);
        WriteWordField(contentsOf(package), kField, PackageContentsFields::kAutoActivateBit);
      },
      [&] { PersistentCluster_CommitChangesMarkingVolume(package); },
      [&](uint64_t n, bool finished) {
        const uint32_t state = Board::Load32(VolumeShutdownState(VolumeStart() + 148).ShutdownStateWord());
        const bool commitUnderWay = state == kAbnormalShutdownDuringCommit;
        const RAMVolumeRoster roster = MountOrFail(NewDevice());
        ASSERT_FALSE(roster.IsNil());
        ASSERT_TRUE(Contains(gAllPackagesList, package));
        // A commit the cut found under way is finished; one not yet begun
        // is dropped with the change.
        const bool committed = ReadWordField(contentsOf(package), kField) == PackageContentsFields::kAutoActivateBit;
        EXPECT_EQ(committed, finished || commitUnderWay) << "state " << state << " at cut " << n;
        EXPECT_EQ(Board::Load32(VolumeShutdownState(VolumeStart() + 148).ShutdownStateWord()),
                  uint32_t(kAbnormalShutdown));
      });
}

TEST_F(CardVolumeTest, FormattingCutAtAnyStoreLeavesACardThatFailsCleanlyOrIsEmptyAndFormatsAgain) {
  const Address start = VolumeStart();
  const uint32_t size = kCardSize - StorageCardVolumeOffset();
  SweepOnCard(
      std::vector<uint8_t>(kCardSize, 0), [] {}, [&] { ASSERT_TRUE(SetUpSystemStructuresOnRAMCard(start, size)); },
      [&](uint64_t, bool finished) {
        const RAMReference device = NewDevice();
        const MainState before = MainStateNow();
        RAMVolumeRoster roster;
        const RAMReference failure = Try([&] { roster = LinkRAMVolumeIntoSystem(start, device); });
        if (failure.IsNil()) {
          EXPECT_TRUE(ClustersOf(roster).empty());
          return;
        }
        EXPECT_FALSE(finished);
        EXPECT_EQ(failure, iCannotIntegrateVolume);
        EXPECT_EQ(MainStateNow(), before);
        ASSERT_TRUE(SetUpSystemStructuresOnRAMCard(start, size));
        EXPECT_FALSE(LinkRAMVolumeIntoSystem(start, device).IsNil());
      });
}

// The card holds a package whose contents were changed and committed, and
// one whose imports need new numbers at every link.
TEST_F(CardVolumeTest, LinkingCutAtAnyStoreLinksAtTheNextInsertionWithTheObjectsIntact) {
  const std::vector<uint8_t> chess{5, 'C', 'h', 'e', 's', 's'}, other{5, 'O', 't', 'h', 'e', 'r'};
  auto chessClass = [&] { return MainFindImaginary(dkClass, chess.data(), 0, 1); };
  ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
  RAMReference package, importing, instance;
  std::vector<uint32_t> words;
  {
    const RAMVolumeRoster roster = MountOrFail(NewDevice());
    package = ReadPackageOnto(roster);
    WriteWordField(ContentsOf(package), 4 * PackageContentsFields::autoActivateField,
                   PackageContentsFields::kAutoActivateBit);
    importing = ReadPackageOnto(roster, ImportingPackageBytes());
    CommitCard(roster);
    for (uint32_t field = 0; field < PackageContentsFields::fieldCount; ++field)
      words.push_back(ReadWordField(ContentsOf(package), 4 * field));
    instance = InstanceOfImportedClass(roster);
    ASSERT_FALSE(instance.IsNil());
    ASSERT_EQ(Object_ClassNumberOfObject(instance).Value(), chessClass());
  }
  // Each boot hands out imaginary numbers afresh: a run taken for another
  // clique first gives the card's import numbers other than those it holds.
  auto takeNumbers = [&](uint32_t quantity) { EXPECT_NE(MainFindImaginary(dkClass, other.data(), 0, quantity), 0u); };
  const std::vector<RAMReference> expected = ByValue({package, importing});
  SweepOnCard(
      TakeOut(), [&] { takeNumbers(3); }, [&] { MountOrFail(NewDevice()); },
      [&](uint64_t, bool) {
        takeNumbers(5);
        const RAMVolumeRoster roster = MountOrFail(NewDevice());
        ASSERT_FALSE(roster.IsNil());
        ASSERT_EQ(ByValue(ClustersOf(roster)), expected);
        for (RAMReference cluster : expected) {
          EXPECT_TRUE(Contains(gAllPackagesList, cluster));
          EXPECT_FALSE(PackageCluster_Active(cluster));
        }
        const RAMReference contents = ContentsOf(package);
        ASSERT_TRUE(Object_HasObject(contents.Value()));
        for (uint32_t field = 0; field < PackageContentsFields::fieldCount; ++field)
          EXPECT_EQ(ReadWordField(contents, 4 * field), words[field]) << field;
        EXPECT_EQ(InstanceOfImportedClass(roster), instance);
        EXPECT_EQ(Object_ClassNumberOfObject(instance).Value(), chessClass());
      });
}

// A cluster on the card whose tables a cut left half made (the committed
// or the pristine one missing, both missing, or a reference whose table the
// early deletion took): the next mount finishes the card's changes over the
// tables there are, without a failed check, and the cluster is listed and
// gets both tables again when it is set up; a commit then goes through.
TEST_F(CardVolumeTest, AClusterWhoseTablesACutLeftHalfMadeIsAbortedAtTheNextMountAndGetsBothAgain) {
  struct Case {
    const char* what;
    std::function<void(RAMReference)> halfMake;
  };
  auto clear = [](uint32_t offset) {
    return [offset](RAMReference cluster) { WriteReferenceField(cluster, offset, nilObject); };
  };
  const Case cases[] = {
      {"the pristine table only", clear(PersistentClusterFields::committedTableOffset)},
      {"the committed table only", clear(PersistentClusterFields::pristineTableOffset)},
      {"neither table",
       [&](RAMReference cluster) {
         clear(PersistentClusterFields::committedTableOffset)(cluster);
         clear(PersistentClusterFields::pristineTableOffset)(cluster);
       }},
      {"a committed table that is gone",
       [](RAMReference cluster) { Object_Destroy(PersistentCluster_CommittedTable(cluster)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.harness.PowerOn();
    Insert();
    ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
    RAMReference package;
    {
      const RAMVolumeRoster roster = MountOrFail(NewDevice());
      package = ReadPackageOnto(roster);
      c.halfMake(package);
    }
    // Taken out running: the next mount aborts what was not committed.
    TakeOutAndInsertAgain();
    const FailedChecksSince checks;
    const RAMVolumeRoster roster = MountOrFail(NewDevice());
    ASSERT_FALSE(roster.IsNil());
    ASSERT_EQ(ClustersOf(roster), std::vector<RAMReference>{package});
    EXPECT_TRUE(Contains(gAllPackagesList, package));
    PersistentCluster_MakeTablesIfNone(package);
    EXPECT_TRUE(Object_HasObject(PersistentCluster_CommittedTable(package).Value()));
    EXPECT_TRUE(Object_HasObject(PersistentCluster_PristineTable(package).Value()));
    WriteWordField(ContentsOf(package), 4 * PackageContentsFields::autoActivateField,
                   PackageContentsFields::kAutoActivateBit);
    CommitCard(roster);
    EXPECT_EQ(ReadWordField(ContentsOf(package), 4 * PackageContentsFields::autoActivateField),
              PackageContentsFields::kAutoActivateBit);
    checks.ExpectNone("at the mount after the half-made tables");
    if (HasFailure()) return;
  }
}

TEST_F(CardVolumeTest, MainMemoryRunningOutWhileACardIsLinkedIsPassedOnAsItIs) {
  ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
  ReadPackageOnto(MountOrFail(NewDevice()));
  const std::vector<uint8_t> memory = TakeOut();
  // Main memory filled, then given back a block at a time: every link
  // either succeeds or fails with main memory's own exception, which is
  // never turned into the card's failure. The small blocks given back fill
  // a large one's room side by side, so that giving them back makes room
  // for the link whatever room the large ones happened to leave.
  uint32_t outOfMemory = 0, unreverted = 0;
  bool linked = false;
  for (uint32_t freed = 0; freed < 400 && !linked; ++freed) {
    SCOPED_TRACE("blocks given back: " + std::to_string(freed));
    world.harness.Reboot();
    Insert(memory);
    const RAMReference device = NewDevice();
    const RAMHeap heap = MainRAMHeap();
    std::vector<Address> blocks;
    for (uint32_t size : {4000u, 128u, 16u}) {
      Address last = kNilAddress;
      for (Address block; !(block = heap.NewNonrelocatableBlock(size, 0, nilObject, ClassNumber(1))).IsNil();
           last = block)
        if (size == 128) blocks.push_back(block);
      if (size == 4000 && !last.IsNil()) heap.DestroyNonrelocatableBlock(last);
    }
    ASSERT_GE(blocks.size(), 4000u / 136u);
    for (uint32_t i = 0; i < freed && i < blocks.size(); ++i) heap.DestroyNonrelocatableBlock(blocks[i]);
    RAMVolumeRoster roster;
    const RAMReference failure = Mount(device, &roster);
    if (failure.IsNil()) {
      linked = true;
      continue;
    }
    ASSERT_EQ(failure, iCannotAllocateMemory);
    EXPECT_EQ(RAMReference(Send(failure, kFailingContainerOperation)), Object_DirectID(iInternalMemory));
    ++outOfMemory;
    // Failing inside the integration, it left what it had done: the card's
    // roster is not reverted.
    if (!FindVolumeRosterByAddress(VolumeStart() + 0x1000).IsNil()) ++unreverted;
  }
  EXPECT_GT(unreverted, 0u);
  EXPECT_TRUE(linked);
}

TEST_F(CardVolumeTest, TheCardsOwnMemoryRunningOutRevertsTheLinkUntilItHasRoom) {
  // A card filled to its last bytes but `room` with objects of its
  // package, committed and taken out.
  auto filledCard = [&](uint32_t room) {
    RemoveCardFromSlot(kSlot);
    Insert();
    EXPECT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
    const RAMVolumeRoster roster = MountOrFail(NewDevice());
    const RAMReference package = ReadPackageOnto(roster);
    auto newFiller = [&](uint32_t size) {
      RAMReference filler;
      const RAMReference failure = Try([&] {
        filler = Object_NewNear(kObjectClass, package, 0);
        Object_SetExtraSize(filler, size);
      });
      if (!failure.IsNil() && !filler.IsNil()) PersistentCluster_RemoveObject(package, filler);
      return failure.IsNil() ? filler : nilObject;
    };
    const RAMReference reserve = room == 0 ? nilObject : newFiller(room);
    for (uint32_t size : {4000u, 512u, 64u, 8u})
      while (!newFiller(size).IsNil()) {
      }
    if (!reserve.IsNil()) PersistentCluster_RemoveObject(package, reserve);
    CommitCard(roster);
    return TakeOut();
  };
  uint32_t reverted = 0;
  bool linked = false;
  for (uint32_t room = 0; room <= 8192 && !linked; room += 256) {
    SCOPED_TRACE("room left: " + std::to_string(room));
    const std::vector<uint8_t> memory = filledCard(room);
    world.harness.Reboot();
    Insert(memory);
    const RAMReference device = NewDevice();
    const MainState before = MainStateNow();
    RAMVolumeRoster roster;
    const RAMReference failure = Mount(device, &roster);
    if (failure.IsNil()) {
      linked = true;
      EXPECT_EQ(ClustersOf(roster).size(), 1u);
      continue;
    }
    // Reverted: nothing of the card stays in the system.
    ASSERT_EQ(failure, iCannotIntegrateVolume);
    EXPECT_EQ(MainStateNow(), before);
    EXPECT_TRUE(FindVolumeRosterByAddress(VolumeStart() + 0x1000).IsNil());
    EXPECT_EQ(Address(Send(device, kVolumeRosterAddressOperation)), kNilAddress);
    EXPECT_FALSE(Contains(iStorageCards, device));
    ++reverted;
  }
  EXPECT_GT(reverted, 0u);
  EXPECT_TRUE(linked);
}

TEST_F(CardVolumeTest, AROMCardIsNeverLinked) {
  const RAMReference failure = Try([&] { LinkROMVolumeIntoSystem(VolumeStart(), NewDevice()); });
  EXPECT_EQ(failure, iCannotIntegrateVolume);
}

}  // namespace

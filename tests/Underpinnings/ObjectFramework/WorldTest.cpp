#include "Underpinnings/ObjectFramework/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "FieldWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "ClassWorldFixture/OutOfMemoryClass.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/NativeRangeMaps.h"

namespace {

constexpr uint32_t Negative(uint32_t n) { return 0u - n; }

// A domestic ROM reference: page of the volume, locator within the page.
constexpr uint32_t DomesticReference(uint32_t page, uint32_t locator) {
  return 0x80000000u | (page << 8) | (locator << 3) | 1;
}
// A foreign ROM reference: map entry, locator within the entry's block.
constexpr uint32_t ForeignReference(uint32_t entry, uint32_t locator) {
  return 0x80000000u | (entry << 15) | (locator << 3) | 3;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDebugLog();
    std::memcpy(savedBases_, nextAvailableComponentNumbers, sizeof savedBases_);
    fields.Objects().InstallNativeHeap(1u << 20);
  }
  void TearDown() override {
    DeleteAllVolumeRosters();
    std::memcpy(nextAvailableComponentNumbers, savedBases_, sizeof savedBases_);
  }

  static VolumeBounds RAMBounds(uint32_t heapBegin, uint32_t heapEnd, RAMReference cluster = nilObject) {
    return {.volumeBase = Address(heapBegin), .volumeEnd = Address(heapEnd + 1), .heapBegin = Address(heapBegin),
            .heapEnd = Address(heapEnd), .volumeCluster = cluster};
  }
  // The rosters a walk visits, in order.
  static std::vector<Address> Visited(uint32_t (*walk)(VolumeRosterFunction, void*)) {
    std::vector<Address> seen;
    walk(
        [](VolumeRoster roster, void* out) -> uint32_t {
          static_cast<std::vector<Address>*>(out)->push_back(roster.GetAddress());
          return 0;
        },
        &seen);
    return seen;
  }
  static std::vector<Address> AllRosters() { return Visited(&EachVolumeRoster); }
  static std::vector<Address> RAMRosters() { return Visited(&EachRAMVolumeRoster); }

  FieldWorld fields;

 private:
  uint32_t savedBases_[nNonObjectComponentKinds];
};

TEST_F(WorldTest, NumbersAreHandedOutUpwardWithinTheirLimits) {
  InitComponentNumbersWorldBases(100, 200, 300, kMaxSimpleComponentNumber - 5001);
  struct Case {
    NonObjectComponentKind kind;
    uint32_t count;
    uint32_t first;  // 0: refused
  };
  const Case cases[] = {
      {ckClass, 5000, 101},
      {ckClass, 5001, 0},
      {ckClass, 1, 5101},
      {ckClass, 0, 5102},  // a count of 0 answers the base and takes nothing
      {ckClass, 1, 5102},
      {ckOperation, 3, 201},
      {ckClassOperation, 2, 301},
      {ckIntrinsic, 5000, kMaxSimpleComponentNumber - 5000},
      {ckIntrinsic, 1, 0},  // exhausted
  };
  for (const Case& c : cases)
    EXPECT_EQ(AllocateComponentNumberRange(c.kind, c.count).Value(), c.first) << int(c.kind) << " x " << c.count;
  InitComponentNumbersWorldBases(kMaxClassNumber - 3, 0, 0, 0);
  EXPECT_EQ(AllocateComponentNumberRange(ckClass, 3).Value(), 0u);
  EXPECT_EQ(AllocateComponentNumberRange(ckClass, 2).Value(), kMaxClassNumber - 2);
  EXPECT_EQ(AllocateComponentNumberRange(ckClass, 1).Value(), 0u);
}

TEST_F(WorldTest, RostersChainInTheOrderTheyAreLinked) {
  RAMVolumeRoster main = RAMVolumeRoster::New(RAMBounds(0x01100000, 0x011FFFFF));
  main.LinkNewRoster();
  ROMVolumeRoster rom = LinkROMWindowRoster();
  RAMVolumeRoster card = RAMVolumeRoster::New(RAMBounds(0x20000000, 0x2000FFFF));
  card.LinkNewRoster();
  ROMVolumeRoster romCard = ROMVolumeRoster::New(RAMBounds(0x28000000, 0x2800FFFF));
  romCard.LinkNewRoster();
  EXPECT_EQ(AllRosters(), (std::vector{main.GetAddress(), rom.GetAddress(), card.GetAddress(), romCard.GetAddress()}));
  EXPECT_EQ(RAMRosters(), (std::vector{main.GetAddress(), card.GetAddress()}));
  EXPECT_EQ(mainRAMVolumeRoster, main.GetAddress());
  EXPECT_EQ(mainROMVolumeRoster, rom.GetAddress());
  EXPECT_EQ(rom.NextROMRoster(), romCard);
  EXPECT_EQ(main.Kind(), kRAMRoster);
  EXPECT_EQ(rom.Kind(), kROMRoster);

  // A walk stops at the first non-zero answer.
  static Address stopAt;
  stopAt = card.GetAddress();
  EXPECT_EQ(EachVolumeRoster([](VolumeRoster r, void*) -> uint32_t { return r.GetAddress() == stopAt ? 7 : 0; },
                             nullptr),
            7u);

  uint32_t released = fields.Objects().NativeBlocksReleased();
  DeleteRoster(card);  // the record, which holds its empty import set
  EXPECT_EQ(fields.Objects().NativeBlocksReleased(), released + 1);
  EXPECT_EQ(AllRosters(), (std::vector{main.GetAddress(), rom.GetAddress(), romCard.GetAddress()}));
  EXPECT_EQ(RAMRosters(), (std::vector{main.GetAddress()}));
  EXPECT_EQ(ramVolumeRostersTail, main.GetAddress());
  DeleteRoster(romCard);
  EXPECT_EQ(volumeRostersTail, rom.GetAddress());
  EXPECT_EQ(romVolumeRostersTail, rom.GetAddress());
  EXPECT_TRUE(rom.NextROMRoster().IsNil());
  main.UnlinkRoster();  // the head stays
  EXPECT_EQ(AllRosters(), (std::vector{main.GetAddress(), rom.GetAddress()}));
  DeleteRoster(VolumeRoster());
}

TEST_F(WorldTest, LookupsFindTheRosterWhoseHeapHoldsTheAddress) {
  RAMReference cluster = fields.Objects().NewObject(ClassNumber(1), 8);
  RAMVolumeRoster main = RAMVolumeRoster::New(RAMBounds(0x01100000, 0x011FFFFF, cluster));
  main.LinkNewRoster();
  ROMVolumeRoster rom = LinkROMWindowRoster();
  EXPECT_EQ(FindVolumeRosterByAddress(Address(0x011FFFFF)), main);  // the heap's end is inside
  EXPECT_TRUE(FindVolumeRosterByAddress(Address(0x01200000)).IsNil());
  EXPECT_TRUE(FindVolumeRosterByAddress(Address(0x010FFFFF)).IsNil());
  EXPECT_EQ(FindRAMVolumeRosterByAddress(Address(0x01100000)), main);
  EXPECT_TRUE(FindRAMVolumeRosterByAddress(Board::kROMImage.base).IsNil());
  EXPECT_EQ(FindROMVolumeRosterByAddress(Board::kROMImage.base + 0x100), rom);
  EXPECT_TRUE(FindROMVolumeRosterByAddress(Address(0x01100000)).IsNil());
  EXPECT_EQ(FindVolumeRosterByVolumeBase(Board::kROMImage.base), rom);
  EXPECT_TRUE(FindVolumeRosterByVolumeBase(Address(0x01100004)).IsNil());
  EXPECT_TRUE(HeapFromStorageVolumeCluster(cluster).IsNil());  // the roster has no heap yet

  // A heap being set up: the temporary roster is found after the linked
  // RAM rosters and never as a ROM roster.
  Heap heap(Native::New(Heap::size));
  heap.SetLocatorArray(Address(0x01180000));
  heap.SetHeapEnd(Address(0x012FFFFF));
  main.SetHeap(heap);
  EXPECT_EQ(HeapFromStorageVolumeCluster(cluster).GetAddress(), heap.GetAddress());
  {
    TemporaryRAMVolumeRoster temporary(heap, Address(0x01180000), Address(0x01300000), nilObject);
    EXPECT_EQ(FindRAMVolumeRosterByAddress(Address(0x01180000)), main);
    EXPECT_EQ(FindRAMVolumeRosterByAddress(Address(0x012FFFFF)), temporary.Roster());
    EXPECT_EQ(FindVolumeRosterByAddress(Address(0x01200000)), temporary.Roster());
    EXPECT_TRUE(FindROMVolumeRosterByAddress(Address(0x01200000)).IsNil());
    EXPECT_EQ(AllRosters(), (std::vector{main.GetAddress(), rom.GetAddress()}));
  }
  EXPECT_TRUE(temporaryRAMVolumeRoster.IsNil());
  EXPECT_TRUE(FindRAMVolumeRosterByAddress(Address(0x01200000)).IsNil());

  // The RAM heap walk runs while its function answers true.
  static int calls;
  calls = 0;
  EXPECT_FALSE(EachRAMHeap([](Heap, void*) { return ++calls > 5; }, nullptr));
  EXPECT_EQ(calls, 1);
  static RAMReference seenCluster;
  EXPECT_EQ(EachRAMStorageVolumeCluster(
                [](RAMReference c, void*) -> uint32_t {
                  seenCluster = c;
                  return 0;
                },
                nullptr),
            0u);
  EXPECT_EQ(seenCluster, cluster);
}

// A ROM volume of three locator pages, foreign references, eight class IDs
// and simple components of each kind.
class ROMRosterTest : public WorldTest {
 protected:
  static constexpr Address kRAMPagesA{0x01010000};
  static constexpr Address kRAMPagesB{0x01020000};

  void SetUp() override {
    WorldTest::SetUp();
    InitComponentNumbersWorldBases(1000, 2000, 3000, 4000);
    operationBase = AllocateComponentNumberRange(ckOperation, 10);
    intrinsicBase = AllocateComponentNumberRange(ckIntrinsic, 4);
    for (const auto& step : BuildingSteps()) step();
  }

  // Building the roster, step by step as the store does it.
  std::vector<std::function<void()>> BuildingSteps() {
    return {
        [this] { rom = LinkROMWindowRoster(); },
        [this] {
          const ROMVolumeRoster::SimpleIDMapSetup setups[3] = {
              {10, operationBase, 2}, {0, ComponentNumber(), 1}, {4, intrinsicBase, 1}};
          rom.SetUpRosterMaps(3, 4, 8, setups, 0);
        },
        [this] {
          const ROMVolumeRoster::PageMappingRecord records[2] = {{2, kRAMPagesA, Board::kROMImage.base, 1},
                                                                 {1, kRAMPagesB, Board::kROMImage.base + 512, 1}};
          rom.SetUpPageIndirections(records, 2);
        },
        [this] {
          rom.AddReferenceImport(ROMReference(ForeignReference(0, 0)), RAMReference(0x01400004), 8192, 5000);
        },
        [this] { rom.AddReferenceImport(ROMReference(ForeignReference(2, 0)), RAMReference(0x01500004), 4096, 10); },
        [this] { rom.AddDomesticClass(ClassID(Negative(8)), ClassNumber(2000), 3); },
        [this] { rom.AddClassImport(ClassID(Negative(5)), ClassNumber(40), 5, 2); },
        [this] {
          rom.AddSimpleComponentImport(dkOperation, ComponentID(0xC0001000), ComponentNumber(0x5000), 4096, 100);
        },
    };
  }

  // Whether the built roster gives what every map should: a sample of
  // each, and inverse maps whose trees are sound.
  void ExpectBuiltRoster() const {
    EXPECT_EQ(rom.MakeROMReferenceUsable(ROMReference(DomesticReference(1, 3))).Value(),
              kRAMPagesA.Value() + 256 + 4 + 24);
    EXPECT_EQ(rom.MakeROMReferenceUsable(ROMReference(ForeignReference(1, 903))).Value(),
              0x01400004 + (4096 + 903) * 8);
    EXPECT_EQ(rom.MakeClassIDUsable(ClassID(Negative(8))).Value(), 2000u);
    EXPECT_EQ(rom.MakeClassIDUsable(ClassID(Negative(4))).Value(), 41u);
    EXPECT_EQ(rom.MakeUsableComponentNumber(dkOperation, 0xC0001063).Value(), 0x5063u);
    EXPECT_EQ(rom.MakeUsableComponentNumber(dkIntrinsic, 0x80000003).Value(), intrinsicBase.Value() + 3);
    NativeComponentRangeMap foreign = rom.InverseForeignMap();
    EXPECT_EQ(foreign.Map(dkLocator, 0x01500004 + 8), ForeignReference(2, 1));
    EXPECT_EQ(foreign.Map(dkLocator, 0x01400004 + 8 * 4999), ForeignReference(0, 4999));
    EXPECT_EQ(foreign.Map(dkClass, 41), Negative(4));
    EXPECT_EQ(foreign.Map(dkOperation, 0x5063), 0xC0001063u);
    EXPECT_EQ(rom.InverseDomesticClassMap().Map(2001), Negative(7));
    EXPECT_TRUE(rom.InverseDomesticClassMap().validate());
    for (uint32_t kind = 0; kind < 5; ++kind)
      EXPECT_TRUE(NativeIncrementalRangeMap(foreign.GetAddress() + kind * NativeIncrementalRangeMap::recordSize)
                      .validate())
          << kind;
  }

  ROMVolumeRoster rom;
  ComponentNumber operationBase;
  ComponentNumber intrinsicBase;
};

TEST_F(ROMRosterTest, ReferencesBecomeTheLocatorsThatStandForThem) {
  struct Case {
    uint32_t stored;
    uint32_t usable;  // 0: nil
  };
  const Case cases[] = {
      {DomesticReference(0, 0), kRAMPagesA.Value() + 4},
      {DomesticReference(1, 3), kRAMPagesA.Value() + 256 + 4 + 24},
      {DomesticReference(2, 31), kRAMPagesB.Value() + 4 + 248},
      {DomesticReference(3, 0), 0},  // past the page indirections
      {ForeignReference(0, 9), 0x01400004 + 72},
      {ForeignReference(1, 0), 0x01400004 + 4096 * 8},  // the second block of the clique
      {ForeignReference(1, 903), 0x01400004 + (4096 + 903) * 8},
      {ForeignReference(1, 904), 0},  // beyond what the exporter provides
      {ForeignReference(2, 9), 0x01500004 + 72},
      {ForeignReference(2, 10), 0},
      {ForeignReference(3, 0), 0},  // an entry no clique filled
      {ForeignReference(9, 0), 0},  // past the map
      {0x80000105, 0},              // neither tag
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rom.MakeROMReferenceUsable(ROMReference(c.stored)).Value(), c.usable) << std::hex << c.stored;
    EXPECT_EQ(rom.MakeUsableComponentNumber(dkLocator, c.stored).Value(), c.usable) << std::hex << c.stored;
  }
  EXPECT_EQ(MakeROMReferenceUsable(Board::kROMImage.base + 8, ROMReference(DomesticReference(0, 1))).Value(),
            kRAMPagesA.Value() + 12);
  EXPECT_TRUE(MakeROMReferenceUsable(Address(0x01000000), ROMReference(DomesticReference(0, 1))).IsNil());
}

TEST_F(ROMRosterTest, ClassIDsIndexTheClassMapFromItsEnd) {
  struct Case {
    uint32_t id;
    uint32_t number;
  };
  const Case cases[] = {
      {Negative(8), 2000}, {Negative(6), 2002}, {Negative(5), 40}, {Negative(4), 41},
      {Negative(3), 0},  // reserved by the clique but not provided
      {Negative(1), 0},    {Negative(9), 0},  // outside the volume's IDs
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rom.MakeClassIDUsable(ClassID(c.id)).Value(), c.number) << int32_t(c.id);
    EXPECT_EQ(rom.MakeUsableComponentNumber(dkClass, c.id).Value(), c.number) << int32_t(c.id);
  }
  EXPECT_EQ(MakeClassIDUsable(Board::kROMImage.base, ClassID(Negative(7))).Value(), 2001u);
  EXPECT_EQ(rom.MakeUsableComponentNumber(dkClass, 17).Value(), 17u);  // a Number stays
}

TEST_F(ROMRosterTest, SimpleIDsAreDomesticIndexesOrForeignBlocks) {
  struct Case {
    DynamicInterchangeKind kind;
    uint32_t id;
    uint32_t number;
  };
  const Case cases[] = {
      {dkOperation, 0x80000000, operationBase.Value()},
      {dkOperation, 0x80000009, operationBase.Value() + 9},
      {dkOperation, 0x8000000A, 0},  // past the domestic range
      {dkIntrinsic, 0x80000003, intrinsicBase.Value() + 3},
      {dkOperation, 0xC0001000, 0x5000},
      {dkOperation, 0xC0001063, 0x5063},
      {dkOperation, 0xC0001064, 0},  // beyond the quantity provided
      {dkOperation, 0xC0000000, 0},  // an empty entry
      {dkClassOperation, 0xC0001000, 0},
      {dkOperation, 0x1234, 0x1234},  // a Number stays
      {dkNone, 0x80000001, 0},
      {DynamicInterchangeKind(6), 0x80000001, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rom.MakeUsableComponentNumber(c.kind, c.id).Value(), c.number) << int(c.kind) << " " << std::hex << c.id;
  EXPECT_EQ(MakeSimpleComponentIDUsable(Board::kROMImage.base, ckOperation, ComponentID(0xC0001001)).Value(), 0x5001u);
  EXPECT_EQ(MakeSimpleComponentIDUsable(Address(0x01000000), ckOperation, ComponentID(0xC0001001)).Value(), 0u);
}

TEST_F(ROMRosterTest, InverseMapsGiveBackTheIDs) {
  NativeComponentRangeMap foreign = rom.InverseForeignMap();
  EXPECT_EQ(foreign.Map(dkClass, 41), Negative(4));
  EXPECT_EQ(foreign.Map(dkClass, 42), 0u);  // not provided, so never mapped
  EXPECT_EQ(foreign.Map(dkOperation, 0x5063), 0xC0001063u);
  EXPECT_EQ(foreign.Map(dkLocator, 0x01400004 + 8 * 4999), ForeignReference(0, 4999));
  EXPECT_EQ(foreign.Map(dkLocator, 0x01500004 + 8), ForeignReference(2, 1));
  EXPECT_EQ(rom.InverseDomesticClassMap().Map(2001), Negative(7));
  EXPECT_EQ(rom.InverseDomesticClassMap().Map(2003), 0u);
}

TEST_F(ROMRosterTest, DeletingARosterFreesItsMaps) {
  uint32_t released = fields.Objects().NativeBlocksReleased();
  // The runs of the inverse maps: two of references (their offsets differ),
  // one of classes, one of operations, one domestic run of classes.
  const uint32_t runs = 5;
  DeleteRoster(rom);
  // The record (which holds the inverse maps), the page indirections, the
  // class map, the foreign maps of references, operations, class operations
  // and intrinsics, and the inverse maps' runs.
  EXPECT_EQ(fields.Objects().NativeBlocksReleased(), released + 7 + runs);
  volumeRostersHead = mainROMVolumeRoster = volumeRostersTail = romVolumeRostersTail = kNilAddress;
}

TEST_F(ROMRosterTest, IntrinsicsTranslateRelativeToTheObjectsVolume) {
  RAMReference inROM = fields.Objects().NewROMObject(kFieldsClass, 16);
  RAMReference inRAM = fields.Objects().NewObject(kFieldsClass, 16);
  auto call = [](IntrinsicNumber n, uint32_t first, uint32_t id) { return uint32_t(Intrinsic(n, first, Arguments(id))); };
  EXPECT_EQ(call(kInternalMakeClassIDUsableIntrinsic, inROM.Value(), Negative(8)), 2000u);
  EXPECT_EQ(call(kInternalMakeClassIDUsableIntrinsic, inRAM.Value(), Negative(8)), 0u);
  EXPECT_EQ(call(kInternalMakeROMReferenceUsableIntrinsic, inROM.Value(), DomesticReference(0, 0)),
            kRAMPagesA.Value() + 4);
  EXPECT_EQ(call(kInternalMakeOperationIDUsableIntrinsic, inROM.Value(), 0xC0001002), 0x5002u);
  EXPECT_EQ(call(kInternalMakeIntrinsicIDUsableIntrinsic, inROM.Value(), 0x80000001), intrinsicBase.Value() + 1);
  EXPECT_EQ(call(kInternalMakeClassOperationIDUsableIntrinsic, inROM.Value(), 0xC0001000), 0u);
  const uint32_t romAddress = Board::kROMImage.base.Value() + 0x40;
  EXPECT_EQ(call(kInternalMakeClassIDUsableByAddressIntrinsic, romAddress, Negative(6)), 2002u);
  EXPECT_EQ(call(kInternalMakeOperationIDUsableByAddressIntrinsic, romAddress, 0x80000002),
            operationBase.Value() + 2);
  EXPECT_FALSE(DebugLogContains("looks like"));

  struct Case {
    IntrinsicNumber intrinsic;
    const char* text;
  };
  const Case outside[] = {
      {kInternalMakeROMReferenceUsableByAddressIntrinsic,
       "0x80000001 looks like a ROM reference (it may be garbage) -- ROM references are only allowed in ROM and this "
       "was not found in ROM"},
      {kInternalMakeClassIDUsableByAddressIntrinsic,
       "0x80000001 looks like a ROM class ID (it may be garbage) -- class IDs are only allowed in ROM and this was "
       "not found in ROM"},
      {kInternalMakeOperationIDUsableByAddressIntrinsic,
       "0x80000001 looks like a ROM operation ID (it may be garbage) -- operation IDs are only allowed in ROM and "
       "this was not found in ROM"},
      {kInternalMakeClassOperationIDUsableByAddressIntrinsic,
       "0x80000001 looks like a ROM class operation ID (it may be garbage) -- class operation IDs are only allowed "
       "in ROM and this was not found in ROM"},
      {kInternalMakeIntrinsicIDUsableByAddressIntrinsic,
       "0x80000001 looks like a ROM intrinsic ID (it may be garbage) -- intrinsic IDs are only allowed in ROM and "
       "this was not found in ROM"},
  };
  for (const Case& c : outside) {
    ClearDebugLog();
    EXPECT_EQ(call(c.intrinsic, 0x01000000, 0x80000001), 0u);
    EXPECT_EQ(DebugLogContains(c.text), kSimulatorBuild) << c.text;
  }
}

std::vector<uint8_t> BytesBetween(Address begin, Address end) {
  std::vector<uint8_t> bytes(end.Value() - begin.Value());
  Board::ReadBytes(begin, bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

void ForgetVolumeRosters() {
  volumeRostersHead = mainRAMVolumeRoster = mainROMVolumeRoster = kNilAddress;
  volumeRostersTail = ramVolumeRostersTail = romVolumeRostersTail = kNilAddress;
}

// Each step takes the memory it needs before it changes anything: a step
// that finds the heap full fails with the heap's out-of-memory exception and
// leaves every byte in use and the heap as they were. Tried with the room
// growing 8 bytes at a time until the whole roster fits.
TEST_F(ROMRosterTest, BuildingInTooLittleRoomFailsAndLeavesMemoryAsItWas) {
  DefineOutOfMemoryClass(fields.world);
  RAMReference container = fields.Objects().NewObject(ClassNumber(1), 8);
  const size_t stepCount = BuildingSteps().size();
  std::vector<bool> stepFailed(stepCount, false);
  for (uint32_t room = 0;; room += 8) {
    SCOPED_TRACE(testing::Message() << "room " << room);
    ASSERT_LT(room, 4096u);
    DeleteAllVolumeRosters();
    fields.Objects().InstallNativeHeap(room, container);
    InitializeNewHandler();
    const Address kept = fields.Objects().BlocksEnd();
    bool built = true;
    for (size_t step = 0; step < stepCount && built; ++step) {
      const std::vector<uint8_t> before = BytesBetween(kept, fields.Objects().BlocksEnd());
      const uint32_t inUse = fields.Objects().NativeBlocksInUse();
      RAMReference failure = Try([&] { BuildingSteps()[step](); });
      if (failure.IsNil()) continue;
      built = false;
      stepFailed[step] = true;
      EXPECT_EQ(failure, iCannotAllocateMemory) << "step " << step;
      EXPECT_EQ(FailingContainer(), container);
      EXPECT_EQ(fields.Objects().NativeBlocksInUse(), inUse) << "step " << step;
      EXPECT_EQ(BytesBetween(kept, kept + uint32_t(before.size())), before) << "step " << step;
    }
    Native::set_new_handler(nullptr);
    if (built) {
      ExpectBuiltRoster();
      break;
    }
  }
  // Every step but the page indirections takes memory: the record, the
  // arrays, and a run of an inverse map for each import and the domestic
  // classes.
  EXPECT_EQ(stepFailed, (std::vector<bool>{true, true, false, true, true, true, true, true}));
}

// The maps' stores pass the store hook, so a power loss can cut the building
// at any of them. A cut stores nothing outside the blocks the building took,
// and the next boot, which builds the rosters again, gets the roster whole.
TEST_F(ROMRosterTest, APowerLossWhileBuildingTouchesNothingElseAndTheNextBootBuildsItWhole) {
  const Address begin = fields.Objects().BlocksBegin();
  const Address kept = fields.Objects().BlocksEnd();
  const std::vector<uint8_t> before = BytesBetween(begin, kept);
  uint64_t cutsWithinTheMaps = 0;
  auto build = [this] {
    for (const auto& step : BuildingSteps()) step();
  };
  SweepPowerLosses(
      [&] {
        ForgetVolumeRosters();
        fields.Objects().InstallNativeHeap(1u << 20);
      },
      build,
      [&](uint64_t storesMade, bool finished) {
        SCOPED_TRACE(storesMade);
        EXPECT_EQ(BytesBetween(begin, kept), before);
        if (!finished) {
          ROMVolumeRoster cut(mainROMVolumeRoster);
          if (!cut.IsNil() && !NativeIncrementalRangeMap(cut.InverseForeignMap().GetAddress()).empty())
            ++cutsWithinTheMaps;
          // The next boot: rosters are rebuilt, and no native block survives.
          ForgetVolumeRosters();
          fields.Objects().RestartNativeHeap();
          build();
        }
        ExpectBuiltRoster();
      });
  // Cuts fell after the inverse map had its first run: the sweep sees the
  // maps' stores.
  EXPECT_GT(cutsWithinTheMaps, 0u);
  ForgetVolumeRosters();
}

TEST_F(WorldTest, ABlockFlagIsWrittenOnlyWhenItChanges) {
  RAMReference object = fields.NewCommitted(16);
  const uint32_t ephemeral = 21;
  SetObjectBlockFlag(object, ephemeral, false);
  EXPECT_TRUE(fields.shadowCalls.empty());
  EXPECT_TRUE(Locator::Of(object).IsShadowedGeneration(Locator::Of(object).FlagsAndClass()));
  SetObjectBlockFlag(object, ephemeral, true);
  ASSERT_EQ(fields.shadowCalls.size(), 1u);
  EXPECT_TRUE(CommonHeader::OfData(Locator::Of(object).BlockPointer()).Ephemeral());
  SetObjectBlockFlag(object, ephemeral, true);
  EXPECT_EQ(fields.shadowCalls.size(), 1u);
}

TEST_F(WorldTest, RostersNeedMemory) {
  fields.Objects().InstallNativeHeap(0);
  EXPECT_TRUE(RAMVolumeRoster::New(RAMBounds(0x01100000, 0x011FFFFF)).IsNil());
  // A ROM roster's maps lie in its record: short of room for the record,
  // nothing is taken; a RAM roster's smaller record still fits.
  fields.Objects().InstallNativeHeap(NonrelocatablePhysicalLength(ROMVolumeRoster::size) - 8);
  EXPECT_TRUE(ROMVolumeRoster::New(RAMBounds(0x01100000, 0x011FFFFF)).IsNil());
  EXPECT_EQ(fields.Objects().NativeBlocksInUse(), 0u);
  RAMVolumeRoster ram = RAMVolumeRoster::New(RAMBounds(0x01100000, 0x011FFFFF));
  ASSERT_FALSE(ram.IsNil());
  ram.Delete();
  EXPECT_EQ(fields.Objects().NativeBlocksInUse(), 0u);
}

}  // namespace

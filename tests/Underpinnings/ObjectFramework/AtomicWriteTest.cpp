/*
 * Runs nine kinds of atomic write on a small volume image in simulated main RAM, cuts the power
 * after a chosen number of stores, and checks what FinishPendingAtomicWrite makes of the record
 * left behind. The tests share that record: a nonzero selector marks a write as pending, and a
 * successful replay sets it back to zero. The image is rebuilt before each run so that snapshots
 * can be compared byte for byte. Several tests rely on exact store counts, so the number and order
 * of stores inside a write matter here.
 */
#include "Underpinnings/ObjectFramework/AtomicWrite.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

// A volume image in main RAM: its header with the atomic-write state, a
// heap from +0x100, and a few places outside the heap.
constexpr uint32_t kVolumeSize = 0x8000;
const Address kVolume = Board::kMainRAM.base + 0x10000;
// The record is ten words long, so it occupies offsets 200 to 239 and ends before the heap at 256.
const AtomicWriteState kState(kVolume + 200);
const Address kHeap = kVolume + 0x100;
constexpr uint32_t kHeapSize = 0x7000;
const Address kSource = Board::kMainRAM.base + 0x1000;  // outside the volume

// Locators in the heap, their blocks, and a shadow-table entry.
const Address kLocator1 = kHeap + 0x00;
const Address kLocator2 = kHeap + 0x08;
const Address kBlock1 = kHeap + 0x1000;
const Address kBlock2 = kHeap + 0x1100;
const Address kTableEntry = kHeap + 0x2000;

// The proxy of the next boot: the image's header says where the volume lay
// when its records were written.
PrimordialHeapProxy ProxyAt(Address image) {
  PrimordialHeapProxy proxy(image);
  EXPECT_TRUE(proxy.InitOK());
  return proxy;
}

std::vector<uint8_t> Bytes(Address from, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  Board::ReadBytes(from, bytes.data(), count);
  return bytes;
}

// The volume without its journal record: what must be all old or all new.
std::vector<uint8_t> VolumeContents() {
  std::vector<uint8_t> bytes = Bytes(kVolume, kVolumeSize);
  uint32_t record = kState.GetAddress() - kVolume;
  // The record keeps leftovers of a cut write even when no destination was touched, so it is
  // zeroed in each snapshot; otherwise a correctly recovered volume could differ from both the old
  // and the new image.
  std::fill(bytes.begin() + record, bytes.begin() + record + AtomicWriteState::size, 0);
  return bytes;
}

// A fast RAM locator of class 5 with its movable block.
void PlaceObject(Address locator, Address block, uint32_t firstWord) {
  // Locator and block refer to each other: the block's header holds a reference to the locator,
  // and the locator's second word holds the address of the block's data. A write that moves a
  // block to another locator has to change both.
  Address data = InitMovableBlock(block, 16, 0, ReferenceOfLocator(locator));
  Board::Store32(data, firstWord);
  Board::Store32(locator, Locator::kNewRAMObjectKind | 5);
  Board::Store32(locator + 4, data.Value());
}

// Starts from cleared RAM, so nothing from an earlier cut or replay survives into the next run.
void PrepareVolume() {
  Board::AddressSpace::Clear(Board::kMainRAM);
  uint32_t handle = ReferenceOfLocator(kLocator1).Value();
  WriteTestRAMVolumeHeader(kVolume, kVolumeSize, kVolume,
                           {.heapStart = kHeap - kVolume, .locatorsSize = 0, .blocksOffset = 0, .heapSize = kHeapSize,
                            .pageDirectory = handle, .storageVolumeCluster = handle, .clusterList = handle});
  // The record's place is reached in two ways, by the fixed offset 200 and through the shutdown
  // state at 148. They must agree, or the tests would inspect a different record from the one the
  // volume names.
  ASSERT_EQ(kState.GetAddress(), VolumeShutdownState(kVolume + 148).AtomicWriteStateRecord());
  // Each word carries its own offset, so offset 0x404 holds 0xA0000404 and a misplaced or swapped
  // word shows up in a comparison.
  for (uint32_t offset = 0x400; offset < 0x1000; offset += 4) Board::Store32(kVolume + offset, 0xA0000000 | offset);
  for (uint32_t offset = 0; offset < 28; offset += 4) Board::Store32(kSource + offset, 0x5000 + offset);
  PlaceObject(kLocator1, kBlock1, 0x1111);
  PlaceObject(kLocator2, kBlock2, 0x2222);
}

// The write takes no arguments, so the same call can be counted once and then repeated with a cut
// at any store.
struct Kind {
  const char* name;
  PendingAtomicWriteSelector selector;
  std::function<void()> write;
};

// The new locators trade blocks, with data starting 8 bytes into each block, and change class from
// 5 to 7 and 8, so both words of each locator differ from the old ones.
const DoubleWord kNewLocator1{Locator::kNewRAMObjectKind | 7, (kBlock2 + 8).Value()};
const DoubleWord kNewLocator2{Locator::kNewRAMObjectKind | 8, (kBlock1 + 8).Value()};

// Tests pick entries by position: 2 is the two-word write, 3 the four-word write, 5 the
// multiple-word swap and 7 the swap that also enters the locators. Inserting a kind before any of
// these would make those tests cut the wrong write.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"doubleword", kAtomicWriteDoubleword,
       [] { AtomicDoublewordWrite::AtomicWrite(kState, kVolume + 0x400, {0x11111111, 0x22222222}); }},
      {"several words", kAtomicWriteSeveralWords,
       [] { AtomicSeveralWordWrite::AtomicWrite(kState, kVolume + 0x500, kSource, 28); }},
      {"two words", kAtomicWriteTwoWords,
       [] { AtomicTwoWordWrite::AtomicWrite(kState, kVolume + 0x600, 0x33333333, kVolume + 0xF00, 0x44444444); }},
      {"four words", kAtomicWriteFourWords,
       [] {
         // The third member marks a halfword store. Only the second destination is one, which is
         // why its address may be 0x802, not a multiple of four.
         AtomicFourWordWrite::AtomicWrite(kState, {kVolume + 0x700, 1, false}, {kVolume + 0x802, 0xBEEF, true},
                                          {kVolume + 0x900, 3, false}, {kVolume + 0xA00, 4, false});
       }},
      {"hash entry and word", kAtomicWriteHashTableEntryAndWord,
       [] {
         AtomicHashTableEntryAndWordWrite::AtomicWrite(kState, kHeap + 0x3000, {0x80000012, 0x34}, kVolume + 0xB00,
                                                       9);
       }},
      {"multiple-word swap", kAtomicSwapMultipleWords,
       [] { AtomicMultipleWordSwap::AtomicWrite(kState, kVolume + 0xC00, kVolume + 0xD00, 64, kVolume + 0xE03); }},
      {"locator swap", kAtomicSwapLocators,
       [] {
         AtomicLocatorSwap::AtomicWrite(kState, kLocator1, kLocator2, kNewLocator1, kNewLocator2, kBlock2, kBlock1);
       }},
      {"swap and enter", kAtomicSwapAndEnterLocators,
       [] {
         AtomicSwapLocatorsAndEnterInTable::AtomicWrite(kState, kLocator1, kLocator2, kNewLocator1, kNewLocator2,
                                                        kTableEntry);
       }},
      {"set and enter", kAtomicSetAndEnterLocators,
       [] { AtomicSetLocatorAndEnterInTable::AtomicWrite(kState, kLocator1, kLocator2, kNewLocator1, kTableEntry); }},
  };
  return kinds;
}

// The count bounds the sweeps: a cut after fewer stores than this interrupts the write, while
// letting all of them through allows it to return.
uint64_t CountStores(const std::function<void()>& work) {
  Board::StartCountingStores();
  work();
  uint64_t stores = Board::StoresCounted();
  Board::StopCountingStores();
  return stores;
}

class AtomicWriteTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::PowerOnBoard(); }
  void TearDown() override {
    // A test that ends early on a failed assertion may leave a cut armed, which would otherwise
    // hit stores made after it.
    Board::DisarmPowerLoss();
    Board::RestartBoard();
  }

  // The next boot of the volume: it finishes the pending write.
  Board::RebootHarness harness_{[] { ASSERT_EQ(FinishPendingAtomicWrite(kState, ProxyAt(kVolume)), 1u); }};
};

// One uninterrupted run yields the old image, the new image and the store count. Then every cut
// point is tried on a fresh image, and the reboot must either leave the old contents or complete
// the write.
TEST_F(AtomicWriteTest, APowerLossAtAnyStoreLeavesEveryDestinationAllOldOrAllNew) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    PrepareVolume();
    std::vector<uint8_t> before = VolumeContents();
    uint64_t stores = CountStores(kind.write);
    EXPECT_EQ(kState.Selector(), 0u);
    std::vector<uint8_t> after = VolumeContents();
    // If the write changed nothing, every cut would match both images and the sweep would prove
    // nothing.
    ASSERT_NE(before, after);
    bool sawOld = false, sawNew = false;
    for (uint64_t n = 0; n <= stores; ++n) {
      PrepareVolume();
      // Lets n stores through and cuts the next one, so n = 0 stops the write before it has stored
      // anything.
      Board::ArmPowerLoss(n);
      const Board::BoardStop stop = Board::RunUntilStopped(kind.write);
      const FailedChecksSince checks;
      // When n equals the store count the write returns by itself, and there is nothing for a
      // reboot to finish.
      if (stop != Board::BoardStop::kReturned) harness_.Reboot();
      Board::DisarmPowerLoss();
      EXPECT_EQ(stop, n < stores ? Board::BoardStop::kPowerLoss : Board::BoardStop::kReturned) << n;
      std::vector<uint8_t> now = VolumeContents();
      EXPECT_TRUE(now == before || now == after) << "cut after " << n << " stores";
      sawOld |= now == before;
      // The run with n equal to stores is left out because it reaches the new image without a
      // replay.
      sawNew |= n < stores && now == after;  // finished by the boot's replay
      EXPECT_EQ(kState.Selector(), 0u);
      checks.ExpectNone("after the cut at store " + std::to_string(n));
    }
    EXPECT_TRUE(sawOld && sawNew);
  }
}

TEST_F(AtomicWriteTest, ReplayingTwiceEqualsReplayingOnce) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    PrepareVolume();
    uint64_t stores = CountStores(kind.write);
    for (uint64_t n = 0; n < stores; ++n) {
      PrepareVolume();
      Board::ArmPowerLoss(n);
      EXPECT_EQ(Board::RunUntilStopped(kind.write), Board::BoardStop::kPowerLoss);
      Board::DisarmPowerLoss();
      const FailedChecksSince checks;
      // The first replay clears the selector, so it is saved here and put back afterwards. That
      // imitates a second power loss after the data stores but before the selector was cleared.
      // For a cut before the selector was set, the saved value is zero and both calls have nothing
      // to do.
      uint8_t pending = kState.Selector();
      EXPECT_EQ(FinishPendingAtomicWrite(kState, ProxyAt(kVolume)), 1u);
      std::vector<uint8_t> once = VolumeContents();
      kState.SetSelector(pending);
      EXPECT_EQ(FinishPendingAtomicWrite(kState, ProxyAt(kVolume)), 1u);
      EXPECT_EQ(VolumeContents(), once) << n;
      checks.ExpectNone("after the cut at store " + std::to_string(n));
    }
  }
}

TEST_F(AtomicWriteTest, AResetBeforeTheSelectorIsSetReplaysNothing) {
  PrepareVolume();
  std::vector<uint8_t> before = VolumeContents();
  // The container is four stores; the fifth, the selector, is cut.
  Board::ArmPowerLoss(4);
  EXPECT_EQ(Board::RunUntilStopped(Kinds()[2].write), Board::BoardStop::kPowerLoss);
  EXPECT_EQ(kState.Selector(), kNoPendingAtomicWrites);
  // Word and Byte take byte offsets into the record; offset 4 is the first field after the
  // selector's word.
  EXPECT_EQ(kState.Word(4), (kVolume + 0x600).Value());  // the container was filled
  EXPECT_EQ(FinishPendingAtomicWrite(kState, ProxyAt(kVolume)), 1u);
  EXPECT_EQ(VolumeContents(), before);
}

TEST_F(AtomicWriteTest, ASwapCutInPhaseTwoFinishesWithEveryElementExchangedOnce) {
  const Kind& swap = Kinds()[5];
  const Address first = kVolume + 0xC00, second = kVolume + 0xD00, done = kVolume + 0xE03;
  PrepareVolume();
  std::vector<uint8_t> range1 = Bytes(first, 64), range2 = Bytes(second, 64);
  uint64_t stores = CountStores(swap.write);
  // The swap covers 64 bytes, or 16 longwords, so these are the first, a middle and the last
  // element.
  for (uint32_t element : {0u, 5u, 15u}) {
    SCOPED_TRACE(element);
    bool found = false;
    // Searches for the first cut that leaves the wanted element in phase 2, so the test does not
    // depend on how many stores each element takes.
    for (uint64_t n = 0; n < stores && !found; ++n) {
      PrepareVolume();
      Board::ArmPowerLoss(n);
      Board::RunUntilStopped(swap.write);
      Board::DisarmPowerLoss();
      // In the swap's record the phase byte is at offset 16 and the index of the current element
      // at offset 24.
      found = kState.Selector() == kAtomicSwapMultipleWords && kState.Byte(16) == phase2 && kState.Word(24) == element;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(Board::Load8(done), 0u);
    EXPECT_EQ(FinishPendingAtomicWrite(kState, ProxyAt(kVolume)), 1u);
    // An element exchanged a second time would be back in its old place, and this comparison would
    // show it.
    EXPECT_EQ(Bytes(first, 64), range2);
    EXPECT_EQ(Bytes(second, 64), range1);
    // The byte at 0xE03 is the low byte of the pattern word 0xA0000E00, so it starts at 0. It must
    // turn to 1 only when the exchange is complete.
    EXPECT_EQ(Board::Load8(done), 1u);
    EXPECT_EQ(kState.Selector(), 0u);
  }
}

TEST_F(AtomicWriteTest, ADestinationOutsideBothRangesIsNotReplayed) {
  struct Case {
    const char* name;
    Address destination;
  };
  // The third address lies inside the volume but is not a multiple of four, so a range check alone
  // would let it through.
  for (Case c : {Case{"below the volume", kVolume - 0x100}, Case{"above it", kVolume + kVolumeSize + 8},
                 Case{"misaligned", kVolume + 0x402}}) {
    SCOPED_TRACE(c.name);
    PrepareVolume();
    std::vector<uint8_t> before = VolumeContents();
    // The record is written by hand: the destination at offset 4, the two values after it, and the
    // selector last. A refused replay returns 0, stores nothing and keeps the selector, so the
    // write still counts as pending.
    kState.SetWord(4, c.destination.Value());
    kState.SetWord(8, 1);
    kState.SetWord(12, 2);
    kState.SetSelector(kAtomicWriteDoubleword);
    EXPECT_EQ(FinishPendingAtomicWrite(kState, ProxyAt(kVolume)), 0u);
    EXPECT_EQ(kState.Selector(), kAtomicWriteDoubleword);
    EXPECT_EQ(VolumeContents(), before);
  }
  kState.SetSelector(10);
  EXPECT_EQ(FinishPendingAtomicWrite(kState, ProxyAt(kVolume)), 0u);
  EXPECT_EQ(kState.Selector(), 10u);
  // A swap whose recorded progress lies outside its ranges is not resumed.
  for (uint32_t index : {17u, 0x80000000u}) {
    PrepareVolume();
    // Eight stores fill the swap's container and the ninth sets the selector, so after twelve the
    // swap is already under way.
    Board::ArmPowerLoss(12);
    Board::RunUntilStopped(Kinds()[5].write);
    Board::DisarmPowerLoss();
    ASSERT_EQ(kState.Selector(), kAtomicSwapMultipleWords);
    // The ranges hold 16 longwords, so 17 lies past their end. 0x80000000 times four wraps to 0 in
    // 32 bits, so a check made only on the scaled offset would accept it.
    kState.SetWord(24, index);
    EXPECT_EQ(FinishPendingAtomicWrite(kState, ProxyAt(kVolume)), 0u) << index;
    EXPECT_EQ(kState.Selector(), kAtomicSwapMultipleWords);
  }
}

TEST_F(AtomicWriteTest, ARecordReplayedAfterTheImageMovedStoresAtTheRelocatedAddresses) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    PrepareVolume();
    // The last of these stores clears the selector, so letting stores - 2 through leaves one data
    // store and that clearing still to be done.
    uint64_t stores = CountStores(kind.write);
    std::vector<uint8_t> finished = VolumeContents();
    PrepareVolume();
    // Cut before the last data store: the selector is set.
    Board::ArmPowerLoss(stores - 2);
    Board::RunUntilStopped(kind.write);
    Board::DisarmPowerLoss();
    ASSERT_EQ(kState.Selector(), kind.selector);
    // The image moves up by 0x1000; its old place is cleared.
    const Address moved = kVolume + 0x1000;
    // The image is copied out before the RAM is cleared because the old and new places overlap by
    // 0x7000 bytes.
    std::vector<uint8_t> image = Bytes(kVolume, kVolumeSize);
    Board::AddressSpace::Clear(Board::kMainRAM);
    for (uint32_t i = 0; i < kVolumeSize; ++i) Board::Store8(moved + i, image[i]);
    AtomicWriteState movedState(moved + (kState.GetAddress() - kVolume));
    // The header still gives the old base, so the replay can shift each recorded destination by
    // the difference: one recorded as kVolume + 0x600 is stored at moved + 0x600.
    EXPECT_EQ(FinishPendingAtomicWrite(movedState, ProxyAt(moved)), 1u);
    EXPECT_EQ(movedState.Selector(), 0u);
    // The stores landed in the moved image, with the values recorded (in
    // the volume's former address space); nothing below it was written.
    std::vector<uint8_t> now = Bytes(moved, kVolumeSize);
    uint32_t record = kState.GetAddress() - kVolume;
    std::fill(now.begin() + record, now.begin() + record + AtomicWriteState::size, 0);
    // Only destinations are relocated, not values. The moved image must therefore equal the one
    // finished in the old place, including locators that still hold block addresses based on
    // kVolume.
    EXPECT_EQ(now, finished);
    // These 0x1000 bytes lie below the moved image, so a store to an unrelocated address such as
    // kVolume + 0x600 would show up here.
    EXPECT_EQ(Bytes(kVolume, 0x1000), std::vector<uint8_t>(0x1000, 0));
  }
}

TEST_F(AtomicWriteTest, TheRecordsHaveTheLayoutOfTheTables) {
  // Cut every write just before its selector store and read the record.
  auto recordBeforeSelector = [](const Kind& kind, uint64_t containerStores) {
    PrepareVolume();
    Board::ArmPowerLoss(containerStores);
    Board::RunUntilStopped(kind.write);
    Board::DisarmPowerLoss();
    return Bytes(kState.GetAddress(), AtomicWriteState::size);
  };
  // Lists each word's bytes with the most significant first, as they lie in memory: 0xBEEF becomes
  // 00 00 BE EF.
  auto words = [](std::initializer_list<uint32_t> list) {
    std::vector<uint8_t> bytes;
    for (uint32_t w : list)
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(w >> shift));
    return bytes;
  };
  // Addresses in the volume, as offsets from its start.
  const uint32_t v = kVolume.Value();
  // Four words: selector 0 and padding, four pairs, then the halfword bytes 0 1 0 0.
  std::vector<uint8_t> four = words({0, v + 0x0700, 1, v + 0x0802, 0xBEEF, v + 0x0900, 3, v + 0x0A00, 4, 0x00010000});
  // Twelve stores fill this container: four addresses, four values and four halfword bytes. The
  // thirteenth would be the selector, so its word still reads 0.
  EXPECT_EQ(recordBeforeSelector(Kinds()[3], 12), four);
  // Swap: address1, address2, temp 0, phase byte 0, numLongs 16, index 0, nextIndex 0, done.
  std::vector<uint8_t> swap = words({0, v + 0x0C00, v + 0x0D00, 0, 0, 16, 0, 0, v + 0x0E03, 0});
  EXPECT_EQ(recordBeforeSelector(Kinds()[5], 8), swap);
  // Swap and enter: the headers crossed over, the archive bit in locator 2's data.
  std::vector<uint8_t> enter = words({0, v + 0x0100, v + 0x0108, Locator::kNewRAMObjectKind | 7, v + 0x1208,
                                      Locator::kNewRAMObjectKind | 8 | 0x08000000, v + 0x1108, v + 0x1200,
                                      v + 0x1100, v + 0x2100});
  // Nine words follow the selector's, one store each. The offsets include the heap's own 0x100, so
  // kBlock2 appears as 0x1200 and its data as 0x1208.
  EXPECT_EQ(recordBeforeSelector(Kinds()[7], 9), enter);
}

TEST_F(AtomicWriteTest, ALocatorSwapWithOneSideNotARAMObjectWritesOneBackReference) {
  PrepareVolume();
  // Locator 2 becomes an indexical: no block, so no header of its own.
  Board::Store32(kLocator2, (Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask);
  Board::Store32(kLocator2 + 4, 0);
  Address header2Before = kBlock2 + 4;
  // The back reference is the second word of a block's header. It is saved because this one must
  // stay unchanged.
  uint32_t backReference2 = Board::Load32(header2Before);
  AtomicSwapLocatorsAndEnterInTable::AtomicWrite(kState, kLocator1, kLocator2, kNewLocator1, kNewLocator2,
                                                 kTableEntry);
  // header1 is locator 2's block header: none. header2 is locator 1's old block.
  EXPECT_EQ(Board::Load32(kBlock1 + 4), (kLocator2 + 4).Value());
  // Locator 2 owned no block when the write began, so block 2's back reference is left alone even
  // though kNewLocator1 now points at that block's data.
  EXPECT_EQ(Board::Load32(header2Before), backReference2);
  // A table entry holds references, which are locator addresses plus 4, with locator 1's first.
  EXPECT_EQ(Board::Load32(kTableEntry), (kLocator1 + 4).Value());
  EXPECT_EQ(Board::Load32(kTableEntry + 4), (kLocator2 + 4).Value());
}

}  // namespace

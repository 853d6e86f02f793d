/*
 * Checks the arithmetic that moves a pointer, stored for an image's former address, to where the
 * image lies now. A relocation proxy holds the image's present address and two source ranges of
 * the same size; each range's displacement is the present address minus its base, and a pointer in
 * neither range becomes nil. The tests initialize the ranges, change them as a move begins or
 * ends, and look at the bounds on both sides. The last one builds a volume header in simulated RAM
 * and tests block bounds, where a size counts as well as an address.
 */
#include "Underpinnings/Volumes/RelocationVolumeProxy.h"

#include <gtest/gtest.h>

#include "Boot/PlatformSpecification.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"

namespace {

// Addresses of main RAM, by their offsets from its start.
constexpr uint32_t M(uint32_t offset) { return Board::kMainRAM.base.Value() + offset; }

// An image now at main RAM + 0x200000, written for + 0x100000 (range 2) and
// being rewritten for its start (range 1), 0x10000 bytes each.
TEST(RelocationVolumeProxyTest, PointersMoveFromRangeTwoFirstThenRangeOneAndBoundsAreInclusive) {
  RelocationVolumeProxy proxy(Address(M(0x200000)), false);
  proxy.InitRelocationVolumeProxy(Address(M(0)), Address(M(0x100000)), 0x10000);
  EXPECT_EQ(proxy.VolumeImageEnd(), Address(M(0x210000)));
  // A displacement is the image's address minus the range's base: 0x200000 - 0 for range 1,
  // 0x200000 - 0x100000 for range 2.
  EXPECT_EQ(proxy.VolumeDisplacement1(), 0x200000);
  EXPECT_EQ(proxy.VolumeDisplacement2(), 0x100000);
  EXPECT_TRUE(proxy.Relocation2Present());
  struct Case {
    uint32_t pointer, now;
  };
  // The end address itself still moves, so 0x10000 gives 0x210000, while 0x10004, one word
  // further, lies in neither range. A result of 0 marks a pointer that is not moved.
  for (Case c : {Case{M(0x100000), M(0x200000)}, Case{M(0x110000), M(0x210000)}, Case{M(0), M(0x200000)},
                 Case{M(0x10000), M(0x210000)}, Case{M(0x10004), 0}, Case{M(0) - 4, 0}, Case{0, 0}}) {
    EXPECT_EQ(proxy.RelocatePointer(Address(c.pointer)), Address(c.now)) << std::hex << c.pointer;
  }
}

// Range 2 overlaps range 1 here, so that its end is also in range 1.
TEST(RelocationVolumeProxyTest, TheEndOfRangeTwoMovesByRangeTwoAndStrayPointersAreReported) {
  DebuggerOutputCapture quiet;
  RelocationVolumeProxy proxy(Address(M(0x200000)), false);
  proxy.InitRelocationVolumeProxy(Address(M(0)), Address(M(0x8000)), 0x10000);
  EXPECT_EQ(proxy.RelocatePointer(proxy.VolumeEnd2()), Address(M(0x210000)));
  // 0x8000 lies in both ranges, so the order of the tests decides: range 2 gives 0x200000, where
  // range 1 would give 0x208000.
  EXPECT_EQ(proxy.RelocatePointer(Address(M(0x8000))), Address(M(0x200000)));
  EXPECT_EQ(proxy.RelocatePointer(Address(M(0x7FFC))), Address(M(0x207FFC)));  // range 1 only
  ClearDebugLog();
  EXPECT_EQ(proxy.RelocatePointer(Address(M(0x18004))), kNilAddress);
  EXPECT_EQ(DebugLogContains("bad volume"), kSimulatorBuild);
  // Emptied again so that the message from the stray pointer can't be taken for one about nil,
  // which has to pass through silently.
  ClearDebugLog();
  EXPECT_EQ(proxy.RelocatePointer(kNilAddress), kNilAddress);
  EXPECT_FALSE(DebugLogContains("bad volume"));
}

TEST(RelocationVolumeProxyTest, ForgettingRangeTwoMakesBothRangesRangeOne) {
  DebuggerOutputCapture quiet;
  RelocationVolumeProxy proxy(Address(M(0x200000)), false);
  proxy.InitRelocationVolumeProxy(Address(M(0)), Address(M(0x100000)), 0x10000);
  // Range 2 takes over the base of range 1, so its displacement grows from 0x100000 to 0x200000.
  proxy.ForgetRelocationBase2();
  EXPECT_FALSE(proxy.Relocation2Present());
  EXPECT_EQ(proxy.VolumeBase2(), Address(M(0)));
  EXPECT_EQ(proxy.VolumeEnd2(), Address(M(0x10000)));
  EXPECT_EQ(proxy.VolumeDisplacement2(), 0x200000);
  for (uint32_t pointer : {M(0), M(0x10000)})
    EXPECT_EQ(proxy.RelocatePointer(Address(pointer)), Address(pointer + 0x200000));
  ClearDebugLog();
  EXPECT_EQ(proxy.RelocatePointer(Address(M(0x100000))), kNilAddress);  // the old range 2
}

TEST(RelocationVolumeProxyTest, ANewBaseOneKeepsRangeTwoForThePointersNotYetMoved) {
  DebuggerOutputCapture quiet;
  RelocationVolumeProxy proxy(Address(M(0x200000)), false);
  proxy.InitRelocationVolumeProxy(Address(M(0)), Address(M(0)), 0x10000);
  ClearDebugLog();
  // Accepted without a message because both bases are still equal, so no earlier move is pending.
  // Only range 1 changes.
  proxy.SetRelocationBase1(Address(M(0x300000)));
  EXPECT_FALSE(DebugLogContains("volumeBase1 == volumeBase2"));
  EXPECT_TRUE(proxy.Relocation2Present());
  EXPECT_EQ(proxy.VolumeBase1(), Address(M(0x300000)));
  EXPECT_EQ(proxy.VolumeEnd1(), Address(M(0x310000)));
  // Displacements are signed: the new base lies above the image, and 0x200000 - 0x300000 is
  // negative.
  EXPECT_EQ(proxy.VolumeDisplacement1(), -0x100000);
  EXPECT_EQ(proxy.VolumeBase2(), Address(M(0)));
  EXPECT_EQ(proxy.RelocatePointer(Address(M(0x10))), Address(M(0x200010)));
  // A second new base while the first move is under way is a misuse.
  proxy.SetRelocationBase1(Address(M(0x400000)));
  EXPECT_EQ(DebugLogContains("volumeBase1 == volumeBase2"), kSimulatorBuild);
}

TEST(RelocationVolumeProxyTest, ImageAndHeapBoundsIncludeTheirEndButNothingPast) {
  Board::AddressSpace::Clear(Board::kMainRAM);
  WriteTestRAMVolumeHeader(Address(M(0)), 0x1000, Address(M(0)),
                           {.heapStart = 0x100, .locatorsSize = 0x100, .blocksOffset = 0x100, .heapSize = 0x800,
                            .pageDirectory = M(0x104), .storageVolumeCluster = M(0x10C), .clusterList = M(0x114)});
  PrimordialHeapProxy proxy(Address(M(0)));
  ASSERT_TRUE(proxy.InitOK());
  EXPECT_FALSE(proxy.Relocation2Present());
  // The block's end counts: 0xFF8 + 8 is exactly the image's end at 0x1000, while 0xFFC + 8 passes
  // it by one word.
  EXPECT_TRUE(proxy.InsideImage(Address(M(0xFF8)), 8));
  EXPECT_FALSE(proxy.InsideImage(Address(M(0xFFC)), 8));
  EXPECT_FALSE(proxy.InsideImage(Address(M(0) - 4), 4));
  EXPECT_TRUE(proxy.InsideHeap(Address(M(0x100)), 8));
  // The heap runs from 0x100 for 0x800 bytes, so to 0x900, where this block ends.
  EXPECT_TRUE(proxy.InsideHeap(Address(M(0x8F8)), 8));
  EXPECT_FALSE(proxy.InsideHeap(Address(M(0x8FC)), 8));
  // Ending at the heap's start is not enough, as the block begins below it.
  EXPECT_FALSE(proxy.InsideHeap(Address(M(0xF8)), 8));
}

}  // namespace

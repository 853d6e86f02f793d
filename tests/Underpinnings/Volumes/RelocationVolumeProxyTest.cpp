#include "Underpinnings/Volumes/RelocationVolumeProxy.h"

#include <gtest/gtest.h>

#include "Boot/PlatformSpecification.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"

namespace {

// An image now at 0x01200000, written for 0x01100000 (range 2) and being
// rewritten for 0x01000000 (range 1), 0x10000 bytes each.
TEST(RelocationVolumeProxyTest, PointersMoveFromRangeTwoFirstThenRangeOneAndBoundsAreInclusive) {
  RelocationVolumeProxy proxy(Address(0x01200000), false);
  proxy.InitRelocationVolumeProxy(Address(0x01000000), Address(0x01100000), 0x10000);
  EXPECT_EQ(proxy.VolumeImageEnd(), Address(0x01210000));
  EXPECT_EQ(proxy.VolumeDisplacement1(), 0x200000);
  EXPECT_EQ(proxy.VolumeDisplacement2(), 0x100000);
  EXPECT_TRUE(proxy.Relocation2Present());
  struct Case {
    uint32_t pointer, now;
  };
  for (Case c : {Case{0x01100000, 0x01200000}, Case{0x01110000, 0x01210000}, Case{0x01000000, 0x01200000},
                 Case{0x01010000, 0x01210000}, Case{0x01010004, 0}, Case{0x00FFFFFC, 0}, Case{0, 0}}) {
    EXPECT_EQ(proxy.RelocatePointer(Address(c.pointer)), Address(c.now)) << std::hex << c.pointer;
  }
}

// Range 2 overlaps range 1 here, so that its end is also in range 1.
TEST(RelocationVolumeProxyTest, TheEndOfRangeTwoMovesByRangeTwoAndStrayPointersAreReported) {
  DebuggerOutputCapture quiet;
  RelocationVolumeProxy proxy(Address(0x01200000), false);
  proxy.InitRelocationVolumeProxy(Address(0x01000000), Address(0x01008000), 0x10000);
  EXPECT_EQ(proxy.RelocatePointer(proxy.VolumeEnd2()), Address(0x01210000));
  EXPECT_EQ(proxy.RelocatePointer(Address(0x01008000)), Address(0x01200000));
  EXPECT_EQ(proxy.RelocatePointer(Address(0x01007FFC)), Address(0x01207FFC));  // range 1 only
  ClearDebugLog();
  EXPECT_EQ(proxy.RelocatePointer(Address(0x01018004)), kNilAddress);
  EXPECT_EQ(DebugLogContains("bad volume"), kSimulatorBuild);
  ClearDebugLog();
  EXPECT_EQ(proxy.RelocatePointer(kNilAddress), kNilAddress);
  EXPECT_FALSE(DebugLogContains("bad volume"));
}

TEST(RelocationVolumeProxyTest, ForgettingRangeTwoMakesBothRangesRangeOne) {
  DebuggerOutputCapture quiet;
  RelocationVolumeProxy proxy(Address(0x01200000), false);
  proxy.InitRelocationVolumeProxy(Address(0x01000000), Address(0x01100000), 0x10000);
  proxy.ForgetRelocationBase2();
  EXPECT_FALSE(proxy.Relocation2Present());
  EXPECT_EQ(proxy.VolumeBase2(), Address(0x01000000));
  EXPECT_EQ(proxy.VolumeEnd2(), Address(0x01010000));
  EXPECT_EQ(proxy.VolumeDisplacement2(), 0x200000);
  for (uint32_t pointer : {0x01000000u, 0x01010000u})
    EXPECT_EQ(proxy.RelocatePointer(Address(pointer)), Address(pointer + 0x200000));
  ClearDebugLog();
  EXPECT_EQ(proxy.RelocatePointer(Address(0x01100000)), kNilAddress);  // the old range 2
}

TEST(RelocationVolumeProxyTest, ANewBaseOneKeepsRangeTwoForThePointersNotYetMoved) {
  DebuggerOutputCapture quiet;
  RelocationVolumeProxy proxy(Address(0x01200000), false);
  proxy.InitRelocationVolumeProxy(Address(0x01000000), Address(0x01000000), 0x10000);
  ClearDebugLog();
  proxy.SetRelocationBase1(Address(0x01300000));
  EXPECT_FALSE(DebugLogContains("volumeBase1 == volumeBase2"));
  EXPECT_TRUE(proxy.Relocation2Present());
  EXPECT_EQ(proxy.VolumeBase1(), Address(0x01300000));
  EXPECT_EQ(proxy.VolumeEnd1(), Address(0x01310000));
  EXPECT_EQ(proxy.VolumeDisplacement1(), -0x100000);
  EXPECT_EQ(proxy.VolumeBase2(), Address(0x01000000));
  EXPECT_EQ(proxy.RelocatePointer(Address(0x01000010)), Address(0x01200010));
  // A second new base while the first move is under way is a misuse.
  proxy.SetRelocationBase1(Address(0x01400000));
  EXPECT_EQ(DebugLogContains("volumeBase1 == volumeBase2"), kSimulatorBuild);
}

TEST(RelocationVolumeProxyTest, ImageAndHeapBoundsIncludeTheirEndButNothingPast) {
  Board::AddressSpace::Clear(Board::kMainRAM);
  WriteTestRAMVolumeHeader(Address(0x01000000), 0x1000, Address(0x01000000),
                           {.heapStart = 0x100, .locatorsSize = 0x100, .blocksOffset = 0x100, .heapSize = 0x800,
                            .pageDirectory = 0x01000104, .storageVolumeCluster = 0x0100010C, .clusterList = 0x01000114});
  PrimordialHeapProxy proxy(Address(0x01000000));
  ASSERT_TRUE(proxy.InitOK());
  EXPECT_FALSE(proxy.Relocation2Present());
  EXPECT_TRUE(proxy.InsideImage(Address(0x01000FF8), 8));
  EXPECT_FALSE(proxy.InsideImage(Address(0x01000FFC), 8));
  EXPECT_FALSE(proxy.InsideImage(Address(0x00FFFFFC), 4));
  EXPECT_TRUE(proxy.InsideHeap(Address(0x01000100), 8));
  EXPECT_TRUE(proxy.InsideHeap(Address(0x010008F8), 8));
  EXPECT_FALSE(proxy.InsideHeap(Address(0x010008FC), 8));
  EXPECT_FALSE(proxy.InsideHeap(Address(0x010000F8), 8));
}

}  // namespace

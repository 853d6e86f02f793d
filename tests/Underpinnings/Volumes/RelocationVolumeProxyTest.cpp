#include "Underpinnings/Volumes/RelocationVolumeProxy.h"

#include <gtest/gtest.h>

#include "Underpinnings/Volumes/PrimordialHeapProxy.h"

namespace {

// An image now at 0x01200000, written for 0x01100000 (range 2) and being
// rewritten for 0x01000000 (range 1), 0x10000 bytes each.
TEST(RelocationVolumeProxyTest, PointersMoveFromRangeTwoFirstThenRangeOneAndBoundsAreInclusive) {
  RelocationVolumeProxy proxy(Address(0x01200000));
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

TEST(RelocationVolumeProxyTest, ImageAndHeapBoundsIncludeTheirEndButNothingPast) {
  PrimordialHeapProxy proxy(Address(0x01000000));
  proxy.InitRelocationVolumeProxy(Address(0x01000000), Address(0x01000000), 0x1000);
  proxy.SetHeapBounds(Address(0x01000100), 0x800);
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

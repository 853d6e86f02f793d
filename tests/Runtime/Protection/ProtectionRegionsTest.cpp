#include "Runtime/Protection/ProtectionRegions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Region {
  uint32_t base;
  uint32_t length;
  uint8_t flags;
  friend bool operator==(const Region&, const Region&) = default;
};

std::vector<Region> Table() {
  std::vector<Region> table;
  for (uint32_t i = 0; i < protectionRegions.count; ++i) {
    const ProtectionRegion& r = protectionRegions.regions[i];
    table.push_back({r.base.Value(), r.length, r.flags});
  }
  return table;
}

void Add(uint32_t base, uint32_t length, uint8_t flags = 0x02) {
  ASSERT_EQ(AddProtectionRegion(Address(base), length, flags, false), RegionChange::kDone) << std::hex << base;
}

class ProtectionRegionsTest : public ::testing::Test {
 protected:
  void SetUp() override { protectionRegions = ProtectionRegions{}; }
};

TEST_F(ProtectionRegionsTest, RegionsStayInOrderOfBaseAndABaseIsReplacedInPlace) {
  Add(0x3000, 0x1000);
  Add(0x1000, 0x1000);
  Add(0x8000, 0x8000);
  Add(0x2000, 0x1000);
  EXPECT_EQ(Table(), (std::vector<Region>{{0x1000, 0x1000, 2}, {0x2000, 0x1000, 2}, {0x3000, 0x1000, 2},
                                          {0x8000, 0x8000, 2}}));
  Add(0x2000, 0x800, 0x41);
  EXPECT_EQ(protectionRegions.count, 4u);
  EXPECT_EQ(Table()[1], (Region{0x2000, 0x800, 0x41}));
  // A length of 0 changes nothing.
  EXPECT_EQ(AddProtectionRegion(Address(0x4000), 0, 2, false), RegionChange::kDone);
  EXPECT_EQ(AddProtectionRegion(Address(0x2000), 0, 2, false), RegionChange::kDone);
  EXPECT_EQ(Table()[1], (Region{0x2000, 0x800, 0x41}));
  EXPECT_EQ(protectionRegions.count, 4u);
}

TEST_F(ProtectionRegionsTest, AFullTableRefusesANewBaseButStillChangesARegion) {
  for (uint32_t i = 0; i < 8; ++i) Add(0x10000 * (i + 1), 0x1000);
  std::vector<Region> full = Table();
  EXPECT_EQ(AddProtectionRegion(Address(0x1000), 0x1000, 2, true), RegionChange::kTableFull);
  EXPECT_EQ(Table(), full);
  EXPECT_EQ(AddProtectionRegion(Address(0x30000), 0x2000, 0x43, false), RegionChange::kDone);
  EXPECT_EQ(Table()[2], (Region{0x30000, 0x2000, 0x43}));
  EXPECT_EQ(protectionRegions.count, 8u);
}

struct ParameterCase {
  uint32_t base;
  uint32_t length;
  bool unalignedAllowed;
  RegionChange result;
};

class RegionParametersTest : public ProtectionRegionsTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(RegionParametersTest, TheHardwareTakesPowersOfTwoOnTheirOwnBoundary) {
  const ParameterCase& c = GetParam();
  EXPECT_EQ(AddProtectionRegion(Address(c.base), c.length, 2, c.unalignedAllowed), c.result);
  EXPECT_EQ(protectionRegions.count, c.result == RegionChange::kDone ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Alignment, RegionParametersTest,
    ::testing::Values(ParameterCase{0x1000, 0x3000, false, RegionChange::kUnusableParameters},  // not a power of two
                      ParameterCase{0x1800, 0x1000, false, RegionChange::kUnusableParameters},  // off its boundary
                      ParameterCase{0x1000, 0x3000, true, RegionChange::kDone},
                      ParameterCase{0x1800, 0x1000, true, RegionChange::kDone},
                      ParameterCase{0x1000, 0x1000, false, RegionChange::kDone},
                      ParameterCase{0x80000000, 0x80000000, false, RegionChange::kDone},  // ends at the top
                      ParameterCase{0xFFFFF000, 0x2000, true, RegionChange::kUnusableParameters},  // past the top
                      ParameterCase{0x00000003, 0xFFFFFFFD, true, RegionChange::kDone}));

TEST_F(ProtectionRegionsTest, RemovingTakesTheRegionHoldingTheAddressAndClearsTheFreedSlot) {
  Add(0x1000, 0x1000);
  Add(0x2000, 0x1000, 0x01);
  Add(0x4000, 0x4000);
  Address removed;
  EXPECT_EQ(RemoveProtectionRegion(Address(0x2FFF), &removed), RegionChange::kDone);
  EXPECT_EQ(removed, Address(0x2000));
  EXPECT_EQ(Table(), (std::vector<Region>{{0x1000, 0x1000, 2}, {0x4000, 0x4000, 2}}));
  EXPECT_EQ(protectionRegions.regions[2].length, 0u);
  EXPECT_EQ(protectionRegions.regions[2].base, Address(0));
  EXPECT_EQ(RemoveProtectionRegion(Address(0x3000)), RegionChange::kNoSuchRegion);
  EXPECT_EQ(RemoveProtectionRegion(Address(0x8000)), RegionChange::kNoSuchRegion);  // just past the last
  EXPECT_EQ(protectionRegions.count, 2u);
}

struct RangeCase {
  uint32_t address;
  uint32_t length;
  bool isProtected;
};

class RangeProtectedTest : public ProtectionRegionsTest, public ::testing::WithParamInterface<RangeCase> {
 protected:
  void SetUp() override {
    ProtectionRegionsTest::SetUp();
    Add(0x0000, 0x0400, 0x40);  // stored only: not protecting
    Add(0x1000, 0x1000, 0x02);
    Add(0x4000, 0x1000, 0x20);
    Add(0x6000, 0x1000, 0x4C);  // optional, no protecting bits
  }
};

TEST_P(RangeProtectedTest, TheRegionHoldingTheAddressAndThoseAfterItInTheRangeCount) {
  const RangeCase& c = GetParam();
  EXPECT_EQ(RangeIsProtected(Address(c.address), c.length), c.isProtected) << std::hex << c.address << " " << c.length;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeProtectedTest,
    ::testing::Values(RangeCase{0x0000, 0x400, false},   // flags 0x40 only
                      RangeCase{0x1000, 0x1000, true}, RangeCase{0x1FFF, 1, true},
                      RangeCase{0x2000, 0x2000, false},  // between regions, up to the next base
                      RangeCase{0x0FFC, 8, false},       // starts in a gap: no region holds the address
                      RangeCase{0x0300, 0x1000, true},   // from a non-protecting region into a protecting one
                      RangeCase{0x3000, 0x1001, false},  // from a gap into the fetch-watching region
                      RangeCase{0x6000, 0x1000, false}, RangeCase{0x7000, 0xFFFFFFFF, false},  // no wrap
                      RangeCase{0xFFFFFFF0, 0x100, false}));

}  // namespace

// The stored battery rows: the 32-byte form against bytes written out by
// hand, the round trip, what a damaged row decodes to, and the row chosen
// per revision.
#include "Hardware/PowerManagement/DeviceAndBatterySpecificInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DeviceAndBatterySpecificInfoTest, TheFirstMainRowIsStoredAsTheseBytes) {
  // Type 0, chargeable, one cell; 5, 50, 20, 13 and 1 percent in 16.16; 836 and 713.
  const StoredBatteryInfo expected = {
      0x00, 0x01, 0x01, 0x00,  //
      0x00, 0x05, 0x00, 0x00,  // variance
      0x00, 0x32, 0x00, 0x00,  // full to half
      0x00, 0x14, 0x00, 0x00,  // half to low
      0x00, 0x0D, 0x00, 0x00,  // low to very low
      0x00, 0x01, 0x00, 0x00,  // very low to empty
      0x00, 0x00, 0x03, 0x44,  // full reading
      0x00, 0x00, 0x02, 0xC9,  // empty reading
  };
  EXPECT_EQ(StoredBatteryInfoRow(BatteryKind::kMain, 1), expected);
  const auto info = DecodeBatteryInfo(expected);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->variance, 5 * 65536);
  EXPECT_EQ(info->atodFullReading, 836u);
  EXPECT_EQ(info->atodEmptyReading, 713u);
}

TEST(DeviceAndBatterySpecificInfoTest, RowsRoundTripWithSignedFields) {
  const DeviceAndBatterySpecificInfo odd{-1, 0xFF, -3, -65536, 0x7FFFFFFF, int32_t(0x80000000), 1, -2,
                                         0xFFFFFFFF, 0};
  const auto back = DecodeBatteryInfo(EncodeBatteryInfo(odd));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, odd);
  for (const BatteryKind kind : {BatteryKind::kMain, BatteryKind::kBackup})
    for (uint32_t revision = 0; revision <= 6; ++revision) {
      const StoredBatteryInfo& row = StoredBatteryInfoRow(kind, revision);
      const auto info = DecodeBatteryInfo(row);
      ASSERT_TRUE(info.has_value());
      EXPECT_EQ(EncodeBatteryInfo(*info), row);
    }
}

TEST(DeviceAndBatterySpecificInfoTest, AShortRowOrOneWithItsSpareByteSetDoesNotDecode) {
  StoredBatteryInfo row = StoredBatteryInfoRow(BatteryKind::kBackup, 3);
  EXPECT_FALSE(DecodeBatteryInfo(std::span<const uint8_t>(row.data(), 31)).has_value());
  EXPECT_FALSE(DecodeBatteryInfo({}).has_value());
  row[3] = 1;
  EXPECT_FALSE(DecodeBatteryInfo(row).has_value());
}

TEST(DeviceAndBatterySpecificInfoTest, RevisionOneTakesTheFirstRowTwoAndFourTheThirdOthersTheSecond) {
  const std::vector<uint32_t> expected = {1, 0, 2, 1, 2, 1, 1, 1};
  for (uint32_t revision = 0; revision < expected.size(); ++revision)
    EXPECT_EQ(BatteryInfoRowIndex(revision), expected[revision]) << revision;
  EXPECT_EQ(BatteryInfoRowIndex(0xFFFFFFFF), 1u);
  EXPECT_EQ(DecodeBatteryInfo(StoredBatteryInfoRow(BatteryKind::kBackup, 4))->atodEmptyReading, 230u);
}

}  // namespace

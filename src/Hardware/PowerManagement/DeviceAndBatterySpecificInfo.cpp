/*
 * Converts battery rows between a struct and a fixed 32-byte big-endian form, and picks the row
 * for a battery and controller revision. The table is encoded at compile time by the same function
 * that serves callers at run time, so both follow one layout. Any change to an offset must be made
 * in the encoder and the decoder alike.
 */
#include "Hardware/PowerManagement/DeviceAndBatterySpecificInfo.h"

namespace {

constexpr int32_t Percent(int32_t whole) { return whole * 65536; }

// Shifts set the byte order, whatever the host's: 836 (0x344) is stored as 00 00 03 44.
constexpr void Put32(StoredBatteryInfo& bytes, uint32_t at, uint32_t value) {
  bytes[at] = uint8_t(value >> 24);
  bytes[at + 1] = uint8_t(value >> 16);
  bytes[at + 2] = uint8_t(value >> 8);
  bytes[at + 3] = uint8_t(value);
}

constexpr uint32_t Get32(std::span<const uint8_t> bytes, uint32_t at) {
  // Each byte is widened to unsigned before shifting; a promoted signed int could not hold a top
  // byte of 0x80 or more shifted by 24.
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

constexpr StoredBatteryInfo Encode(const DeviceAndBatterySpecificInfo& info) {
  // The braces zero the whole array, so byte 3, never written below, stays 0 as the decoder
  // demands.
  StoredBatteryInfo bytes{};
  bytes[0] = uint8_t(info.batteryType);
  bytes[1] = info.chargeable;
  bytes[2] = uint8_t(info.numCells);
  Put32(bytes, 4, uint32_t(info.variance));
  Put32(bytes, 8, uint32_t(info.fullToHalfThreshold));
  Put32(bytes, 12, uint32_t(info.halfToLowThreshold));
  Put32(bytes, 16, uint32_t(info.lowToVeryLowThreshold));
  Put32(bytes, 20, uint32_t(info.veryLowToEmptyThreshold));
  Put32(bytes, 24, info.atodFullReading);
  Put32(bytes, 28, info.atodEmptyReading);
  return bytes;
}

// Takes percentages as whole numbers and converts them to 16.16; the converter readings stay raw.
// Type 0 and one cell are fixed for every row built here. The full reading should exceed the empty
// one, or the level calculation has no range to divide.
constexpr DeviceAndBatterySpecificInfo Row(int32_t variance, int32_t full, int32_t half, int32_t low,
                                           int32_t empty, uint8_t chargeable, uint32_t adcFull,
                                           uint32_t adcEmpty) {
  return {0,
          chargeable,
          1,
          Percent(variance),
          Percent(full),
          Percent(half),
          Percent(low),
          Percent(empty),
          adcFull,
          adcEmpty};
}

// Per battery: the rows for revision 1, for the others, for 2 and 4.
constexpr StoredBatteryInfo kRows[6] = {
    Encode(Row(5, 50, 20, 13, 1, 1, 836, 713)),      // main, np500hPhilipsCorra2CInfo
    Encode(Row(5, 77, 20, 10, 1, 1, 918, 653)),      // main, np500hPhilipsCorra31Info
    Encode(Row(5, 50, 20, 13, 1, 1, 851, 615)),      // main, np500hCrystalCorraInfo
    Encode(Row(25, 100, 51, 26, 1, 0, 376, 304)),    // backup, LiIon3VPhilipsCorra2CInfo
    Encode(Row(25, 100, 51, 26, 1, 0, 390, 288)),    // backup, LiIon3VPhilipsCorra31Info
    Encode(Row(25, 100, 51, 26, 1, 0, 384, 230)),    // backup, LiIon3VCrystalCorraInfo
};

}  // namespace

StoredBatteryInfo EncodeBatteryInfo(const DeviceAndBatterySpecificInfo& info) { return Encode(info); }

std::optional<DeviceAndBatterySpecificInfo> DecodeBatteryInfo(std::span<const uint8_t> bytes) {
  // The length is tested first, so byte 3 is not touched in a short span. Bytes beyond the 32nd
  // are ignored.
  if (bytes.size() < kDeviceAndBatterySpecificInfoSize || bytes[3] != 0) return std::nullopt;
  DeviceAndBatterySpecificInfo info;
  // The cast restores the sign: a stored 0xFF becomes -1.
  info.batteryType = int8_t(bytes[0]);
  info.chargeable = bytes[1];
  info.numCells = int8_t(bytes[2]);
  info.variance = int32_t(Get32(bytes, 4));
  info.fullToHalfThreshold = int32_t(Get32(bytes, 8));
  info.halfToLowThreshold = int32_t(Get32(bytes, 12));
  info.lowToVeryLowThreshold = int32_t(Get32(bytes, 16));
  info.veryLowToEmptyThreshold = int32_t(Get32(bytes, 20));
  info.atodFullReading = Get32(bytes, 24);
  info.atodEmptyReading = Get32(bytes, 28);
  return info;
}

uint32_t BatteryInfoRowIndex(uint32_t revision) {
  if (revision == 1) return 0;
  if (revision == 2 || revision == 4) return 2;
  return 1;
}

const StoredBatteryInfo& StoredBatteryInfoRow(BatteryKind kind, uint32_t revision) {
  // Example: the backup battery at revision 4 gives 3 + 2 = row 5. The index cannot leave the
  // table, as the row index is at most 2, and the reference stays valid because the table is
  // static.
  return kRows[(kind == BatteryKind::kBackup ? 3 : 0) + BatteryInfoRowIndex(revision)];
}

// DeviceAndBatterySpecificInfo: what a battery server loads for its battery
// and the I/O controller it is measured through. A stored row is 32 bytes,
// big-endian:
//   0  batteryType (signed 8)      1  chargeable (8)     2  numCells (signed 8)
//   3  (0)
//   4  variance                    8  fullToHalfThreshold
//  12  halfToLowThreshold         16  lowToVeryLowThreshold
//  20  veryLowToEmptyThreshold    (signed 32 each, 16.16 percent)
//  24  atodFullReading            28  atodEmptyReading (unsigned 32)
// The image's six rows are kept in that stored form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

struct DeviceAndBatterySpecificInfo {
  int8_t batteryType = 0;
  uint8_t chargeable = 0;
  int8_t numCells = 0;
  int32_t variance = 0;
  int32_t fullToHalfThreshold = 0;
  int32_t halfToLowThreshold = 0;
  int32_t lowToVeryLowThreshold = 0;
  int32_t veryLowToEmptyThreshold = 0;
  uint32_t atodFullReading = 0;
  uint32_t atodEmptyReading = 0;
  bool operator==(const DeviceAndBatterySpecificInfo&) const = default;
};

inline constexpr uint32_t kDeviceAndBatterySpecificInfoSize = 32;
using StoredBatteryInfo = std::array<uint8_t, kDeviceAndBatterySpecificInfoSize>;

StoredBatteryInfo EncodeBatteryInfo(const DeviceAndBatterySpecificInfo& info);
// Nil for fewer than 32 bytes or a non-zero byte 3.
std::optional<DeviceAndBatterySpecificInfo> DecodeBatteryInfo(std::span<const uint8_t> bytes);

enum class BatteryKind { kMain, kBackup };
// The row of the battery for an I/O controller revision (as
// SibServerCorraRevision answers it): 1 the first of the battery's three
// rows, 2 or 4 the third, any other the second.
uint32_t BatteryInfoRowIndex(uint32_t revision);
// The stored row: main rows 0 to 2, backup rows 3 to 5.
const StoredBatteryInfo& StoredBatteryInfoRow(BatteryKind kind, uint32_t revision);

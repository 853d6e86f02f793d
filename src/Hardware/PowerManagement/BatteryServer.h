// BatteryServer: one battery measured through the I/O controller's
// converter (iSibServer's TakeAdcReading on the server's input).
//   ReadAtoDChannel    the raw reading; a second one within 1000 ms of the
//                      last (or with the clock gone back) is the cached
//                      value, without a conversion. The charger is off for
//                      the conversion and on again after it; platform type
//                      2 reads full scale (1023).
//   CalculateLevel     16.16 percent: 0 below the empty reading, 100 above
//                      the full one, else the whole percentage between
//   UpdateBatteryLevel the level rounded to a multiple of the variance;
//                      a level within a quarter of the variance of the one
//                      at the last change keeps the shown level
//   UpdateBatteryType  the row for the battery when it is installed (its
//                      reading at least the installed reading), else -1
//   Charging           -1 without a battery, 0 for type 4, else whether
//                      the power supply's charger is on
//   BatteryLow         at or below the half-to-low threshold and not on AC
//   ResetBatteryInformation  a fresh reading, type and level
// The thresholds, the type and the level are field accessors.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "BatteryServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kBatteryServerClass{282};

namespace battery_server_operations {
inline constexpr OperationNumber kInitializeBatteryFields = operation_InitializeBatteryFields;
inline constexpr OperationNumber kMonitorPeriod = operation_MonitorPeriod;
inline constexpr OperationNumber kSetMonitorPeriod = operation_SetMonitorPeriod;
inline constexpr OperationNumber kCalculateLevel = operation_CalculateLevel;
inline constexpr OperationNumber kUpdateBatteryLevel = operation_UpdateBatteryLevel;
inline constexpr OperationNumber kInitAtoDChannel = operation_InitAtoDChannel;
inline constexpr OperationNumber kBatteryType = operation_BatteryType;
inline constexpr OperationNumber kReadAtoDChannel = operation_ReadAtoDChannel;
inline constexpr OperationNumber kUpdateBatteryType = operation_UpdateBatteryType;
inline constexpr OperationNumber kCharging = operation_Charging;
inline constexpr OperationNumber kLowToVeryLowThreshold = operation_LowToVeryLowThreshold;
inline constexpr OperationNumber kHalfToLowThreshold = operation_HalfToLowThreshold;
inline constexpr OperationNumber kChargeable = operation_Chargeable;
inline constexpr OperationNumber kBatteryLow = operation_BatteryLow;
inline constexpr OperationNumber kResetBatteryInformation = operation_ResetBatteryInformation;
inline constexpr OperationNumber kBatteryLevelRemaining = operation_BatteryLevelRemaining;
inline constexpr OperationNumber kSetBatteryLevelRemaining = operation_SetBatteryLevelRemaining;
inline constexpr OperationNumber kFullToHalfThreshold = operation_FullToHalfThreshold;
inline constexpr OperationNumber kBatteryLevelVariance = operation_BatteryLevelVariance;
inline constexpr OperationNumber kNumberOfCells = operation_NumberOfCells;
inline constexpr OperationNumber kVeryLowToEmptyThreshold = operation_VeryLowToEmptyThreshold;
inline constexpr OperationNumber kBatteryInstalled = operation_BatteryInstalled;
inline constexpr OperationNumber kAlwaysReportBatteryFull = operation_AlwaysReportBatteryFull;
inline constexpr OperationNumber kSetAlwaysReportBatteryFull = operation_SetAlwaysReportBatteryFull;
}  // namespace battery_server_operations

namespace battery_server_fields {
inline constexpr uint32_t kMonitorPeriod = _BatteryServer_monitorPeriod_fixedOffset_;
inline constexpr uint32_t kBatteryType = _BatteryServer_batteryType_fixedOffset_;
inline constexpr uint32_t kChargeable = _BatteryServer_chargeable_fixedOffset_;
inline constexpr uint32_t kNumberOfCells = _BatteryServer_numberOfCells_fixedOffset_;
inline constexpr uint32_t kAtodChannel = _BatteryServer_atodChannel_fixedOffset_;
inline constexpr uint32_t kBatteryLevelRemaining = _BatteryServer_batteryLevelRemaining_fixedOffset_;
inline constexpr uint32_t kBatteryLevelVariance = _BatteryServer_batteryLevelVariance_fixedOffset_;
inline constexpr uint32_t kRawLevelAtLastMeterChange = _BatteryServer_rawLevelAtLastMeterChange_fixedOffset_;
inline constexpr uint32_t kFullToHalfThreshold = _BatteryServer_fullToHalfThreshold_fixedOffset_;
inline constexpr uint32_t kHalfToLowThreshold = _BatteryServer_halfToLowThreshold_fixedOffset_;
inline constexpr uint32_t kLowToVeryLowThreshold = _BatteryServer_lowToVeryLowThreshold_fixedOffset_;
inline constexpr uint32_t kVeryLowToEmptyThreshold = _BatteryServer_veryLowToEmptyThreshold_fixedOffset_;
inline constexpr uint32_t kAtodFullReading = _BatteryServer_atodFullReading_fixedOffset_;
inline constexpr uint32_t kAtodEmptyReading = _BatteryServer_atodEmptyReading_fixedOffset_;
inline constexpr uint32_t kAtodInstalledReading = _BatteryServer_atodInstalledReading_fixedOffset_;
inline constexpr uint32_t kLastBatteryAtoDReading = _BatteryServer_lastBatteryAtoDReading_fixedOffset_;
inline constexpr uint32_t kLastBatteryAtoDReadingTime = _BatteryServer_lastBatteryAtoDReadingTime_fixedOffset_;
inline constexpr uint32_t kAlwaysReportBatteryFull = _BatteryServer_alwaysReportBatteryFull_fixedOffset_;
inline constexpr uint32_t kFixedWords = 18;
}  // namespace battery_server_fields

inline constexpr uint32_t kNoBattery = 0xFFFFFFFF;  // batteryType -1
inline constexpr uint32_t kBatteryCacheMilliseconds = 1000;
inline constexpr uint32_t kFullScaleReading = 1023;

int32_t BatteryServer_CalculateLevel(RAMReference self, uint32_t raw);
int32_t BatteryServer_UpdateBatteryLevel(RAMReference self, uint32_t load);
uint32_t BatteryServer_ReadAtoDChannel(RAMReference self);
int32_t BatteryServer_UpdateBatteryType(RAMReference self);
int32_t BatteryServer_Charging(RAMReference self);
bool BatteryServer_BatteryLow(RAMReference self);
void BatteryServer_ResetBatteryInformation(RAMReference self);
bool BatteryServer_BatteryInstalled(RAMReference self);
// The abstract base's two: nothing.
void BatteryServer_InitializeBatteryFields(RAMReference self);
void BatteryServer_InitAtoDChannel(RAMReference self);

void InstallBatteryServerRoutines();

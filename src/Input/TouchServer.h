// The touch server (class TouchServer, 1203, an InputServer): the keeper
// of the touch converter's calibration (TouchCalibration.h). Its Init makes
// iCalibrationBounds near the system object with the chip revision's
// defaults when there is none, copies the calibration into the kernel-wide
// copy and marks it the default. Every setter clears defaultCalibration
// and writes its value into iCalibrationBounds (the bounds) or the server
// (the thresholds) and into the kernel-wide copy; the bounds' getters read
// iCalibrationBounds.
//
// Fixed fields:
//   +0 thresholdPressure        u16 (the high half)
//   +2 stillTouchingThreshold   u16
//   +4 flags                    bit 0x80 of the top byte: defaultCalibration
#pragma once

#include <cstdint>

#include "Boot/DeviceIndependent/BootServices.h"  // the setters a restore sends
#include "Platform/Board/RecordView.h"
#include "Input/TouchCalibration.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "TouchServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTouchServerClass = TouchServer_;

inline constexpr OperationNumber kThresholdPressureOperation = operation_ThresholdPressure;
inline constexpr OperationNumber kSetThresholdPressureOperation = operation_SetThresholdPressure;
inline constexpr OperationNumber kDefaultCalibrationOperation = operation_DefaultCalibration;
inline constexpr OperationNumber kSetDefaultCalibrationOperation = operation_SetDefaultCalibration;
inline constexpr OperationNumber kHorizontalMinOperation = operation_HorizontalMin;
using boot_services::kSetHorizontalMinOperation;
static_assert(kSetHorizontalMinOperation == operation_SetHorizontalMin);
inline constexpr OperationNumber kVerticalMinOperation = operation_VerticalMin;
using boot_services::kSetVerticalMinOperation;
static_assert(kSetVerticalMinOperation == operation_SetVerticalMin);
inline constexpr OperationNumber kHorizontalMaxOperation = operation_HorizontalMax;
using boot_services::kSetHorizontalMaxOperation;
static_assert(kSetHorizontalMaxOperation == operation_SetHorizontalMax);
inline constexpr OperationNumber kVerticalMaxOperation = operation_VerticalMax;
using boot_services::kSetVerticalMaxOperation;
static_assert(kSetVerticalMaxOperation == operation_SetVerticalMax);
inline constexpr OperationNumber kStillTouchingThresholdOperation = operation_StillTouchingThreshold;
inline constexpr OperationNumber kSetStillTouchingThresholdOperation = operation_SetStillTouchingThreshold;
inline constexpr IntrinsicNumber kMicronToRawIntrinsic = intrinsic_MicronToRaw;

// The touch server's fields, as its class definition lays them out (the flags
// are the byte that holds defaultCalibration).
class TouchServerFields {
 public:
  static constexpr RecordField<uint16_t> thresholdPressureOffset{_TouchServer_thresholdPressure_fixedOffset_};
  static constexpr RecordField<uint16_t> stillTouchingThresholdOffset{_TouchServer_stillTouchingThreshold_fixedOffset_};
  static constexpr RecordField<uint8_t> flagsOffset{4};
  static constexpr uint32_t size = _TouchServer_fixedOffset_ + _TouchServer_leafSize_;
};
static_assert(RecordFieldsFit(TouchServerFields::size, TouchServerFields::thresholdPressureOffset,
                              TouchServerFields::stillTouchingThresholdOffset, TouchServerFields::flagsOffset));
static_assert(TouchServerFields::thresholdPressureOffset == 0 && TouchServerFields::stillTouchingThresholdOffset == 2 &&
              TouchServerFields::size == 8);
inline constexpr uint8_t kDefaultCalibrationBit = 0x80;
inline constexpr uint32_t kTouchServerFixedWords = TouchServerFields::size / 4;

// The object whose extra data holds the calibration (nil until a touch
// server's Init makes it).
extern RAMReference iCalibrationBounds;

enum class CalibrationBound : uint8_t { kHorizontalMin, kVerticalMin, kHorizontalMax, kVerticalMax };

void TouchServer_Init(RAMReference self, uint32_t parameters);
bool TouchServer_DefaultCalibration(RAMReference self);
uint32_t TouchServer_Bound(RAMReference self, CalibrationBound bound);
void TouchServer_SetBound(RAMReference self, CalibrationBound bound, uint32_t value);
void TouchServer_SetThresholdPressure(RAMReference self, uint16_t value);
void TouchServer_SetStillTouchingThreshold(RAMReference self, uint16_t value);
// The intrinsic: a screen point to raw converter units (either pointer may
// be null: then nothing happens).
void TouchServer_MicronToRaw(const Dot* screen, Dot* raw);

// Enters the routines of the touch classes (TouchInput with the touch
// indicator, TouchscreenInput, TouchServer, TouchscreenServer) and of the
// touch-screen sampling.
void InstallTouchServerRoutines();

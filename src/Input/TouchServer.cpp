/*
 * Carries touch calibration between three holders: the extra data of iCalibrationBounds, two
 * threshold fields in the server, and the current calibration that the sampling code reads for
 * each reading. Init fills the extra data if there is none, then loads the other two from it. The
 * setters patch one value in a copy of a whole record and write the copy back. Thresholds set
 * later reach the server and the current calibration but not the extra data.
 */
#include "Input/TouchServer.h"

#include "Input/Input.h"
#include "Input/InputServer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Platform/Board/TouchConverter.h"
#include "Runtime/System/System.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCalibrationBounds;

namespace {

constexpr ClassNumber kPlainObjectClass{1};

Address Field(RAMReference self, uint32_t offset) { return Locator::Of(self).BlockPointer() + offset; }

bool HasBounds() { return Object_HasObject(iCalibrationBounds.Value()); }

void ClearDefaultCalibration(RAMReference self) {
  const Address flags = Field(self, TouchServerFields::flagsOffset);
  // Only bit 0x80 goes and the other seven stay: 0xC1 becomes 0x41.
  Board::Store8(flags, uint8_t(Board::Load8(flags) & ~kDefaultCalibrationBit));
}

void WriteBounds(const TouchCalibration& calibration) {
  const Address extra = Object_BeginModifyExtra(iCalibrationBounds);
  // Replaces the whole record, so a caller changing one value must read the rest first.
  WriteCalibrationBounds(extra, calibration);
  Object_EndModifyExtra(iCalibrationBounds);
}

// Answers a reference into the caller's record, so one switch serves both reading and assigning.
// kVerticalMax leaves by break, which gives every path a return.
uint32_t& BoundOf(TouchCalibration& calibration, CalibrationBound bound) {
  switch (bound) {
    case CalibrationBound::kHorizontalMin:
      return calibration.horizontalMin;
    case CalibrationBound::kVerticalMin:
      return calibration.verticalMin;
    case CalibrationBound::kHorizontalMax:
      return calibration.horizontalMax;
    case CalibrationBound::kVerticalMax:
      break;
  }
  return calibration.verticalMax;
}

}  // namespace

void TouchServer_Init(RAMReference self, uint32_t parameters) {
  if (!HasBounds()) {
    iCalibrationBounds = Object_NewNear(kPlainObjectClass, iSystem, 0);
    Object_SetExtraSize(iCalibrationBounds, kCalibrationBoundsSize);
    WriteBounds(DefaultTouchCalibration(Board::TouchChipRevision()));
  }
  // Read back even when just written, so a first start and one that finds existing bounds take the
  // same path.
  const TouchCalibration calibration = ReadCalibrationBounds(Object_PeekExtra(iCalibrationBounds));
  Board::Store16(Field(self, TouchServerFields::thresholdPressureOffset), calibration.thresholdPressure);
  Board::Store16(Field(self, TouchServerFields::stillTouchingThresholdOffset), calibration.stillTouchingThreshold);
  SetCurrentTouchCalibration(calibration);
  const Address flags = Field(self, TouchServerFields::flagsOffset);
  // Init stores the fields directly because the setters would clear this bit.
  Board::Store8(flags, uint8_t(Board::Load8(flags) | kDefaultCalibrationBit));
  InputServer_Init(self, parameters);
}

bool TouchServer_DefaultCalibration(RAMReference self) {
  return (Board::Load8(Field(self, TouchServerFields::flagsOffset)) & kDefaultCalibrationBit) != 0;
}

uint32_t TouchServer_Bound(RAMReference, CalibrationBound bound) {
  if (!HasBounds()) return 0;
  TouchCalibration calibration = ReadCalibrationBounds(Object_PeekExtra(iCalibrationBounds));
  return BoundOf(calibration, bound);
}

void TouchServer_SetBound(RAMReference self, CalibrationBound bound, uint32_t value) {
  ClearDefaultCalibration(self);
  if (HasBounds()) {
    TouchCalibration stored = ReadCalibrationBounds(Object_PeekExtra(iCalibrationBounds));
    BoundOf(stored, bound) = value;
    WriteBounds(stored);
  }
  // The current calibration is patched on its own, not replaced by the stored record, whose
  // thresholds may be older. With 100 stored and 120 set since by
  // TouchServer_SetThresholdPressure, a new bound leaves 120 in force.
  TouchCalibration current = CurrentTouchCalibration();
  BoundOf(current, bound) = value;
  SetCurrentTouchCalibration(current);
}

void TouchServer_SetThresholdPressure(RAMReference self, uint16_t value) {
  ClearDefaultCalibration(self);
  Board::Store16(Field(self, TouchServerFields::thresholdPressureOffset), value);
  TouchCalibration current = CurrentTouchCalibration();
  current.thresholdPressure = value;
  SetCurrentTouchCalibration(current);
}

// TakeReading applies this threshold while a stroke is in progress and fetches the calibration for
// each reading, so a change counts from the next one.
void TouchServer_SetStillTouchingThreshold(RAMReference self, uint16_t value) {
  ClearDefaultCalibration(self);
  Board::Store16(Field(self, TouchServerFields::stillTouchingThresholdOffset), value);
  TouchCalibration current = CurrentTouchCalibration();
  current.stillTouchingThreshold = value;
  SetCurrentTouchCalibration(current);
}

void TouchServer_MicronToRaw(const Dot* screen, Dot* raw) {
  if (screen != nullptr && raw != nullptr) *raw = MicronToRaw(*screen);
}

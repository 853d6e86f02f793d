/*
 * Converts between raw converter readings and screen points by linear interpolation between the
 * calibrated edges. Both directions take the screen's size and orientation from the installed hook
 * and choose their bounds through the same fallback, so they agree on the pair in use. The
 * sampling's direction reads the global copy, while the reverse can also work through a
 * calibration given by the caller. The record functions only move the six values to and from
 * storage and leave the global copy alone.
 */
#include "Input/TouchCalibration.h"

#include "Input/CalibrationBoundsFields.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Platform/Board/TouchConverter.h"

namespace {

TAVEL_SYSTEM_GLOBAL constinit TouchCalibration gTouchCalibration;
// Code the graphics layer enters, as it enters its routines: a restart
// keeps it.
constinit TouchScreenGeometryHook gGeometryHook = nullptr;

struct Pair {
  int32_t min, max;
};

// A pair the mapping can use: the stored one, or the revision's default
// while the stored maximum is not above the minimum.
Pair UsablePair(uint32_t min, uint32_t max, uint32_t defaultMin, uint32_t defaultMax) {
  // The bounds are compared as signed numbers, so a stored 0x80000000 or above counts as negative.
  // Equal bounds fail the test too, since they would make the divisor zero.
  if (int32_t(max) > int32_t(min)) return {int32_t(min), int32_t(max)};
  return {int32_t(defaultMin), int32_t(defaultMax)};
}

Pair HorizontalPair(const TouchCalibration& c) {
  const TouchCalibration d = DefaultTouchCalibration(Board::TouchChipRevision());
  return UsablePair(c.horizontalMin, c.horizontalMax, d.horizontalMin, d.horizontalMax);
}

Pair VerticalPair(const TouchCalibration& c) {
  const TouchCalibration d = DefaultTouchCalibration(Board::TouchChipRevision());
  return UsablePair(c.verticalMin, c.verticalMax, d.verticalMin, d.verticalMax);
}

// In 64 bits: a raw span times the extent in screen units passes 2^31 for
// readings well inside the converter's range.
int32_t ScaleCoordinate(int32_t raw, Pair pair, int32_t extent) {
  // Until a geometry hook is installed the extent is 0 and each reading maps to 0.
  if (extent <= 0) return 0;
  // With the pair 136 to 959 and an extent of 480, raw 547 gives 411 * 480 / 823 = 239.
  const int64_t scaled = (int64_t(raw) - pair.min) * extent / (int64_t(pair.max) - pair.min);
  // The raw maximum itself scales to extent, one past the last coordinate, so it is pinned to
  // extent - 1.
  return int32_t(scaled < 0 ? 0 : (scaled > extent - 1 ? extent - 1 : scaled));
}

int32_t UnscaleCoordinate(int32_t screen, Pair pair, int32_t extent) {
  // Nothing is pinned here, and the division truncates, so a round trip can land lower: 239 goes
  // back to 409 + 136 = 545, not 547. The extent must not be zero.
  return int32_t(int64_t(screen) * (int64_t(pair.max) - pair.min) / extent + pair.min);
}

}  // namespace

TouchCalibration DefaultTouchCalibration(uint32_t chipRevision) {
  switch (chipRevision) {
    case 2:
    case 4:
      // The values follow the struct's order: both minimums, both maximums, then the two
      // thresholds.
      return {28, 65, 751, 763, 500, 600};
    case 3:
    case 5:
      return {148, 191, 1023, 1023, 105, 95};
    default:
      return {136, 212, 959, 885, 55, 55};
  }
}

TouchCalibration CurrentTouchCalibration() { return gTouchCalibration; }
void SetCurrentTouchCalibration(const TouchCalibration& calibration) { gTouchCalibration = calibration; }

TouchCalibration ReadCalibrationBounds(Address record) {
  const CalibrationBoundsFields r(record);
  return {r.HorizontalMin(), r.VerticalMin(),       r.HorizontalMax(),
          r.VerticalMax(),   r.ThresholdPressure(), r.StillTouchingThreshold()};
}

void WriteCalibrationBounds(Address record, const TouchCalibration& c) {
  const CalibrationBoundsFields r(record);
  r.SetHorizontalMin(c.horizontalMin);
  r.SetVerticalMin(c.verticalMin);
  r.SetHorizontalMax(c.horizontalMax);
  r.SetVerticalMax(c.verticalMax);
  r.SetThresholdPressure(c.thresholdPressure);
  r.SetStillTouchingThreshold(c.stillTouchingThreshold);
}

void SetTouchScreenGeometryHook(TouchScreenGeometryHook hook) { gGeometryHook = hook; }

TouchScreenGeometry CurrentTouchScreenGeometry() { return gGeometryHook != nullptr ? gGeometryHook() : TouchScreenGeometry{}; }

Dot ScaleRawTouchPoint(uint16_t x, uint16_t y) {
  const TouchScreenGeometry screen = CurrentTouchScreenGeometry();
  const TouchCalibration c = gTouchCalibration;
  Dot dot{ScaleCoordinate(x, HorizontalPair(c), screen.width), ScaleCoordinate(y, VerticalPair(c), screen.height)};
  // Mirrored after scaling: on a width of 480, h 0 becomes 479 and 479 becomes 0.
  if (screen.upsideDown) dot = {screen.width - (dot.h + 1), screen.height - (dot.v + 1)};
  return dot;
}

Dot MicronToRaw(Dot screen) { return MicronToRawThrough(gTouchCalibration, screen); }

Dot MicronToRawThrough(const TouchCalibration& calibration, Dot screen) {
  const TouchScreenGeometry geometry = CurrentTouchScreenGeometry();
  // Without a screen size the answer is a default Dot, which also keeps a zero extent out of the
  // division.
  if (geometry.width <= 0 || geometry.height <= 0) return {};
  // The mirroring is its own inverse, so the formula of ScaleRawTouchPoint serves here unchanged.
  if (geometry.upsideDown) screen = {geometry.width - (screen.h + 1), geometry.height - (screen.v + 1)};
  const Pair h = HorizontalPair(calibration);
  const Pair v = VerticalPair(calibration);
  return {UnscaleCoordinate(screen.h, h, geometry.width), UnscaleCoordinate(screen.v, v, geometry.height)};
}

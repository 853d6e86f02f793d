// The touch converter's calibration: the raw converter units at the
// screen's edges and the two pressure thresholds, and the mapping between
// raw points and screen points.
//
// The calibration lives in the extra data of iCalibrationBounds (the
// record of CalibrationBoundsFields.h), and a copy of all six values is kept in a kernel-wide global for the
// sampling, which runs at interrupt time.
//
// The bounds are stored as they are set (a recalibration sets one bound at
// a time), but a pair with its maximum at or below its minimum would make
// the mapping divide by zero or turn it round: while a pair is like that,
// the mapping uses the chip revision's default pair for that coordinate.
#pragma once

#include <cstdint>

#include "Input/CalibrationBoundsFields.h"
#include "Platform/Board/Address.h"
#include "Utilities/Geometry.h"

struct TouchCalibration {
  uint32_t horizontalMin = 0, verticalMin = 0, horizontalMax = 0, verticalMax = 0;
  uint16_t thresholdPressure = 0, stillTouchingThreshold = 0;

  friend constexpr bool operator==(const TouchCalibration&, const TouchCalibration&) = default;
};

inline constexpr uint32_t kCalibrationBoundsSize = CalibrationBoundsFields::size;

// The built-in calibration of a chip revision of the I/O chip.
TouchCalibration DefaultTouchCalibration(uint32_t chipRevision);

// The kernel-wide copy that the sampling reads.
TouchCalibration CurrentTouchCalibration();
void SetCurrentTouchCalibration(const TouchCalibration& calibration);

// The 20-byte record at an address (the extra data of iCalibrationBounds).
TouchCalibration ReadCalibrationBounds(Address record);
void WriteCalibrationBounds(Address record, const TouchCalibration& calibration);

// The screen the points are mapped to: its width and height in screen units
// (480 and 320 pixels times the screen canvas's pixel size) and whether it
// is upside down. The graphics layer installs the hook that answers it.
struct TouchScreenGeometry {
  int32_t width = 0;
  int32_t height = 0;
  bool upsideDown = false;
};
using TouchScreenGeometryHook = TouchScreenGeometry (*)();
void SetTouchScreenGeometryHook(TouchScreenGeometryHook hook);
TouchScreenGeometry CurrentTouchScreenGeometry();

// A raw converter point on the screen, with the current calibration: each
// coordinate (raw - min) x extent / (max - min), pinned into the screen,
// then mirrored on an upside-down screen.
Dot ScaleRawTouchPoint(uint16_t x, uint16_t y);
// The other way: a screen point to raw units (mirrored first on an
// upside-down screen), point x (max - min) / extent + min.
Dot MicronToRaw(Dot screen);
// The same mapping through the given calibration (its unusable pairs
// replaced by the chip revision's defaults, as for the current one).
Dot MicronToRawThrough(const TouchCalibration& calibration, Dot screen);

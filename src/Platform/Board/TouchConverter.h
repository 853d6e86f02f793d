// The touch plates behind the I/O chip's converter (SerialInterfaceBus.h),
// its chip revision and vendor, and the button beside the screen.
//
// Tests (and the simulator's pen) script what the converter measures: each
// touch reading the chip converts takes the next scripted reading, six
// 16-bit values in the order pressure1, pressure2, x, y, pressure4,
// pressure3 (the chip gives 10 bits of each); with none left the pen is up,
// which the converter reports as a reading with no pressure (every value 0,
// or 0xFFFF on a vendor-2 converter, whose pressure values fall as the pen
// presses harder). The pen touching the plates is an edge of the chip's
// pin 12, which interrupts when the chip has that pin's edge enabled.
//
// The button beside the screen is read here too: the hardware option key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Board {

using TouchReading = std::array<uint16_t, 6>;

// The converter's identity, which selects its default calibration and its
// pressure test.
void SetTouchChipRevision(uint32_t revision);
uint32_t TouchChipRevision();
void SetTouchVendor(uint32_t vendor);
uint32_t TouchVendor();

// The pen touches the plates: an edge of the chip's pin 12.
void RaisePenDown();

// What the converter measures next: the next scripted reading, or the
// pen-up reading when none is left (the I/O chip's touch conversions).
TouchReading NextTouchReading();
// How many readings the chip has taken.
uint32_t TouchReadingsRequested();

// What the next readings measure, in order (added after what is left).
void ScriptTouchReadings(const std::vector<TouchReading>& readings);
size_t ScriptedTouchReadingsLeft();
// A reading at (x, y) with all four pressures at `pressure`.
TouchReading TouchReadingAt(uint16_t x, uint16_t y, uint16_t pressure);
// What the converter reads with the pen up.
TouchReading PenUpReading();

void SetHardwareOptionButton(bool down);
bool HardwareOptionButton();

// As at the first power-on: revision 0, vendor 0, nothing scripted, the
// button up.
void ResetTouchConverter();

}  // namespace Board

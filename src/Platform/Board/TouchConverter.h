// The touch converter of the I/O chip: its chip revision and vendor, its
// enable bit, its pen-down interrupt and its readings.
//
// A reading is requested and completes later with six 16-bit values in the
// order pressure1, pressure2, x, y, pressure4, pressure3. Both the pen-down
// interrupt (while enabled) and the completion of a reading latch, and are
// taken at the board's interrupt points, never from a host thread, so
// sampling is deterministic. Tests (and the simulator's pen) script what
// the converter measures: each request takes the next scripted reading, and
// with none left the pen is up, which the converter reports as a reading
// with no pressure (every value 0, or 0xFFFF on a vendor-2 converter, whose
// pressure values fall as the pen presses harder).
//
// The button beside the screen is read here too: the hardware option key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Board {

using TouchReading = std::array<uint16_t, 6>;

inline constexpr uint32_t kTouchRequestBit = 1u << 6;

// The converter's identity, which selects its default calibration and its
// pressure test.
void SetTouchChipRevision(uint32_t revision);
uint32_t TouchChipRevision();
void SetTouchVendor(uint32_t vendor);
uint32_t TouchVendor();

void SetTouchConverterEnabled(bool enabled);
bool TouchConverterEnabled();

// The pen-down interrupt: raising it latches it while it is enabled.
void SetPenDownInterruptEnabled(bool enabled);
bool PenDownInterruptEnabled();
void RaisePenDown();
// Takes a latched pen-down interrupt (false when none).
bool TakePenDown();

// A request while the converter is enabled latches a completion with the
// next reading; a request while it is disabled is lost.
// Both latch the I/O chip's request to the system controller too:
// interrupt1 bit 6, the exception server's entry 25. Its handler
// acknowledges the bit and takes what latched.
void RequestTouchReading();
// Takes a latched completion (false when none); the reading it completed
// stays readable as the converter's result registers.
bool TakeTouchReadingCompletion();
TouchReading CompletedTouchReading();
uint32_t TouchReadingsRequested();

// What the converter measures next: the next scripted reading, or the
// pen-up reading when none is left (the I/O chip's touch conversions).
TouchReading NextTouchReading();

// Whether a pen-down interrupt or a completed reading waits to be taken.
bool TouchInterruptPending();

// What the next requests measure, in order (added after what is left).
void ScriptTouchReadings(const std::vector<TouchReading>& readings);
size_t ScriptedTouchReadingsLeft();
// A reading at (x, y) with all four pressures at `pressure`.
TouchReading TouchReadingAt(uint16_t x, uint16_t y, uint16_t pressure);
// What the converter reads with the pen up.
TouchReading PenUpReading();

// The touch-interrupt fade handler of chip revisions 3 and 5, which the
// touch-screen server's class reset runs once on those chips; the board
// counts its runs.
void RunTouchFadeHandler();
uint32_t TouchFadeHandlerRuns();

void SetHardwareOptionButton(bool down);
bool HardwareOptionButton();

// As at the first power-on: revision 0, vendor 0, disabled, nothing latched
// or scripted, the button up.
void ResetTouchConverter();

}  // namespace Board

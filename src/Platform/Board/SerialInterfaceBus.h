// The serial interface bus between the system controller and the I/O
// controller chip, and the chip's sixteen 16-bit registers at its far end,
// as the boot monitor reaches them one register a transaction.
//
// The bus runs while masterClock bit 0x800 (its clock) and sibControl bit 0
// are both set. Each read of interrupt1 while it runs, unless both frame
// events are still latched, is one frame: the
// command word in sibSf0Aux is carried out (bits 27-30 the register, bit 26
// set for a write, bits 0-15 the value written; a read leaves the
// register's value in the low 16 bits of sibSf0Status) and the two frame
// events, interrupt1 bits 0x100 and 0x80, latch. So a driver that clears a
// frame bit and waits for it sees the next frame at its first read.
//
// While the subframe-0 interrupt is enabled (interrupt1Enable bit 8) the
// bus needs no poll: after any write to the controller that leaves the
// subframe-0 flag clear while the bus runs, the next frame passes, so the
// flag latches again and the interrupt comes at the next point, one frame
// for each step of its handler.
//
// A write given in sibSf0Aux is carried out once, by the next frame; a read
// is answered by every frame while it stays there.
//
// The sound codec takes the word in sibSoundHold one sample pair at a time:
// while the bus runs, a read of interrupt1 that finds the hold-empty event
// (bit 10) clear is one pair's time, after which the event is latched.
// Its input's samples are valid (sibSf0Status bit 17, set by each frame)
// while the chip's sound input is on (register 8 bit 14) and the
// controller's sound channel too (sibControl bit 4).
//
// The chip: register 12 holds its identification and takes no writes,
// register 4 (interrupt status) clears the bits written as ones, the others
// hold what was last written. A rising edge of powerControl bit 0x800 is
// the chip's reset pulse: its registers read 0 again and the reset event,
// interrupt5 bit 28, latches.
//
// Its interrupt pins: an edge on a pin whose bit is set in register 2
// (rising) or 3 (falling) sets that bit in register 4 and latches the
// chip's request, interrupt1 bit 6; sibControl bit 31 reads set while
// register 4 holds a bit. The pen touching the screen is an edge of pin 12.
//
// Its converter: a write of register 10 with the enable (bit 15) and start
// (bit 7) bits measures the input in bits 0-4; register 11 (which takes no
// writes) reads 0 until the first conversion after a reset and for the
// kAdcConversionFrames frames of each, then the ready bit 15 with the
// 10-bit value in bits 5-14. The touch plates are driven by register 9's
// low byte (sent with adjacent bits swapped by chips 0x1003 and 0x1004,
// which the chip undoes): the six drives of a touch reading, each measured
// on its input, give the six values of the touch converter's next reading
// (TouchConverter.h), which the first of them takes (measured twice in a
// row, a drive keeps its reading). Any other input reads
// what a test set for it (the batteries' voltages).
#pragma once

#include <cstdint>

namespace Board {

inline constexpr uint32_t kSibControlRegister = 116;
inline constexpr uint32_t kSibSf0AuxRegister = 128;
inline constexpr uint32_t kSibSf0StatusRegister = 136;
inline constexpr uint32_t kSibClockBit = 0x800;        // of masterClock
inline constexpr uint32_t kSibEnableBit = 0x1;         // of sibControl
inline constexpr uint32_t kSibFrameBits = 0x100 | 0x80;  // of interrupt1
inline constexpr uint32_t kSibSubFrame0Bit = 0x100;       // of interrupt1
inline constexpr uint32_t kSibSoundHoldEmptyBit = 0x400;  // of interrupt1
inline constexpr uint32_t kSibSoundInputValidBit = 1u << 17;  // of sibSf0Status
inline constexpr uint32_t kIoControllerResetBit = 0x800;  // of powerControl
inline constexpr uint32_t kIoControllerResetEvent = 0x10000000;  // of interrupt5
inline constexpr uint32_t kDeepDozeClockBit = 0x8000;   // of powerControl

inline constexpr uint32_t kIoControllerRegisterCount = 16;
inline constexpr uint32_t kIoControllerIdRegister = 12;
inline constexpr uint32_t kIoControllerStatusRegister = 4;
inline constexpr uint32_t kIoControllerRisingEnableRegister = 2;
inline constexpr uint32_t kIoControllerFallingEnableRegister = 3;
inline constexpr uint32_t kIoControllerAdcControlRegister = 10;
inline constexpr uint32_t kIoControllerAdcDataRegister = 11;
inline constexpr uint32_t kIoControllerInterruptBit = 1u << 6;   // of interrupt1
inline constexpr uint32_t kSibChipInterruptBit = 0x80000000;     // of sibControl
inline constexpr uint32_t kIoControllerTouchPin = 12;
inline constexpr uint32_t kAdcConversionFrames = 3;
// The identification the chip answers until a test fits another.
inline constexpr uint16_t kDefaultIoControllerId = 0x1002;

// One frame of the running bus: the command carried out; answers the new
// sibSf0Status.
uint32_t RunSerialInterfaceFrame(uint32_t command, uint32_t status);
// That many frames in a row with the same command word, as that many calls
// of RunSerialInterfaceFrame (a write is carried out by the first alone).
uint32_t RunSerialInterfaceFrames(uint32_t command, uint32_t status, uint32_t frames);
// Whether a write given in sibSf0Aux still waits for its frame.
bool SerialInterfaceCommandFresh();
// A store to sibSf0Aux: the next frame carries the new command out.
void NoticeSerialInterfaceCommand();
// After a store to powerControl: a rising reset bit resets the chip and
// latches its reset event, unless bit 15 is set with it (the deep doze's
// slowed clock, whose stop pulses the same bit).
void NoticePowerControl(uint32_t before, uint32_t after);

uint16_t IoControllerRegister(uint32_t number);
void SetIoControllerId(uint16_t id);
uint16_t IoControllerId();
// An edge on one of the chip's interrupt pins (0-15).
void RaiseIoControllerEdge(uint32_t bit, bool rising);
// How long a frame lasts on the virtual clock: each frame moves it on by
// that much (without latching or taking anything). 0, as at power-on: the
// clock stands still for frames.
void SetSerialInterfaceFrameTime(uint32_t microseconds);
// What the converter measures on an input other than the touch plates.
void SetIoControllerAdcInput(uint32_t input, uint16_t value);
// The number of transactions carried out since the chip's last reset.
uint32_t SerialInterfaceTransactions();

// At power-on: the chip's registers 0, the identification kept.
void ResetIoController();

}  // namespace Board

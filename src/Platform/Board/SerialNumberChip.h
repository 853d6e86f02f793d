// The device's serial-number chip on its single wire, and the controller's
// periodic timer that times the wire.
//
// The timer: a store that sets timerControl bit 4 starts it with the low 16
// bits of perTimer as its count, in ticks. The model serves polled waits:
// while the timer runs and its interrupt5 bit 29 is not enabled, a read of
// interrupt5 finds the count passed (the wire's tick count moves on by it,
// bit 29 latches and the timer stops). An enabled timer's interrupt is not
// modelled.
//
// The wire is pulled low while ioControl bit 20 is set (or while the chip
// pulls it); a read of ioControl shows its level in bit 4 (high = 1). The
// chip, timed in ticks (one tick one microsecond):
//   a low pulse of 480 ticks or more resets it: it answers with presence,
//   pulling the wire low from 15 to 75 ticks after the release, and waits
//   for a command;
//   in a command, a low pulse shorter than 30 ticks writes a 1, a longer
//   one a 0, least significant bit first; after the 8 bits of 0x33 (read
//   ROM) it sends its 64 bits (family code, the 48-bit number, the check
//   byte, least significant bit first of each byte), one per read slot: for
//   a 0 it holds the wire low until 45 ticks after the slot's falling edge;
//   any other command leaves it silent until the next reset.
// With no chip fitted the wire stays high.
#pragma once

#include <array>
#include <cstdint>

namespace Board {

inline constexpr uint32_t kPerTimerRegister = 340;
inline constexpr uint32_t kTimerCountingBit = 0x10;       // of timerControl
inline constexpr uint32_t kTimerExpiredBit = 0x20000000;  // of interrupt5
inline constexpr uint32_t kSingleWireDriveBit = 0x100000;  // of ioControl
inline constexpr uint32_t kSingleWireLevelBit = 0x10;      // of ioControl

// The chip's 8 bytes as it sends them: the family code, then the serial
// number's 6 bytes least significant first, then the check byte.
using SerialNumberRom = std::array<uint8_t, 8>;

// Fits the chip with its bytes (none is fitted at power-on).
void FitSerialNumberChip(const SerialNumberRom& rom);
void RemoveSerialNumberChip();
// As at power-on: the wire released, the chip waiting for a reset, the
// timer stopped; a fitted chip stays fitted.
void ResetSerialNumberChip();

// The register hooks: the timer started (its count), a read of interrupt5
// (true when the polled timer expired then), the drive bit's new state, and
// the wire's level.
void StartPeriodicTimer(uint32_t count);
void StopPeriodicTimer();
bool ExpirePolledTimer(bool interruptEnabled);
void DriveSingleWire(bool low);
bool SingleWireLevel();

// For tests: the ticks the wire has seen, and the resets it answered.
uint64_t SingleWireTicks();
uint32_t SerialNumberChipResets();

}  // namespace Board

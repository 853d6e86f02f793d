/*
 * Models the wire on a tick count that moves only when a polled timer expires, so a pulse is as
 * long as the timer counts that expire between two drive changes. DriveSingleWire turns level
 * changes into edges, which step the chip's state from reset through command to sending. The edges
 * leave a window of ticks in gWire, from which SingleWireLevel works out the level when asked.
 */
#include "Platform/Board/SerialNumberChip.h"

namespace Board {

namespace {

constexpr uint64_t kResetPulse = 480;
constexpr uint64_t kPresenceStart = 15;
constexpr uint64_t kPresenceEnd = 75;
constexpr uint64_t kWriteOneLimit = 30;
constexpr uint64_t kZeroHold = 45;
constexpr uint8_t kReadRomCommand = 0x33;
constexpr uint32_t kRomBits = 64;

enum class ChipState : uint8_t { kIdle, kCommand, kSending, kSilent };

struct WireModel {
  bool fitted = false;
  SerialNumberRom rom{};
  bool timerRunning = false;
  uint32_t timerCount = 0;
  uint64_t ticks = 0;
  bool hostLow = false;
  uint64_t fellAt = 0;
  ChipState state = ChipState::kIdle;
  uint8_t command = 0;
  // Counts command bits while in kCommand, then ROM bits while in kSending.
  uint32_t bit = 0;
  // The chip holds the wire low until this tick (from `lowFrom` on).
  uint64_t lowFrom = 0;
  uint64_t lowUntil = 0;
  uint32_t resets = 0;
};

// Hardware: a restart of the system keeps it.
WireModel gWire;

bool RomBit(uint32_t index) { return ((gWire.rom[index / 8] >> (index % 8)) & 1) != 0; }

void Fell() {
  gWire.fellAt = gWire.ticks;
  if (gWire.state != ChipState::kSending) return;
  if (gWire.bit < kRomBits && !RomBit(gWire.bit)) {
    gWire.lowFrom = gWire.ticks;
    gWire.lowUntil = gWire.ticks + kZeroHold;
  }
  // Stops at 64, so further read slots pull nothing low and read as 1.
  if (gWire.bit < kRomBits) ++gWire.bit;
}

void Rose() {
  const uint64_t pulse = gWire.ticks - gWire.fellAt;
  // Tested before the state, so a long pulse restarts the chip even halfway through a command or
  // its ROM bits.
  if (pulse >= kResetPulse) {
    ++gWire.resets;
    gWire.state = ChipState::kCommand;
    gWire.command = 0;
    gWire.bit = 0;
    gWire.lowFrom = gWire.ticks + kPresenceStart;
    gWire.lowUntil = gWire.ticks + kPresenceEnd;
    return;
  }
  if (gWire.state != ChipState::kCommand) return;
  // Short pulses in slots 0, 1, 4 and 5 and long ones in the rest build 0x33.
  if (pulse < kWriteOneLimit) gWire.command = uint8_t(gWire.command | (1u << gWire.bit));
  if (++gWire.bit < 8) return;
  gWire.bit = 0;
  gWire.state = gWire.command == kReadRomCommand ? ChipState::kSending : ChipState::kSilent;
}

}  // namespace

void FitSerialNumberChip(const SerialNumberRom& rom) {
  gWire.fitted = true;
  gWire.rom = rom;
}

void RemoveSerialNumberChip() { gWire.fitted = false; }

void ResetSerialNumberChip() {
  const bool fitted = gWire.fitted;
  const SerialNumberRom rom = gWire.rom;
  gWire = WireModel{};
  gWire.fitted = fitted;
  gWire.rom = rom;
}

void StartPeriodicTimer(uint32_t count) {
  gWire.timerRunning = true;
  gWire.timerCount = count & 0xFFFF;
}

void StopPeriodicTimer() { gWire.timerRunning = false; }

bool ExpirePolledTimer(bool interruptEnabled) {
  if (!gWire.timerRunning || interruptEnabled) return false;
  // The timer is one-shot: each wait must start it again, or the ticks stand still.
  gWire.ticks += gWire.timerCount;
  gWire.timerRunning = false;
  return true;
}

void DriveSingleWire(bool low) {
  // A repeated level is no edge: fellAt keeps the tick of the first fall, so storing the drive bit
  // again does not shorten the pulse.
  if (!gWire.fitted || low == gWire.hostLow) {
    gWire.hostLow = low;
    return;
  }
  gWire.hostLow = low;
  if (low) {
    Fell();
  } else {
    Rose();
  }
}

bool SingleWireLevel() {
  if (gWire.hostLow) return false;
  if (!gWire.fitted) return true;
  // The end is exclusive: after a reset released at tick 1000 the wire reads low from 1015 to 1074
  // and high at 1075.
  return !(gWire.ticks >= gWire.lowFrom && gWire.ticks < gWire.lowUntil);
}

uint64_t SingleWireTicks() { return gWire.ticks; }
uint32_t SerialNumberChipResets() { return gWire.resets; }

}  // namespace Board

/*
 * Catches four sample-moving directions up with the virtual clock on demand instead of running
 * them continuously. RunSibDmaEnginesTo hands the ticks since the last look to Advance, which
 * starts or stops a direction by the held registers, turns time into whole samples and moves them
 * one by one, latching half and full events on the way. The queries for output, counts and
 * position catch up first, so they answer for the present tick. All of it shares gEngines, whose
 * working flag keeps a nested call from starting a second catch-up.
 */
#include "Platform/Board/SibDmaEngines.h"

#include <array>
#include <optional>
#include <utility>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"

namespace Board {

namespace {

// What a capture keeps at most; later samples are moved but not kept.
constexpr size_t kCaptureLimit = size_t(1) << 20;
constexpr uint32_t kSampleBytes = 2;

struct Direction {
  bool running = false;
  uint32_t position = 0;  // bytes into the buffer
  uint64_t phase = 0;     // rate-clock time since the last sample, in 1/288,000 ticks
  uint64_t moved = 0;
  uint32_t missed = 0;
  std::vector<int16_t> input;
  size_t inputNext = 0;
  std::vector<int16_t> output;
};

struct Engines {
  std::array<Direction, kSibDmaDirections> directions;
  uint64_t lastTick = 0;
  uint32_t faults = 0;
  bool working = false;  // a catch-up is under way (the clock's catch-up may call again)
  bool anyRunning = false;
};
Engines gEngines;

// How each direction is wired.
struct Wiring {
  uint32_t dmaBit;
  uint32_t channelBit;
  uint32_t startRegister;
  bool output;
  bool sound;
};
// The rows must stand in the order of SibDmaDirection, whose values index both this table and the
// directions.
constexpr std::array<Wiring, kSibDmaDirections> kWiring{{
    {kSibSoundOutDmaBit, kSibSoundChannelBit, kSibSoundTxStartRegister, true, true},
    {kSibSoundInDmaBit, kSibSoundChannelBit, kSibSoundRxStartRegister, false, true},
    {kSibTelecomReceiveDmaBit, kSibTelecomChannelBit, kSibTelRxStartRegister, false, false},
    {kSibTelecomTransmitDmaBit, kSibTelecomChannelBit, kSibTelTxStartRegister, true, false},
}};

Direction& DirectionOf(SibDmaDirection direction) { return gEngines.directions[uint32_t(direction)]; }

bool BusRuns() {
  return (HeldControllerWord(OstraRegister::kMasterClock) & kSibClockBit) != 0 &&
         (HeldControllerWord(kSibControlRegister) & kSibEnableBit) != 0;
}

bool Runs(uint32_t k) {
  const Wiring& w = kWiring[k];
  return BusRuns() && (HeldControllerWord(kSibControlRegister) & w.channelBit) != 0 &&
         (HeldControllerWord(kSibDmaRegister) & w.dmaBit) != 0;
}

uint32_t Divisor(uint32_t k) { return (HeldControllerWord(kSibControlRegister) >> (kWiring[k].sound ? 8 : 16)) & 0x7F; }
// The phase grows by 288,000 a tick, so a period in these units is a whole number and no rounding
// error builds up. Divisor 39 gives 32,768 × 40 = 1,310,720, about 4.55 ticks a sample.
uint64_t PeriodOf(uint32_t k) { return uint64_t(32768) * (Divisor(k) + 1); }

// The buffer's size in bytes: whole samples, at least two of them.
uint32_t BufferBytes(uint32_t k) {
  const uint32_t field = (HeldControllerWord(kSibSizeRegister) >> (kWiring[k].sound ? 18 : 2)) & 0xFFF;
  // A field of 4 means 5 bytes, cut to 4; a field of 0 means 1 byte, cut to 0 and then raised to 4
  // by the minimum.
  const uint32_t bytes = (field + 1) & ~(kSampleBytes - 1);
  return bytes < 2 * kSampleBytes ? 2 * kSampleBytes : bytes;
}
// Rounded down to a whole sample, because the half event needs the position to equal it exactly: a
// 6-byte buffer has its half at 2, not 3.
uint32_t HalfBytes(uint32_t k) { return (BufferBytes(k) / 2) & ~(kSampleBytes - 1); }

// The direction that raises its channel's events: the output while it runs.
bool RaisesEvents(uint32_t k) {
  if (kWiring[k].output) return true;
  const uint32_t output = kWiring[k].sound ? uint32_t(SibDmaDirection::kSoundOut)
                                           : uint32_t(SibDmaDirection::kTelecomTransmit);
  // Goes by the running flag that Advance keeps, not by the registers.
  return !gEngines.directions[output].running;
}

uint32_t HalfBit(uint32_t k) { return kWiring[k].sound ? kSibSoundHalfBit : kSibTelecomHalfBit; }
uint32_t FullBit(uint32_t k) { return kWiring[k].sound ? kSibSoundFullBit : kSibTelecomFullBit; }

// The space's address of a sample at a controller address, if RAM is there.
std::optional<Address> SampleAddress(uint32_t controllerAddress) {
  std::optional<Address> at;
  if (controllerAddress < kDeviceRAMSize) {
    at = RAMAddressOfPhysical(controllerAddress);
  } else if (controllerAddress >= 0x40000000u && controllerAddress < 0x80000000u) {
    // Controller address 0x40001000 becomes 0x1000 in the space.
    at = Address(controllerAddress - 0x40000000u);
  } else if (controllerAddress >= 0xC0000000u) {
    at = Address(controllerAddress);
  }
  // Addresses between the ranges arrive here empty, and an odd one fails the alignment test; both
  // count as faults in MoveOneSample.
  if (!at || !at->IsAligned(kSampleBytes) || !AddressSpace::IsCommittedRange(*at, kSampleBytes)) return std::nullopt;
  return at;
}

void Latch(Direction& d, uint32_t bit) {
  // Must look before latching, since afterwards the bit no longer tells whether the last event was
  // still waiting.
  if ((HeldControllerWord(kInterrupt1Register) & bit) != 0) ++d.missed;
  LatchInterrupt(kInterrupt1Register, bit);
}

void MoveOneSample(uint32_t k) {
  Direction& d = gEngines.directions[k];
  const Wiring& w = kWiring[k];
  const std::optional<Address> at = SampleAddress(HeldControllerWord(w.startRegister) + d.position);
  if (!at) ++gEngines.faults;
  if (w.output) {
    const int16_t sample = at ? int16_t(Load16(*at)) : int16_t(0);
    if (d.output.size() < kCaptureLimit) d.output.push_back(sample);
  } else {
    // The input sample is used up even when there is no address to store it at, so the input keeps
    // pace with time.
    const int16_t sample = d.inputNext < d.input.size() ? d.input[d.inputNext++] : int16_t(0);
    if (at) Store16(*at, uint16_t(sample));
  }
  d.position += kSampleBytes;
  ++d.moved;
  const uint32_t size = BufferBytes(k);
  const bool events = RaisesEvents(k);
  if (d.position == HalfBytes(k) && events) Latch(d, HalfBit(k));
  // The size is read anew for each sample, so a buffer made smaller while running can leave the
  // position beyond its end; hence >= and not ==.
  if (d.position >= size) {
    d.position = 0;
    if (events) Latch(d, FullBit(k));
  }
}

void Advance(uint32_t k, uint64_t elapsed) {
  Direction& d = gEngines.directions[k];
  if (!Runs(k)) {
    d.running = false;
    return;
  }
  if (!d.running) {
    // Started since the last look: from the buffer's start, as from now.
    d.running = true;
    d.position = 0;
    d.phase = 0;
    // The elapsed time is dropped, as the direction was not running at the last look; its first
    // sample comes a full period from now.
    return;
  }
  d.phase += elapsed * kSibRateClockHz;
  const uint64_t period = PeriodOf(k);
  for (uint64_t n = d.phase / period; n != 0; --n) {
    // Each sample's time is taken off before it moves: a power loss that
    // one of its stores meets leaves the engine consistent.
    d.phase -= period;
    MoveOneSample(k);
  }
}

}  // namespace

void RunSibDmaEngines() {
  if (gEngines.working) return;
  RunSibDmaEnginesTo(ClockTicks());
}

bool SibDmaEnginesIdle() {
  constexpr uint32_t kAllDmaBits =
      kSibSoundOutDmaBit | kSibSoundInDmaBit | kSibTelecomReceiveDmaBit | kSibTelecomTransmitDmaBit;
  // Clear bits alone are not enough: one more full pass must first turn the running flags off, or
  // a later start would go on from the old position.
  return !gEngines.anyRunning && (HeldControllerWord(kSibDmaRegister) & kAllDmaBits) == 0;
}

void RunSibDmaEnginesTo(uint64_t tick) {
  if (gEngines.working) return;
  // Most looks find every engine off and nothing asked of them.
  if (SibDmaEnginesIdle()) {
    gEngines.lastTick = tick;
    return;
  }
  gEngines.working = true;
  struct Done {
    // Clears the flag on every way out, an exception from a store included; left set, it would
    // make all later catch-ups return at once.
    ~Done() { gEngines.working = false; }
  } done;
  // A clock set back by a test: time starts again from there.
  const uint64_t elapsed = tick > gEngines.lastTick ? tick - gEngines.lastTick : 0;
  // Set before any sample moves, so a pass that is cut short does not count the same ticks again.
  gEngines.lastTick = tick;
  gEngines.anyRunning = false;
  for (uint32_t k = 0; k < kSibDmaDirections; ++k) {
    Advance(k, elapsed);
    gEngines.anyRunning |= gEngines.directions[k].running;
  }
}

uint64_t TicksUntilSibDmaEvent() {
  // Brings position and phase up to the present, from which the distances below are measured.
  RunSibDmaEngines();
  const uint32_t enabled = HeldControllerWord(kInterrupt1Register + kInterruptEnableDistance);
  uint64_t soonest = UINT64_MAX;
  for (uint32_t k = 0; k < kSibDmaDirections; ++k) {
    const Direction& d = gEngines.directions[k];
    if (!d.running || !RaisesEvents(k)) continue;
    const uint32_t half = HalfBytes(k);
    const uint32_t size = BufferBytes(k);
    // Past the half, the next one lies beyond the wrap: with size 8, half 4 and position 6 it is 8
    // - 6 + 4 = 6 bytes away.
    const uint32_t toHalf = d.position < half ? half - d.position : size - d.position + half;
    const uint32_t toFull = size - d.position;
    uint32_t bytes = UINT32_MAX;
    if ((enabled & HalfBit(k)) != 0) bytes = toHalf;
    if ((enabled & FullBit(k)) != 0 && toFull < bytes) bytes = toFull;
    if (bytes == UINT32_MAX) continue;
    // The tick at which the phase reaches that many sample periods.
    const uint64_t needed = bytes / kSampleBytes * PeriodOf(k) - d.phase;
    // Rounded up, since one tick earlier the sample is not yet due. At divisor 39 with phase 0, 4
    // bytes need 2 × 1,310,720 = 2,621,440 units, or 9.1 ticks, so 10.
    const uint64_t ticks = (needed + kSibRateClockHz - 1) / kSibRateClockHz;
    if (ticks < soonest) soonest = ticks;
  }
  return soonest;
}

void SetSibDmaInput(SibDmaDirection direction, std::vector<int16_t> samples) {
  Direction& d = DirectionOf(direction);
  // Replaces whatever was left of the earlier input.
  d.input = std::move(samples);
  d.inputNext = 0;
}

std::vector<int16_t> TakeSibDmaOutput(SibDmaDirection direction) {
  RunSibDmaEngines();
  // Leaves an empty capture behind, which also makes the whole of kCaptureLimit available again.
  return std::exchange(DirectionOf(direction).output, {});
}

uint64_t SibDmaSamplesMoved(SibDmaDirection direction) {
  RunSibDmaEngines();
  return DirectionOf(direction).moved;
}

uint32_t SibDmaMissedEvents(SibDmaDirection direction) {
  RunSibDmaEngines();
  return DirectionOf(direction).missed;
}

uint32_t SibDmaBusFaults() {
  RunSibDmaEngines();
  return gEngines.faults;
}

uint32_t SibDmaPosition(SibDmaDirection direction) {
  RunSibDmaEngines();
  return DirectionOf(direction).position;
}

void ResetSibDmaEngines() {
  gEngines.directions = {};
  gEngines.faults = 0;
  gEngines.working = false;
  gEngines.anyRunning = false;
  // Time counts from the present tick, so nothing from before the reset is worked off later.
  gEngines.lastTick = ClockTicks();
}

}  // namespace Board

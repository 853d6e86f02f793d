#include "Platform/Board/DeviceRegisters.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Platform/Board/CardOverFlash.h"
#include "Platform/Board/FlashChips.h"
#include "Platform/Board/InterruptLineSummary.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/OrvikBusInterface.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/SerialLines.h"
#include "Platform/Board/SerialNumberChip.h"
#include "Platform/Board/SibDmaEngines.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Platform/Board/SystemControllerClock.h"

namespace Board {

namespace {

// The block's registers that no stand-in models: plain words.
std::array<uint32_t, kSystemControllerRegisterBlockSize / 4> gPlainRegisters{};
// The two card-slot modules' halfword registers.
std::array<std::array<uint16_t, kCardSlotModuleSize / 2>, 2> gCardSlotRegisters{};

bool gRecording = false;
std::vector<RegisterWrite> gRecord;

void Record(Address address, uint32_t bytes, uint32_t value) {
  if (gRecording) gRecord.push_back({address, bytes, value});
}

enum class Block { kNone, kController, kCardSlot1, kCardSlot2, kFlash, kCardOverFlash };

struct Decoded {
  Block block;
  uint32_t offset;
};

bool Within(Address address, Address base, uint32_t size) { return address >= base && address - base < size; }

Decoded Decode(Address address, uint32_t bytes) {
  if (!address.IsAligned(bytes)) return {Block::kNone, 0};
  if (CardShownOverFlash(address, bytes)) return {Block::kCardOverFlash, 0};
  if (DecodesFlash(address)) return {Block::kFlash, 0};
  if (Within(address, kSystemControllerRegisterBlock, kSystemControllerRegisterBlockSize))
    return {Block::kController, address - kSystemControllerRegisterBlock};
  if (bytes == 4) return {Block::kNone, 0};
  if (Within(address, kCardSlotModule1, kCardSlotModuleSize)) return {Block::kCardSlot1, address - kCardSlotModule1};
  if (Within(address, kCardSlotModule2, kCardSlotModuleSize)) return {Block::kCardSlot2, address - kCardSlotModule2};
  return {Block::kNone, 0};
}

[[noreturn]] void BusError(Address address, uint32_t bytes, const char* access) {
  std::fprintf(stderr, "board: bus error: %u-bit %s of 0x%08X, which is no device register\n", bytes * 8, access,
               address.Value());
  std::abort();
}

Decoded DecodeOrStop(Address address, uint32_t bytes, const char* access) {
  Decoded decoded = Decode(address, bytes);
  if (decoded.block == Block::kNone) BusError(address, bytes, access);
  return decoded;
}

bool IsControllerStatusRegister(uint32_t wordOffset) {
  return wordOffset >= kInterrupt1Register && wordOffset < kInterrupt1Register + 4 * kInterruptStatusRegisterCount;
}

bool IsCardSlotStatusRegister(uint32_t halfOffset) {
  return halfOffset >= kCardSlotIoPosInterrupt && halfOffset <= kCardSlotMfioNegInterrupt;
}

bool IsCardSlotEnableRegister(uint32_t halfOffset) {
  return halfOffset >= kCardSlotIoPosInterruptEnable && halfOffset <= kCardSlotMfioNegInterruptEnable;
}

bool IsControllerEnableRegister(uint32_t wordOffset) {
  return wordOffset >= kInterrupt1Register + kInterruptEnableDistance &&
         wordOffset <= kInterrupt6Register + kInterruptEnableDistance;
}

constexpr uint16_t kCardSlotOutputArmBit = 1u << 0;

// A status read of interrupt2 moves at most one waiting byte per port with
// a line into that port's data register; a zero byte also latches the
// port's break status, as the line break that sends it would.
[[gnu::always_inline]] inline void PullReceivedBytes() {
  uint32_t& status = gPlainRegisters[kInterrupt2Register / 4];
  for (uint32_t port = 0; port < kUartCount; ++port) {
    SerialLine* line = AttachedSerialLine(port);
    uint8_t byte = 0;
    if (line == nullptr || (status & kUartReceiveReady[port]) != 0 || !line->Receive(byte)) continue;
    const uint32_t data = (port == 0 ? kUartARegisters : kUartBRegisters) + kUartDataOffset;
    gPlainRegisters[data / 4] = byte;
    status |= kUartReceiveReady[port] | (byte == 0 ? kUartReceiveBreak[port] : 0);
  }
}

// A read of interrupt1 while the serial interface bus runs is one of its
// frames (SerialInterfaceBus.h).
bool SerialInterfaceBusRuns() {
  const bool clock = (gPlainRegisters[OstraRegister::kMasterClock / 4] & kSibClockBit) != 0;
  return clock && (gPlainRegisters[kSibControlRegister / 4] & kSibEnableBit) != 0;
}

void PassSerialInterfaceFrame() {
  if (!SerialInterfaceBusRuns()) return;
  uint32_t& status = gPlainRegisters[kSibSf0StatusRegister / 4];
  status = RunSerialInterfaceFrame(gPlainRegisters[kSibSf0AuxRegister / 4], status);
  gPlainRegisters[kInterrupt1Register / 4] |= kSibFrameBits;
  ForgetInterruptLinesKnownLow();
}

// While the subframe-0 interrupt is enabled the frames follow one another
// without a poll: whenever its flag is found clear, the next frame passes
// and latches it again (SerialInterfaceBus.h).
void PassFrameForSubFrame0() {
  const uint32_t enabled = gPlainRegisters[(kInterrupt1Register + kInterruptEnableDistance) / 4];
  if ((enabled & kSibSubFrame0Bit) == 0 || (gPlainRegisters[kInterrupt1Register / 4] & kSibSubFrame0Bit) != 0) return;
  PassSerialInterfaceFrame();
}

// The periodic timer starts when timerControl bit 4 is set, with perTimer's
// count, and stops when it is cleared (SerialNumberChip.h).
void NoticeTimerControl(uint32_t before, uint32_t after) {
  if ((after & kTimerCountingBit) == 0) {
    StopPeriodicTimer();
  } else if ((before & kTimerCountingBit) == 0) {
    StartPeriodicTimer(gPlainRegisters[kPerTimerRegister / 4]);
  }
}

// The registers that drive the DMA engines, and interrupt1, whose events
// they latch: the engines catch up before any of them is read or written,
// and look again after a write (a direction may have started or stopped).
bool DrivesSibDma(uint32_t wordOffset) {
  return (wordOffset >= kSibSizeRegister && wordOffset <= kSibControlRegister) || wordOffset == kSibDmaRegister ||
         wordOffset == OstraRegister::kMasterClock || wordOffset == kInterrupt1Register;
}

uint32_t ReadControllerWord(uint32_t wordOffset) {
  if (DrivesSibDma(wordOffset)) RunSibDmaEngines();
  if (wordOffset == kInterrupt5StatusRegister &&
      ExpirePolledTimer((ReadClockRegister(kInterrupt5EnableRegister) & kTimerExpiredBit) != 0))
    LatchInterrupt5(kTimerExpiredBit);
  if (IsClockRegister(wordOffset)) return ReadClockRegister(wordOffset);
  if (wordOffset == OstraRegister::kIoControl)
    return (gPlainRegisters[wordOffset / 4] & ~kSingleWireLevelBit) | (SingleWireLevel() ? kSingleWireLevelBit : 0);
  if (wordOffset == kInterrupt2Register) PullReceivedBytes();
  if (wordOffset == obus_register::kControl1) return OrvikBusControl1Read(gPlainRegisters[wordOffset / 4]);
  // A frame whose events are both still latched has not been waited for.
  if (wordOffset == kInterrupt1Register && (gPlainRegisters[wordOffset / 4] & kSibFrameBits) != kSibFrameBits)
    PassSerialInterfaceFrame();
  // A sample pair's time: the codec has taken the sound hold.
  if (wordOffset == kInterrupt1Register && (gPlainRegisters[wordOffset / 4] & kSibSoundHoldEmptyBit) == 0 &&
      SerialInterfaceBusRuns()) {
    gPlainRegisters[wordOffset / 4] |= kSibSoundHoldEmptyBit;
    ForgetInterruptLinesKnownLow();
  }
  if (wordOffset == kSibControlRegister)
    return (gPlainRegisters[wordOffset / 4] & ~kSibChipInterruptBit) |
           (IoControllerRegister(kIoControllerStatusRegister) != 0 ? kSibChipInterruptBit : 0);
  return gPlainRegisters[wordOffset / 4];
}

// A store to a port's data register with a line attached sends the byte
// and leaves the receive holding register alone.
bool SendToLine(uint32_t wordOffset, uint32_t value, uint32_t lanes) {
  const int32_t port = UartAtDataOffset(wordOffset);
  if (port < 0 || AttachedSerialLine(uint32_t(port)) == nullptr) return false;
  const uint32_t shift = (lanes & 0xFF) != 0 ? 0 : (lanes & 0xFF00) != 0 ? 8 : (lanes & 0xFF0000) != 0 ? 16 : 24;
  AttachedSerialLine(uint32_t(port))->Send(uint8_t(value >> shift));
  gPlainRegisters[kInterrupt2Register / 4] |= kUartTransmitReady[port] | kUartTransmitEmpty[port];
  return true;
}

// A write of `value` to the bits in `lanes` of a controller word: a status
// register clears the ones written there, others take the lanes' bits.
void WriteControllerLanes(uint32_t wordOffset, uint32_t value, uint32_t lanes) {
  if (IsClockRegister(wordOffset)) {
    const uint32_t kept = wordOffset == kInterrupt5StatusRegister ? 0 : ReadClockRegister(wordOffset) & ~lanes;
    const uint32_t before = ReadClockRegister(wordOffset);
    WriteClockRegister(wordOffset, kept | (value & lanes));
    if (wordOffset == kClockControlRegister) NoticeTimerControl(before, ReadClockRegister(wordOffset));
    if (IsControllerEnableRegister(wordOffset)) TakeAdmittedInterrupts();
    return;
  }
  if (SendToLine(wordOffset, value, lanes)) return;
  const bool drivesDma = DrivesSibDma(wordOffset);
  if (drivesDma) RunSibDmaEngines();
  uint32_t& word = gPlainRegisters[wordOffset / 4];
  const uint32_t before = word;
  if (IsControllerStatusRegister(wordOffset)) {
    word &= ~(value & lanes);
  } else {
    word = (word & ~lanes) | (value & lanes);
  }
  if (wordOffset == kPowerControlRegister) NoticePowerControl(before, word);
  if (wordOffset == kSibSf0AuxRegister) NoticeSerialInterfaceCommand();
  if (wordOffset == OstraRegister::kIoControl) DriveSingleWire((word & kSingleWireDriveBit) != 0);
  if (IsOrvikBusRegister(wordOffset)) NoticeOrvikBusWrite(wordOffset, before, word);
  if (wordOffset == OstraRegister::kMfioDataOutput) NoticeSupplyWrite(before, word);
  if (const int32_t port = LinedUartAtControlOffset(wordOffset); port >= 0) {
    word = (word & ~kUartRunningBit) | ((word & 1) << 31);
    if (word & 1) gPlainRegisters[kInterrupt2Register / 4] |= kUartTransmitReady[port] | kUartTransmitEmpty[port];
  }
  if (wordOffset == kUartAHoldRegister) gPlainRegisters[kInterrupt2Register / 4] |= kUartATransmittedBit;
  if (drivesDma) RunSibDmaEngines();
  PassFrameForSubFrame0();
  ForgetInterruptLinesKnownLow();
  if (IsControllerEnableRegister(wordOffset)) TakeAdmittedInterrupts();
}

uint16_t& CardSlotRegister(Block block, uint32_t halfOffset) {
  return gCardSlotRegisters[block == Block::kCardSlot1 ? 0 : 1][halfOffset / 2];
}

// Whether one of the module's pins is latched and enabled, on either edge,
// of the plain or the multi-function pins.
bool CardSlotPinPending(Block block) {
  for (uint32_t status = kCardSlotIoPosInterrupt; status <= kCardSlotMfioNegInterrupt; status += 2)
    if ((CardSlotRegister(block, status) & CardSlotRegister(block, status - 8)) != 0) return true;
  return false;
}

// The modules' interrupt output goes to interrupt3 bit 2. It rises when a
// pin becomes pending, when an enable admits a latched pin, and when
// control bit 0 is switched on again while a pin is pending (the handler's
// re-arming); each rise latches the bit.
void RaiseCardSlotOutput(Block block, bool wasPending) {
  if (wasPending || !CardSlotPinPending(block)) return;
  gPlainRegisters[kInterrupt3Register / 4] |= kCardSlotModulesBit;
  ForgetInterruptLinesKnownLow();
}

void WriteCardSlotLanes(Block block, uint32_t halfOffset, uint16_t value, uint16_t lanes) {
  uint16_t& half = CardSlotRegister(block, halfOffset);
  const bool wasPending = CardSlotPinPending(block);
  const bool wasArmed = (half & kCardSlotOutputArmBit) != 0;
  if (IsCardSlotStatusRegister(halfOffset)) {
    half = uint16_t(half & ~(value & lanes));
  } else {
    half = uint16_t((half & ~lanes) | (value & lanes));
  }
  const bool rearmed = halfOffset == kCardSlotControl && !wasArmed && (half & kCardSlotOutputArmBit) != 0;
  RaiseCardSlotOutput(block, wasPending && !rearmed);
  if (IsCardSlotEnableRegister(halfOffset)) TakeAdmittedInterrupts();
}

// The shift that puts the byte or halfword at `offset` into the low bits of
// its enclosing register of `registerBytes`.
uint32_t LaneShift(uint32_t offset, uint32_t bytes, uint32_t registerBytes) {
  return 8 * (registerBytes - bytes - (offset & (registerBytes - 1)));
}

uint32_t LoadNarrow(Address address, uint32_t bytes) {
  const Decoded d = DecodeOrStop(address, bytes, "load");
  if (d.block == Block::kCardOverFlash) return LoadCardOverFlash(address, bytes);
  if (d.block == Block::kFlash) return LoadFlash(address, bytes);
  const uint32_t mask = bytes == 1 ? 0xFFu : 0xFFFFu;
  if (d.block == Block::kController)
    return (ReadControllerWord(d.offset & ~3u) >> LaneShift(d.offset, bytes, 4)) & mask;
  return (uint32_t(CardSlotRegister(d.block, d.offset & ~1u)) >> LaneShift(d.offset, bytes, 2)) & mask;
}

void StoreNarrow(Address address, uint32_t value, uint32_t bytes) {
  const Decoded d = DecodeOrStop(address, bytes, "store");
  Record(address, bytes, value);
  if (d.block == Block::kCardOverFlash) return;
  if (d.block == Block::kFlash) return StoreFlash(address, bytes, value);
  const uint32_t mask = bytes == 1 ? 0xFFu : 0xFFFFu;
  if (d.block == Block::kController) {
    const uint32_t shift = LaneShift(d.offset, bytes, 4);
    WriteControllerLanes(d.offset & ~3u, (value & mask) << shift, mask << shift);
    return;
  }
  const uint32_t shift = LaneShift(d.offset, bytes, 2);
  WriteCardSlotLanes(d.block, d.offset & ~1u, uint16_t((value & mask) << shift), uint16_t(mask << shift));
}

}  // namespace

bool IsDeviceRegister(Address address) { return DecodesRegister(address, 4); }

bool DecodesRegister(Address address, uint32_t bytes) {
  if (bytes != 1 && bytes != 2 && bytes != 4) return false;
  return Decode(address, bytes).block != Block::kNone;
}

uint32_t LoadRegister(Address address) {
  const Decoded d = DecodeOrStop(address, 4, "load");
  if (d.block == Block::kCardOverFlash) return LoadCardOverFlash(address, 4);
  return d.block == Block::kFlash ? LoadFlash(address, 4) : ReadControllerWord(d.offset);
}

void StoreRegister(Address address, uint32_t value) {
  const Decoded d = DecodeOrStop(address, 4, "store");
  Record(address, 4, value);
  if (d.block == Block::kCardOverFlash) return;
  if (d.block == Block::kFlash) return StoreFlash(address, 4, value);
  WriteControllerLanes(d.offset, value, 0xFFFFFFFF);
}

uint32_t PassIdleSerialInterfaceFrames(uint32_t frames) {
  if (frames == 0 || !StoresUnwatched() || gRecording || !SerialInterfaceBusRuns() || SerialInterfaceCommandFresh() ||
      ClockDrivenFromHost() || !SibDmaEnginesIdle())
    return 0;
  const uint32_t held = gPlainRegisters[kInterrupt1Register / 4];
  const uint32_t latched = kSibFrameBits | kSibSoundHoldEmptyBit;
  if ((held & latched) != latched) return 0;
  uint32_t& status = gPlainRegisters[kSibSf0StatusRegister / 4];
  status = RunSerialInterfaceFrames(gPlainRegisters[kSibSf0AuxRegister / 4], status, frames);
  ForgetInterruptLinesKnownLow();
  return frames;
}

void StartRecordingRegisterWrites() {
  gRecord.clear();
  gRecording = true;
}

std::vector<RegisterWrite> StopRecordingRegisterWrites() {
  gRecording = false;
  return std::move(gRecord);
}

uint16_t LoadRegister16(Address address) { return uint16_t(LoadNarrow(address, 2)); }
void StoreRegister16(Address address, uint16_t value) { StoreNarrow(address, value, 2); }
uint8_t LoadRegister8(Address address) { return uint8_t(LoadNarrow(address, 1)); }
void StoreRegister8(Address address, uint8_t value) { StoreNarrow(address, value, 1); }

void LatchInterrupt(uint32_t statusOffset, uint32_t bits) {
  if (!IsControllerStatusRegister(statusOffset) || statusOffset % 4 != 0) {
    std::fprintf(stderr, "board: 0x%X is no interrupt status register\n", statusOffset);
    std::abort();
  }
  if (statusOffset == kInterrupt5StatusRegister) {
    LatchInterrupt5(bits);
  } else {
    gPlainRegisters[statusOffset / 4] |= bits;
    ForgetInterruptLinesKnownLow();
  }
}

void LatchCardSlotInterrupt(Address module, uint32_t statusOffset, uint16_t bits) {
  const Decoded d = Decode(module + statusOffset, 2);
  if ((d.block != Block::kCardSlot1 && d.block != Block::kCardSlot2) || !IsCardSlotStatusRegister(d.offset)) {
    std::fprintf(stderr, "board: 0x%08X is no card-slot interrupt status register\n", (module + statusOffset).Value());
    std::abort();
  }
  const bool wasPending = CardSlotPinPending(d.block);
  CardSlotRegister(d.block, d.offset) |= bits;
  RaiseCardSlotOutput(d.block, wasPending);
}

// Every interrupt point asks for the lines, so these two read the words
// ReadControllerWord would, knowing their kinds beforehand: interrupts 1 to
// 4 are plain words (a read of interrupt2's status pulls received bytes
// first), interrupt 5's status and enable are the clock's.
static_assert(kInterrupt1Register + 4 * (kInterruptStatusRegisterCount - 1) == kInterrupt5StatusRegister);
static_assert(kInterrupt5StatusRegister + kInterruptEnableDistance == kInterrupt5EnableRegister);
static_assert(kInterrupt6Register + kInterruptEnableDistance < kClockCounterHighRegister);

namespace {
// The I/O controller line's test, inline in both of its callers.
[[gnu::always_inline]] inline bool IoControllerLineRaisedHere() {
  for (uint32_t k = 0; k + 1 < kInterruptStatusRegisterCount; ++k) {
    const uint32_t status = kInterrupt1Register + 4 * k;
    if (status == kInterrupt2Register) PullReceivedBytes();
    if ((gPlainRegisters[status / 4] & gPlainRegisters[(status + kInterruptEnableDistance) / 4]) != 0) return true;
  }
  if ((gPlainRegisters[kInterrupt2Register / 4] & kUartReceiveReady[0]) != 0 &&
      (gPlainRegisters[(kInterrupt6Register + kInterruptEnableDistance) / 4] & kUartABreakRouteBit) != 0)
    return true;
  return ClockStatusEnabled() != 0;
}
}  // namespace

bool IoControllerLineRaised() { return IoControllerLineRaisedHere(); }

bool HighPriorityLineRaised() {
  return (ReadClockRegister(kInterrupt5StatusRegister) & kHighPrioritySourceBit) != 0 &&
         (gPlainRegisters[(kInterrupt6Register + kInterruptEnableDistance) / 4] & kHighPriorityRouteBit) != 0;
}

ControllerLines RaisedControllerLines() { return {IoControllerLineRaisedHere(), HighPriorityLineRaised()}; }

uint32_t HeldControllerWord(uint32_t offset) {
  if (IsClockRegister(offset & ~3u)) return ReadClockRegister(offset & ~3u);
  return gPlainRegisters[(offset % kSystemControllerRegisterBlockSize) / 4];
}

void HoldControllerWord(uint32_t offset, uint32_t value) {
  gPlainRegisters[(offset % kSystemControllerRegisterBlockSize) / 4] = value;
}

void ResetDeviceRegisters() {
  gPlainRegisters.fill(0);
  ResetOrvikBusInterface();
  for (auto& module : gCardSlotRegisters) module.fill(0);
  ResetClock();
  ResetFlashChips();
  ResetIoController();
  ResetSerialNumberChip();
  ResetSibDmaEngines();
}

}  // namespace Board

#include "Platform/Board/SerialInterfaceBus.h"

#include <algorithm>
#include <array>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SibDmaEngines.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/TouchConverter.h"

namespace Board {

namespace {

constexpr uint32_t kWriteBit = 0x04000000;
constexpr uint16_t kAdcEnableBit = 0x8000;
constexpr uint16_t kAdcStartBit = 0x0080;
constexpr uint16_t kAdcInputField = 0x001F;
constexpr uint16_t kAdcReadyBit = 0x8000;
constexpr uint16_t kSoundInputOnBit = 0x4000;  // of register 8

// The touch plates' drives of register 9 (low byte) with the input that
// measures each, in the order of a touch reading's six values.
struct TouchDrive {
  uint8_t drive;
  uint8_t input;
};
constexpr TouchDrive kTouchDrives[6] = {{0x82, 1}, {0x18, 9}, {0x12, 13}, {0x48, 5}, {0x41, 5}, {0x24, 13}};

struct IoController {
  std::array<uint16_t, kIoControllerRegisterCount> registers{};
  uint16_t id = kDefaultIoControllerId;
  uint32_t transactions = 0;
  bool commandFresh = false;
  bool converting = false;        // a conversion was started since the reset
  uint32_t conversionFrames = 0;  // frames until the running conversion is ready
  uint16_t conversion = 0;        // its 10-bit value
  std::array<uint16_t, 32> adcInputs{};
  TouchReading touch{};
  uint32_t touchIndex = 6;  // the drive measured last (6: none yet)
  uint32_t frameMicroseconds = 0;
  uint64_t clockRemainder = 0;  // in microsecond-ticks (1/1,000,000 of a tick)
};
IoController gChip;

uint32_t RegisterOf(uint32_t command) { return (command >> 27) & 0xF; }

bool SwapsTouchBits() {
  const uint16_t revision = gChip.id & 0xF03F;
  return revision == 0x1003 || revision == 0x1004;
}

uint8_t SwapAdjacentBits(uint8_t value) { return uint8_t(((value & 0x55) << 1) | ((value & 0xAA) >> 1)); }

// What the converter measures on `input` with the touch plates driven as
// register 9 says: the first drive of a touch reading takes the pen's next
// reading.
uint16_t Measure(uint16_t input) {
  const uint8_t wire = uint8_t(gChip.registers[9]);
  const uint8_t drive = SwapsTouchBits() ? SwapAdjacentBits(wire) : wire;
  for (uint32_t k = 0; k < 6; ++k) {
    if (kTouchDrives[k].drive != drive || kTouchDrives[k].input != input) continue;
    // A drive measured again (a start bit written twice) keeps its reading.
    if (k == 0 && gChip.touchIndex != 0) gChip.touch = NextTouchReading();
    gChip.touchIndex = k;
    return uint16_t(gChip.touch[k] & 0x3FF);
  }
  return uint16_t(gChip.adcInputs[input & 0x1F] & 0x3FF);
}

void Write(uint32_t number, uint16_t value) {
  if (number == kIoControllerIdRegister || number == kIoControllerAdcDataRegister) return;
  uint16_t& held = gChip.registers[number];
  if (number == kIoControllerStatusRegister) {
    held = uint16_t(held & ~value);
    return;
  }
  held = value;
  if (number == kIoControllerAdcControlRegister && (value & kAdcEnableBit) != 0 && (value & kAdcStartBit) != 0) {
    gChip.converting = true;
    gChip.conversionFrames = kAdcConversionFrames;
    gChip.conversion = Measure(value & kAdcInputField);
  }
}

uint16_t AdcData() {
  if (!gChip.converting || gChip.conversionFrames != 0) return 0;
  return uint16_t(kAdcReadyBit | (gChip.conversion << 5));
}

}  // namespace

void NoticeSerialInterfaceCommand() { gChip.commandFresh = true; }

// The frames' time: the remainder carries over, so frames passed in one
// lump move the clock exactly as far as the same frames one at a time.
void LetFrameTimePass(uint32_t frames) {
  if (gChip.frameMicroseconds == 0) return;
  gChip.clockRemainder += uint64_t(gChip.frameMicroseconds) * 32768 * frames;
  const uint64_t ticks = gChip.clockRemainder / 1000000;
  gChip.clockRemainder %= 1000000;
  if (ticks == 0) return;
  SetClockTicks(ClockTicks() + ticks);
  RunSibDmaEngines();
}

uint32_t RunSerialInterfaceFrame(uint32_t command, uint32_t status) {
  return RunSerialInterfaceFrames(command, status, 1);
}

uint32_t RunSerialInterfaceFrames(uint32_t command, uint32_t status, uint32_t frames) {
  if (frames == 0) return status;
  gChip.transactions += frames;
  LetFrameTimePass(frames);
  const bool inputValid = (gChip.registers[8] & kSoundInputOnBit) != 0 &&
                          (HeldControllerWord(kSibControlRegister) & kSibSoundChannelBit) != 0;
  status = (status & ~kSibSoundInputValidBit) | (inputValid ? kSibSoundInputValidBit : 0);
  const uint32_t number = RegisterOf(command);
  if (command & kWriteBit) {
    // A write is carried out once, in the frame after it was given; the
    // conversion it may start counts the frames after its own.
    if (gChip.conversionFrames != 0) --gChip.conversionFrames;
    if (gChip.commandFresh) Write(number, uint16_t(command));
    gChip.commandFresh = false;
    gChip.conversionFrames -= std::min(gChip.conversionFrames, frames - 1);
    return status;
  }
  gChip.conversionFrames -= std::min(gChip.conversionFrames, frames);
  gChip.commandFresh = false;
  return (status & 0xFFFF0000u) | IoControllerRegister(number);
}

bool SerialInterfaceCommandFresh() { return gChip.commandFresh; }

void NoticePowerControl(uint32_t before, uint32_t after) {
  if ((before & kIoControllerResetBit) != 0 || (after & kIoControllerResetBit) == 0) return;
  // With bit 15 set the bit belongs to the deep doze's clock stop, which
  // leaves the chip as it is.
  if ((after & kDeepDozeClockBit) != 0) return;
  ResetIoController();
  LatchInterrupt5(kIoControllerResetEvent);
}

uint16_t IoControllerRegister(uint32_t number) {
  if (number >= kIoControllerRegisterCount) return 0;
  if (number == kIoControllerAdcDataRegister) return AdcData();
  return number == kIoControllerIdRegister ? gChip.id : gChip.registers[number];
}

void SetIoControllerId(uint16_t id) { gChip.id = id; }
uint16_t IoControllerId() { return gChip.id; }
uint32_t SerialInterfaceTransactions() { return gChip.transactions; }

void RaiseIoControllerEdge(uint32_t bit, bool rising) {
  const uint16_t mask = uint16_t(1u << (bit & 15));
  const uint16_t enables = gChip.registers[rising ? kIoControllerRisingEnableRegister : kIoControllerFallingEnableRegister];
  if ((enables & mask) == 0) return;
  gChip.registers[kIoControllerStatusRegister] |= mask;
  LatchInterrupt(kInterrupt1Register, kIoControllerInterruptBit);
}

void SetSerialInterfaceFrameTime(uint32_t microseconds) {
  gChip.frameMicroseconds = microseconds;
  gChip.clockRemainder = 0;
}

void SetIoControllerAdcInput(uint32_t input, uint16_t value) { gChip.adcInputs[input & 0x1F] = value; }

void ResetIoController() {
  gChip.registers.fill(0);
  gChip.transactions = 0;
  gChip.commandFresh = false;
  gChip.converting = false;
  gChip.conversionFrames = 0;
  gChip.conversion = 0;
  gChip.touchIndex = 6;
}

}  // namespace Board

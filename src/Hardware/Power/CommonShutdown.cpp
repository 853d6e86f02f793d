/*
 * Takes the device from running to off in a fixed order. The reason kept in the vault steers two
 * choices: an 'EMER' shutdown skips the wait for the peripheral bus, and it arms a fixed wake-up
 * source in place of the wake mirrors. Those mirrors must therefore be filled before
 * CommonShutdown starts. The run ends by throwing Board::PowerLoss, so control leaves through the
 * callers' frames and not by a return.
 */
#include "Hardware/Power/CommonShutdown.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Power/WakeMirrors.h"
#include "Platform/Board/BoardDescription.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/Vault/Vault.h"

namespace {

// The system controller's registers the shutdown works on (offsets).
namespace reg {
inline constexpr uint32_t kMemoryConfiguration0 = 0;
inline constexpr uint32_t kSibControl = 116;
inline constexpr uint32_t kIrControl1 = 160;
inline constexpr uint32_t kUartAControl1 = 176;
inline constexpr uint32_t kUartBControl1 = 200;
inline constexpr uint32_t kObusControl1 = 224;
inline constexpr uint32_t kObusControl2 = 228;
inline constexpr uint32_t kInterrupt1 = 256;
inline constexpr uint32_t kInterrupt1Enable = 280;
inline constexpr uint32_t kTimerControl = 336;
inline constexpr uint32_t kSpiControl = 352;
inline constexpr uint32_t kMfioDataOutput = 388;
inline constexpr uint32_t kMasterClock = 448;
inline constexpr uint32_t kChiControl = 472;
}  // namespace reg

inline constexpr uint32_t kEmergency = 0x454D4552;  // 'EMER'

Address Controller(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }
uint32_t Read(uint32_t offset) { return Board::LoadRegister(Controller(offset)); }
void Write(uint32_t offset, uint32_t value) { Board::StoreRegister(Controller(offset), value); }
void WaitUntilClear(uint32_t offset, uint32_t bit) {
  while ((Read(offset) & bit) != 0) {
  }
}

// The master clock register is zeroed last, after the four waits, so that a unit still finishing
// its work is not cut off halfway. The waits have no time limit of their own.
void DisablePeripherals() {
  Write(reg::kMasterClock, 0x3008B);
  for (const uint32_t control : {reg::kChiControl, reg::kIrControl1, reg::kObusControl1, reg::kObusControl2,
                                 reg::kSibControl, reg::kSpiControl, reg::kTimerControl})
    Write(control, 0);
  for (const uint32_t uart : {reg::kUartAControl1, reg::kUartBControl1}) {
    Write(uart, 0x40);
    // The register right after each UART's control: 176 + 4 = 180 and 200 + 4 = 204.
    Write(uart + 4, 0);
  }
  WaitUntilClear(reg::kObusControl1, 1u << 31);
  WaitUntilClear(reg::kSpiControl, 1u << 17);
  WaitUntilClear(reg::kUartAControl1, 1u << 31);
  WaitUntilClear(reg::kUartBControl1, 1u << 31);
  Write(reg::kMasterClock, 0);
}

// rtcLow as two reads that agree.
uint32_t ClockLow() {
  // If the counter moves between the two reads, both values are dropped and a new pair is read.
  for (;;) {
    const uint32_t first = Read(Board::kClockCounterLowRegister);
    if (Read(Board::kClockCounterLowRegister) == first) return first;
  }
}

// The peripheral bus idle for 33 ticks, or 328 ticks since the start. A
// clock that stops moving (one no host drives while the device is off)
// ends the wait too, instead of holding the shutdown for ever.
void WaitForThePeripheralBus() {
  constexpr uint32_t kIdleTicks = 33, kLongestTicks = 328, kReadsOfAStoppedClock = 4096;
  const uint32_t start = ClockLow();
  // The differences below are unsigned, so the counter may wrap during the wait: from 0xFFFFFFF0
  // to 0x10 still counts as 32 ticks.
  uint32_t idleSince = start, last = start, unchanged = 0;
  for (;;) {
    const uint32_t now = ClockLow();
    unchanged = now == last ? unchanged + 1 : 0;
    last = now;
    // A busy bus restarts the idle period. Last seen busy 10 ticks after the start, it ends the
    // wait at tick 43; busy throughout, it is given up at tick 328.
    if ((Read(reg::kObusControl1) & (1u << 29)) != 0) idleSince = now;
    if (now - idleSince >= kIdleTicks || now - start >= kLongestTicks || unchanged >= kReadsOfAStoppedClock) return;
  }
}

void PowerDownPeripherals(bool emergency) {
  Write(reg::kMemoryConfiguration0, Read(reg::kMemoryConfiguration0) & ~(1u << 27));
  constexpr uint32_t kBacklight = 1u << 14, kObusSupplyOff = 1u << 16, kLcd = 1u << 17;
  // Two writes: the first takes all five bits low, the second raises bits 26 and 16, and bit 17
  // only on platform type 2. Bits 14 and 18 stay low, and the other outputs keep the value read
  // here.
  uint32_t mfio = Read(reg::kMfioDataOutput) & ~(kBacklight | kObusSupplyOff | kLcd | (1u << 18) | (1u << 26));
  Write(reg::kMfioDataOutput, mfio);
  mfio |= (1u << 26) | kObusSupplyOff | (Board::PlatformType() == 2 ? kLcd : 0);
  Write(reg::kMfioDataOutput, mfio);
  for (const Address module : {Board::kCardSlotModule1, Board::kCardSlotModule2}) {
    const Address control = module + Board::kCardSlotControl;
    Board::StoreRegister16(control, uint16_t(Board::LoadRegister16(control) & ~0x4));
    const Address output = module + Board::kCardSlotIoDataOut;
    // Clears bits 4 to 7 and keeps the rest: 0x00F5 becomes 0x0005.
    Board::StoreRegister16(output, uint16_t(Board::LoadRegister16(output) & ~0xF0));
  }
  if (!emergency) WaitForThePeripheralBus();
}

}  // namespace

ShutdownWakeEnables WakeEnablesForShutdown(uint32_t reason) {
  if (reason == kEmergency) return {{0, 0, 0, 0, kEmergencyWakeEnable, kShutdownInterrupt6Enable}};
  return {{wakeInterrupt1mirror, wakeInterrupt2mirror, wakeInterrupt3mirror, wakeInterrupt4mirror,
           wakeInterrupt5mirror, kShutdownInterrupt6Enable}};
}

void CommonShutdown() {
  MaskAllInterrupts();
  const uint32_t reason = TheVault().ShutdownReason();
  DisablePeripherals();
  PowerDownPeripherals(reason == kEmergency);
  // Five status words, at offsets 256 to 272, are cleared before anything is armed, so that an old
  // event does not count as a wake-up.
  for (uint32_t i = 0; i < 5; ++i) Write(reg::kInterrupt1 + 4 * i, 0xFFFFFFFF);
  const ShutdownWakeEnables wake = WakeEnablesForShutdown(reason);
  // Six enables, at offsets 280 to 300, in the order of ShutdownWakeEnables: index 4 lands on 296,
  // interrupt5's enable.
  for (uint32_t i = 0; i < 6; ++i) Write(reg::kInterrupt1Enable + 4 * i, wake.enables[i]);
#if TAVEL_BOARD_HARNESS
  // As a loss of power: off first, so that what the unwind stores is refused.
  Board::LosePowerNow();
#endif
  // The exception is what keeps the [[noreturn]] promise, so no caller may swallow it, not even
  // with a catch (...).
  throw Board::PowerLoss{};
}

void CallCommonShutdown() {
  const uint32_t hook = TheVault().CommonShutdownHook();
  if (hook != 0 && VaultIsValid()) ExceptionServer::CallTransitionVector(Address(hook));
  CommonShutdown();
}

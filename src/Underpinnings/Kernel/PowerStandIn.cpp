#include "Underpinnings/Kernel/PowerStandIn.h"

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"

namespace PowerStandIn {

namespace {
TAVEL_SYSTEM_GLOBAL constinit InterruptHandler gClockHandler = nullptr;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gDozes = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gSleepState = 0;

constexpr uint32_t kClockBits = Board::kClockRolloverBit | Board::kClockAlarmBit;

bool AlarmEnabled() { return (Board::ReadClockRegister(Board::kInterrupt5EnableRegister) & Board::kClockAlarmBit) != 0; }
}  // namespace

void SetClockInterruptHandler(InterruptHandler handler) { gClockHandler = handler; }

bool DeliverPendingInterrupt() {
  if (!Board::ClockInterruptPending()) return false;
  if (gClockHandler != nullptr) gClockHandler();
  // A handler that left its bits latched would be called again forever.
  Board::WriteClockRegister(Board::kInterrupt5StatusRegister, kClockBits);
  return true;
}

bool CanDoze() { return true; }

bool TryToDoze() {
  if (!DeliverPendingInterrupt()) {
    if (!AlarmEnabled()) return false;
    Board::AdvanceClockToAlarm();
    if (!DeliverPendingInterrupt()) return false;
  }
  ++gDozes;
  return true;
}

uint32_t DozeCount() { return gDozes; }
uint8_t SleepState() { return gSleepState; }
void SetSleepState(uint8_t state) { gSleepState = state; }

void Reset() {
  gClockHandler = nullptr;
  gDozes = 0;
  gSleepState = 0;
}

}  // namespace PowerStandIn

#include "Environments/Windows/ClockInterruptTimer.h"

#include <atomic>

#include "Environments/Windows/HostInterrupts.h"
#include "Environments/Windows/HostTick.h"
#include "Platform/Board/SystemControllerClock.h"

namespace {

// Host state: the program's loop, its entry in the host timer list, and
// whether a wake-up waits in the loop (set on the timer thread).
Host::EventLoop* gWakeLoop = nullptr;
HostTimerEntry* gClockEntry = nullptr;
std::atomic<bool> gWakePosted = false;

void PostClockWake() {
  if (gWakeLoop && !gWakePosted.exchange(true)) gWakeLoop->Post({Host::MessageKind::kUser, kClockWakeMessage});
}

void ClockInterruptsEnabled() {
  if (!gClockEntry) gClockEntry = AddHostTimer(kClockTimerInterval, &PostClockWake);
}

}  // namespace

void InstallClockInterruptTimer(Host::EventLoop* loop) {
  gWakeLoop = loop;
  gWakePosted = false;
  Board::SetClockInterruptsEnabledHook(&ClockInterruptsEnabled);
}

void RemoveClockInterruptTimer() {
  Board::SetClockInterruptsEnabledHook(nullptr);
  if (gClockEntry) RemoveHostTimer(gClockEntry);
  gClockEntry = nullptr;
  gWakeLoop = nullptr;
}

void ForgetClockInterruptTimer() { gClockEntry = nullptr; }

bool ClockInterruptTimerAdded() { return gClockEntry != nullptr; }

void ServeClockWake() {
  gWakePosted = false;
  if (SimulatorPowerOn() && Board::ClockInterruptPending()) HandleInputs();
}

/*
 * Converts host local time to the system's day and millisecond pair and sets the clock from it, at
 * boot or when the watch's posted message is served.
 */
#include "Environments/Windows/ClockFromHost.h"

#include <memory>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Platform/Host/HostLocalClock.h"

namespace {

// 1 January 1970 is day 40,587 of the system's calendar (day 0 is
// 17 November 1858).
constexpr int64_t kUnixEpochDay = 40587;

std::unique_ptr<Host::LocalClockWatch> gWatch;

}  // namespace

DateAndTime SystemDateAndTimeOfHost(int64_t localMilliseconds) {
  // Division truncates toward zero, so times before 1970 need a borrow: -1 gives day 0 and
  // remainder -1, corrected to day 40,586 and 86,399,999 ms.
  int64_t days = localMilliseconds / kMillisecondsPerDay;
  int64_t time = localMilliseconds % kMillisecondsPerDay;
  if (time < 0) {
    time += kMillisecondsPerDay;
    --days;
  }
  return {int32_t(days + kUnixEpochDay), uint32_t(time)};
}

void SetClockFromHost() {
  const DateAndTime now = SystemDateAndTimeOfHost(Host::LocalMillisecondsNow());
  SetLocalDateAndTime(now.date, now.time);
}

void StartHostClockWatch(Host::EventLoop* loop) {
  // The old watch goes first, so two never coexist; a null loop just stops watching.
  gWatch.reset();
  if (loop == nullptr) return;
  gWatch = std::make_unique<Host::LocalClockWatch>(
      [loop] { loop->Post({Host::MessageKind::kUser, kHostClockChangedMessage}); });
}

void StopHostClockWatch() { gWatch.reset(); }

void ServeHostClockChange() {
  // While the device is off or restarting, the boot sets the clock itself.
  if (!SimulatorPowerOn() || RestartDepth() != 0) return;
  SimulatorEntry entry(true);
  SetClockFromHost();
}

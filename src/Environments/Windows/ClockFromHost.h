// The simulated device's date and time follow the host's local clock: set
// once as the boot finishes, and again whenever the host's clock is set or
// the host wakes from a sleep.
#pragma once

#include <cstdint>

#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Host/HostEventLoop.h"

// The loop's message telling that the host's clock changed (beside the
// splash program's 0xC100 and the clock wake-up's 0xC101).
inline constexpr uint32_t kHostClockChangedMessage = 0xC102;

// The system's day number and time of day of host local milliseconds since
// 1 January 1970.
DateAndTime SystemDateAndTimeOfHost(int64_t localMilliseconds);

// Sets the system's local date and time from the host's local time. Runs
// inside the system.
void SetClockFromHost();

// The watch on the host's clock posts kHostClockChangedMessage to the loop;
// the loop's part enters the system and sets the clock again.
void StartHostClockWatch(Host::EventLoop* loop);
void StopHostClockWatch();
void ServeHostClockChange();

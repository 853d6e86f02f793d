// The one way out of the system to a host debugger attached through the
// boot monitor's remote-debug link: the end of booting and each package
// whose native code was loaded are told to it here.
#pragma once

#include <cstdint>

#include "monitor/NormalInterrupt.h"

// The kind in a message's first word.
enum OrvikDebugRemoteMessage : uint32_t {
  orvikDebugMessageNone = 0,
  orvikDebugMessageLoadPackage = 1,
  orvikDebugMessageReboot = 2,
  orvikDebugMessageToLog = 3,
};

// Where the trapping break stands: the routine's own code in ROM.
inline constexpr uint32_t kRemoteDebugTrapAddress = 0x9FC00340;

// Passes the message (`length` bytes at `message` in the system's memory,
// owned by the caller for the call's duration) to the debugger. On the
// device it traps into the monitor with break code 15, a0 the message and
// a1 its length, and returns when the debugger resumes (at once when none
// is attached); the simulator has no such link and returns at once. The
// message is never read here.
void RemoteDebugMessage(uint32_t message, uint32_t length);

// For tests: a watcher told of every message before it leaves, in both
// builds (nil removes it).
using RemoteDebugWatcher = void (*)(uint32_t message, uint32_t length);
void SetRemoteDebugWatcher(RemoteDebugWatcher watcher);

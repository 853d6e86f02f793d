// The boot monitor's normal interrupt hook: while the monitor owns the
// exception vectors, an interrupt it does not serve itself goes to the
// routine installed here. The low boot installs the early power-good
// routine; the exception server's initialisation clears it again once the
// system's own vectors are in place.
//
// The hook is the monitor's data: the system never clears it, only a
// processor reset (ResetMonitorData) does.
#pragma once

#include <cstdint>

using MonitorInterruptHandler = void (*)();

// Sets (nil: clears) the hook.
void install_normal_int(MonitorInterruptHandler handler);
MonitorInterruptHandler InstalledNormalInterrupt();

// An interrupt reaching the monitor: runs the hook. False when there is
// none, so the monitor ignores it.
bool MonitorNormalInterrupt();

// The monitor's handler of an exception the system does not serve, logged
// on standard error with the fault's description. Once the monitor has
// started, its exception layer takes it (excepthand.h): the exception goes
// back to the routine in the kernel register (the system's reset, keeping
// the vault), or the monitor reports it and keeps the processor until the
// system is continued, and then this returns. In a world the monitor never
// started, the routine in the kernel register gets it with flag 0 (it does
// not return); with nothing there the run stops.
void MonitorExceptionHandler(const char* fault);
// A fault the system reports itself: the same, except that the monitor
// never hands it back to the kernel register's routine.
void MonitorReportedFault(const char* fault);

// The break code of a message for the remote debugger (a0 the message's
// address, a1 its length), which the system's vector hands on here. With
// no remote-debug session the monitor lets the system go on at once; in
// one, its exception layer stops the system for the debugger, and this
// returns when the debugger resumes it.
inline constexpr uint32_t kRemoteDebugBreakCode = 15;
void MonitorRemoteDebugBreak();

// At a processor reset, before the monitor runs: the monitor's data
// (this hook, the break-register table) cleared.
void ResetMonitorData();

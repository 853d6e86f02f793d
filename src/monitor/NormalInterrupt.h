// The boot monitor's normal interrupt hook: while the monitor owns the
// exception vectors, an interrupt it does not serve itself goes to the
// routine installed here. The low boot installs the early power-good
// routine; the exception server's initialisation clears it again once the
// system's own vectors are in place.
//
// The hook is the monitor's data: the system never clears it, only a
// processor reset (ResetMonitorData) does.
#pragma once

using MonitorInterruptHandler = void (*)();

// Sets (nil: clears) the hook.
void install_normal_int(MonitorInterruptHandler handler);
MonitorInterruptHandler InstalledNormalInterrupt();

// An interrupt reaching the monitor: runs the hook. False when there is
// none, so the monitor ignores it.
bool MonitorNormalInterrupt();

// The monitor's handler of an exception the system does not serve: reports
// it on the console (standard error here) with the fault's description and
// hands the processor to the routine in the kernel register (the system's
// reset, which does not return). With nothing there it stops the run.
[[noreturn]] void MonitorExceptionHandler(const char* fault);

// At a processor reset, before the monitor runs: the monitor's data
// (this hook, the break-register table) cleared.
void ResetMonitorData();

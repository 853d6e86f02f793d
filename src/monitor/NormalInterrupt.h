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

// At a processor reset, before the monitor runs.
void ResetMonitorData();

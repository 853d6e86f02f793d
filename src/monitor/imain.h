// The monitor's start-up and main loop, and its restart points.
//
// On the device these are jumps: re-entering the monitor returns to the
// restart point through longjmp, restarting it starts the main routine
// again on a fresh stack. Here they unwind the C++ stack to the one outer
// loop of the monitor (RunMonitor), which resumes at the restart point
// (ReenterMonitor), starts the main routine again without clearing the
// monitor's data (MonitorExit) or re-initialises it as "init" does
// (MonitorInit).
#pragma once

#include <cstdint>

#include "monitor/MonitorRAM.h"

namespace Monitor {

struct cmd_table;

struct ReenterMonitor {};
struct MonitorExit {};
struct MonitorInit {};
// "go" to the reset address: the host resets the processor (memory kept).
struct ProcessorReset {};
// Leaving the monitor to continue the client stopped at an exception.
struct ResumeClient {};

// The start-up words (monitorIsBooting: 1 while the main routine
// initialises, the console then storing only plain characters;
// auto_boot_target: non-zero to start the system once the monitor is ready)
// live in the monitor's RAM (MonitorRAM.h).

// What the host gives the monitor: the system's entry point (the first
// address of its code) and the routine that runs the system from there.
struct MonitorHost {
  uint32_t systemEntry = 0;
  void (*startSystem)() = nullptr;
};
void SetMonitorHost(const MonitorHost& host);
const MonitorHost& CurrentMonitorHost();

// The monitor from a processor reset: the reset sequence, then the main
// routine and the command line. Returns only by an exception of the host's
// (a processor reset, or a test's drained line).
[[noreturn]] void RunMonitorFromReset();
// The monitor entered from an exception that stopped the client: its
// command line from the restart point, without the start-up, until the
// client is continued (ResumeClient, excepthand.h); then it returns.
void RunMonitorForStoppedClient();

void initmem();
void initialize();
int32_t IsStandAlone();
void PrintMonitorVersion();

// Back to the restart point: tells the profiler to stop first.
[[noreturn]] void reenter_mon();
// Starts the main routine again without re-initialising the monitor's RAM.
[[noreturn]] void promexit();
// "init": re-initialises the monitor and starts its main routine without
// booting.
int32_t prominit(int32_t argc, char** argv, cmd_table* table);

}  // namespace Monitor

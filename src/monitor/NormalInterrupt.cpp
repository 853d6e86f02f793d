#include "monitor/NormalInterrupt.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Board/Processor.h"
#include "monitor/OstraLowLevel.h"
#include "monitor/excepthand.h"

namespace {
MonitorInterruptHandler gNormalInterrupt = nullptr;
}  // namespace

void install_normal_int(MonitorInterruptHandler handler) { gNormalInterrupt = handler; }

MonitorInterruptHandler InstalledNormalInterrupt() { return gNormalInterrupt; }

bool MonitorNormalInterrupt() {
  if (gNormalInterrupt == nullptr) return false;
  gNormalInterrupt();
  return true;
}

namespace {

void EnterMonitor(const char* fault, bool mayHandToSystem) {
  std::fprintf(stderr, "monitor: unexpected exception: %s (cause 0x%08X, epc 0x%08X)\n", fault, Board::ReadCause(),
               Board::ReadExceptionProgramCounter());
  if (Monitor::MonitorStarted()) return Monitor::exception_handler(Monitor::kNormalException, mayHandToSystem);
  if (Board::KernelResetRoutine reset = Board::KernelRegister()) reset(0);
  std::fprintf(stderr, "monitor: no reset routine in the kernel register\n");
  std::abort();
}

}  // namespace

void MonitorExceptionHandler(const char* fault) { EnterMonitor(fault, true); }

void MonitorRemoteDebugBreak() {
  if (Monitor::debug_mode == 0 || !Monitor::MonitorStarted()) return;
  Monitor::exception_handler(Monitor::kNormalException, false);
}
void MonitorReportedFault(const char* fault) { EnterMonitor(fault, false); }

void ResetMonitorData() {
  gNormalInterrupt = nullptr;
  ResetOstraBreakRegisters();
  breakRegIndex1 = 0;
  breakRegIndex2 = 0;
}

#include "monitor/NormalInterrupt.h"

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

void ResetMonitorData() { gNormalInterrupt = nullptr; }

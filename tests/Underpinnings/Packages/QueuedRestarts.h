// How many restarts wait in the user-level run-soon queue: RestartSoon
// queues RestartNow there.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Packages/PackageRestart.h"

inline uint32_t QueuedRestarts() {
  uint32_t n = 0;
  for (uint32_t i = 0; i < userRunQueue.Count(); ++i) n += userRunQueue.entries[i].proc.code == kRestartNowCode;
  return n;
}

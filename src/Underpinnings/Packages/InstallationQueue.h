// The installation queue's brackets (InstallationQueue, 1138), until the
// queue itself exists: BeginQueuedInstalls sets queuedInstalls and
// EndQueuedInstalls clears it; both are counted, so that a boot can be seen
// to activate its packages inside one batch.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

void InstallationQueue_BeginQueuedInstalls(RAMReference queue);
void InstallationQueue_EndQueuedInstalls(RAMReference queue);

struct InstallationQueueRecord {
  bool queuedInstalls = false;
  uint32_t begins = 0, ends = 0;
};
InstallationQueueRecord InstallationQueueCalls();
void ResetInstallationQueueRecord();

// Enters the two operations' routines.
void InstallInstallationQueueRoutines();

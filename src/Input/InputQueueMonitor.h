// The input-queue monitor's recording of a journal (the simulator's build):
// while monitoring, the monitor (iInputQueueMonitor, class 159) stands in
// for the input queue (iInputQueue designates it), passes every queue
// operation on to the real queue and records each touch input it hands
// out that started after the recording did. Stopping puts a new journal
// stamp with the recorded list on the current card (or the current scene
// without one). The simulator host toggles monitoring.
//
// The monitor's fields:
//   +0  monitoredQueue  the real queue while monitoring, nil otherwise
//   +4  recordList      an ObjectList of RecordedInput (nil until the first)
//   +8  recordStartTime
//   +12 flags           PlaybackFinished, PlayFast, EditMode from the top bit
//   +16, +20, +24       two touch markers and a summary text (stored only)
#pragma once

#include <cstdint>

#include "Input/InputQueue.h"
#include "Input/RecordedInput.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr OperationNumber kStartMonitoringOperation{0x12dc};
inline constexpr OperationNumber kStopMonitoringOperation{0x12dd};
// What stopping asks of scenes and views: the scene's current card
// (provisional number), a view moved into a container and shown.
inline constexpr OperationNumber kCurrentCardOperation{0x13e8};  // provisional
using memory_reports::kSwitchContainerOperation;
inline constexpr OperationNumber kDirtyShowOperation{0x45};

// The stamp a recording's journal is copied from.
extern RAMReference iPrototypeJournalStamp;

void InputQueueMonitor_StartMonitoring(RAMReference self);
void InputQueueMonitor_StopMonitoring(RAMReference self);
bool InputQueueMonitor_Monitoring(RAMReference self);

// The queue operations passed on to the monitored queue; what DequeueInput
// hands out and what EachPendingInput takes are recorded.
void InputQueueMonitor_QueueInput(RAMReference self, RAMReference input);
RAMReference InputQueueMonitor_DequeueInput(RAMReference self);
void InputQueueMonitor_ReleaseInput(RAMReference self, RAMReference input);
uint32_t InputQueueMonitor_EachPendingInput(RAMReference self, PendingInputFunction function, void* parameters);
bool InputQueueMonitor_HasElements(RAMReference self);
void InputQueueMonitor_Clear(RAMReference self);

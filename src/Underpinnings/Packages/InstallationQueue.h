// The installation queue (InstallationQueue, 1138, a DenseObjectList): items
// to install, in arrival order, of which the first numInstalled have been
// installed. Between BeginQueuedInstalls and EndQueuedInstalls (the
// queuedInstalls bit) arriving items wait; the end installs them all.
//
// The brackets are also counted, so that a boot can be seen to open its
// packages inside one batch.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "InstallationQueue.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInstallationQueueClassNumber = InstallationQueue_;
inline constexpr OperationNumber kBeginQueuedInstallsOperation = operation_BeginQueuedInstalls;
inline constexpr OperationNumber kEndQueuedInstallsOperation = operation_EndQueuedInstalls;
inline constexpr OperationNumber kPerformPendingInstallsOperation = operation_PerformPendingInstalls;

// The queue's two words before its list.
struct InstallationQueueFields {
  static constexpr RecordField<uint32_t> numInstalledOffset{0};
  static constexpr RecordField<uint32_t> flagsOffset{numInstalledOffset.End()};
  static constexpr uint32_t size = flagsOffset.End();
  static constexpr uint32_t kQueuedInstalls = 0x80000000;
};
static_assert(RecordFieldsFit(InstallationQueueFields::size, InstallationQueueFields::numInstalledOffset,
                              InstallationQueueFields::flagsOffset));
static_assert(InstallationQueueFields::flagsOffset == 4 && InstallationQueueFields::size == 8);

uint32_t InstallationQueue_NumInstalled(RAMReference queue);
bool InstallationQueue_QueuedInstalls(RAMReference queue);
// Appends the item; installs what is pending unless installs wait.
void InstallationQueue_InstallInto(RAMReference queue, RAMReference item);
// InstallSelf to every element after the installed ones, in order. Each is
// counted installed before it is asked, so that an install that fails or
// that installs into the queue again never installs an item twice.
void InstallationQueue_PerformPendingInstalls(RAMReference queue);
// The list's own validation, with numInstalled lowered by the dropped
// elements that stood among the installed ones.
void InstallationQueue_MakeValid(RAMReference queue);
void InstallationQueue_BeginQueuedInstalls(RAMReference queue);
void InstallationQueue_EndQueuedInstalls(RAMReference queue);

struct InstallationQueueRecord {
  bool queuedInstalls = false;
  uint32_t begins = 0, ends = 0;
};
InstallationQueueRecord InstallationQueueCalls();
void ResetInstallationQueueRecord();

// Enters the queue's routines.
void InstallInstallationQueueRoutines();

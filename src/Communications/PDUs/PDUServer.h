// PDUServer (provisional class 2410, a PDUServiceInterface): the reader and
// writer discipline of a packet server.
//   Init                 after the inherited Init: no readers, at most 2
//                        pending, a read and a write turn (timeout
//                        semaphores near the server), an actor list that
//                        does not own its actors
//   SetEnabled (on)      on, while Enabled answers otherwise: one new
//                        transient PDUActor for the server
//   ExclusiveReader      numberReaders + 1, then waits for the read turn;
//                        EndExclusiveReader numberReaders - 1 and gives it
//                        back
//   EnoughPendingReaders numberReaders >= maxNumberReaders
//   ExclusiveWriter      waits for the write turn (iServerAborted when the
//                        semaphore is gone); EndExclusiveWriter gives it back
//   AddPDUActor, RemovePDUActor  the actor list
//   Abort                destroys the reader actors and empties the list,
//                        then fails every waiter and every later turn with
//                        iServerAborted. A reader actor that aborts its own
//                        server is not destroyed: it ends by returning.
//   Finalize             destroys the reader actors, then the inherited one
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PDUServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPDUServerClass{2410};  // provisional

namespace pdu_server_operations {
inline constexpr OperationNumber kExclusiveReader = operation_ExclusiveReader;
inline constexpr OperationNumber kEndExclusiveReader = operation_EndExclusiveReader;
inline constexpr OperationNumber kAbort = operation_Abort;
inline constexpr OperationNumber kAddPDUActor = operation_AddPDUActor;
inline constexpr OperationNumber kRemovePDUActor = operation_RemovePDUActor;
inline constexpr OperationNumber kEnoughPendingReaders = operation_EnoughPendingReaders;
inline constexpr OperationNumber kExclusiveWriter = operation_ExclusiveWriter;
inline constexpr OperationNumber kEndExclusiveWriter = operation_EndExclusiveWriter;
}  // namespace pdu_server_operations

namespace pdu_server_fields {
inline constexpr uint32_t kNumberReaders = _PDUServer_numberReaders_fixedOffset_;
inline constexpr uint32_t kMaxNumberReaders = _PDUServer_maxNumberReaders_fixedOffset_;
inline constexpr uint32_t kReadSemaphore = _PDUServer_readSemaphore_fixedOffset_;
inline constexpr uint32_t kWriteSemaphore = _PDUServer_writeSemaphore_fixedOffset_;
inline constexpr uint32_t kActorList = _PDUServer_actorList_fixedOffset_;
inline constexpr uint32_t kPerformanceMonitor = _PDUServer_performanceMonitor_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_PDUServer_fixedOffset_ + _PDUServer_leafSize_) / 4;
}  // namespace pdu_server_fields

inline constexpr uint32_t kMostPendingReaders = 2;

void PDUServer_Init(RAMReference self, ArgumentWord parameters);
void PDUServer_SetEnabled(RAMReference self, bool on);
void PDUServer_ExclusiveReader(RAMReference self);
void PDUServer_EndExclusiveReader(RAMReference self);
void PDUServer_Abort(RAMReference self);
bool PDUServer_EnoughPendingReaders(RAMReference self);
void PDUServer_ExclusiveWriter(RAMReference self);
void PDUServer_EndExclusiveWriter(RAMReference self);
void PDUServer_Finalize(RAMReference self);

void InstallPDUServerRoutines();

// CommunicationStream (provisional class 2413, a HardwareStream): the
// connection state of a stream of the communications stack, kept in the
// hardware stream's state word: 0 disconnected (also once an abort is
// cleared), 1 aborted, 2 connected.
//   Connect, Disconnect  state 2, state 0 (concrete servers override them)
//   Connected            state = 2; CanConnect: state != 2
//   Abort                the target's Abort first when the target is a
//                        communication stream; then state 1
//   Aborted              the target's answer when the target is a
//                        communication stream, else state = 1
//   ClearAbort           the target's ClearAbort when it is one; state 0
//   ReadWithCallback (callback, params) -> calls
//                        forwarded to such a target; otherwise one byte is
//                        read with this stream's Read and handed to the
//                        callback until it answers false; the answer is the
//                        number of calls
//   WriteWithCallback (callback, params)
//                        forwarded to such a target; otherwise each byte the
//                        callback leaves in its cell while it answers true
//                        is written with this stream's Write
// A callback is the code word of a native routine, called with a host
// pointer to a one-byte cell and params, answering a truth value.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "CommunicationStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCommunicationStreamClass{2413};  // provisional

namespace communication_stream_operations {
inline constexpr OperationNumber kConnect = operation_Connect;
inline constexpr OperationNumber kDisconnect = operation_Disconnect;
inline constexpr OperationNumber kAbort = operation_Abort;
inline constexpr OperationNumber kClearAbort = operation_ClearAbort;
inline constexpr OperationNumber kReadWithCallback = operation_ReadWithCallback;
inline constexpr OperationNumber kWriteWithCallback = operation_WriteWithCallback;
inline constexpr OperationNumber kAborted = operation_Aborted;
inline constexpr OperationNumber kCanConnect = operation_CanConnect;
inline constexpr OperationNumber kConnected = operation_Connected;
}  // namespace communication_stream_operations

inline constexpr uint32_t kStreamDisconnected = 0;
inline constexpr uint32_t kStreamAborted = 1;
inline constexpr uint32_t kStreamConnected = 2;

void CommunicationStream_Abort(RAMReference self);
bool CommunicationStream_Aborted(RAMReference self);
void CommunicationStream_ClearAbort(RAMReference self);
uint32_t CommunicationStream_ReadWithCallback(RAMReference self, CodeWord callback, uint32_t params);
void CommunicationStream_WriteWithCallback(RAMReference self, CodeWord callback, uint32_t params);

void InstallCommunicationStreamRoutines();

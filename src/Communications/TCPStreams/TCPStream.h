// TCPStream (class 650, an AbstractTCPStream): a TCP stream over the
// system's TCP layer.
//   Init                 no connection; a 1616-byte shared buffer in the
//                        transient cluster for the received bytes
//   Connect              tcpOpen with a window of the buffer less 8 bytes;
//                        iDestinationNotResponding when no connection comes
//                        or the stream was aborted meanwhile
//   Listen               tcpListen the same way; when the port cannot be
//                        listened on, iServiceUnavailable is announced and
//                        iCommHardwareError raised
//   Read                 from the buffer in chunks of at most 804 bytes,
//                        each granted back to the window; a peer's reset
//                        fails a waiting reader with iServerAborted
//   Write                hands the bytes to tcpSend, yielding to other
//                        actors while the send ring is full; without a
//                        connection iServerAborted
//   Disconnect           tcpClose, then the inherited Disconnect
//   Abort                once: the inherited Abort and tcpAbort
//   Finalize             discards what is buffered, disconnects and waits
//                        (yielding) up to 3000 ms for the layer to drop
//                        the connection, then aborts it
// Class operations: ReinitializeClass (each boot) is TCPInit with 1;
// TCPHandlePacket, TCPNotify, TCPPoll, TCPInit and
// TCPAbortStreams go straight to the TCP layer's entry points;
// ResolveHostname asks the name resolver (GetHostByName).
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Communications/TCPStreams/AbstractTCPStream.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TCPStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTCPStreamClass{650};
inline constexpr uint32_t kTCPStreamBufferSize = 1616;
inline constexpr uint32_t kTCPStreamLingerMs = 3000;

namespace tcp_stream_fields {
using namespace abstract_tcp_stream_fields;
inline constexpr uint32_t kTCPSocket = _TCPStream_tcpSocket_fixedOffset_;
inline constexpr uint32_t kTCPBuffer = _TCPStream_tcpBuffer_fixedOffset_;
inline constexpr uint32_t kWords = 6;
}  // namespace tcp_stream_fields

// The receive handler's code word (the connection's upcall).
CodeWord TCPStream_ReceiveHandler();

void TCPStream_Init(RAMReference self, const NewTCPStreamParameters* parameters);
void TCPStream_Connect(RAMReference self);
void TCPStream_Listen(RAMReference self);
void TCPStream_Disconnect(RAMReference self);
void TCPStream_Abort(RAMReference self);
uint32_t TCPStream_Read(RAMReference self, Address destination, uint32_t count);
void TCPStream_Write(RAMReference self, Address source, uint32_t count);
uint32_t TCPStream_CountReadPending(RAMReference self);
void TCPStream_Finalize(RAMReference self);
Address TCPStream_Socket(RAMReference self);
uint32_t TCPStream_LocalPort(RAMReference self);
uint32_t TCPStream_RemotePort(RAMReference self);
uint32_t TCPStream_RemoteIPAddress(RAMReference self);
uint32_t TCPStream_LocalIPAddress(RAMReference self);
// The class's ResolveHostname: the address the name resolver finds for the
// text `name`, 0 when there is no resolver.
uint32_t TCPStream_ResolveHostname(RAMReference name);

// The announcement of a listen that cannot be set up (nil until the image
// binds it).
extern RAMReference iServiceUnavailable;

// Enters both classes' routines.
// Also the selector's (TCPStreamSelector).
void InstallTCPStreamRoutines();

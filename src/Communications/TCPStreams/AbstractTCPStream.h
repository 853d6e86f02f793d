// AbstractTCPStream (class 718): a TCP stream's connection state and the
// ports and remote address its connection is made with.
//   Init (NewTCPStreamParameters* or none)  the inherited Init; with
//                        parameters, the remote address and ports
//   Connect / Disconnect / Abort / ClearAbort  the state 2 / 0 / 1 / 0
//   Connected, Aborted, CanConnect  state 2, state 1, state not 2
//   LocalPort, RemotePort, RemoteIPAddress (and setters)  the fields;
//                        LocalIPAddress 0
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "AbstractTCPStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kAbstractTCPStreamClass{718};

namespace abstract_tcp_stream_fields {
inline constexpr uint32_t kConnectState = _AbstractTCPStream_connectState_fixedOffset_;
inline constexpr uint32_t kLocalPort = _AbstractTCPStream_localPort_fixedOffset_;
inline constexpr uint32_t kRemoteIPAddress = _AbstractTCPStream_remoteIPAddress_fixedOffset_;
inline constexpr uint32_t kRemotePort = _AbstractTCPStream_remotePort_fixedOffset_;
inline constexpr uint32_t kFixedWords = 4;
}  // namespace abstract_tcp_stream_fields

enum TCPConnectState : uint32_t { kTCPDisconnected = 0, kTCPAborted = 1, kTCPConnected = 2 };

struct NewTCPStreamParameters {
  uint32_t localPort = 0;
  uint32_t remoteIPAddress = 0;
  uint32_t remotePort = 0;
};

void AbstractTCPStream_Init(RAMReference self, const NewTCPStreamParameters* parameters);
uint32_t AbstractTCPStream_State(RAMReference self);
void AbstractTCPStream_SetState(RAMReference self, uint32_t state);

// The class's routines, from code word `first` on (TCPStream enters them).
void InstallAbstractTCPStreamRoutines(CodeWord first);

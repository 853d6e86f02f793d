// WindowsTCPStream (class 1263, an AbstractTCPStream): a TCP stream whose
// connection is a host stream socket, for the simulator.
//   Connect              clears the abort, makes a socket (else announces
//                        iServiceUnavailable and raises iCommHardwareError)
//                        and connects it to the remote address and port
//                        (else the debug warning "failed to connect: error
//                        %d" and iDestinationNotResponding), then the
//                        inherited Connect
//   Read (buffer, count) polls the socket with a zero timeout, running
//                        other actors until it is readable, then receives
//                        at most count bytes (0 once the peer has closed)
//   Write (buffer, count) sends every byte, running other actors between
//                        sends that take only part
//   CountReadPending     the bytes readable without waiting
//   Disconnect           closes the socket, socket := 0, the inherited
//                        Disconnect
// Class operation: ResolveHostname asks the host's resolver for at most
// the first 64 characters of the name (ReinitializeClass is Object's, which
// does nothing).
// Host errors on receive, send or count raise iServerAborted after their
// debug warning.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kWindowsTCPStreamNameLimit = 64;

// The host socket of the connection, 0 when there is none.
uint32_t WindowsTCPStream_Socket(RAMReference self);
void WindowsTCPStream_Connect(RAMReference self);
uint32_t WindowsTCPStream_Read(RAMReference self, uint8_t* buffer, uint32_t count);
void WindowsTCPStream_Write(RAMReference self, const uint8_t* buffer, uint32_t count);
uint32_t WindowsTCPStream_CountReadPending(RAMReference self);
void WindowsTCPStream_Disconnect(RAMReference self);
// The address (host order) the host's resolver gives the text `name`, 0
// when it gives none.
uint32_t WindowsTCPStream_ResolveHostname(RAMReference name);
// The host name a text is looked up by: at most its first 64 characters,
// those outside 1 to 127 as "?".
std::string WindowsTCPStream_HostName(RAMReference name);

void InstallWindowsTCPStreamRoutines();

// UDPServer (provisional class 2378, a PDUServer): a packet service on one
// local UDP port.
//   Init (NewUDPServerParameters* or none)  the inherited Init; no socket;
//                        the port (low 16 bits) and the checksum flag, or
//                        0 and true
//   Open                 binds the port (iCommHardwareError when it cannot);
//                        not aborted; the socket names the server
//   Close                releases an open socket
//   Abort                once: aborted, and an open socket released
//   WritePDU (UDPPDUInfo chain)  sends it when a socket is open
//   RegisterClient, UnregisterClient  the client that gets HandlePDU (pdu)
//                        for each datagram received
//   RecommendedWritePDUSize, MaximumWritePDUSize, MaximumReadPDUSize  1500
//   SetEnabled, ReadPDU, HandlePDU  nothing (datagrams come through the
//                        socket's handler, UDPServer_Receive)
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "UDPServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kUDPServerClass{2378};  // provisional
inline constexpr uint32_t kUDPServerPDUSize = 1500;

namespace udp_server_operations {
inline constexpr OperationNumber kAborted = operation_Aborted;
inline constexpr OperationNumber kSetAborted = operation_SetAborted;
}  // namespace udp_server_operations

namespace udp_server_fields {
inline constexpr uint32_t kLocalPort = _UDPServer_localPort_fixedOffset_;
inline constexpr uint32_t kChecked = _UDPServer_checked_fixedOffset_;
inline constexpr uint32_t kUDPSocket = _UDPServer_udpSocket_fixedOffset_;
inline constexpr uint32_t kClient = _UDPServer_client_fixedOffset_;
inline constexpr uint32_t kAborted = _UDPServer_aborted_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_UDPServer_fixedOffset_ + _UDPServer_leafSize_) / 4;
}  // namespace udp_server_fields

struct NewUDPServerParameters {
  uint32_t localPort = 0;
  uint8_t checked = 1;
};

void UDPServer_Init(RAMReference self, const NewUDPServerParameters* parameters);
void UDPServer_Open(RAMReference self);
void UDPServer_Close(RAMReference self);
void UDPServer_Abort(RAMReference self);
void UDPServer_WritePDU(RAMReference self, Address pdu);

void InstallUDPServerRoutines();

// EtherServer (provisional class 2358, a DataLinkServer): the data link
// over an Ethernet adapter, whose driver object (given at Init, never made
// here) answers EthernetAddress (out), Read (buffer, size) with a frame's
// length, Write (buffer, length) and Abort.
//   Init (NewEtherServerParameters* or none)  without parameters: no driver,
//                        address 0 and nothing else; otherwise the driver and
//                        address, the adapter's hardware address in the extra
//                        bytes, two frame blocks, the ARP timer and table
//   Enabled, SetEnabled (on)  the service's flag; a change goes to the packet
//                        server first (which starts a reader actor)
//   RegisterClient, UnregisterClient  the receiver of datagrams (the second
//                        also disables the server)
//   WritePDU (DataLinkPDUInfo*)  one IPv4 datagram (protocol 0x0021; others
//                        are dropped) as one frame to the hardware address
//                        ARP finds for its destination: without one, a
//                        request at once and after 2 s, the broadcast
//                        address after 4 s. More than 1500 bytes: nothing is
//                        written, iServerAborted. Any failure aborts.
//   ReadPDU              reads one frame: IPv4 for the local address goes to
//                        the client (its sender entered in the table; a
//                        broadcast one is answered with an ARP reply); ARP
//                        for the local address is entered and a request
//                        answered; a broadcast ARP for another host only
//                        refreshes a known sender. Other frames are dropped.
//   StartDataLink        enables the server and announces it: an ARP request
//                        for its own address, broadcast
//   StopDataLink         disables the server
//   Recommended/MaximumWritePDUSize, MaximumReadPDUSize  1500
//   Abort                aborts the driver, then the data link's Abort
//   Finalize             frees the table and blocks
// Writers take the packet server's write turn (the write buffer is one);
// the reader answers ARP from a block of its own. The table is not locked:
// no step on it yields.
#pragma once

#include <cstdint>

#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/PDUs/PDU.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "EtherServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kEtherServerClass{2358};  // provisional

// The protocol number of an IPv4 datagram in a data link's packet record.
inline constexpr uint16_t kEtherIPv4Protocol = 0x0021;

namespace ether_driver_operations {
inline constexpr OperationNumber kEthernetAddress = operation_EthernetAddress;
inline constexpr OperationNumber kRead = operation_Read;
inline constexpr OperationNumber kWrite = operation_Write;
inline constexpr OperationNumber kAbort = operation_Abort;
}  // namespace ether_driver_operations

namespace ether_server_fields {
inline constexpr uint32_t kClient = _EtherServer_client_fixedOffset_;
inline constexpr uint32_t kARPState = _EtherServer_arpState_fixedOffset_;
inline constexpr uint32_t kARPTimer = _EtherServer_arpTimer_fixedOffset_;
inline constexpr uint32_t kReadBuffer = _EtherServer_readBuffer_fixedOffset_;
inline constexpr uint32_t kWriteBuffer = _EtherServer_writeBuffer_fixedOffset_;
inline constexpr uint32_t kReadBlock = _EtherServer_readBlock_fixedOffset_;
inline constexpr uint32_t kWriteBlock = _EtherServer_writeBlock_fixedOffset_;
inline constexpr uint32_t kReplyBlock = _EtherServer_replyBlock_fixedOffset_;
inline constexpr uint32_t kServiceEnabled = _EtherServer_serviceEnabled_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_EtherServer_fixedOffset_ + _EtherServer_leafSize_) / 4;
}  // namespace ether_server_fields

inline constexpr uint32_t kEtherServerExtraBytes = 6;    // the hardware address
// The reading side's own small block: the record a received datagram is
// handed on in, and the ARP replies it sends (the write buffer may hold a
// datagram that waits for its address meanwhile).
inline constexpr uint32_t kReplyBlockBytes = 64;
inline constexpr uint32_t kReplyPDUOffset = 0;
inline constexpr uint32_t kReplyFrameOffset = 16;
inline constexpr uint32_t kARPWaitMilliseconds = 1000;   // one pass of the wait for a reply
inline constexpr uint32_t kARPWaitPasses = 4;

struct NewEtherServerParameters {
  RAMReference driver;
  uint32_t localIPAddress = 0;
};

void EtherServer_Init(RAMReference self, const NewEtherServerParameters* parameters);
void EtherServer_Finalize(RAMReference self);
void EtherServer_SetEnabled(RAMReference self, bool on);
void EtherServer_WritePDU(RAMReference self, DataLinkPDUInfoView pdu);
void EtherServer_ReadPDU(RAMReference self);
void EtherServer_StartDataLink(RAMReference self);
void EtherServer_Abort(RAMReference self);
// The server's hardware address, six bytes at `out`.
void EtherServer_GetMyAddress(RAMReference self, Address out);
// Builds one 42-byte ARP frame at `frame` and writes it to the driver.
void EtherServer_SendARP(RAMReference self, Address frame, uint16_t operation, Address targetHardware,
                         uint32_t targetIP);

void InstallEtherServerRoutines();

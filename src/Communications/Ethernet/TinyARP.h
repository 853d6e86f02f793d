// The ARP table of the Ethernet link and the byte layout of its frames.
// The table is one locked block of 16 entries and the index of the next
// entry to replace; entries are replaced in turn (no ageing). Addresses are
// kept in network byte order, as they travel.
//   arpInit              a new table, every entry free
//   arpFinalize          frees it
//   arpLookup (ip, out)  the first entry of the address gives its hardware
//                        address; none gives the broadcast address
//   arpEnter (ip, hw)    the entry of the address takes the hardware
//                        address; without one the entry at the rover is
//                        overwritten and the rover moves on by one
//   arpUpdate (ip, hw)   changes an existing entry only
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

namespace ether_frame {
inline constexpr uint32_t kAddressBytes = 6;
inline constexpr uint32_t kHeaderBytes = 14;         // destination, source, type
inline constexpr uint32_t kMostPayload = 1500;
inline constexpr uint32_t kMostFrame = kHeaderBytes + kMostPayload;
inline constexpr uint32_t kBlockBytes = 1519;        // a frame, room to align and 2 bytes before it
inline constexpr uint32_t kARPFrameBytes = 42;       // header and one ARP packet, unpadded
inline constexpr uint32_t kSmallestIPFrame = kHeaderBytes + 20;
inline constexpr uint16_t kTypeIPv4 = 0x0800;
inline constexpr uint16_t kTypeARP = 0x0806;
inline constexpr uint16_t kHardwareEthernet = 1;
inline constexpr uint16_t kARPRequest = 1;
inline constexpr uint16_t kARPReply = 2;
// Offsets in the frame.
inline constexpr uint32_t kDestination = 0;
inline constexpr uint32_t kSource = 6;
inline constexpr uint32_t kType = 12;
inline constexpr uint32_t kIPSource = kHeaderBytes + 12;
inline constexpr uint32_t kIPDestination = kHeaderBytes + 16;
// Offsets in the ARP packet (after the header).
inline constexpr uint32_t kARPHardware = 0;
inline constexpr uint32_t kARPProtocol = 2;
inline constexpr uint32_t kARPHardwareLength = 4;
inline constexpr uint32_t kARPProtocolLength = 5;
inline constexpr uint32_t kARPOperation = 6;
inline constexpr uint32_t kARPSenderHardware = 8;
inline constexpr uint32_t kARPSenderIP = 14;
inline constexpr uint32_t kARPTargetHardware = 18;
inline constexpr uint32_t kARPTargetIP = 24;
}  // namespace ether_frame

namespace tiny_arp {
inline constexpr uint32_t kEntries = 16;
inline constexpr uint32_t kEntryBytes = 16;  // ip_addr, ep_addr, 2 bytes of padding, timeout
inline constexpr uint32_t kIPOffset = 0;
inline constexpr uint32_t kHardwareOffset = 4;
inline constexpr uint32_t kTimeoutOffset = 12;
inline constexpr uint32_t kRoverOffset = kEntries * kEntryBytes;
inline constexpr uint32_t kTableBytes = kRoverOffset + 4;  // 260
}  // namespace tiny_arp

Address arpInit();
void arpFinalize(Address table);
// `out` and `hardware` are six bytes of board memory.
void arpLookup(Address table, uint32_t ip, Address out);
void arpEnter(Address table, uint32_t ip, Address hardware);
void arpUpdate(Address table, uint32_t ip, Address hardware);

// Whether the six bytes at `hardware` are the broadcast address.
bool IsBroadcastAddress(Address hardware);
void CopyBytes(Address to, Address from, uint32_t count);

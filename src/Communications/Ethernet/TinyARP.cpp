/*
 * Maps IPv4 addresses to hardware addresses in a small fixed table, and holds the byte helpers the
 * link shares. Lookups, entries and updates share one linear search from the first entry. IP value
 * 0 marks a free entry, so they filter it out before they search.
 */
#include "Communications/Ethernet/TinyARP.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

using namespace tiny_arp;

Address Entry(Address table, uint32_t index) { return table + index * kEntryBytes; }

// The entry that holds the address, or nil.
Address Find(Address table, uint32_t ip) {
  for (uint32_t i = 0; i < kEntries; ++i)
    if (Board::Load32(Entry(table, i) + kIPOffset) == ip) return Entry(table, i);
  return kNilAddress;
}

}  // namespace

void CopyBytes(Address to, Address from, uint32_t count) {
  // Copies upwards, so overlapping ranges come out right only when the target does not lie above
  // the source.
  for (uint32_t i = 0; i < count; ++i) Board::Store8(to + i, Board::Load8(from + i));
}

bool IsBroadcastAddress(Address hardware) {
  for (uint32_t i = 0; i < ether_frame::kAddressBytes; ++i)
    if (Board::Load8(hardware + i) != 0xFF) return false;
  return true;
}

Address arpInit() {
  const Address table = NewLockedBufferWithoutReferences(kTableBytes);
  // Only the IP words need clearing, as hardware bytes are read only from an entry that matched.
  for (uint32_t i = 0; i < kEntries; ++i) Board::Store32(Entry(table, i) + kIPOffset, 0);
  Board::Store32(table + kRoverOffset, 0);
  return table;
}

void arpFinalize(Address table) { DestroyLockedBuffer(table); }

void arpLookup(Address table, uint32_t ip, Address out) {
  const Address entry = ip == 0 ? kNilAddress : Find(table, ip);
  for (uint32_t i = 0; i < ether_frame::kAddressBytes; ++i)
    Board::Store8(out + i, entry.IsNil() ? 0xFF : Board::Load8(entry + kHardwareOffset + i));
}

void arpEnter(Address table, uint32_t ip, Address hardware) {
  if (ip == 0) return;  // 0 marks a free entry
  // Searching first keeps an address to one entry.
  Address entry = Find(table, ip);
  if (entry.IsNil()) {
    // Starting from 0, the seventeenth new address overwrites entry 0, however recently that was
    // used.
    const uint32_t rover = Board::Load32(table + kRoverOffset) % kEntries;
    entry = Entry(table, rover);
    Board::Store32(entry + kIPOffset, ip);
    Board::Store32(table + kRoverOffset, (rover + 1) % kEntries);
  }
  CopyBytes(entry + kHardwareOffset, hardware, ether_frame::kAddressBytes);
}

void arpUpdate(Address table, uint32_t ip, Address hardware) {
  const Address entry = ip == 0 ? kNilAddress : Find(table, ip);
  if (!entry.IsNil()) CopyBytes(entry + kHardwareOffset, hardware, ether_frame::kAddressBytes);
}

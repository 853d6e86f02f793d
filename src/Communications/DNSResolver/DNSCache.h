// The resolver's answer cache: at most 16 nodes, each a locked buffer, kept
// in a small table (a locked buffer too) from the least recently used to
// the most. A node (the layout the resolver's records have):
//   server  (32-bit)  the name server whose answer made it
//   status  (32-bit)  0 an answer, 1 to 15 a failed lookup's response code,
//                     0xFF no error and no answer record
//   timeout (32-bit)  when it expires (ms of the system clock)
//   auth    (byte)    1 when the answer was authoritative
//   address (32-bit)
//   name              a length byte, then the name in wire form, whole
// Searches run from the most recently used node; a node that expired
// before the search began is dropped on the way, and the one found moves
// to the most recently used end.
#pragma once

#include <cstdint>
#include <string>

#include "Communications/DNSResolver/DNSMessage.h"
#include "Platform/Board/RecordView.h"

namespace dns_cache {

using Board::Address;

inline constexpr uint32_t kMostNodes = 16;
inline constexpr uint32_t kTrimmedNodes = 15;

class NodeView : public RecordView {
 public:
  static constexpr RecordField<uint32_t> serverOffset{0};
  static constexpr RecordField<uint32_t> statusOffset{4};
  static constexpr RecordField<uint32_t> timeoutOffset{8};
  static constexpr RecordField<uint8_t> authOffset{12};
  static constexpr RecordField<uint32_t> addressOffset{16};
  static constexpr RecordField<uint8_t> nameLengthOffset{20};
  static constexpr uint32_t nameOffset = 21;
  static constexpr uint32_t size = nameOffset + 256;

  using RecordView::RecordView;

  uint32_t Server() const { return Word(serverOffset); }
  void SetServer(uint32_t v) const { SetWord(serverOffset, v); }
  uint32_t Status() const { return Word(statusOffset); }
  void SetStatus(uint32_t v) const { SetWord(statusOffset, v); }
  uint32_t Timeout() const { return Word(timeoutOffset); }
  void SetTimeout(uint32_t v) const { SetWord(timeoutOffset, v); }
  bool Auth() const { return Byte(authOffset) != 0; }
  void SetAuth(bool v) const { SetByte(authOffset, v ? 1 : 0); }
  uint32_t NodeAddress() const { return Word(addressOffset); }
  void SetNodeAddress(uint32_t v) const { SetWord(addressOffset, v); }
  std::string NameWire() const;
  void SetNameWire(const std::string& wire) const;
};

// The table: a count, then the nodes' addresses, least recently used first.
Address NewCache();
uint32_t Count(Address cache);
NodeView At(Address cache, uint32_t index);  // 0: the least recently used
void Clear(Address cache);

// A new node named by the wire-form name, timeout `now`, status 0, no
// address, for the server; with 16 nodes the cache is first trimmed to 15.
NodeView AddNode(Address cache, uint32_t now, uint32_t server, const std::string& wire);
// Drops the nodes whose timeout is not later than now, then the least
// recently used ones while more than n remain.
void Trim(Address cache, uint32_t now, uint32_t n);

NodeView FindByName(Address cache, uint32_t start, const std::string& wire);
NodeView FindByAddress(Address cache, uint32_t start, uint32_t address);

// Enters what a response from the server says (dns_message::ReadAnswer):
// a failed lookup marks the question's node, kept for the SOA minimum when
// authoritative; an address or a name becomes a new node unless one is
// there. Answers of other question types change nothing.
void Enter(Address cache, uint32_t now, uint32_t server, const dns_message::Message& message,
           const dns_message::Answer& answer);

}  // namespace dns_cache

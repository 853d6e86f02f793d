#include "Communications/DNSResolver/DNSCache.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace dns_cache {

namespace {

using namespace dns_message;

// Case-insensitive for A to Z, as names compare.
bool SameWire(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void SetCount(Address cache, uint32_t n) { Board::Store32(cache, n); }
Address Slot(Address cache, uint32_t index) { return cache + 4 + 4 * index; }

void RemoveAt(Address cache, uint32_t index, bool destroy) {
  const uint32_t n = Count(cache);
  const Address node(Board::Load32(Slot(cache, index)));
  for (uint32_t i = index; i + 1 < n; ++i) Board::Store32(Slot(cache, i), Board::Load32(Slot(cache, i + 1)));
  SetCount(cache, n - 1);
  if (destroy) DestroyLockedBuffer(node);
}

void MoveToEnd(Address cache, uint32_t index) {
  const uint32_t node = Board::Load32(Slot(cache, index));
  RemoveAt(cache, index, false);
  const uint32_t n = Count(cache);
  Board::Store32(Slot(cache, n), node);
  SetCount(cache, n + 1);
}

// Signed, so that the clock's wrap does not expire every node.
bool Before(uint32_t a, uint32_t b) { return int32_t(a - b) < 0; }

template <class Matches>
NodeView Find(Address cache, uint32_t start, Matches&& matches) {
  for (uint32_t i = Count(cache); i-- > 0;) {
    const NodeView node = At(cache, i);
    if (Before(node.Timeout(), start)) {
      RemoveAt(cache, i, true);
      continue;
    }
    if (matches(node)) {
      if (i + 1 != Count(cache)) MoveToEnd(cache, i);
      return node;
    }
  }
  return NodeView(Address());
}

}  // namespace

std::string NodeView::NameWire() const {
  std::string wire(Byte(nameLengthOffset), '\0');
  for (size_t i = 0; i < wire.size(); ++i) wire[i] = char(Board::Load8(GetAddress() + nameOffset + uint32_t(i)));
  return wire;
}

void NodeView::SetNameWire(const std::string& wire) const {
  const uint32_t n = wire.size() < 256 ? uint32_t(wire.size()) : 255;
  SetByte(nameLengthOffset, uint8_t(n));
  for (uint32_t i = 0; i < n; ++i) Board::Store8(GetAddress() + nameOffset + i, uint8_t(wire[i]));
}

Address NewCache() {
  const Address cache = NewLockedBuffer(4 + 4 * kMostNodes);
  SetCount(cache, 0);
  return cache;
}

uint32_t Count(Address cache) { return Board::Load32(cache); }

NodeView At(Address cache, uint32_t index) { return NodeView(Address(Board::Load32(Slot(cache, index)))); }

void Clear(Address cache) {
  while (Count(cache) > 0) RemoveAt(cache, Count(cache) - 1, true);
}

void Trim(Address cache, uint32_t now, uint32_t n) {
  for (uint32_t i = Count(cache); i-- > 0;)
    if (!Before(now, At(cache, i).Timeout())) RemoveAt(cache, i, true);
  while (Count(cache) > n) RemoveAt(cache, 0, true);
}

NodeView AddNode(Address cache, uint32_t now, uint32_t server, const std::string& wire) {
  if (Count(cache) >= kMostNodes) Trim(cache, now, kTrimmedNodes);
  const NodeView node(NewLockedBuffer(NodeView::size));
  node.SetServer(server);
  node.SetStatus(0);
  node.SetTimeout(now);
  node.SetAuth(false);
  node.SetNodeAddress(0);
  node.SetNameWire(wire);
  const uint32_t n = Count(cache);
  Board::Store32(Slot(cache, n), node.GetAddress().Value());
  SetCount(cache, n + 1);
  return node;
}

NodeView FindByName(Address cache, uint32_t start, const std::string& wire) {
  return Find(cache, start, [&](NodeView node) { return SameWire(node.NameWire(), wire); });
}

NodeView FindByAddress(Address cache, uint32_t start, uint32_t address) {
  return Find(cache, start, [&](NodeView node) { return node.NodeAddress() == address; });
}

void Enter(Address cache, uint32_t now, uint32_t server, const Message& m, const Answer& a) {
  if (a.rcode != 0) {
    NodeView node{Address()};
    if (a.questionType == kTypeA) {
      const std::string wire = dns_message::NameWire(m, a.questionOffset);
      node = FindByName(cache, now, wire);
      if (node.GetAddress().IsNil()) node = AddNode(cache, now, server, wire);
    } else if (a.questionType == kTypePTR) {
      const uint32_t address = ReverseNameAddress(m, a.questionOffset);
      node = FindByAddress(cache, now, address);
      if (node.GetAddress().IsNil()) {
        node = AddNode(cache, now, server, std::string("\1?\0", 3));
        node.SetNodeAddress(address);
      }
    } else {
      return;
    }
    node.SetStatus(a.rcode);
    node.SetTimeout(node.Timeout() + a.negativeTTL * 1000);
    node.SetAuth(a.authoritative);
    return;
  }
  if (!a.found) return;
  if (!a.isPointer) {
    const std::string wire = dns_message::NameWire(m, a.ownerOffset);
    if (!FindByName(cache, now, wire).GetAddress().IsNil()) return;
    const NodeView node = AddNode(cache, now, server, wire);
    node.SetTimeout(now + a.ttl * 1000);
    node.SetNodeAddress(a.address);
    node.SetAuth(a.authoritative);
    return;
  }
  const std::string wire = dns_message::NameWire(m, a.ptrNameOffset);
  const NodeView existing = FindByAddress(cache, now, a.address);
  if (!existing.GetAddress().IsNil() && SameWire(existing.NameWire(), wire)) return;
  const NodeView node = AddNode(cache, now, server, wire);
  node.SetTimeout(now + a.ttl * 1000);
  node.SetNodeAddress(a.address);
  node.SetAuth(a.authoritative);
}

}  // namespace dns_cache

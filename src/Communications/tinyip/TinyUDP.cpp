/*
 * Sends and receives UDP datagrams for sockets kept in one linked list whose head is a system
 * global. Opening a socket chooses or checks its port and puts a new record at the head, so
 * udpInit, which empties the list, has to come first. Output builds the IP and UDP headers in a
 * block of their own, links it in front of the caller's chain and hands both to ipSend. Input
 * checks lengths and checksum, finds the socket by destination port and calls its handler with a
 * temporary description. The checksum routine serves TCP as well.
 */
#include "Communications/tinyip/TinyUDP.h"

#include "Boot/PlatformSpecification.h"
#include "Communications/tinyip/TinyIP.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

// The socket list (newest first), the next port to offer and whether the
// list was set up since the last restart.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gUDPAllSocs;
TAVEL_SYSTEM_GLOBAL constinit uint16_t gUDPNextPort;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gUDPInitialized;

namespace {

// Answers a nil view when no socket has the port, which callers test through GetAddress.
UDPSocketView FindSocket(uint16_t port) {
  for (UDPSocketView s{Address(gUDPAllSocs)}; s.GetAddress(); s = s.Next())
    if (s.LclPort() == port) return s;
  return UDPSocketView(Address());
}

// Unlinks the socket from the list; false when it is not there.
bool udpUnthread(Address socket) {
  Address previous;
  for (UDPSocketView s{Address(gUDPAllSocs)}; s.GetAddress(); s = s.Next()) {
    if (s.GetAddress() == socket) {
      if (previous.IsNil())
        gUDPAllSocs = s.Next().GetAddress().Value();
      else
        UDPSocketView(previous).SetNext(s.Next());
      return true;
    }
    previous = s.GetAddress();
  }
  return false;
}

// The count ends the walk after kMostPDUChunks chunks, so a chain linked back into itself cannot
// hold it for ever.
template <class Each>
void WalkChain(Address chain, Each&& each) {
  uint32_t count = 0;
  for (PDUInfoView chunk(chain); chunk.GetAddress() && count < kMostPDUChunks; chunk = chunk.Next(), ++count)
    each(chunk);
}

uint16_t Fold(uint32_t sum) { return uint16_t(eac(sum)); }

}  // namespace

// A second call changes nothing, so open sockets survive it.
void udpInit(bool) {
  if (gUDPInitialized != 0) return;
  gUDPAllSocs = 0;
  gUDPNextPort = kFirstEphemeralPort;
  gUDPInitialized = 1;
}

// Port 0 counts as in use, so a failed udpNewPort makes udpOpen answer nil without a test of its
// own.
bool udpInUse(uint16_t port) { return port == 0 || FindSocket(port).GetAddress(); }

// Tries 64512 ports at most (65536 - 1024), one full round. The cursor moves on even past a port
// that is taken, so a port just given out is not offered again until the round comes back to it.
uint16_t udpNewPort() {
  if (gUDPNextPort < kFirstEphemeralPort) gUDPNextPort = kFirstEphemeralPort;
  for (uint32_t tries = 0; tries < 0x10000u - kFirstEphemeralPort; ++tries) {
    const uint16_t candidate = gUDPNextPort;
    gUDPNextPort = candidate == 0xFFFF ? kFirstEphemeralPort : uint16_t(candidate + 1);
    if (!udpInUse(candidate)) return candidate;
  }
  return 0;
}

Address udpOpen(uint16_t port, CodeWord dataHandler, bool checksum) {
  if (port == 0) port = udpNewPort();
  if (udpInUse(port)) return Address();
  // ipAlloc raises when memory runs out, and it runs before the list head changes, so a failed
  // open leaves the list as it was.
  const UDPSocketView socket(ipAlloc(UDPSocketView::size));
  socket.SetNext(UDPSocketView(Address(gUDPAllSocs)));
  socket.SetLclPort(port);
  socket.SetLink(0);
  socket.SetDataHandler(dataHandler);
  socket.SetChksum(checksum);
  gUDPAllSocs = socket.GetAddress().Value();
  return socket.GetAddress();
}

void udpClose(Address socket) {
  // The memory is released only if the socket was found in the list, so an address that is not
  // listed is ignored.
  if (!socket.IsNil() && udpUnthread(socket)) ipFree(socket);
}

void udpAbort(Address socket) { udpClose(socket); }

uint32_t udpDataLength(Address chain) {
  uint32_t length = 0;
  WalkChain(chain, [&](PDUInfoView chunk) { length += chunk.Length(); });
  return length;
}

// The parity of count tells whether a chunk starts on a high or a low byte of the stream; a sum
// begun on a low byte has its halves swapped. Chunks 01 and 02 03 at even addresses give 0x0100,
// then 0x0203 swapped to 0x0302, together 0x0402, the same as 0x0102 + 0x0300.
uint16_t udpDataSum(Address chain) {
  uint32_t sum = 0;
  uint32_t count = 0;
  WalkChain(chain, [&](PDUInfoView chunk) {
    Address bytes = chunk.BufPtr();
    uint32_t n = chunk.Length();
    if (n == 0) return;
    // A byte at an odd address is added by hand, so that checksum starts at an even one.
    if ((bytes.Value() & 1) != 0) {
      const uint32_t first = Board::Load8(bytes);
      sum += (count & 1) == 0 ? first << 8 : first;
      ++count;
      bytes = bytes + 1;
      --n;
    }
    uint16_t part = checksum(bytes, n);
    if ((count & 1) != 0) part = uint16_t(part << 8 | part >> 8);
    sum += part;
    count += n;
    sum = Fold(sum);
  });
  return Fold(sum);
}

uint16_t udpChecksum(Address datagram, uint32_t bytesPresent, uint16_t partial) {
  const IPHeaderView ip(datagram);
  const uint32_t hlen = ip.HeaderLength();
  // bytesPresent counts the IP header too: the 28 that udpWrite passes leaves the 8 bytes of UDP
  // header to sum here.
  uint32_t sum = bytesPresent > hlen ? Fold(lcsum(datagram + hlen, bytesPresent - hlen)) : 0;
  if (partial != 0) sum = Fold(sum + partial);
  const uint32_t src = ip.Src(), dst = ip.Dst();
  // The length comes from the IP header and not from bytesPresent, because data in later buffers
  // counts as well.
  sum += (src >> 16) + (src & 0xFFFF) + (dst >> 16) + (dst & 0xFFFF) + ip.Protocol() + uint32_t(ip.Len() - hlen);
  return uint16_t(~Fold(sum));
}

namespace {

// The simulator's trace of a datagram the layer sends, delivers or drops:
// the time in seconds and milliseconds, then the ports, the IP
// identification, the UDP checksum, the IP length and the UDP data length.
void TraceDatagram(const char* what, Address datagram) {
  if constexpr (kSimulatorBuild) {
    const IPHeaderView ip(datagram);
    const UDPHeaderView udp(datagram + ip.HeaderLength());
    const uint32_t now = Now();
    DebugNote("*%3lu.%03lu UDP: %s packet:\n  S: %d; D: %d; ID=%u C=%x Len=%d DLen=%ld", (unsigned long)(now / 1000),
              (unsigned long)(now % 1000), what, int(udp.SPort()), int(udp.DPort()), unsigned(ip.Id()),
              unsigned(udp.Sum()), int(ip.Len()), long(udp.ULen()) - long(UDPHeaderView::size));
  }
}

}  // namespace

int32_t udpWrite(Address socket, Address chain) {
  const UDPSocketView s(socket);
  const UDPPDUInfoView first(chain);
  const uint32_t payload = udpDataLength(chain);
  // 20 bytes of IP header and 8 of UDP: a payload of 100 gives an IP length of 128 and a UDP
  // length of 108.
  const Address block = ipAlloc(28);
  const IPHeaderView ip(block);
  ip.SetTOS(0);
  ip.SetLen(uint16_t(payload + 28));
  ip.SetProtocol(kProtocolUDP);
  ip.SetSrc(ipAddress(first.RemoteIP()));
  ip.SetDst(first.RemoteIP());
  ipFill(block, 20);
  const UDPHeaderView udp(block + 20);
  udp.SetSPort(s.LclPort());
  udp.SetDPort(first.RemotePort());
  udp.SetULen(uint16_t(payload + 8));
  // The field lies inside the summed bytes, so it must be 0 while the sum is made.
  udp.SetSum(0);
  if (s.Chksum()) {
    const uint16_t sum = udpChecksum(block, 28, udpDataSum(chain));
    // A sent 0 means that no checksum was made, so a computed 0 goes out as 0xFFFF, its equal in
    // one's complement.
    udp.SetSum(sum == 0 ? 0xFFFF : sum);
  }
  const PDUInfoView pdu(ipAlloc(PDUInfoView::size));
  // The caller's chain is linked, not copied, and stays the caller's; only the two buffers made
  // here are freed.
  pdu.SetNext(PDUInfoView(chain));
  pdu.SetBufPtr(block);
  pdu.SetLength(28);
  TraceDatagram("Sending", block);
  ipSend(pdu.GetAddress());
  ipFree(pdu.GetAddress());
  ipFree(block);
  return 0;
}

void udpHandler(Address datagram) {
  const IPHeaderView ip(datagram);
  const uint32_t hlen = ip.HeaderLength();
  const uint32_t ipPayload = ip.Len() - hlen;
  // Too short to hold the ports, so it is dropped before the trace, which would read them.
  if (ipPayload < UDPHeaderView::size) return;
  const UDPHeaderView udp(datagram + hlen);
  // A length below the header's own would make the payload's negative.
  if (udp.ULen() > ipPayload || udp.ULen() < UDPHeaderView::size) {
    if constexpr (kSimulatorBuild) DebugNote("bad udp length, discarding");
    TraceDatagram("Discarding", datagram);
    return;
  }
  // A field of 0 says the sender made no checksum; otherwise summing over the field as well gives
  // 0 for an intact datagram.
  if (udp.Sum() != 0 && udpChecksum(datagram, ip.Len(), 0) != 0) {
    if constexpr (kSimulatorBuild) DebugNote("bad udp checksum, discarding");
    TraceDatagram("Discarding", datagram);
    return;
  }
  const UDPSocketView socket = FindSocket(udp.DPort());
  if (socket.GetAddress().IsNil()) {
    TraceDatagram("Discarding", datagram);
    icmpErr(3, 3, datagram, ip.Len());
    return;
  }
  TraceDatagram("Received", datagram);
  const UDPPDUInfoView info(ipAlloc(UDPPDUInfoView::size));
  info.SetNext(PDUInfoView(Address()));
  info.SetBufPtr(datagram + hlen + UDPHeaderView::size);
  info.SetLength(udp.ULen() - UDPHeaderView::size);
  // The sender goes into the local fields, while udpWrite sends to the remote ones, so a handler
  // that answers with this record must move them across.
  info.SetLocalIP(ip.Src());
  info.SetRemoteIP(0);
  info.SetLocalPort(udp.SPort());
  info.SetRemotePort(0);
  const CodeWord handler = socket.DataHandler();
  // Frees the description when the scope is left, by an exception too; the handler must not keep
  // its address.
  struct FreeInfo {
    Address info;
    ~FreeInfo() { ipFree(info); }
  } freeInfo{info.GetAddress()};
  NativeCodeTable::Call(handler, 0, Arguments(socket.GetAddress().Value(), info.GetAddress().Value()), 0);
}

// ICMP errors about UDP datagrams are ignored.
void udpNotify(Address, Address) {}

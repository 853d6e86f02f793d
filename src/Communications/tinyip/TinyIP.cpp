#include "Communications/tinyip/TinyIP.h"

#include <algorithm>

#include "Boot/PlatformSpecification.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/tinyip/TinyUDP.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "SystemNumbers.h"

// The one interface slot and the layer's counters; a restart reads them
// 0 again and the next boot's ipInit sets them up.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gIPIfcLink;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gIPIfcAddr;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gIPIfcKey;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gIPIfcEnabled;
TAVEL_SYSTEM_GLOBAL constinit uint16_t gIPId;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gIPInitialized;
TAVEL_SYSTEM_GLOBAL constinit uint16_t gIPLogLevel;
// The class TCP is reached through; 0 while the system has none, and then
// TCP packets are dropped and nothing is told of a detach.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTCPStreamClass;

namespace {

IPDaemonHooks gDaemonHooks;
TCPHooks gTCPHooks;

bool LinkExists(uint32_t link) { return link != 0 && link != nilObject.Value() && Object_HasObject(link); }

void ClearSlot() {
  gIPIfcLink = 0;
  gIPIfcAddr = 0;
  gIPIfcKey = 0;
  gIPIfcEnabled = 0;
}

void ipStartDaemon() {
  if (gDaemonHooks.start != nullptr) gDaemonHooks.start();
}

void ipStopDaemon() {
  if (gDaemonHooks.stop != nullptr) gDaemonHooks.stop();
}

// Whether TCP is reached through the chosen stream class: it is set and
// answers the class operation. Otherwise the hooks serve (a world with the
// TCP layer and no stream classes).
bool StreamClassAnswers(ClassOperationNumber operation) {
  if (gTCPStreamClass == 0) return false;
  const RAMReference streamClass = ClassListEntry(ClassNumber(gTCPStreamClass));
  return !streamClass.IsNil() && ClassWithFields_HasClassMethod(streamClass, operation);
}

void TCPInit(bool logging) {
  if (StreamClassAnswers(operation_TCPInit))
    ClassMethod(ClassNumber(gTCPStreamClass), operation_TCPInit, Arguments(logging ? 1u : 0u));
  else if (gTCPHooks.init != nullptr)
    gTCPHooks.init(logging);
}

void TCPHandlePacket(Address packet) {
  if (StreamClassAnswers(operation_TCPHandlePacket))
    ClassMethod(ClassNumber(gTCPStreamClass), operation_TCPHandlePacket, Arguments(packet.Value()));
  else if (gTCPHooks.handler != nullptr)
    gTCPHooks.handler(packet);
}

void TCPNotify(Address datagram, Address quoted) {
  if (StreamClassAnswers(operation_TCPNotify))
    ClassMethod(ClassNumber(gTCPStreamClass), operation_TCPNotify, Arguments(datagram.Value(), quoted.Value()));
  else if (gTCPHooks.notify != nullptr)
    gTCPHooks.notify(datagram, quoted);
}

void TCPPoll() {
  if (StreamClassAnswers(operation_TCPPoll))
    ClassMethod(ClassNumber(gTCPStreamClass), operation_TCPPoll);
  else if (gTCPHooks.poll != nullptr)
    gTCPHooks.poll();
}

void TCPAbortStreams() {
  if (StreamClassAnswers(operation_TCPAbortStreams))
    ClassMethod(ClassNumber(gTCPStreamClass), operation_TCPAbortStreams);
  else if (gTCPHooks.abortStreams != nullptr)
    gTCPHooks.abortStreams();
}

void TraceLink(RAMReference link, const char* state) {
  if constexpr (kSimulatorBuild) {
    const uint32_t a = gIPIfcAddr;
    DebugNote("link %s: ifc %d, addr %lu.%lu.%lu.%lu", state, 0, (unsigned long)(a >> 24),
              (unsigned long)((a >> 16) & 0xFF), (unsigned long)((a >> 8) & 0xFF), (unsigned long)(a & 0xFF));
  }
  (void)link;
}

}  // namespace

void SetIPDaemonHooks(IPDaemonHooks hooks) { gDaemonHooks = hooks; }

void SetTCPHooks(TCPHooks hooks) { gTCPHooks = hooks; }

uint32_t lcsum(Address buffer, uint32_t n) {
  uint32_t sum = 0;
  uint32_t i = 0;
  for (; i + 1 < n; i += 2) sum += uint32_t(Board::Load8(buffer + i)) << 8 | Board::Load8(buffer + i + 1);
  if (i < n) sum += uint32_t(Board::Load8(buffer + i)) << 8;
  return sum;
}

uint32_t eac(uint32_t sum) {
  const uint32_t s = (sum >> 16) + (sum & 0xFFFF);
  return s + (s >> 16);
}

uint16_t cksum(Address buffer, uint32_t n) { return uint16_t(~eac(lcsum(buffer, n))); }

uint16_t checksum(Address buffer, uint32_t n) { return uint16_t(eac(lcsum(buffer, n))); }

Address ipAlloc(uint32_t size) { return NewLockedBuffer(size); }

void ipFree(Address buffer) {
  if (!buffer.IsNil()) DestroyLockedBuffer(buffer);
}

void ipInit() {
  if (gIPInitialized != 0) return;
  gIPId = uint16_t(Now() / 1000);
  ClearSlot();
  if (gDaemonHooks.forget != nullptr) gDaemonHooks.forget();
  gIPLogLevel = 0;
  // gTCPStreamClass is the TCP stream selector's: it sets it when it
  // stabilizes, which a boot may do before or after this.
  udpInit(gIPLogLevel != 0);
  TCPInit(gIPLogLevel != 0);
  gIPInitialized = 1;
}

uint32_t ipTCPStreamClass() { return gTCPStreamClass; }
void ipSetTCPStreamClass(uint32_t streamClass) { gTCPStreamClass = streamClass; }

uint32_t ipCount() {
  if (gIPIfcLink == 0) return 0;
  if (!LinkExists(gIPIfcLink)) {
    ClearSlot();
    return 0;
  }
  return 1;
}

int32_t ipAttach(RAMReference link, uint32_t address, RAMReference key) {
  if (gIPIfcLink != 0 && LinkExists(gIPIfcLink)) return -1;
  gIPIfcLink = link.Value();
  gIPIfcAddr = address;
  gIPIfcKey = key.Value();
  gIPIfcEnabled = 0;
  TraceLink(link, "up");
  if (ipCount() == 1) ipStartDaemon();
  return 0;
}

int32_t ipDetach(RAMReference link) {
  if (gIPIfcLink == 0 || gIPIfcLink != link.Value()) return -1;
  TraceLink(link, "down");
  ClearSlot();
  if (ipCount() == 0) {
    TCPAbortStreams();
    ipStopDaemon();
  }
  return 0;
}

RAMReference ipFind(RAMReference key) {
  if (gIPIfcLink == 0) return RAMReference(0);
  if (key.Value() == 0 || key == nilObject || key.Value() == gIPIfcKey) return RAMReference(gIPIfcLink);
  return RAMReference(0);
}

RAMReference ipFindByAddress(uint32_t address) {
  if (!LinkExists(gIPIfcLink)) return RAMReference(0);
  const uint32_t local = uint32_t(ObjectMethod(gIPIfcLink, data_link_operations::kLocalIPAddress));
  return local == address ? RAMReference(gIPIfcLink) : RAMReference(0);
}

uint32_t ipAddress(uint32_t) { return gIPIfcLink != 0 ? gIPIfcAddr : 0; }

bool ipEnabled(RAMReference link) { return gIPIfcLink != 0 && gIPIfcLink == link.Value() && gIPIfcEnabled != 0; }

void ipSetEnabled(RAMReference link, bool enabled) {
  if (gIPIfcLink != 0 && gIPIfcLink == link.Value()) gIPIfcEnabled = enabled ? 1 : 0;
}

void ipFlushServers() {
  if (gIPIfcLink != 0) ipDetach(RAMReference(gIPIfcLink));
}

void ipMonitor() {
  TCPPoll();
}

uint32_t ipMRU() {
  if (!LinkExists(gIPIfcLink)) return kNoLinkPDUSize;
  return uint32_t(ObjectMethod(gIPIfcLink, pdu_service_operations::kMaximumReadPDUSize)) - 20;
}

uint32_t ipMTU() {
  if (!LinkExists(gIPIfcLink)) return kNoLinkPDUSize;
  return uint32_t(ObjectMethod(gIPIfcLink, pdu_service_operations::kMaximumWritePDUSize)) - 20;
}

void ipFill(Address header, uint32_t headerLength) {
  const IPHeaderView ip(header);
  ip.SetVHL(uint8_t(0x40 | ((headerLength + 3) / 4)));
  ip.SetOff(0);
  ip.SetTTL(64);
  ip.SetId(gIPId++);
  ip.SetSum(0);
  ip.SetSum(cksum(header, headerLength));
}

Address fill_ip(RAMReference link, Address buffer, uint32_t payloadLength, uint32_t destination, uint8_t protocol) {
  const IPHeaderView ip(buffer);
  ip.SetTOS(0);
  ip.SetLen(uint16_t(payloadLength + 20));
  ip.SetProtocol(protocol);
  ip.SetSrc(uint32_t(ObjectMethod(link.Value(), data_link_operations::kLocalIPAddress)));
  ip.SetDst(destination);
  ipFill(buffer, 20);
  return buffer;
}

Address chk_ip(Address packet, uint32_t length) {
  if (length < 20) return Address();
  const IPHeaderView ip(packet);
  if ((ip.VHL() >> 4) != 4) return Address();
  const uint32_t hlen = ip.HeaderLength();
  if (hlen < 20 || hlen > length) return Address();
  if (cksum(packet, hlen) != 0) return Address();
  if (ip.Len() < hlen || ip.Len() > length) return Address();
  return packet;
}

void ipIn(RAMReference, Address packet, uint32_t length) {
  if (chk_ip(packet, length).IsNil()) return;
  const IPHeaderView ip(packet);
  if (gIPIfcLink == 0 || ip.Dst() != gIPIfcAddr) {
    if constexpr (kSimulatorBuild) DebugNote("got packet with bogus destination IP address");
    return;
  }
  switch (ip.Protocol()) {
    case kProtocolTCP:
      TCPHandlePacket(packet);
      break;
    case kProtocolICMP:
      icmpIn(RAMReference(gIPIfcLink), packet, length);
      break;
    case kProtocolUDP:
      udpHandler(packet);
      break;
    default:
      break;
  }
}

int32_t ipWritePDU(RAMReference link, Address dataLinkPDU) {
  if (!LinkExists(link.Value())) return -1;
  const RAMReference failure =
      Try([&] { ObjectMethod(link.Value(), pdu_service_operations::kWritePDU, Arguments(dataLinkPDU.Value())); });
  return failure.IsNil() ? 0 : -1;
}

int32_t ipSend(Address pdu) {
  const PDUInfoView first(pdu);
  if (first.Length() < 20) return -1;
  const IPHeaderView ip(first.BufPtr());
  if (gIPIfcLink == 0 || ip.Src() != gIPIfcAddr) return -1;
  const DataLinkPDUInfoView info(ipAlloc(DataLinkPDUInfoView::size));
  info.SetNext(first.Next());
  info.SetBufPtr(first.BufPtr());
  info.SetLength(first.Length());
  info.SetProtocol(kIPv4LinkProtocol);
  const int32_t result = ipWritePDU(RAMReference(gIPIfcLink), info.GetAddress());
  ipFree(info.GetAddress());
  return result;
}

void icmpIn(RAMReference link, Address packet, uint32_t length) {
  const IPHeaderView ip(packet);
  const uint32_t hlen = ip.HeaderLength();
  // The message ends at ip_len: link padding after it is not summed.
  const uint32_t icmpLength = ip.Len() - hlen;
  (void)length;
  if (icmpLength < ICMPHeaderView::size || cksum(packet + hlen, icmpLength) != 0) {
    if constexpr (kSimulatorBuild) DebugNote("icmpIn: check sum error, len %d", int(icmpLength));
    return;
  }
  const ICMPHeaderView icmp(packet + hlen);
  switch (icmp.Type()) {
    case 8:
      icmpEcho(link, packet);
      break;
    case 3:
    case 4:
    case 11:
    case 12:
      // The quoted header's protocol picks the transport.
      if (icmpLength >= 8 + IPHeaderView::size) {
        const uint8_t quoted = Board::Load8(packet + hlen + 17);
        if (quoted == kProtocolUDP) udpNotify(packet, packet + hlen + 8);
        if (quoted == kProtocolTCP) TCPNotify(packet, packet + hlen + 8);
      }
      break;
    default:
      break;
  }
}

void icmpEcho(RAMReference link, Address packet) {
  const IPHeaderView ip(packet);
  const uint32_t hlen = ip.HeaderLength();
  const ICMPHeaderView icmp(packet + hlen);
  icmp.SetType(0);
  icmp.SetCksum(0);
  icmp.SetCksum(cksum(packet + hlen, ip.Len() - hlen));
  const uint32_t requester = ip.Src();
  ip.SetDst(requester);
  ip.SetSrc(uint32_t(ObjectMethod(link.Value(), data_link_operations::kLocalIPAddress)));
  if constexpr (kSimulatorBuild) DebugNote("echo reply to %08lx", (unsigned long)requester);
  const DataLinkPDUInfoView info(ipAlloc(DataLinkPDUInfoView::size));
  info.SetNext(PDUInfoView(Address()));
  info.SetBufPtr(packet);
  info.SetLength(ip.Len());
  info.SetProtocol(kIPv4LinkProtocol);
  ipWritePDU(link, info.GetAddress());
  ipFree(info.GetAddress());
}

namespace {

// Sends the ICMP message of `icmpLength` bytes at buffer + 20 to the
// destination through the link, and frees the buffer.
void SendICMP(RAMReference link, Address buffer, uint32_t icmpLength, uint32_t destination) {
  const ICMPHeaderView icmp(buffer + 20);
  icmp.SetCksum(0);
  icmp.SetCksum(cksum(buffer + 20, icmpLength));
  fill_ip(link, buffer, icmpLength, destination, kProtocolICMP);
  const PDUInfoView pdu(ipAlloc(PDUInfoView::size));
  pdu.SetNext(PDUInfoView(Address()));
  pdu.SetBufPtr(buffer);
  pdu.SetLength(icmpLength + 20);
  ipSend(pdu.GetAddress());
  ipFree(pdu.GetAddress());
  ipFree(buffer);
}

}  // namespace

void icmpErr(uint8_t type, uint8_t code, Address datagram, uint32_t length) {
  if (datagram.IsNil() || length < 20) return;
  const IPHeaderView offending(datagram);
  const RAMReference link = ipFindByAddress(offending.Dst());
  if (link.Value() == 0) return;
  const uint32_t n = std::min(offending.HeaderLength() + 8, length);
  const Address buffer = ipAlloc(n + 28);
  const ICMPHeaderView icmp(buffer + 20);
  icmp.SetType(type);
  icmp.SetCode(code);
  icmp.SetRest(0);
  for (uint32_t i = 0; i < n; ++i) Board::Store8(buffer + 28 + i, Board::Load8(datagram + i));
  SendICMP(link, buffer, n + 8, offending.Src());
}

void icmpRequest(RAMReference link, uint8_t type) {
  const Address buffer = ipAlloc(32);
  const ICMPHeaderView icmp(buffer + 20);
  icmp.SetType(type);
  icmp.SetCode(0);
  icmp.SetRest(0);
  Board::Store32(buffer + 28, 0);
  SendICMP(link, buffer, 12, 0xFFFFFFFF);
}

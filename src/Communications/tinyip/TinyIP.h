// The IPv4 and ICMP layer: plain routines over module state serving one
// network interface (the attached data link), and the Internet checksum
// that IP, ICMP, TCP and UDP share.
//
// Packets are byte ranges of the simulated memory in network order; every
// buffer and record comes from ipAlloc (a locked buffer, so running out
// raises iCannotAllocateMemory and never answers 0). Received datagrams are
// checked and handed on by protocol: 17 to UDP, 1 to ICMP (echo requests
// are answered in their own buffer), 6 to TCP through the hooks it
// installs (SetTCPHooks; without them TCP packets are dropped). Nothing is fragmented or
// reassembled and no options are sent; a received header's options are
// skipped.
//
// The daemon that runs ipMonitor lives with the IP switch: the switch
// installs the routines that start and stop it (SetIPDaemonHooks), called
// when the first link is attached and when the last one goes.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/References.h"

// The IPv4 header (20 bytes without options).
class IPHeaderView : public RecordView {
 public:
  static constexpr RecordField<uint8_t> vhlOffset{0};
  static constexpr RecordField<uint8_t> tosOffset{1};
  static constexpr RecordField<uint16_t> lenOffset{2};
  static constexpr RecordField<uint16_t> idOffset{4};
  static constexpr RecordField<uint16_t> offOffset{6};
  static constexpr RecordField<uint8_t> ttlOffset{8};
  static constexpr RecordField<uint8_t> protocolOffset{9};
  static constexpr RecordField<uint16_t> sumOffset{10};
  static constexpr RecordField<uint32_t> srcOffset{12};
  static constexpr RecordField<uint32_t> dstOffset{16};
  static constexpr uint32_t size = 20;
  static_assert(RecordFieldsFit(size, vhlOffset, tosOffset, lenOffset, idOffset, offOffset, ttlOffset, protocolOffset,
                                sumOffset, srcOffset, dstOffset));

  using RecordView::RecordView;

  uint8_t VHL() const { return Byte(vhlOffset); }
  void SetVHL(uint8_t v) const { SetByte(vhlOffset, v); }
  uint32_t HeaderLength() const { return uint32_t(VHL() & 0x0F) * 4; }
  uint8_t TOS() const { return Byte(tosOffset); }
  void SetTOS(uint8_t v) const { SetByte(tosOffset, v); }
  uint16_t Len() const { return Halfword(lenOffset); }
  void SetLen(uint16_t v) const { SetHalfword(lenOffset, v); }
  uint16_t Id() const { return Halfword(idOffset); }
  void SetId(uint16_t v) const { SetHalfword(idOffset, v); }
  uint16_t Off() const { return Halfword(offOffset); }
  void SetOff(uint16_t v) const { SetHalfword(offOffset, v); }
  uint8_t TTL() const { return Byte(ttlOffset); }
  void SetTTL(uint8_t v) const { SetByte(ttlOffset, v); }
  uint8_t Protocol() const { return Byte(protocolOffset); }
  void SetProtocol(uint8_t v) const { SetByte(protocolOffset, v); }
  uint16_t Sum() const { return Halfword(sumOffset); }
  void SetSum(uint16_t v) const { SetHalfword(sumOffset, v); }
  uint32_t Src() const { return Word(srcOffset); }
  void SetSrc(uint32_t v) const { SetWord(srcOffset, v); }
  uint32_t Dst() const { return Word(dstOffset); }
  void SetDst(uint32_t v) const { SetWord(dstOffset, v); }
};

// The ICMP header (8 bytes): type, code, checksum and a 4-byte union.
class ICMPHeaderView : public RecordView {
 public:
  static constexpr RecordField<uint8_t> typeOffset{0};
  static constexpr RecordField<uint8_t> codeOffset{1};
  static constexpr RecordField<uint16_t> cksumOffset{2};
  static constexpr RecordField<uint32_t> restOffset{4};
  static constexpr uint32_t size = 8;
  static_assert(RecordFieldsFit(size, typeOffset, codeOffset, cksumOffset, restOffset));

  using RecordView::RecordView;

  uint8_t Type() const { return Byte(typeOffset); }
  void SetType(uint8_t v) const { SetByte(typeOffset, v); }
  uint8_t Code() const { return Byte(codeOffset); }
  void SetCode(uint8_t v) const { SetByte(codeOffset, v); }
  uint16_t Cksum() const { return Halfword(cksumOffset); }
  void SetCksum(uint16_t v) const { SetHalfword(cksumOffset, v); }
  uint32_t Rest() const { return Word(restOffset); }
  void SetRest(uint32_t v) const { SetWord(restOffset, v); }
};

inline constexpr uint16_t kIPv4LinkProtocol = 0x0021;  // PPP's number, whatever the link
inline constexpr uint8_t kProtocolICMP = 1;
inline constexpr uint8_t kProtocolTCP = 6;
inline constexpr uint8_t kProtocolUDP = 17;
inline constexpr uint32_t kNoLinkPDUSize = 556;

// The Internet checksum. lcsum: the 32-bit sum of the big-endian 16-bit
// words, an odd last byte added as a high byte; eac folds the carries;
// cksum is the complemented folded sum (0 over a region holding a correct
// checksum); checksum the folded sum uncomplemented.
uint32_t lcsum(Address buffer, uint32_t n);
uint32_t eac(uint32_t sum);
uint16_t cksum(Address buffer, uint32_t n);
uint16_t checksum(Address buffer, uint32_t n);

Address ipAlloc(uint32_t size);
void ipFree(Address buffer);

void ipInit();
int32_t ipAttach(RAMReference link, uint32_t address, RAMReference key);
int32_t ipDetach(RAMReference link);
RAMReference ipFind(RAMReference key);
RAMReference ipFindByAddress(uint32_t address);
uint32_t ipAddress(uint32_t destination);
uint32_t ipCount();
bool ipEnabled(RAMReference link);
void ipSetEnabled(RAMReference link, bool enabled);
void ipFlushServers();
void ipMonitor();
uint32_t ipMRU();
uint32_t ipMTU();

void ipIn(RAMReference from, Address packet, uint32_t length);
int32_t ipSend(Address pdu);
void ipFill(Address header, uint32_t headerLength);
Address fill_ip(RAMReference link, Address buffer, uint32_t payloadLength, uint32_t destination, uint8_t protocol);
Address chk_ip(Address packet, uint32_t length);
int32_t ipWritePDU(RAMReference link, Address dataLinkPDU);

void icmpIn(RAMReference link, Address packet, uint32_t length);
void icmpEcho(RAMReference link, Address packet);
void icmpErr(uint8_t type, uint8_t code, Address datagram, uint32_t length);
void icmpRequest(RAMReference link, uint8_t type);

// The routines the IP switch gives for its daemon: start one unless it
// runs, stop it (after TCP's connections are ended), and forget the one a
// restart left behind (ipInit).
struct IPDaemonHooks {
  void (*start)() = nullptr;
  void (*stop)() = nullptr;
  void (*forget)() = nullptr;
};
void SetIPDaemonHooks(IPDaemonHooks hooks);

// The class through which TCP and host-name resolution are reached (0 for
// none): the preferred class of the TCP stream selector, which sets it.
uint32_t ipTCPStreamClass();
void ipSetTCPStreamClass(uint32_t streamClass);

// TCP's routines as the IP layer reaches them: its set-up (run by
// ipInit), input, ICMP errors quoting a TCP header, the tick run by
// ipMonitor, and the end of every connection when the last link goes.
// They are the chosen stream class's class operations (TCPInit,
// TCPHandlePacket, TCPNotify, TCPPoll, TCPAbortStreams) when that class
// answers them; these hooks serve a world without stream classes.
struct TCPHooks {
  void (*init)(bool logging) = nullptr;
  void (*handler)(Address datagram) = nullptr;
  void (*notify)(Address icmpDatagram, Address quotedHeader) = nullptr;
  void (*poll)() = nullptr;
  void (*abortStreams)() = nullptr;
};
void SetTCPHooks(TCPHooks hooks);

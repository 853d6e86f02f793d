// The UDP layer: the bound sockets, datagram output with an optional
// checksum summed over the caller's chain of buffers (the payload is never
// copied), and input with the length and checksum checks, demultiplexed
// by port; a datagram for an unbound port is answered with ICMP port
// unreachable.
//
// A socket's data handler is the code word of a native routine, called as
// handler (socket, datagram description) on the input actor; the
// description is one UDPPDUInfo whose bytes lie inside the received
// datagram and whose localIP and localPort hold the sender.
#pragma once

#include <cstdint>

#include "Communications/PDUs/PDU.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

// A chunk of a datagram with its addresses and ports.
class UDPPDUInfoView : public PDUInfoView {
 public:
  static constexpr RecordField<uint32_t> localIPOffset{12};
  static constexpr RecordField<uint32_t> remoteIPOffset{16};
  static constexpr RecordField<uint16_t> localPortOffset{20};
  static constexpr RecordField<uint16_t> remotePortOffset{22};
  static constexpr uint32_t size = 24;
  static_assert(RecordFieldsFit(size, nextOffset, bufPtrOffset, lengthOffset, localIPOffset, remoteIPOffset,
                                localPortOffset, remotePortOffset));

  using PDUInfoView::PDUInfoView;

  uint32_t LocalIP() const { return Word(localIPOffset); }
  void SetLocalIP(uint32_t v) const { SetWord(localIPOffset, v); }
  uint32_t RemoteIP() const { return Word(remoteIPOffset); }
  void SetRemoteIP(uint32_t v) const { SetWord(remoteIPOffset, v); }
  uint16_t LocalPort() const { return Halfword(localPortOffset); }
  void SetLocalPort(uint16_t v) const { SetHalfword(localPortOffset, v); }
  uint16_t RemotePort() const { return Halfword(remotePortOffset); }
  void SetRemotePort(uint16_t v) const { SetHalfword(remotePortOffset, v); }
};

// A bound socket (a 20-byte locked buffer).
class UDPSocketView : public RecordView {
 public:
  static constexpr RecordField<Address> nextOffset{0};
  static constexpr RecordField<uint16_t> lclPortOffset{4};
  static constexpr RecordField<uint32_t> linkOffset{8};
  static constexpr RecordField<uint32_t> dataHandlerOffset{12};
  static constexpr RecordField<uint8_t> chksumOffset{16};
  static constexpr uint32_t size = 20;
  static_assert(RecordFieldsFit(size, nextOffset, lclPortOffset, linkOffset, dataHandlerOffset, chksumOffset));

  using RecordView::RecordView;

  UDPSocketView Next() const { return UDPSocketView(AddressAt(nextOffset)); }
  void SetNext(UDPSocketView next) const { SetAddressAt(nextOffset, next.GetAddress()); }
  uint16_t LclPort() const { return Halfword(lclPortOffset); }
  void SetLclPort(uint16_t v) const { SetHalfword(lclPortOffset, v); }
  uint32_t Link() const { return Word(linkOffset); }
  void SetLink(uint32_t v) const { SetWord(linkOffset, v); }
  CodeWord DataHandler() const { return CodeWord(Word(dataHandlerOffset)); }
  void SetDataHandler(CodeWord v) const { SetWord(dataHandlerOffset, uint32_t(v)); }
  bool Chksum() const { return Byte(chksumOffset) != 0; }
  void SetChksum(bool v) const { SetByte(chksumOffset, v ? 1 : 0); }
};

// The UDP header (8 bytes).
class UDPHeaderView : public RecordView {
 public:
  static constexpr RecordField<uint16_t> sportOffset{0};
  static constexpr RecordField<uint16_t> dportOffset{2};
  static constexpr RecordField<uint16_t> ulenOffset{4};
  static constexpr RecordField<uint16_t> sumOffset{6};
  static constexpr uint32_t size = 8;
  static_assert(RecordFieldsFit(size, sportOffset, dportOffset, ulenOffset, sumOffset));

  using RecordView::RecordView;

  uint16_t SPort() const { return Halfword(sportOffset); }
  void SetSPort(uint16_t v) const { SetHalfword(sportOffset, v); }
  uint16_t DPort() const { return Halfword(dportOffset); }
  void SetDPort(uint16_t v) const { SetHalfword(dportOffset, v); }
  uint16_t ULen() const { return Halfword(ulenOffset); }
  void SetULen(uint16_t v) const { SetHalfword(ulenOffset, v); }
  uint16_t Sum() const { return Halfword(sumOffset); }
  void SetSum(uint16_t v) const { SetHalfword(sumOffset, v); }
};

inline constexpr uint16_t kFirstEphemeralPort = 1024;

void udpInit(bool logging);
// A socket bound to the port (0: the next free one from 1024 up), or 0
// when the port is in use or none is free.
Address udpOpen(uint16_t port, CodeWord dataHandler, bool checksum);
void udpClose(Address socket);
void udpAbort(Address socket);
int32_t udpWrite(Address socket, Address chain);
void udpHandler(Address datagram);
void udpNotify(Address icmpDatagram, Address quotedHeader);

bool udpInUse(uint16_t port);
uint16_t udpNewPort();
uint32_t udpDataLength(Address chain);
// The folded one's complement sum of the chain's bytes end to end,
// whatever the buffers' lengths and alignment.
uint16_t udpDataSum(Address chain);
// The checksum field's value for the datagram: the bytes present in its
// first buffer after the IP header, a partial sum of the rest, and the
// pseudo-header.
uint16_t udpChecksum(Address datagram, uint32_t bytesPresent, uint16_t partial);

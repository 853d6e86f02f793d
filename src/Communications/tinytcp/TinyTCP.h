// The TCP layer: plain routines over module state, one connection control
// block per connection (a locked buffer read through TCBView), the state
// machine for every received segment, resets, options and ICMP errors, and
// the data half: the 1608-byte circular send buffer, segment building, the
// out-of-order queue, the receive window and the one timer of each
// connection, run by a 500-ms tick (tcpPoll).
//
// The owner's upcall is the code word of a registered routine, called as
// handler (block, link, data, length) on the actor that runs TCP; data
// upcalls give received bytes and answer how many go back to the window at
// once; (0, 0) tells that the peer closed or the connection finished,
// (0, -1) an error, whose code is then tcpStatus. After the upcalls that
// end a connection the block is gone and must not be used; tcpClose and
// tcpAbort made from inside any upcall are safe.
//
// Sequence numbers compare modulo 2^32 and the clock by signed
// differences, so both may wrap.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

enum tcp_State : int32_t {
  tcp_CLOSED = 1,
  tcp_LISTEN = 2,
  tcp_SYNSENT = 3,
  tcp_SYNREC = 4,
  tcp_ESTAB = 5,
  tcp_FINWT1 = 6,
  tcp_FINWT2 = 7,
  tcp_CLOSEWT = 8,
  tcp_LASTACK = 9,
  tcp_CLOSING = 10,
  tcp_TIMEWT = 11,
};

enum tcp_Error : uint8_t {
  tcp_ok = 0,
  tcp_aborted = 1,
  tcp_refused = 2,
  tcp_reset = 3,
  tcp_timedout = 4,
  tcp_unreachable = 5,
};

enum tcp_EndPoint : uint8_t { tcp_local = 0, tcp_remote = 1 };

namespace tcp_flags {
inline constexpr uint16_t kFIN = 0x01;
inline constexpr uint16_t kSYN = 0x02;
inline constexpr uint16_t kRST = 0x04;
inline constexpr uint16_t kPSH = 0x08;
inline constexpr uint16_t kACK = 0x10;
}  // namespace tcp_flags

inline constexpr uint32_t kTCPSendBufferSize = 1608;  // three segments of 536
inline constexpr uint16_t kTCPDefaultMSS = 536;
inline constexpr uint32_t kTCPTick = 500;  // ms

// The connection control block.
class TCBView : public RecordView {
 public:
  static constexpr RecordField<Address> nextOffset{0};
  static constexpr RecordField<uint32_t> stateOffset{4};
  static constexpr RecordField<uint32_t> lclAddrOffset{8};
  static constexpr RecordField<uint32_t> remAddrOffset{12};
  static constexpr RecordField<uint16_t> lclPortOffset{16};
  static constexpr RecordField<uint16_t> remPortOffset{18};
  static constexpr RecordField<uint32_t> sndUnaOffset{20};
  static constexpr RecordField<uint32_t> sndNxtOffset{24};
  static constexpr RecordField<uint32_t> sndMaxOffset{28};
  static constexpr RecordField<uint16_t> sndWndOffset{32};
  static constexpr RecordField<uint16_t> sndMSSOffset{34};
  static constexpr RecordField<uint32_t> rcvNxtOffset{36};
  static constexpr RecordField<uint32_t> rcvAdvOffset{40};
  static constexpr RecordField<uint16_t> rcvWndOffset{44};
  static constexpr RecordField<uint16_t> ctlOffset{46};
  static constexpr RecordField<uint8_t> pendingOffset{48};
  static constexpr RecordField<uint8_t> closeOffset{49};
  static constexpr RecordField<uint8_t> pollOffset{50};
  static constexpr RecordField<uint8_t> errorOffset{51};
  static constexpr RecordField<uint32_t> timeoutOffset{52};
  static constexpr RecordField<uint32_t> retriesOffset{56};
  static constexpr RecordField<uint32_t> handlerOffset{60};
  static constexpr RecordField<uint32_t> linkOffset{64};
  static constexpr RecordField<uint32_t> dataOriginOffset{68};
  static constexpr RecordField<uint32_t> dataSizeOffset{72};
  static constexpr RecordField<uint32_t> dataOffsetOffset{76};
  static constexpr RecordField<Address> dataOffset{80};
  static constexpr RecordField<Address> rcvChainOffset{84};
  static constexpr uint32_t size = 88;
  static_assert(RecordFieldsFit(size, nextOffset, stateOffset, lclAddrOffset, remAddrOffset, lclPortOffset,
                                remPortOffset, sndUnaOffset, sndNxtOffset, sndMaxOffset, sndWndOffset, sndMSSOffset,
                                rcvNxtOffset, rcvAdvOffset, rcvWndOffset, ctlOffset, pendingOffset, closeOffset,
                                pollOffset, errorOffset, timeoutOffset, retriesOffset, handlerOffset, linkOffset,
                                dataOriginOffset, dataSizeOffset, dataOffsetOffset, dataOffset, rcvChainOffset));

  using RecordView::RecordView;

  TCBView Next() const { return TCBView(AddressAt(nextOffset)); }
  void SetNext(TCBView v) const { SetAddressAt(nextOffset, v.GetAddress()); }
  int32_t State() const { return int32_t(Word(stateOffset)); }
  void SetState(int32_t v) const { SetWord(stateOffset, uint32_t(v)); }
  uint32_t LclAddr() const { return Word(lclAddrOffset); }
  void SetLclAddr(uint32_t v) const { SetWord(lclAddrOffset, v); }
  uint32_t RemAddr() const { return Word(remAddrOffset); }
  void SetRemAddr(uint32_t v) const { SetWord(remAddrOffset, v); }
  uint16_t LclPort() const { return Halfword(lclPortOffset); }
  void SetLclPort(uint16_t v) const { SetHalfword(lclPortOffset, v); }
  uint16_t RemPort() const { return Halfword(remPortOffset); }
  void SetRemPort(uint16_t v) const { SetHalfword(remPortOffset, v); }
  uint32_t SndUna() const { return Word(sndUnaOffset); }
  void SetSndUna(uint32_t v) const { SetWord(sndUnaOffset, v); }
  uint32_t SndNxt() const { return Word(sndNxtOffset); }
  void SetSndNxt(uint32_t v) const { SetWord(sndNxtOffset, v); }
  uint32_t SndMax() const { return Word(sndMaxOffset); }
  void SetSndMax(uint32_t v) const { SetWord(sndMaxOffset, v); }
  uint16_t SndWnd() const { return Halfword(sndWndOffset); }
  void SetSndWnd(uint16_t v) const { SetHalfword(sndWndOffset, v); }
  uint16_t SndMSS() const { return Halfword(sndMSSOffset); }
  void SetSndMSS(uint16_t v) const { SetHalfword(sndMSSOffset, v); }
  uint32_t RcvNxt() const { return Word(rcvNxtOffset); }
  void SetRcvNxt(uint32_t v) const { SetWord(rcvNxtOffset, v); }
  uint32_t RcvAdv() const { return Word(rcvAdvOffset); }
  void SetRcvAdv(uint32_t v) const { SetWord(rcvAdvOffset, v); }
  uint16_t RcvWnd() const { return Halfword(rcvWndOffset); }
  void SetRcvWnd(uint16_t v) const { SetHalfword(rcvWndOffset, v); }
  uint16_t Ctl() const { return Halfword(ctlOffset); }
  void SetCtl(uint16_t v) const { SetHalfword(ctlOffset, v); }
  bool Pending() const { return Byte(pendingOffset) != 0; }
  void SetPending(bool v) const { SetByte(pendingOffset, v ? 1 : 0); }
  bool Close() const { return Byte(closeOffset) != 0; }
  void SetClose(bool v) const { SetByte(closeOffset, v ? 1 : 0); }
  bool Poll() const { return Byte(pollOffset) != 0; }
  void SetPoll(bool v) const { SetByte(pollOffset, v ? 1 : 0); }
  uint8_t Error() const { return Byte(errorOffset); }
  void SetError(uint8_t v) const { SetByte(errorOffset, v); }
  int32_t Timeout() const { return int32_t(Word(timeoutOffset)); }
  void SetTimeout(int32_t v) const { SetWord(timeoutOffset, uint32_t(v)); }
  int32_t Retries() const { return int32_t(Word(retriesOffset)); }
  void SetRetries(int32_t v) const { SetWord(retriesOffset, uint32_t(v)); }
  CodeWord Handler() const { return CodeWord(Word(handlerOffset)); }
  void SetHandler(CodeWord v) const { SetWord(handlerOffset, uint32_t(v)); }
  uint32_t Link() const { return Word(linkOffset); }
  void SetLink(uint32_t v) const { SetWord(linkOffset, v); }
  uint32_t DataOrigin() const { return Word(dataOriginOffset); }
  void SetDataOrigin(uint32_t v) const { SetWord(dataOriginOffset, v); }
  uint32_t DataSize() const { return Word(dataSizeOffset); }
  void SetDataSize(uint32_t v) const { SetWord(dataSizeOffset, v); }
  uint32_t DataIndex() const { return Word(dataOffsetOffset); }
  void SetDataIndex(uint32_t v) const { SetWord(dataOffsetOffset, v); }
  Address Data() const { return AddressAt(dataOffset); }
  void SetData(Address v) const { SetAddressAt(dataOffset, v); }
  Address RcvChain() const { return AddressAt(rcvChainOffset); }
  void SetRcvChain(Address v) const { SetAddressAt(rcvChainOffset, v); }
};

// A node of the out-of-order queue: 12 bytes, then the segment's bytes.
class TCPQueueNodeView : public RecordView {
 public:
  static constexpr RecordField<Address> nextOffset{0};
  static constexpr RecordField<uint32_t> seqOffset{4};
  static constexpr RecordField<uint32_t> lengthOffset{8};
  static constexpr uint32_t size = 12;
  static_assert(RecordFieldsFit(size, nextOffset, seqOffset, lengthOffset));

  using RecordView::RecordView;

  TCPQueueNodeView Next() const { return TCPQueueNodeView(AddressAt(nextOffset)); }
  void SetNext(TCPQueueNodeView v) const { SetAddressAt(nextOffset, v.GetAddress()); }
  uint32_t Seq() const { return Word(seqOffset); }
  void SetSeq(uint32_t v) const { SetWord(seqOffset, v); }
  uint32_t Length() const { return Word(lengthOffset); }
  void SetLength(uint32_t v) const { SetWord(lengthOffset, v); }
  Address Bytes() const { return GetAddress() + size; }
};

// The segment header (20 bytes without options).
class TCPHeaderView : public RecordView {
 public:
  static constexpr RecordField<uint16_t> sportOffset{0};
  static constexpr RecordField<uint16_t> dportOffset{2};
  static constexpr RecordField<uint32_t> seqOffset{4};
  static constexpr RecordField<uint32_t> ackOffset{8};
  static constexpr RecordField<uint16_t> offFlagsOffset{12};
  static constexpr RecordField<uint16_t> winOffset{14};
  static constexpr RecordField<uint16_t> sumOffset{16};
  static constexpr RecordField<uint16_t> urpOffset{18};
  static constexpr uint32_t size = 20;
  static_assert(RecordFieldsFit(size, sportOffset, dportOffset, seqOffset, ackOffset, offFlagsOffset, winOffset,
                                sumOffset, urpOffset));

  using RecordView::RecordView;

  uint16_t SPort() const { return Halfword(sportOffset); }
  void SetSPort(uint16_t v) const { SetHalfword(sportOffset, v); }
  uint16_t DPort() const { return Halfword(dportOffset); }
  void SetDPort(uint16_t v) const { SetHalfword(dportOffset, v); }
  uint32_t Seq() const { return Word(seqOffset); }
  void SetSeq(uint32_t v) const { SetWord(seqOffset, v); }
  uint32_t Ack() const { return Word(ackOffset); }
  void SetAck(uint32_t v) const { SetWord(ackOffset, v); }
  uint16_t OffFlags() const { return Halfword(offFlagsOffset); }
  void SetOffFlags(uint16_t v) const { SetHalfword(offFlagsOffset, v); }
  uint32_t DataOffset() const { return uint32_t(OffFlags() >> 12) * 4; }
  uint16_t Flags() const { return uint16_t(OffFlags() & 0x3F); }
  uint16_t Win() const { return Halfword(winOffset); }
  void SetWin(uint16_t v) const { SetHalfword(winOffset, v); }
  uint16_t Sum() const { return Halfword(sumOffset); }
  void SetSum(uint16_t v) const { SetHalfword(sumOffset, v); }
  uint16_t Urp() const { return Halfword(urpOffset); }
  void SetUrp(uint16_t v) const { SetHalfword(urpOffset, v); }
};

void tcpInit(bool logging);
// Sets the IP layer's hooks to this layer (ipInit then runs tcpInit).
void tcpInstall();

Address tcpOpen(uint16_t localPort, uint32_t remoteAddress, uint16_t remotePort, CodeWord handler, uint32_t link,
                uint16_t receiveWindow);
Address tcpListen(uint16_t localPort, CodeWord handler, uint32_t link, uint16_t receiveWindow);
uint32_t tcpSend(Address block, Address bytes, uint32_t count);
void tcpCredit(Address block, uint32_t count);
void tcpFlush(Address block);
void tcpClose(Address block);
void tcpAbort(Address block);
uint8_t tcpStatus(Address block);
uint32_t tcpAddress(Address block, tcp_EndPoint which);
uint16_t tcpPort(Address block, tcp_EndPoint which);

void tcpHandler(Address datagram);
void tcpNotify(Address icmpDatagram, Address quotedHeader);
void tcpPoll();
void tcpAbortStreams();

// Also for the tests: the checksum of a whole datagram (0 when correct),
// one timer tick, and the connection list's head.
uint16_t tcpChecksum(Address datagram);
void tcpTimer();
Address tcpConnections();
// The bytes held in the out-of-order queue.
uint32_t tcpQueuedBytes(Address block);

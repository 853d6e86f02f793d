/*
 * Runs TCP connections as control blocks in one linked list. tcpHandler checks a received
 * datagram, picks its block and passes it to Process, which handles acknowledgment and state;
 * tcpProcessSegment then delivers data and answers through tcpTransmit. Outgoing bytes stay in a
 * ring until acknowledged, and tcpPoll drives tcpTimer, which resends or gives up. Owners are told
 * of data, end and errors by upcalls, and an upcall may end the very block being processed, so
 * gTCPBusy puts off the freeing of its memory. tcpInit must come first, since it empties the list.
 */
#include "Communications/tinytcp/TinyTCP.h"

#include <algorithm>

#include "Boot/PlatformSpecification.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/tinyip/TinyIP.h"
#include "Communications/tinyip/TinyUDP.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

// The connection list (newest first), the count of connections made, the
// next ephemeral port and the tick clock; a restart reads them 0 and the
// next tcpInit sets them up.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTCPAllTCBs;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTCPConnId;
TAVEL_SYSTEM_GLOBAL constinit uint16_t gTCPNextPort;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTCPTimeOrg;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTCPTimeNext;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gTCPInitialized;
// The block whose segment is being processed, and whether it was ended
// during an upcall: its memory is then kept until the processing is over,
// so that nothing after the upcall reads a block given to someone else.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTCPBusy;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gTCPBusyEnded;

using namespace tcp_flags;

namespace {

constexpr uint32_t kStagingLimit = 536;  // the most a queued node delivers at once
constexpr uint16_t kWindowFloor = 804;   // a window below this and the MSS is not moved right

// Compares by signed difference, so it holds across the wrap of the sequence space: 5 is after
// 0xFFFFFFFE because the difference is 7. The two must lie less than 2^31 apart.
bool SeqGT(uint32_t a, uint32_t b) { return int32_t(a - b) > 0; }

TCBView All() { return TCBView(Address(gTCPAllTCBs)); }

// Only addresses on the list are read, never the block asked about, so callers can pass one that
// was already freed. A block that is unlinked but still in memory counts as gone.
bool Listed(Address block) {
  if (block.IsNil()) return false;
  for (TCBView b = All(); b.GetAddress(); b = b.Next())
    if (b.GetAddress() == block) return true;
  return false;
}

// To be asked after an upcall made during segment processing: true once tcpFree was called on the
// block being processed.
bool Ended(TCBView b) { return gTCPBusyEnded != 0 && b.GetAddress().Value() == gTCPBusy; }

void TraceTCP(const char* text) {
  if constexpr (kSimulatorBuild) DebugNote("%s", text);
  (void)text;
}

// The handler gets the block, its link, the data and a length: positive for data, 0 with nil data
// for an end, -1 for an error. For data, its result is the number of bytes to give back to the
// receive window.
int32_t Upcall(TCBView b, Address data, int32_t length) {
  return int32_t(uint32_t(NativeCodeTable::Call(
      b.Handler(), 0, Arguments(b.GetAddress().Value(), b.Link(), data.Value(), uint32_t(length)), 0)));
}

// Compares both ends, so one local port can serve several peers. Port 0 counts as in use, which
// makes tcpOpen fail when tcpNewPort found nothing.
bool tcpInUse(uint16_t lport, uint32_t laddr, uint16_t rport, uint32_t raddr) {
  if (lport == 0) return true;
  for (TCBView b = All(); b.GetAddress(); b = b.Next())
    if (b.LclPort() == lport && b.LclAddr() == laddr && b.RemPort() == rport && b.RemAddr() == raddr) return true;
  return false;
}

// A port has to be free towards this one peer only; the search makes a single round from 1024 to
// 65535.
uint16_t tcpNewPort(uint32_t laddr, uint16_t rport, uint32_t raddr) {
  if (gTCPNextPort < kFirstEphemeralPort) gTCPNextPort = kFirstEphemeralPort;
  for (uint32_t tries = 0; tries < 0x10000u - kFirstEphemeralPort; ++tries) {
    const uint16_t candidate = gTCPNextPort;
    gTCPNextPort = candidate == 0xFFFF ? kFirstEphemeralPort : uint16_t(candidate + 1);
    if (!tcpInUse(candidate, laddr, rport, raddr)) return candidate;
  }
  return 0;
}

TCBView tcpAlloc() {
  const Address data = ipAlloc(kTCPSendBufferSize);
  uint32_t made = 0;
  // The ring is already allocated here, so a failure for the block is caught, the ring freed and
  // the failure raised again.
  const RAMReference failure = Try([&] { made = ipAlloc(TCBView::size).Value(); });
  if (!failure.IsNil()) {
    ipFree(data);
    Fail(failure);
  }
  const Address block(made);
  // Clearing the whole block gives an empty receive queue, no error, and the close and pending
  // marks off; callers set just what differs. The block is not listed until tcpAdd.
  for (uint32_t i = 0; i < TCBView::size; i += 4) Board::Store32(block + i, 0);
  const TCBView b(block);
  b.SetState(tcp_CLOSED);
  b.SetData(data);
  return b;
}

void tcpAdd(TCBView b) {
  b.SetNext(All());
  gTCPAllTCBs = b.GetAddress().Value();
}

// Does nothing for a block that is not listed; tcpFree relies on this after tcpSignalError or
// tcpFinish has already unlinked it.
void tcpDrop(TCBView b) {
  Address previous;
  for (TCBView x = All(); x.GetAddress(); x = x.Next()) {
    if (x.GetAddress() == b.GetAddress()) {
      if (previous.IsNil())
        gTCPAllTCBs = x.Next().GetAddress().Value();
      else
        TCBView(previous).SetNext(x.Next());
      return;
    }
    previous = x.GetAddress();
  }
}

void FreeMemory(TCBView b) {
  for (TCPQueueNodeView n(b.RcvChain()); n.GetAddress();) {
    // Read before the node is freed, since the link lies inside it.
    const TCPQueueNodeView next = n.Next();
    ipFree(n.GetAddress());
    n = next;
  }
  ipFree(b.Data());
  ipFree(b.GetAddress());
}

void tcpFree(TCBView b) {
  tcpDrop(b);
  // The code further up the stack still reads this block, so it is only marked; tcpHandler frees
  // the memory when Process returns.
  if (b.GetAddress().Value() == gTCPBusy) {
    gTCPBusyEnded = 1;
    return;
  }
  FreeMemory(b);
}

// The error is stored and the block unlinked before the upcall, so the handler can read tcpStatus,
// while a tcpClose or tcpAbort from inside it finds nothing to do. The memory is not released
// here: the caller follows with tcpFree.
void tcpSignalError(TCBView b, uint8_t error) {
  b.SetPoll(false);
  b.SetError(error);
  b.SetState(tcp_CLOSED);
  tcpDrop(b);
  Upcall(b, Address(), -1);
}

// Ends the block with the upcall (0, 0).
void tcpFinish(TCBView b) {
  b.SetPoll(false);
  b.SetState(tcp_CLOSED);
  tcpDrop(b);
  Upcall(b, Address(), 0);
  tcpFree(b);
}

// Grows by 256 for each millisecond, and the counter sets apart two numbers drawn in the same
// millisecond.
uint32_t InitialSequence() { return (Now() << 8) + gTCPConnId++; }

// The SYN takes the number iss itself, so the first byte of the ring has iss + 1.
void StartSequence(TCBView b) {
  const uint32_t iss = InitialSequence();
  b.SetSndUna(iss);
  b.SetSndNxt(iss);
  b.SetSndMax(iss);
  b.SetDataOrigin(iss + 1);
}

// Sends the finished datagram and releases it; a failed write is left to
// the retransmission timer.
void SendDatagram(Address buffer, uint32_t length) {
  // Takes over the buffer: the caller must not touch it afterwards.
  const PDUInfoView pdu(ipAlloc(PDUInfoView::size));
  pdu.SetNext(PDUInfoView(Address()));
  pdu.SetBufPtr(buffer);
  pdu.SetLength(length);
  ipSend(pdu.GetAddress());
  ipFree(pdu.GetAddress());
  ipFree(buffer);
}

void FillHeaders(Address buffer, uint32_t length, uint8_t tos, uint32_t src, uint32_t dst) {
  const IPHeaderView ip(buffer);
  ip.SetTOS(tos);
  ip.SetLen(uint16_t(length));
  ip.SetProtocol(kProtocolTCP);
  ip.SetSrc(src);
  ip.SetDst(dst);
  // Addresses, protocol and length must be in place before the TCP checksum below, which covers
  // them.
  ipFill(buffer, 20);
  const TCPHeaderView th(buffer + 20);
  th.SetSum(0);
  th.SetSum(tcpChecksum(buffer));
}

// The index may run past the end of the ring; the remainder, taken for each byte, brings it back.
void CopyOut(TCBView b, uint32_t index, Address to, uint32_t n) {
  const Address ring = b.Data();
  for (uint32_t i = 0; i < n; ++i) Board::Store8(to + i, Board::Load8(ring + (index + i) % kTCPSendBufferSize));
}

// Sends at least one segment, a bare one if there is no data to go, and loops while the window and
// the ring allow more. snd_nxt moves along with what is sent, and the timer is armed whenever
// something went out that the peer must acknowledge.
void tcpTransmit(TCBView b) {
  uint16_t flags = b.Ctl();
  for (;;) {
    uint32_t length = 40;
    uint32_t segment = b.SndMSS();
    uint32_t dataSeq = b.SndNxt();
    // A SYN carries a 4-byte option, so the headers take 44 bytes instead of 40 and the data room
    // shrinks by 4. It also uses one sequence number, which puts the first data byte one later.
    if ((flags & kSYN) != 0) {
      length = 44;
      segment -= 4;
      dataSeq += 1;
    }
    const int32_t state = b.State();
    uint32_t amount = 0;
    bool probe = false;
    const int32_t sent = int32_t(dataSeq - b.DataOrigin());
    // The closing states are absent because tcpClose and tcpProcessSegment enter them only with an
    // empty ring. In tcp_SYNSENT the data waits for the handshake.
    if ((state == tcp_SYNREC || state == tcp_ESTAB || state == tcp_CLOSEWT) && sent >= 0) {
      const int32_t unsent = int32_t(b.DataSize()) - sent;
      if (unsent > 0) {
        // The room left before the peer's right edge (snd_una + snd_wnd),
        // which also counts a SYN not yet acknowledged; a window the peer
        // shrank below what is in flight leaves none (never a negative, so
        // never a send beyond the window).
        const int32_t usable = std::max<int32_t>(0, int32_t(b.SndUna() + b.SndWnd() - dataSeq));
        amount = uint32_t(std::min(unsent, usable));
        // The window is shut and nothing is in flight, so no acknowledgment would come to report
        // its opening: one byte is sent as a probe.
        if (b.SndWnd() == 0 && b.SndNxt() == b.SndUna()) {
          amount = 1;
          probe = true;
        }
        // With 1000 bytes unsent, a window of 800 and a segment size of 536, the first pass sends
        // 536 and the second 264; then snd_nxt meets the window's edge and the loop ends.
        amount = std::min(amount, segment);
      }
    }
    length += amount;
    const Address buffer = ipAlloc(length);
    const TCPHeaderView th(buffer + 20);
    th.SetSPort(b.LclPort());
    th.SetDPort(b.RemPort());
    th.SetSeq(b.SndNxt());
    th.SetAck(b.RcvNxt());
    th.SetUrp(0);
    // The FIN is held back here and set again below once the last data byte has gone.
    uint16_t sendFlags = uint16_t(flags & ~kFIN);
    uint16_t window = b.RcvWnd();
    if ((flags & kACK) != 0) {
      // A small window is not offered anew, or the peer would fill it with tiny segments. The edge
      // announced earlier stays: with a segment size of 536, a window of 300 and 100 left to the
      // old edge, 100 is advertised.
      if (b.RcvWnd() < b.SndMSS() && b.RcvWnd() < kWindowFloor) {
        const int32_t edge = int32_t(b.RcvAdv() - b.RcvNxt());
        window = uint16_t(std::clamp<int32_t>(edge, 0, 0xFFFF));
      } else {
        b.SetRcvAdv(b.RcvNxt() + b.RcvWnd());
      }
    }
    th.SetWin(window);
    uint32_t offset = 5;
    Address payload = buffer + 40;
    if ((flags & kSYN) != 0) {
      // The maximum segment size option: kind 2, length 4, then the value. It makes the header six
      // words long.
      Board::Store32(buffer + 40, 0x02040000u | kTCPDefaultMSS);
      offset = 6;
      payload = buffer + 44;
      b.SetSndNxt(b.SndNxt() + 1);
      // Cleared in the local copy alone, so a second pass sends no SYN while Ctl keeps it for a
      // resend.
      flags = uint16_t(flags & ~kSYN);
      b.SetPoll(true);
    }
    bool more = false;
    if (amount > 0) {
      const uint32_t from = b.SndNxt() - b.DataOrigin();
      CopyOut(b, b.DataIndex() + from, payload, amount);
      const bool endsData = from + amount == b.DataSize();
      if (endsData) sendFlags |= kPSH;
      // A probe leaves snd_nxt where it is, so the same byte is sent again later as ordinary data.
      if (!probe) {
        b.SetSndNxt(b.SndNxt() + amount);
        more = !endsData && b.SndNxt() != b.SndUna() + b.SndWnd();
      }
      b.SetPoll(true);
    }
    // True only when snd_nxt stands right behind the last data byte. Sending the FIN moves it one
    // further, so later calls send plain acknowledgments until tcpTimer sets snd_nxt back.
    if ((flags & kFIN) != 0 && !probe && b.SndNxt() - b.DataOrigin() == b.DataSize()) {
      sendFlags |= kFIN;
      b.SetSndNxt(b.SndNxt() + 1);
      b.SetPoll(true);
    }
    // snd_max keeps the highest number ever sent, because snd_nxt falls back on a resend.
    if (SeqGT(b.SndNxt(), b.SndMax())) b.SetSndMax(b.SndNxt());
    th.SetOffFlags(uint16_t(offset << 12 | (sendFlags & 0x3F)));
    if constexpr (kSimulatorBuild) {
      DebugNote("TCP: Sending packet: S: %d, D: %d; Seq=%lu Ack=%lu DLen=%d W=%d DO=%d C=%x", int(b.LclPort()),
                int(b.RemPort()), (unsigned long)th.Seq(), (unsigned long)th.Ack(), int(amount), int(window),
                int(offset), unsigned(sendFlags));
    }
    FillHeaders(buffer, length, 0, b.LclAddr(), b.RemAddr());
    SendDatagram(buffer, length);
    if (!more) return;
  }
}

void tcpProcessAcks(TCBView b, int32_t n) {
  if (n <= 0) return;
  // Limited to what the ring holds. An index of 10 and a size of 300 become 110 and 200 when 100
  // bytes are acknowledged.
  const uint32_t count = std::min(uint32_t(n), b.DataSize());
  b.SetDataOrigin(b.DataOrigin() + count);
  b.SetDataIndex((b.DataIndex() + count) % kTCPSendBufferSize);
  b.SetDataSize(b.DataSize() - count);
  // After a resend began, an acknowledgment may cover more than was sent again; those bytes are
  // then skipped.
  if (SeqGT(b.DataOrigin(), b.SndNxt())) b.SetSndNxt(b.DataOrigin());
}

// Queues out-of-order bytes; 0 when they are already there or when the
// queue would hold more than the free window.
int32_t tcpSaveData(TCBView b, uint32_t seq, Address bytes, uint32_t n) {
  // With a window of 1000 and 600 bytes queued, 500 more are refused.
  if (n == 0 || tcpQueuedBytes(b.GetAddress()) + n > b.RcvWnd()) return 0;
  Address previous;
  TCPQueueNodeView at(b.RcvChain());
  for (; at.GetAddress(); previous = at.GetAddress(), at = at.Next()) {
    if (at.Seq() == seq && at.Length() >= n) return 0;
    // The queue is ordered by sequence number, and of two nodes with the same start the longer
    // comes first.
    if (SeqGT(at.Seq(), seq) || (at.Seq() == seq && at.Length() < n)) break;
  }
  // Allocated before any link changes, so running out of memory leaves the queue whole. The bytes
  // are copied behind the node's header, out of the received datagram.
  const TCPQueueNodeView node(ipAlloc(TCPQueueNodeView::size + n));
  node.SetSeq(seq);
  node.SetLength(n);
  for (uint32_t i = 0; i < n; ++i) Board::Store8(node.Bytes() + i, Board::Load8(bytes + i));
  node.SetNext(at);
  if (previous.IsNil())
    b.SetRcvChain(node.GetAddress());
  else
    TCPQueueNodeView(previous).SetNext(node);
  if constexpr (kSimulatorBuild) DebugNote("Out of order segment");
  return 1;
}

// Delivers what queued data has become contiguous; false when an upcall
// ended the connection.
bool tcpDeliverData(TCBView b) {
  for (TCPQueueNodeView n(b.RcvChain()); n.GetAddress(); n = TCPQueueNodeView(b.RcvChain())) {
    // The part of the node that was already received; negative means a gap, and the order of the
    // queue puts the rest behind that gap too. With rcv_nxt 1100 and a node of 300 bytes at 1000,
    // d is 100 and the last 200 bytes are new.
    const int32_t d = int32_t(b.RcvNxt() - n.Seq());
    if (d < 0) return true;
    // Unlinked before the upcall, so that FreeMemory cannot free the node a second time if the
    // handler ends the block.
    b.SetRcvChain(n.Next().GetAddress());
    int32_t fresh = int32_t(n.Length()) - d;
    bool alive = true;
    if (fresh > 0) {
      // What exceeds the limit goes with the node; rcv_nxt does not cover it, so the peer has to
      // send it again.
      fresh = std::min({fresh, int32_t(b.RcvWnd()), int32_t(kStagingLimit)});
      if (fresh > 0) {
        // Advanced before the upcall, so a segment sent from inside the handler already
        // acknowledges these bytes.
        b.SetRcvNxt(b.RcvNxt() + uint32_t(fresh));
        b.SetRcvWnd(uint16_t(b.RcvWnd() - fresh));
        const int32_t back = Upcall(b, n.Bytes() + uint32_t(d), fresh);
        alive = !Ended(b);
        // The window is read again here, which keeps any tcpCredit made during the upcall; a
        // negative result gives nothing back.
        if (alive) b.SetRcvWnd(uint16_t(std::min<int32_t>(0xFFFF, b.RcvWnd() + std::max(0, back))));
      }
    }
    ipFree(n.GetAddress());
    if (!alive) return false;
  }
  return true;
}

// The owner hears of the end now, while the block stays listed until tcpTimer frees it after about
// five seconds. The upcall may end the block, so callers test Ended next.
void EnterTimeWait(TCBView b) {
  b.SetState(tcp_TIMEWT);
  b.SetTimeout(5000);
  b.SetPoll(true);
  Upcall(b, Address(), 0);
}

void tcpProcessSegment(TCBView b, uint16_t flags, uint32_t seq, Address data, int32_t length) {
  // An answer is owed. Setting the mark before the upcalls keeps tcpSend, tcpCredit and tcpClose
  // from transmitting on their own, so one call at the end covers data, acknowledgment and FIN.
  if (length > 0 || (flags & (kSYN | kFIN)) != 0) b.SetPending(true);
  if (seq == b.RcvNxt()) {
    // Bytes past the window are neither delivered nor acknowledged: 500 bytes into a window of 300
    // leave 200 for the peer to repeat.
    const int32_t taken = std::min(length, int32_t(b.RcvWnd()));
    if (taken > 0) {
      b.SetRcvNxt(b.RcvNxt() + uint32_t(taken));
      b.SetRcvWnd(uint16_t(b.RcvWnd() - taken));
      const int32_t back = Upcall(b, data, taken);
      if (Ended(b)) return;
      b.SetRcvWnd(uint16_t(std::min<int32_t>(0xFFFF, b.RcvWnd() + std::max(0, back))));
      // The new bytes may have closed the gap before queued ones.
      if (!tcpDeliverData(b)) return;
    }
    // The FIN is in order only when every byte before it was taken.
    if ((flags & kFIN) != 0 && taken == std::max(length, 0) && b.State() != tcp_CLOSEWT) {
      switch (b.State()) {
        case tcp_ESTAB:
          b.SetRcvNxt(b.RcvNxt() + 1);
          TraceTCP("Got FIN packet in tcp_ESTAB state");
          b.SetState(tcp_CLOSEWT);
          // Tells the owner that the peer sends no more; the owner may still send in tcp_CLOSEWT.
          Upcall(b, Address(), 0);
          if (Ended(b)) return;
          break;
        case tcp_FINWT1:
          b.SetRcvNxt(b.RcvNxt() + 1);
          // If our own FIN is acknowledged both sides are done; otherwise tcp_CLOSING waits for
          // that acknowledgment.
          if (b.SndUna() == b.SndNxt()) {
            EnterTimeWait(b);
            if (Ended(b)) return;
          } else {
            b.SetState(tcp_CLOSING);
          }
          break;
        case tcp_FINWT2:
          b.SetRcvNxt(b.RcvNxt() + 1);
          EnterTimeWait(b);
          if (Ended(b)) return;
          break;
        default:
          break;
      }
    }
  } else if ((flags & (kSYN | kFIN)) == 0 && length > 0) {
    // Kept until the gap before it fills. The answer still goes out and repeats rcv_nxt, which
    // shows the peer what is missing.
    tcpSaveData(b, seq, data, uint32_t(length));
  }
  // Carries out a tcpClose that had to wait for the ring to empty. It comes after the FIN handling
  // above, so a peer that closed in this same segment leads to tcp_LASTACK.
  if (b.Close() && b.DataSize() == 0 && (b.State() == tcp_ESTAB || b.State() == tcp_CLOSEWT)) {
    b.SetCtl(kFIN | kACK);
    b.SetClose(false);
    b.SetState(b.State() == tcp_CLOSEWT ? tcp_LASTACK : tcp_FINWT1);
    b.SetPending(true);
  }
  const uint32_t inFlight = b.SndNxt() - b.SndUna();
  const bool unsent = int32_t(b.SndNxt() - b.DataOrigin()) < int32_t(b.DataSize());
  if (b.Pending() || (unsent && inFlight < b.SndWnd())) {
    tcpTransmit(b);
    b.SetPending(false);
  }
}

// Acts on the segment size option alone, and only in a SYN. The value can lower snd_mss but not
// raise it.
void tcpProcessOptions(TCBView b, Address header, uint32_t dataOffset, bool syn) {
  uint32_t i = TCPHeaderView::size;
  while (i < dataOffset) {
    const uint8_t kind = Board::Load8(header + i);
    if (kind == 0) return;
    if (kind == 1) {
      ++i;
      continue;
    }
    if (i + 1 >= dataOffset) return;
    const uint8_t length = Board::Load8(header + i + 1);
    if (kind == 2 && length == 4 && syn && i + 4 <= dataOffset) {
      const uint16_t mss = Board::Load16(header + i + 2);
      if (mss != 0 && mss < b.SndMSS()) b.SetSndMSS(mss);
    }
    // A length of 0 still moves one byte on, so the loop ends on malformed options.
    i += length == 0 ? 1 : length;
  }
}

// Answers the offending segment with a 40-byte reset.
void tcpReset(Address datagram, uint32_t dataLength) {
  const IPHeaderView ip(datagram);
  const TCPHeaderView in(datagram + ip.HeaderLength());
  const Address buffer = ipAlloc(40);
  const TCPHeaderView th(buffer + 20);
  th.SetSPort(in.DPort());
  th.SetDPort(in.SPort());
  uint16_t flags = kRST;
  // The peer accepts a reset only if it fits its state: the sequence number is the one it
  // acknowledged, or, without an acknowledgment, 0 with an ACK of its segment.
  if ((in.Flags() & kACK) != 0) {
    th.SetSeq(in.Ack());
  } else {
    th.SetSeq(0);
    flags |= kACK;
  }
  // SYN and FIN take one number each: a bare SYN at 1000 is answered with 1001.
  uint32_t ack = in.Seq() + dataLength;
  if ((in.Flags() & kSYN) != 0) ++ack;
  if ((in.Flags() & kFIN) != 0) ++ack;
  th.SetAck(ack);
  th.SetOffFlags(uint16_t(5 << 12 | flags));
  th.SetWin(0);
  th.SetUrp(0);
  FillHeaders(buffer, 40, ip.TOS(), ip.Dst(), ip.Src());
  SendDatagram(buffer, 40);
}

void TraceConnection(uint32_t a, uint16_t port) {
  if constexpr (kSimulatorBuild) {
    DebugNote("Connection from %lu.%lu.%lu.%lu %d", (unsigned long)(a >> 24), (unsigned long)((a >> 16) & 0xFF),
              (unsigned long)((a >> 8) & 0xFF), (unsigned long)(a & 0xFF), int(port));
  }
  (void)a;
  (void)port;
}

// The segment's processing once its block is found.
void Process(TCBView b, Address datagram, uint16_t flags, Address data, int32_t length) {
  const IPHeaderView ip(datagram);
  const Address header = datagram + ip.HeaderLength();
  const TCPHeaderView th(header);
  const uint32_t dataOffset = th.DataOffset();
  int32_t acked = 0;
  bool acceptable = false;
  if ((flags & kACK) != 0) {
    acked = int32_t(th.Ack() - b.SndUna());
    // In time-wait the timer is the wait itself: an acknowledgment does not
    // stop it (else the block would never be freed).
    if (th.Ack() == b.SndMax() && b.State() != tcp_TIMEWT) b.SetPoll(false);
    // New and not beyond anything sent. The limit is snd_max because snd_nxt may have been set
    // back for a resend.
    acceptable = acked > 0 && !SeqGT(th.Ack(), b.SndMax());
  }
  uint32_t seq = th.Seq();
  switch (b.State()) {
    // The listening block itself becomes the connection, so a listener takes one peer, and the
    // owner listens again for the next.
    case tcp_LISTEN:
      TraceConnection(ip.Src(), th.SPort());
      b.SetRemPort(th.SPort());
      b.SetRemAddr(ip.Src());
      b.SetLclAddr(ip.Dst());
      tcpProcessOptions(b, header, dataOffset, true);
      b.SetRcvNxt(seq + 1);
      b.SetRcvAdv(b.RcvNxt() + b.RcvWnd());
      StartSequence(b);
      b.SetCtl(kSYN | kACK);
      b.SetTimeout(3000);
      b.SetRetries(0);
      b.SetState(tcp_SYNREC);
      b.SetSndWnd(th.Win());
      tcpTransmit(b);
      // Data that came with the SYN waits in the queue until the handshake is complete; the
      // tcp_SYNREC case delivers it.
      if ((flags & kFIN) == 0 && length > 0) tcpSaveData(b, b.RcvNxt(), data, uint32_t(length));
      return;
    case tcp_SYNSENT:
      // The one thing sent so far is the SYN, so a valid acknowledgment covers exactly one number.
      if ((flags & kACK) != 0 && !(acceptable && acked == 1)) {
        if ((flags & kRST) == 0) tcpReset(datagram, uint32_t(length));
        return;
      }
      if ((flags & kRST) != 0) {
        // A reset without an acknowledgment does not prove that it answers our SYN, and is
        // ignored.
        if ((flags & kACK) != 0) {
          TraceTCP("Connection refused");
          tcpSignalError(b, tcp_refused);
          tcpFree(b);
        }
        return;
      }
      if ((flags & kSYN) == 0) return;
      tcpProcessOptions(b, header, dataOffset, true);
      b.SetRcvNxt(seq + 1);
      b.SetRcvAdv(b.RcvNxt() + b.RcvWnd());
      b.SetCtl(kACK);
      b.SetTimeout(3000);
      b.SetRetries(0);
      b.SetSndWnd(th.Win());
      if (acceptable) {
        TraceTCP("Open");
        b.SetState(tcp_ESTAB);
        b.SetSndUna(b.SndUna() + 1);
        // The SYN's number is already counted, so the data starts at rcv_nxt. The SYN still in
        // flags makes tcpProcessSegment answer, and that acknowledgment completes the handshake.
        tcpProcessSegment(b, flags, b.RcvNxt(), data, length);
      } else {
        b.SetState(tcp_SYNREC);
        b.SetCtl(kSYN | kACK);
        // Both sides opened at once: the SYN is sent again under its old number, now with an
        // acknowledgment.
        b.SetSndNxt(b.SndUna());
        tcpTransmit(b);
        if ((flags & kFIN) == 0 && length > 0) tcpSaveData(b, b.RcvNxt(), data, uint32_t(length));
      }
      return;
    default:
      break;
  }
  // Trim what lies before rcv_nxt.
  int32_t d = int32_t(b.RcvNxt() - seq);
  bool duplicate = false;
  if (d > 0) {
    // The SYN's number comes before the data and has no byte there, so it is taken off before data
    // is cut.
    if ((flags & kSYN) != 0) {
      ++seq;
      --d;
      flags = uint16_t(flags & ~kSYN);
    }
    // The segment is old up to and including its FIN, so the FIN must not be acted on twice.
    if ((flags & kFIN) != 0 && d == length + 1) {
      ++seq;
      d = length;
      flags = uint16_t(flags & ~kFIN);
    }
    length -= d;
    seq += uint32_t(d);
    if (length >= 0) data = data + uint32_t(d);
    // An old segment with no data left still counts when its acknowledgment is new.
    duplicate = length < 0 || (length == 0 && acked <= 0);
  }
  if (duplicate || SeqGT(seq, b.RcvNxt() + b.RcvWnd())) {
    // Repeats the current acknowledgment, so a peer that missed it can go on.
    if ((flags & kRST) == 0) tcpTransmit(b);
    return;
  }
  // Old SYNs were stripped above; one that is left is new and ends the connection just as a reset
  // does.
  if ((flags & (kRST | kSYN)) != 0) {
    if ((flags & kSYN) != 0) tcpReset(datagram, uint32_t(std::max(length, 0)));
    TraceTCP("Connection reset");
    tcpSignalError(b, tcp_reset);
    tcpFree(b);
    return;
  }
  if ((flags & kACK) == 0) return;
  if (dataOffset > TCPHeaderView::size) tcpProcessOptions(b, header, dataOffset, false);
  switch (b.State()) {
    case tcp_CLOSED:
      tcpReset(datagram, uint32_t(length));
      return;
    case tcp_SYNREC:
      if (!acceptable) {
        tcpReset(datagram, uint32_t(length));
        return;
      }
      b.SetSndUna(th.Ack());
      // One number belongs to the SYN, which is not in the ring: acked 1 removes no bytes.
      tcpProcessAcks(b, acked - 1);
      b.SetCtl(kACK);
      b.SetTimeout(3000);
      b.SetRetries(0);
      b.SetState(tcp_ESTAB);
      b.SetSndWnd(th.Win());
      TraceTCP("Open");
      if (!tcpDeliverData(b)) return;
      tcpProcessSegment(b, flags, seq, data, length);
      break;
    case tcp_ESTAB:
    case tcp_CLOSEWT:
      b.SetCtl(kACK);
      if (acceptable) {
        b.SetSndUna(th.Ack());
        tcpProcessAcks(b, acked);
        b.SetRetries(0);
        b.SetTimeout(3000);
      }
      // Taken even from a segment that acknowledges nothing new, since that is how a shut window
      // is reported open.
      b.SetSndWnd(th.Win());
      tcpProcessSegment(b, flags, seq, data, length);
      break;
    case tcp_FINWT1:
      b.SetCtl(kACK);
      if (acceptable) {
        b.SetSndUna(th.Ack());
        // With nothing left in flight the FIN is acknowledged as well; its number is taken off
        // because it is no ring byte. Otherwise Ctl keeps the FIN.
        if (b.SndUna() == b.SndNxt()) {
          --acked;
          b.SetState(tcp_FINWT2);
        } else {
          b.SetCtl(kACK | kFIN);
        }
        tcpProcessAcks(b, acked);
      }
      b.SetSndWnd(th.Win());
      tcpProcessSegment(b, flags, seq, data, length);
      break;
    case tcp_FINWT2:
      b.SetCtl(kACK);
      tcpProcessSegment(b, flags, seq, data, length);
      break;
    case tcp_LASTACK:
      if (acceptable) {
        TraceTCP("Closed");
        b.SetDataSize(0);
        tcpFinish(b);
      }
      return;
    case tcp_CLOSING:
      if (acceptable) {
        b.SetRetries(0);
        EnterTimeWait(b);
      }
      return;
    case tcp_TIMEWT:
      // A segment that gets this far is acknowledged again and the wait starts over.
      b.SetCtl(kACK);
      b.SetTimeout(5000);
      b.SetPoll(true);
      tcpTransmit(b);
      return;
    default:
      return;
  }
  if (Ended(b)) return;
  // Bytes are left but no timer runs, for instance behind a shut window; without this nothing
  // might ever send them.
  if (!b.Poll() && b.DataSize() > 0) {
    b.SetTimeout(5000);
    b.SetPoll(true);
  }
}

}  // namespace

void tcpInit(bool) {
  // A second call must not empty the list under live connections.
  if (gTCPInitialized != 0) return;
  gTCPAllTCBs = 0;
  gTCPConnId = 0;
  gTCPNextPort = kFirstEphemeralPort;
  gTCPTimeOrg = Now();
  gTCPTimeNext = gTCPTimeOrg + kTCPTick;
  gTCPBusy = 0;
  gTCPBusyEnded = 0;
  gTCPInitialized = 1;
}

// Hands the IP layer the five routines it calls TCP through.
void tcpInstall() { SetTCPHooks({&tcpInit, &tcpHandler, &tcpNotify, &tcpPoll, &tcpAbortStreams}); }

Address tcpConnections() { return Address(gTCPAllTCBs); }

// Adds up whole nodes, so bytes held by two overlapping nodes count twice.
uint32_t tcpQueuedBytes(Address block) {
  uint32_t total = 0;
  for (TCPQueueNodeView n(TCBView(block).RcvChain()); n.GetAddress(); n = n.Next()) total += n.Length();
  return total;
}

// Answers nil when these two ends are already connected or no port is free. Otherwise the SYN is
// on its way at return, and the outcome arrives later through the handler.
Address tcpOpen(uint16_t localPort, uint32_t remoteAddress, uint16_t remotePort, CodeWord handler, uint32_t link,
                uint16_t receiveWindow) {
  const uint32_t local = ipAddress(remoteAddress);
  if (localPort == 0) localPort = tcpNewPort(local, remotePort, remoteAddress);
  if (tcpInUse(localPort, local, remotePort, remoteAddress)) return Address();
  const TCBView b = tcpAlloc();
  b.SetLclAddr(local);
  b.SetRemAddr(remoteAddress);
  b.SetLclPort(localPort);
  b.SetRemPort(remotePort);
  b.SetHandler(handler);
  b.SetLink(link);
  b.SetRcvWnd(receiveWindow);
  StartSequence(b);
  b.SetCtl(kSYN);
  b.SetSndMSS(kTCPDefaultMSS);
  b.SetSndWnd(0);
  tcpAdd(b);
  // tcpTransmit arms the timer for the SYN but sets no time, so the first wait is set here.
  b.SetTimeout(10000);
  b.SetRetries(0);
  b.SetState(tcp_SYNSENT);
  tcpTransmit(b);
  return b.GetAddress();
}

// Does not ask whether the port is taken: several blocks may listen on one port, and the oldest
// gets the next connection. The remote port of 0 is part of how tcpHandler knows a listener.
Address tcpListen(uint16_t localPort, CodeWord handler, uint32_t link, uint16_t receiveWindow) {
  const TCBView b = tcpAlloc();
  b.SetLclPort(localPort);
  b.SetRemPort(0);
  b.SetHandler(handler);
  b.SetLink(link);
  b.SetRcvWnd(receiveWindow);
  b.SetCtl(0);
  b.SetSndWnd(0);
  b.SetSndMSS(kTCPDefaultMSS);
  tcpAdd(b);
  b.SetTimeout(0);
  b.SetPoll(false);
  b.SetState(tcp_LISTEN);
  return b.GetAddress();
}

// Copies what fits into the ring and answers that count, which may be less than asked; 0 also
// stands for a block that is gone, closing or not fit to send.
uint32_t tcpSend(Address block, Address bytes, uint32_t count) {
  if (!Listed(block)) return 0;
  const TCBView b(block);
  const int32_t state = b.State();
  if (b.Close() || !(state == tcp_LISTEN || state == tcp_SYNSENT || state == tcp_SYNREC || state == tcp_ESTAB ||
                     state == tcp_CLOSEWT))
    return 0;
  count = std::min(count, kTCPSendBufferSize - b.DataSize());
  if (count == 0) return 0;
  const Address ring = b.Data();
  const uint32_t start = b.DataIndex() + b.DataSize();
  for (uint32_t i = 0; i < count; ++i)
    Board::Store8(ring + (start + i) % kTCPSendBufferSize, Board::Load8(bytes + i));
  b.SetDataSize(b.DataSize() + count);
  const uint32_t inFlight = b.SndNxt() - b.SndUna();
  const uint32_t sentData = b.SndNxt() - b.DataOrigin();
  const bool synchronized = state == tcp_ESTAB || state == tcp_CLOSEWT;
  const uint32_t unsent = b.DataSize() - std::min(sentData, b.DataSize());
  // A small piece waits while something is in flight: with a segment size of 536, 20 new bytes
  // behind 100 unacknowledged ones are held until the acknowledgment comes or a full segment has
  // gathered.
  if (synchronized && unsent > 0 && inFlight < b.SndWnd() && (inFlight == 0 || unsent >= b.SndMSS())) {
    if (!b.Pending()) tcpTransmit(b);
  } else if (!b.Poll() && state != tcp_LISTEN) {
    // (A listener has no peer yet: its bytes wait for the connection.)
    b.SetTimeout(5000);
    b.SetPoll(true);
  }
  return count;
}

void tcpCredit(Address block, uint32_t count) {
  if (!Listed(block)) return;
  const TCBView b(block);
  const uint16_t old = b.RcvWnd();
  const uint16_t now = uint16_t(std::min<uint32_t>(0xFFFF, old + count));
  b.SetRcvWnd(now);
  const int32_t state = b.State();
  // The states are compared by number, so this depends on the order of their constants.
  if (state < tcp_ESTAB || state > tcp_CLOSEWT || b.Pending()) return;
  // Announces the window only when it grows from too small to worth offering, by the rule
  // tcpTransmit uses. At a segment size of 536, going from 200 to 300 is silent and from 200 to
  // 600 sends.
  if (old < b.SndMSS() && !(now < b.SndMSS() && now < kWindowFloor)) tcpTransmit(b);
}

// Sends bytes that tcpSend held back, without waiting for the acknowledgment.
void tcpFlush(Address block) {
  if (!Listed(block)) return;
  const TCBView b(block);
  if (b.SndNxt() != b.SndUna() + b.DataSize() && b.SndWnd() != 0 &&
      (b.State() == tcp_ESTAB || b.State() == tcp_CLOSEWT)) {
    b.SetCtl(b.Ctl() | kPSH);
    tcpTransmit(b);
  }
}

void tcpClose(Address block) {
  if (!Listed(block)) return;
  const TCBView b(block);
  switch (b.State()) {
    case tcp_LISTEN:
    case tcp_SYNSENT:
      // Bytes still wait for a connection, so the close is only noted; tcpProcessSegment carries
      // it out when the ring is empty.
      if (b.DataSize() != 0) {
        b.SetClose(true);
        return;
      }
      TraceTCP("tcpClose called in tcp_LISTEN or tcp_SYNSENT state");
      // May free the block, so nothing may read it afterwards.
      tcpFinish(b);
      return;
    case tcp_SYNREC:
    case tcp_ESTAB:
    case tcp_CLOSEWT:
      if (b.DataSize() != 0) {
        b.SetClose(true);
        return;
      }
      b.SetCtl(kFIN | kACK);
      b.SetState(b.State() == tcp_CLOSEWT ? tcp_LASTACK : tcp_FINWT1);
      // During segment processing the FIN leaves with the answer that is already owed.
      if (!b.Pending()) tcpTransmit(b);
      return;
    default:
      return;
  }
}

void tcpAbort(Address block) {
  if (!Listed(block)) return;
  const TCBView b(block);
  // Emptying the ring and closing up the sequence numbers makes tcpTransmit send a bare reset at
  // snd_nxt.
  b.SetSndUna(b.SndNxt());
  b.SetDataOrigin(b.SndNxt());
  b.SetDataSize(0);
  if (b.State() >= tcp_SYNREC && b.State() <= tcp_CLOSEWT) {
    b.SetCtl(kRST);
    tcpTransmit(b);
  }
  tcpSignalError(b, tcp_aborted);
  tcpFree(b);
}

// Does not ask whether the block is listed, so it works inside the error upcall, when the block is
// already unlinked. The block's memory must still exist.
uint8_t tcpStatus(Address block) { return TCBView(block).Error(); }

uint32_t tcpAddress(Address block, tcp_EndPoint which) {
  const TCBView b(block);
  return which == tcp_local ? b.LclAddr() : b.RemAddr();
}

uint16_t tcpPort(Address block, tcp_EndPoint which) {
  const TCBView b(block);
  return which == tcp_local ? b.LclPort() : b.RemPort();
}

// The whole segment lies in one buffer, so there is no partial sum to add; an intact received
// segment gives 0.
uint16_t tcpChecksum(Address datagram) { return udpChecksum(datagram, IPHeaderView(datagram).Len(), 0); }

void tcpHandler(Address datagram) {
  const IPHeaderView ip(datagram);
  const uint32_t hlen = ip.HeaderLength();
  const int32_t segmentLength = int32_t(ip.Len()) - int32_t(hlen);
  if (segmentLength < int32_t(TCPHeaderView::size)) {
    TraceTCP("Runt packet, discarding");
    return;
  }
  if (tcpChecksum(datagram) != 0) {
    TraceTCP("Bad tcp checksum, discarding");
    return;
  }
  const TCPHeaderView th(datagram + hlen);
  const uint32_t dataOffset = th.DataOffset();
  // The header length comes from the packet: it must cover the fixed 20 bytes and end inside the
  // segment, or the data length below would be negative.
  if (dataOffset < TCPHeaderView::size || int32_t(dataOffset) > segmentLength) {
    TraceTCP("Runt packet, discarding");
    return;
  }
  const uint16_t flags = th.Flags();
  const int32_t length = segmentLength - int32_t(dataOffset);
  TCBView found;
  TCBView listener;
  for (TCBView b = All(); b.GetAddress(); b = b.Next()) {
    if (b.LclPort() != th.DPort()) continue;
    if (b.State() == tcp_LISTEN && b.RemPort() == 0) {
      listener = b;  // the last found, the oldest, takes the request
    } else if (found.IsNil() && b.RemAddr() == ip.Src() && b.RemPort() == th.SPort()) {
      found = b;
    }
  }
  if (found.IsNil()) {
    // Only a plain SYN may wake a listener. Other strays get a reset, except a reset itself, which
    // would start an endless exchange.
    if (!listener.IsNil() && (flags & (kSYN | kRST | kACK)) == kSYN) {
      found = listener;
    } else {
      if ((flags & kRST) == 0) tcpReset(datagram, uint32_t(length));
      return;
    }
  }
  // The marks are saved and put back, so a call nested in an upcall leaves the outer one's in
  // place.
  const uint32_t outer = gTCPBusy;
  const uint8_t outerEnded = gTCPBusyEnded;
  gTCPBusy = found.GetAddress().Value();
  gTCPBusyEnded = 0;
  Process(found, datagram, flags, datagram + hlen + dataOffset, length);
  const bool ended = gTCPBusyEnded != 0;
  gTCPBusy = outer;
  gTCPBusyEnded = outerEnded;
  if (ended) FreeMemory(found);
}

void tcpNotify(Address icmpDatagram, Address quotedHeader) {
  const IPHeaderView outer(icmpDatagram);
  const uint32_t icmpLength = outer.Len() - outer.HeaderLength();
  const IPHeaderView quoted(quotedHeader);
  const uint32_t qlen = quoted.HeaderLength();
  // The quoted part must reach the two ports: 8 bytes of ICMP header, 20 of IP header without
  // options and 4 of ports make 32.
  if (qlen < IPHeaderView::size || icmpLength < 8 + qlen + 4) return;
  const ICMPHeaderView icmp(icmpDatagram + outer.HeaderLength());
  const uint16_t sport = Board::Load16(quotedHeader + qlen);
  const uint16_t dport = Board::Load16(quotedHeader + qlen + 2);
  TCBView b;
  for (TCBView x = All(); x.GetAddress(); x = x.Next()) {
    // The quoted datagram is one we sent, so its source is our local end.
    if (x.LclAddr() == quoted.Src() && x.LclPort() == sport && x.RemAddr() == quoted.Dst() && x.RemPort() == dport) {
      b = x;
      break;
    }
  }
  if (b.IsNil()) return;
  const uint8_t type = icmp.Type(), code = icmp.Code();
  bool hard = false, soft = false;
  // A hard error ends the connection at once. A soft one is only remembered, and tcpTimer reports
  // it in place of a timeout if the resends fail.
  if (type == 3) {
    hard = code == 2 || code == 3 || code == 4 || code == 9 || code == 10 || code == 13;
    soft = code == 0 || code == 1 || code == 5;
  } else if (type == 11 || type == 12) {
    soft = true;
  }
  if (hard && b.State() != tcp_LISTEN) {
    TraceTCP("Destination unreachable");
    tcpSignalError(b, tcp_unreachable);
    tcpFree(b);
  } else if (soft) {
    b.SetError(tcp_unreachable);
  }
}

void tcpPoll() {
  if (gTCPInitialized == 0) return;
  const uint32_t now = Now();
  // The next tick never lies more than one tick ahead; a clock set back
  // further must not stop the timers.
  const int32_t wait = int32_t(gTCPTimeNext - now);
  if (wait > 0 && wait <= int32_t(kTCPTick)) return;
  tcpTimer();
  // Counted from now and not from the tick that was due, so ticks missed during a delay are not
  // made up.
  gTCPTimeNext = now + kTCPTick;
}

void tcpTimer() {
  for (TCBView b = All(); b.GetAddress();) {
    // Read first, because the block may be freed below.
    const TCBView next = b.Next();
    if (b.Poll()) {
      b.SetTimeout(b.Timeout() - int32_t(kTCPTick));
      if (b.Timeout() <= 0) {
        b.SetPoll(false);
        if (b.State() == tcp_TIMEWT) {
          b.SetState(tcp_CLOSED);
          tcpFree(b);
        } else if (b.Retries() < 4) {
          if constexpr (kSimulatorBuild) DebugNote("Resend");
          b.SetRetries(b.Retries() + 1);
          // Goes back to the oldest unacknowledged number, so all that is in flight is sent again
          // as far as the window allows.
          b.SetSndNxt(b.SndUna());
          // While the SYN is unacknowledged it holds snd_una, and the ring starts one number
          // later.
          b.SetDataOrigin(b.SndUna() + ((b.Ctl() & kSYN) != 0 ? 1 : 0));
          const int32_t state = b.State();
          // Processing a segment may have left Ctl with the ACK alone, so the FIN is put back for
          // the resend.
          if (state == tcp_FINWT1 || state == tcp_LASTACK || state == tcp_CLOSING) b.SetCtl(b.Ctl() | kFIN);
          tcpTransmit(b);
          // Set after tcpTransmit, with the count already raised: the waits are 6000, 12000, 24000
          // and then 30000 instead of 48000. The next expiry gives up.
          b.SetTimeout(std::min(3000 << b.Retries(), 30000));
          b.SetPoll(true);
        } else {
          if constexpr (kSimulatorBuild) DebugNote("Timeout");
          tcpSignalError(b, b.Error() != 0 ? b.Error() : uint8_t(tcp_timedout));
          tcpFree(b);
          // The owner's upcall may have ended the next block too: the rest
          // wait for the next tick.
          if (next.GetAddress() && !Listed(next.GetAddress())) return;
        }
      }
    }
    b = next;
  }
}

void tcpAbortStreams() {
  // Starts from the head each time, because an upcall may end other blocks too. tcpSignalError
  // unlinks the head, so the loop comes to an end. No resets are sent.
  while (gTCPAllTCBs != 0) {
    const TCBView b = All();
    TraceTCP("Network down");
    tcpSignalError(b, tcp_timedout);
    tcpFree(b);
  }
}

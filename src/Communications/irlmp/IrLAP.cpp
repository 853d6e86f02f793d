/*
 * Runs an infrared link station: discovery, connection setup, numbered data with resending, and
 * the byte framing beneath. Received bytes pass from do_channel_in through ReceiveBytes to lap_in,
 * which sorts good frames by address and station state into discovery, setup or conn_msg. Outgoing
 * frames are queued by send_frame and written by do_channel_out, which its semaphore wakes. Timers
 * drive polls, retries and discovery slots. Sending and indications can let other code run that
 * deletes a connection or closes the station, so valid_conn or a comparison with stn comes before
 * either is used again.
 */
#include "Communications/irlmp/IrLAP.h"

#include <algorithm>

#include "Communications/PPP/PPPFraming.h"
#include "Communications/SerialServers/SerialServerDevice.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace irlap {

// This table and the next three share one index per parameter. An identifier with bit 0x80 set is
// settled by each side for itself; without it, both sides must end with the same value.
const uint8_t pi[kParameters] = {0x01, 0x82, 0x83, 0x84, 0x85, 0x86, 0x08};
const uint8_t pv_mask[kParameters] = {0x3F, 0x0F, 0x3F, 0x7F, 0xFF, 0xFF, 0xFF};
const uint8_t pv_bid[kParameters] = {0x3E, 0x01, 0x03, 0x03, 0x07, 0x01, 0x7F};
// These are indexes into the value tables, not bit masks like pv_bid.
const uint8_t default_parms[kParameters] = {1, 0, 0, 0, 1, 0, 0};
// Lookups mask the index with 7, so the table needs eight entries; the last ones repeat 115200.
const uint32_t p_bit_rate[8] = {2400, 9600, 19200, 38400, 57600, 115200, 115200, 115200};
const uint32_t p_max_turn[8] = {500, 250, 100, 50, 500, 500, 500, 500};
const uint32_t p_mru[8] = {64, 128, 256, 512, 1024, 2048, 64, 64};
const uint32_t p_bofs[8] = {48, 24, 12, 6, 3, 2, 1, 0};
const uint32_t p_timeout[8] = {3, 8, 12, 16, 20, 25, 30, 40};
// Indexed by the low two bits of the discovery flags.
const uint8_t n_slots[4] = {1, 6, 8, 16};

namespace {

// The inverse of pi, indexed by the identifier without its top bit; 0xFF marks a gap. Identifier
// 0x85 gives 5, then index 4, and pi[4] is 0x85 again.
constexpr uint8_t pi_map[9] = {0xFF, 0, 1, 2, 3, 4, 5, 0xFF, 6};
constexpr CodeWord kStationTimeoutCode = kIrLAPFirst;
constexpr CodeWord kConnTimeoutCode = kIrLAPFirst + 1;
constexpr uint32_t kSecondaryTurn = 1000;

// The open station, or nil. Code that may have yielded compares its own station with this to learn
// whether it was closed meanwhile.
TAVEL_SYSTEM_GLOBAL constinit Address stn;
// Goes up with the first connection of the list and down with the last, so it counts holds on
// power, not connections.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gDozeCount = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t X = 0;

// Host hooks, kept across boots.
IrLAPPort gPort;
IrLAPIndications gUp;

namespace dev = serial_device_operations;

// In each of these port functions a host hook, when set, replaces the server entirely.
int32_t PortRead(uint8_t* buffer, uint32_t count) {
  if (gPort.read) return gPort.read(buffer, count);
  return int32_t(uint32_t(ObjectMethod(iIrDAServer.Value(), dev::kRead, Arguments(buffer, count))));
}
uint32_t PortPending() {
  if (gPort.countReadPending) return gPort.countReadPending();
  return uint32_t(ObjectMethod(iIrDAServer.Value(), dev::kCountReadPending));
}
void PortWrite(const uint8_t* bytes, uint32_t count) {
  if (gPort.write) return gPort.write(bytes, count);
  ObjectMethod(iIrDAServer.Value(), dev::kWrite, Arguments(const_cast<uint8_t*>(bytes), count));
}
void PortSetBitRate(uint32_t rate) {
  if (gPort.setBitRate) return gPort.setBitRate(rate);
  ObjectMethod(iIrDAServer.Value(), dev::kSetBitRate, Arguments(rate));
}
uint32_t PortBitRate() {
  if (gPort.bitRate) return gPort.bitRate();
  return uint32_t(ObjectMethod(iIrDAServer.Value(), dev::kBitRate));
}

// Numbers travel high byte first and are read bytewise, because they lie at odd offsets such as 3
// and 7 in a frame.
uint32_t Get32(Address at) {
  return uint32_t(Board::Load8(at)) << 24 | uint32_t(Board::Load8(at + 1)) << 16 | uint32_t(Board::Load8(at + 2)) << 8 |
         Board::Load8(at + 3);
}
void Put32(Address at, uint32_t v) {
  for (uint32_t i = 0; i < 4; ++i) Board::Store8(at + i, uint8_t(v >> (24 - 8 * i)));
}

// Clears whole words, so the size has to be a multiple of four.
Address NewZeroed(uint32_t size) {
  const Address a = NewLockedBuffer(size);
  for (uint32_t i = 0; i < size; i += 4) Board::Store32(a + i, 0);
  return a;
}

bool Usable(RAMReference ref) { return !ref.IsNil() && Object_HasObject(ref.Value()); }

// --- timers -----------------------------------------------------------------

void StartStationTimer(StationView st, uint32_t ms) {
  // The station's address travels as the timeout's argument, and the routine registered under this
  // code word turns it back into a view.
  Timer_RunSoonIn(st.Timer(), ms, false, TransitionVector{kStationTimeoutCode, 0}, st.GetAddress().Value());
}
void StopStationTimer(StationView st) { Timer_StopTimer(st.Timer()); }
void StartConnTimer(ConnView c, uint32_t ms) {
  Timer_RunSoonIn(c.Timer(), ms, false, TransitionVector{kConnTimeoutCode, 0}, c.GetAddress().Value());
}
void StopConnTimer(ConnView c) { Timer_StopTimer(c.Timer()); }

// --- indications ------------------------------------------------------------

void lapDiscover(StationView st, bool own, uint32_t da, Address info, int32_t length) {
  if (gUp.discover) gUp.discover(st, own, da, info, length);
}
void lapConnect(ConnView c) {
  if (gUp.connect) gUp.connect(c);
}
void lapDisconnect(ConnView c, bool lost) {
  if (gUp.disconnect) gUp.disconnect(c, lost);
}

// --- power holds ------------------------------------------------------------

void HoldPower(bool hold) {
  namespace pm = power_mixin_operations;
  if (!Usable(iIRDaemonActor)) return;
  // Taken in the order sleep, doze and given back in the reverse order.
  ObjectMethod(iIRDaemonActor.Value(), hold ? pm::kAccessSleep : pm::kReleaseDoze);
  ObjectMethod(iIRDaemonActor.Value(), hold ? pm::kAccessDoze : pm::kReleaseSleep);
}

// --- bit rate and defaults --------------------------------------------------

// A rate the timer work asked for while a frame was going out: the sender
// sets it once the line is idle (deferred work cannot wait for it).
TAVEL_SYSTEM_GLOBAL constinit uint32_t gPendingRate = 0;

void set_bit_rate(StationView st, uint32_t rate) {
  // Bps holds the last rate asked for, which can run ahead of the port while a change is pending.
  if (rate == st.Bps()) return;
  if (Semaphore_RunningSoon()) {
    st.SetBps(rate);
    if (st.S().State() != s_idle) gPendingRate = rate;
    else PortSetBitRate(rate);
    return;
  }
  while (st.S().State() != s_idle) RunNext();
  // The sender marks the channel idle when it takes the last frame off the queue, before that
  // frame's final bytes are written, so idle alone does not mean the line is quiet.
  DelayMilliseconds(50);
  PortSetBitRate(rate);
  st.SetBps(rate);
}

// The values of a station without a connection, set on opening and again after a disconnect. The
// rate comes last because changing it may wait for the sender and let others run.
void set_defaults(StationView st) {
  st.SetNBofs(11);
  st.SetMaxTurn(500);
  st.SetMtu(64);
  st.SetMru(64);
  set_bit_rate(st, 9600);
}

// --- frames -----------------------------------------------------------------

uint8_t AddressByte(ConnView c, uint8_t ca) { return uint8_t(ca | (c.Master() ? 1 : 0)); }

void send_unnum(ConnView c, uint8_t code) {
  const MbufView f = alloc_buf(0);
  // Bit 0 of the address byte is set on the primary's frames and clear on the secondary's, so one
  // control code can serve as a command or as a response.
  f.SetAt(0, AddressByte(c, c.GetByte(ConnView::ca)));
  f.SetAt(1, uint8_t(code | kPF));
  f.SetLen(2);
  send_frame(c.Station(), f);
}

void send_supv(ConnView c, uint8_t kind) {
  const MbufView f = alloc_buf(0);
  f.SetAt(0, AddressByte(c, c.GetByte(ConnView::ca)));
  // The top three bits tell the peer which frame is expected next, which acknowledges everything
  // before it: a vr of 3 adds 0x60.
  f.SetAt(1, uint8_t(kind | c.Get(ConnView::vr) << 5 | kPF));
  f.SetLen(2);
  // The line passes to the peer with the poll: take its answer from here on.
  c.SetState(recv);
  send_frame(c.Station(), f);
  // send_frame can run other actors, and one of them may delete the connection, so it is looked up
  // again before its timer is touched.
  if (valid_conn(c)) StartConnTimer(c, c.Get(ConnView::max_turn));
}

// Writes three bytes for each parameter: identifier, length 1, value. A response names only the
// agreed bit of a shared parameter, so index 5 goes out as 0x20; otherwise the whole offer is
// sent.
void PutParameters(MbufView f, uint32_t at, ConnView c, bool response) {
  for (uint32_t i = 0; i < kParameters; ++i) {
    f.SetAt(at + 3 * i, pi[i]);
    f.SetAt(at + 3 * i + 1, 1);
    const bool shared = (pi[i] & 0x80) == 0;
    f.SetAt(at + 3 * i + 2, response && shared ? uint8_t(1u << (c.Lcl(i) & 7)) : pv_bid[i]);
  }
}

// Bytes 2 to 5 hold the own address, 6 to 9 the peer's, 10 the connection address, and the 21
// parameter bytes from 11 end at 32. While the state is p_open, a timeout leads to a random delay
// and another try.
void connect_request(ConnView c) {
  const StationView st = c.Station();
  c.SetState(p_open);
  const MbufView f = alloc_buf(30);
  f.SetAt(0, 0xFF);
  f.SetAt(1, kSNRM | kPF);
  Put32(f.Frame() + 2, st.Da());
  Put32(f.Frame() + 6, c.Get(ConnView::peer_da));
  f.SetAt(10, c.GetByte(ConnView::ca));
  PutParameters(f, 11, c, false);
  f.SetLen(32);
  send_frame(st, f);
  if (valid_conn(c)) StartConnTimer(c, 500);
}

void discovery_query(StationView st) {
  const MbufView f = alloc_buf(12);
  f.SetAt(0, 0xFF);
  f.SetAt(1, kXIDCommand | kPF);
  f.SetAt(2, 0x01);
  Put32(f.Frame() + 3, st.Da());
  Put32(f.Frame() + 7, st.DiscoverDa());
  f.SetAt(11, st.DiscoverFlags());
  f.SetAt(12, st.DiscoverSlot());
  f.SetAt(13, 0);
  f.SetLen(14);
  // The sender starts the station timer with this time once the frame is written, so the slot is
  // measured from the end of the query, not from its queueing.
  f.SetTimeout(80);
  send_frame(st, f);
}

// As a command this closes a discovery, with slot 0xFF and the station's own info; as a response
// it answers a query.
void discovery_info(StationView st, bool command) {
  const uint32_t n = st.InfoLen();
  const MbufView f = alloc_buf(12 + n);
  f.SetAt(0, command ? 0xFF : 0xFE);
  f.SetAt(1, command ? kXIDCommand | kPF : kXIDResponse | kPF);
  f.SetAt(2, 0x01);
  Put32(f.Frame() + 3, st.Da());
  Put32(f.Frame() + 7, st.DiscoverDa());
  f.SetAt(11, st.DiscoverFlags());
  f.SetAt(12, command ? 0xFF : 0x00);
  f.SetAt(13, 0);
  for (uint32_t i = 0; i < n; ++i) f.SetAt(14 + i, Board::Load8(st.Info() + i));
  f.SetLen(14 + n);
  send_frame(st, f);
}

// --- connections ------------------------------------------------------------

bool AddressInUse(StationView st, uint8_t ca) {
  for (ConnView c(st.Conn()); !c.IsNil(); c = ConnView(c.Next()))
    if (c.GetByte(ConnView::ca) == ca) return true;
  return false;
}

ConnView new_conn(StationView st, uint32_t peer, uint8_t ca, bool master, ConnState state) {
  const ConnView c(NewZeroed(ConnView::size));
  c.SetByteField(ConnView::master, master ? 1 : 0);
  c.SetState(state);
  c.SetByteField(ConnView::ca, ca);
  c.Set(ConnView::peer_da, peer);
  c.Set(ConnView::max_turn, 500);
  for (uint32_t i = 0; i < kParameters; ++i) {
    // Both sides start from the defaults, so a parameter the peer leaves out still has a usable
    // index.
    c.SetLcl(i, default_parms[i]);
    c.SetRem(i, default_parms[i]);
  }
  c.SetTimer(Object_NewTransient(kTimerClass, 0));
  c.SetAddressField(ConnView::parameters, c.GetAddress());
  c.SetAddressField(ConnView::ss, st.GetAddress());
  // Must be asked before the new connection is put at the head of the list.
  const bool first = st.Conn().IsNil();
  c.SetAddressField(ConnView::next, st.Conn());
  st.SetConn(c.GetAddress());
  if (first) {
    HoldPower(true);
    ++gDozeCount;
  }
  return c;
}

void FreeQueued(ConnView c) {
  for (ElemView e(c.GetAddressField(ConnView::tq_head)); !e.IsNil();) {
    // Read before the element is destroyed.
    const ElemView next(e.Next());
    free_buf(MbufView(e.Buf()));
    DestroyLockedBuffer(e.GetAddress());
    e = next;
  }
  // Head and tail are cleared together, since irlapSend judges by the tail whether the queue is
  // empty.
  c.SetAddressField(ConnView::tq_head, Address());
  c.SetAddressField(ConnView::tq_tail, Address());
}

// A frame the framer still holds is left to it, marked; others are freed.
void Discard(MbufView f) {
  if (f.IsNil()) return;
  // lap_out frees a marked frame once it has been sent; freeing it here would leave a dead link in
  // the sender's queue.
  if (f.Bits() & MbufView::kQueued) f.SetBits(f.Bits() | MbufView::kUnwanted);
  else free_buf(f);
}

// Unlinks the connection first, so valid_conn already denies it, then gives up the unacknowledged
// frames, the queue and the block itself. The caller's view must not be used afterwards.
void delete_conn(ConnView c) {
  const StationView st = c.Station();
  StopConnTimer(c);
  if (st.Conn() == c.GetAddress()) {
    st.SetConn(c.Next());
  } else {
    for (ConnView p(st.Conn()); !p.IsNil(); p = ConnView(p.Next()))
      if (p.Next() == c.GetAddress()) {
        p.SetAddressField(ConnView::next, c.Next());
        break;
      }
  }
  if (st.Conn().IsNil() && gDozeCount > 0) {
    HoldPower(false);
    --gDozeCount;
  }
  // Sequence numbers run modulo 8: with va 6 and vs 1 this visits 6, 7 and 0.
  for (uint32_t n = c.Get(ConnView::va); n != c.Get(ConnView::vs); n = (n + 1) & 7) {
    Discard(MbufView(c.Store(n)));
    c.SetStore(n, Address());
  }
  FreeQueued(c);
  DestroyLockedBuffer(c.GetAddress());
}

void do_disconnect(ConnView c) {
  const StationView st = c.Station();
  // Set before the layer above is told, so an irlapDisconnect made from inside the indication
  // returns at once.
  c.SetByteField(ConnView::closing, 1);
  // Data counts as lost when a frame is unacknowledged or still waiting to be sent.
  const bool lost = c.Get(ConnView::va) != c.Get(ConnView::vs) || !c.GetAddressField(ConnView::tq_head).IsNil();
  lapDisconnect(c, lost);
  if (!valid_conn(c)) return;
  delete_conn(c);
  set_defaults(st);
  // Comes last because set_defaults may yield; a station that leaves another state is not open to
  // new connections until this line.
  st.SetState(ndm);
}

// Sends a numbered frame and keeps it in the store under its number until handle_ack releases it.
// With vr 2 and vs 5 the control byte starts as 0x4A. The caller has already taken the frame off
// the queue, so an empty queue means this is the last one.
void send_data(ConnView c, MbufView f) {
  const uint32_t vs = c.Get(ConnView::vs);
  uint8_t control = uint8_t(c.Get(ConnView::vr) << 5 | vs << 1);
  c.SetStore(vs, f.GetAddress());
  c.Set(ConnView::vs, (vs + 1) & 7);
  // The last frame of the window, or of the queue, carries the poll bit and hands over the turn.
  // The window is then refilled for the next turn; index 0 stands for one frame.
  if (c.Get(ConnView::window) <= 1 || c.GetAddressField(ConnView::tq_head).IsNil()) {
    control |= kPF;
    c.Set(ConnView::window, c.Rem(window_size) + 1u);
    c.SetState(recv);
  } else {
    // Adding the wrapped minus one takes one off the window.
    c.Add(ConnView::window, uint32_t(-1));
  }
  f.SetAt(1, control);
  c.Add(ConnView::out_frames, 1);
  c.Add(ConnView::out_bytes, f.Len());
  send_frame(c.Station(), f);
  if (valid_conn(c) && c.State() == recv) StartConnTimer(c, c.Get(ConnView::max_turn));
}

// Takes the first element off the connection's queue; its frame.
MbufView PopQueued(ConnView c) {
  const ElemView e(c.GetAddressField(ConnView::tq_head));
  const MbufView f(e.Buf());
  c.SetAddressField(ConnView::tq_head, e.Next());
  if (e.Next().IsNil()) c.SetAddressField(ConnView::tq_tail, Address());
  DestroyLockedBuffer(e.GetAddress());
  return f;
}

// The close: the primary sends DISC and goes to p_close (its retries
// counted afresh), the secondary sends RD and goes to sclose.
void send_close(ConnView c) {
  if (c.Master()) {
    c.Set(ConnView::n_retry, 0);
    c.SetState(p_close);
  } else {
    c.SetState(sclose);
  }
  send_unnum(c, kDISC);
  if (valid_conn(c)) StartConnTimer(c, c.Get(ConnView::max_turn));
}

// Uses the turn just received: queued data goes first, then a waiting disconnect, then a reset, so
// a disconnect never overtakes data. With nothing to do, the secondary gives the turn back at
// once, while the primary keeps it until its timer runs out, and irlapSend can transmit directly
// in that time.
void enter_xmit(ConnView c) {
  c.SetState(xmit);
  if (!c.GetAddressField(ConnView::tq_head).IsNil()) {
    while (valid_conn(c) && c.State() == xmit && !c.GetAddressField(ConnView::tq_head).IsNil()) send_data(c, PopQueued(c));
    return;
  }
  if (c.GetByte(ConnView::disconnect)) {
    c.SetByteField(ConnView::disconnect, 0);
    send_close(c);
  } else if (c.GetByte(ConnView::reset_flag)) {
    c.SetByteField(ConnView::reset_flag, 0);
    c.SetState(reset);
    send_unnum(c, kSNRM);
    if (valid_conn(c)) StartConnTimer(c, c.Get(ConnView::max_turn));
  } else if (!c.Master()) {
    send_supv(c, kRR);
  } else {
    StartConnTimer(c, c.Get(ConnView::max_turn));
  }
}

// Releases the frames from va up to but not including nr. With va 6 and nr 1 those are 6, 7 and 0.
// An empty slot on the way means the peer acknowledged something not outstanding, as with va 2, vs
// 4 and nr 5, and the callers answer false with conn_reset.
bool handle_ack(ConnView c, uint32_t nr) {
  bool ok = true;
  const uint32_t va = c.Get(ConnView::va);
  for (uint32_t n = va; n != nr; n = (n + 1) & 7) {
    const MbufView f(c.Store(n));
    if (f.IsNil()) {
      c.Add(ConnView::in_errors, 1);
      ok = false;
      continue;
    }
    // An acknowledged frame can still be queued, for instance for a resend; Discard then leaves it
    // to the sender.
    if (f.Bits() & MbufView::kQueued) c.Add(ConnView::in_errors, 1);
    Discard(f);
    c.SetStore(n, Address());
  }
  if (va != nr) {
    c.Set(ConnView::va, nr);
    // Progress starts the retry count afresh, so only silence or a stuck peer uses it up.
    c.Set(ConnView::n_retry, 0);
  }
  return ok;
}

void resend_data(ConnView c) {
  for (uint32_t n = c.Get(ConnView::va); n != c.Get(ConnView::vs); n = (n + 1) & 7) {
    const MbufView f(c.Store(n));
    if (f.IsNil()) continue;
    // Keeps the frame's own number and poll bit and renews only the acknowledgement, which may
    // have moved since the first sending.
    f.SetAt(1, uint8_t((f.At(1) & 0x1F) | c.Get(ConnView::vr) << 5));
    send_frame(c.Station(), f);
    if (!valid_conn(c)) return;
  }
  StartConnTimer(c, c.Get(ConnView::max_turn));
}

void resend_data1(ConnView c) {
  const MbufView f(c.Store(c.Get(ConnView::va)));
  if (!f.IsNil()) {
    // Only the oldest frame goes out, so it must carry the poll bit even if it was sent without
    // one before.
    f.SetAt(1, uint8_t((f.At(1) & 0x0F) | kPF | c.Get(ConnView::vr) << 5));
    send_frame(c.Station(), f);
    if (!valid_conn(c)) return;
  }
  StartConnTimer(c, c.Get(ConnView::max_turn));
}

void conn_reset(ConnView c) {
  StopConnTimer(c);
  if (gUp.reset) gUp.reset(c, 1);
  if (!valid_conn(c)) return;
  // The link is closed after the layer above has heard of the reset; numbering is not restarted
  // here.
  send_close(c);
}

// The low bits of the control byte tell the kinds apart: 01 is supervisory, a clear bit 0 is
// information, and the rest is unnumbered. The first two count only in recv, where an answer is
// expected.
void conn_msg(ConnView c, MbufView f, uint32_t len) {
  c.Add(ConnView::in_frames, 1);
  c.Add(ConnView::in_bytes, len);
  const uint8_t ctl = f.At(1);
  if ((ctl & 3) == 1) {  // supervisory
    if (c.State() != recv) return;
    const uint32_t nr = ctl >> 5;
    if (!handle_ack(c, nr)) return conn_reset(c);
    // Without the poll bit the peer keeps the turn, so the timer goes on running.
    if (!(ctl & kPF)) return;
    StopConnTimer(c);
    switch (ctl & 0x0F) {
      case kRNR:
        c.SetByteField(ConnView::rem_busy, 1);
        return enter_xmit(c);
      case kRR:
        c.SetByteField(ConnView::rem_busy, 0);
        // With everything acknowledged it is this side's turn to send; otherwise the frames from
        // nr on are repeated first.
        return nr == c.Get(ConnView::vs) ? enter_xmit(c) : resend_data(c);
      // handle_ack has already moved va to nr, so this repeats all frames from nr, and the next
      // case only the one at nr.
      case 0x09:
        return resend_data(c);
      case 0x0D:
        return resend_data1(c);
      default:
        return;
    }
  }
  if ((ctl & 1) == 0) {  // information
    if (c.State() != recv) return;
    const uint32_t nr = (ctl & ~kPF & 0xFF) >> 5;
    const uint32_t ns = (ctl >> 1) & 7;
    if (!handle_ack(c, nr)) return conn_reset(c);
    const uint32_t vr = c.Get(ConnView::vr);
    // The distance is taken modulo 8: with vr 7, ns 0 is one ahead and passes if the window index
    // is at least 1. At index 0 only the expected number passes.
    if (((ns - vr) & 7) > c.Lcl(window_size)) {
      c.Add(ConnView::in_errors, 1);
      return;
    }
    const bool inSequence = ns == vr;
    if (inSequence) {
      c.Set(ConnView::vr, (vr + 1) & 7);
      if (gUp.demux) gUp.demux(c, f.Frame() + 2, len - 2, true);
      // The layer above may have disconnected while taking the data.
      if (!valid_conn(c)) return;
    }
    if (!(ctl & kPF)) return;
    StopConnTimer(c);
    // The frame was not delivered. The unchanged vr in this answer shows the peer where to resume.
    if (!inSequence) return send_supv(c, kRR);
    return nr != c.Get(ConnView::vs) ? resend_data(c) : enter_xmit(c);
  }
  const uint8_t code = ctl & ~kPF & 0xFF;
  if (code == kUI) {
    if (c.State() == recv && gUp.demux) gUp.demux(c, f.Frame() + 2, len - 2, false);
  } else if (code == kDISC) {
    if (!c.Master() && (c.State() == recv || c.State() == sclose)) {
      // Queued before the disconnect, whose change of rate waits for the sender, so the answer
      // still leaves at the rate the peer is listening on.
      send_unnum(c, kUA);
      if (valid_conn(c)) do_disconnect(c);
    } else if (c.Master() && c.State() == recv) {
      // On the primary this code is the secondary's wish to close. The primary answers with its
      // own DISC and waits in p_close for the confirmation.
      c.Set(ConnView::n_retry, 0);
      c.SetState(p_close);
      send_unnum(c, kDISC);
      if (valid_conn(c)) StartConnTimer(c, c.Get(ConnView::max_turn));
    }
  } else if (code == kUA || code == kDM) {
    if (c.Master() && c.State() == p_close) {
      StopConnTimer(c);
      do_disconnect(c);
    }
  }
}

void conn_timeout(ConnView c) {
  if (!valid_conn(c)) return;
  const StationView st = c.Station();
  switch (c.State()) {
    case recv:
    case busy_wait: {
      if (c.Master()) c.Add(ConnView::in_timeouts, 1);
      c.Add(ConnView::n_retry, 1);
      const uint32_t n = c.Get(ConnView::n_retry);
      // A connection already closing is given up at the sixth timeout, even when its negotiated
      // limit is higher.
      if (n > c.Get(ConnView::retry_N2) || (c.GetByte(ConnView::closing) && n >= 6)) return do_disconnect(c);
      if (n == c.Get(ConnView::retry_N1) && gUp.status) {
        gUp.status(c, 1);
        if (!valid_conn(c)) return;
      }
      if (c.Master()) return send_supv(c, c.State() == recv ? kRR : kRNR);
      // The secondary may not poll, so it only goes on listening.
      return StartConnTimer(c, c.Get(ConnView::max_turn));
    }
    case xmit:
    case m_busy:
      // The primary's turn passed without data, so it hands the line over with a poll.
      if (c.Master()) send_supv(c, c.State() == xmit ? kRR : kRNR);
      return;
    case p_open:
    case p_close:
      // In ssetup the first timeout ends the attempt; otherwise there are up to five retries.
      if (st.State() == ssetup || c.Get(ConnView::n_retry) >= 5) return do_disconnect(c);
      if (c.State() == p_close) {
        c.Add(ConnView::n_retry, 1);
        send_unnum(c, kDISC);
        if (valid_conn(c)) StartConnTimer(c, c.Get(ConnView::max_turn));
      } else {
        c.SetState(pdelay);
        // Waits 17 to 51 ms at random, so two stations that called at the same moment are unlikely
        // to collide again.
        StartConnTimer(c, choose(0, 35) + 17);
      }
      return;
    case pdelay:
      c.Add(ConnView::n_retry, 1);
      return connect_request(c);
    case reset:
      if (c.Master() && c.Get(ConnView::n_retry) < 5) {
        c.Add(ConnView::n_retry, 1);
        send_unnum(c, kSNRM);
        if (valid_conn(c)) StartConnTimer(c, c.Get(ConnView::max_turn));
      } else {
        do_disconnect(c);
      }
      return;
    default:
      return;
  }
}

// --- station ----------------------------------------------------------------

void lap_timeout(StationView st) {
  if (stn != st.GetAddress()) return;
  // The querying station never sent its closing frame, so this one stops waiting for a slot.
  if (st.State() == reply) {
    st.SetState(ndm);
    return;
  }
  if (st.State() != query) return;
  // Wraps in eight bits: a new discovery starts from 0xFF, so its first timeout asks for slot 0.
  const uint8_t slot = uint8_t(st.DiscoverSlot() + 1);
  st.SetDiscoverSlot(slot);
  if (slot < n_slots[st.DiscoverFlags() & 3]) return discovery_query(st);
  st.SetDiscoverSlot(0xFF);
  st.SetState(ndm);
  discovery_info(st, true);
  // A nil info with length -1 marks the end of the discovery, as opposed to a station found.
  if (stn == st.GetAddress()) lapDiscover(st, true, st.Da(), Address(), -1);
}

void lap_xid01(StationView st, MbufView f, uint32_t len) {
  if (len < 14) return;
  const uint8_t code = f.At(1) & ~kPF & 0xFF;
  const uint32_t src = Get32(f.Frame() + 3), dst = Get32(f.Frame() + 7);
  const uint8_t flags = f.At(11), slot = f.At(12);
  switch (st.State()) {
    case query:
      // Each answer is passed up at once; the slot timer goes on unaffected.
      return lapDiscover(st, true, src, f.Frame() + 14, int32_t(len - 14));
    case ndm: {
      // Joins only at slot 0, and only if the query is meant for all stations or for this one.
      if (code != kXIDCommand || slot != 0 || (dst != 0xFFFFFFFF && dst != st.Da())) return;
      st.SetDiscoverFlags(flags);
      st.SetDiscoverDa(src);
      const uint32_t slots = n_slots[flags & 3];
      const uint8_t mine = uint8_t(choose(0, slots));
      // Flag 4 asks the station to take a new address, which then goes into its answer.
      if (flags & 4) st.SetDa(choose(1, 0xFFFFFFFF));
      st.SetState(reply);
      // Allows 400 ms a slot, so a six-slot discovery is abandoned after 2400 ms.
      StartStationTimer(st, slots * 400);
      // 0xFF records that the answer has been given; slot 0 is answered right away.
      st.SetDiscoverSlot(mine == 0 ? 0xFF : mine);
      if (mine == 0) discovery_info(st, false);
      return;
    }
    case reply:
      if (slot == 0xFF) {
        StopStationTimer(st);
        st.SetState(ndm);
        return lapDiscover(st, false, src, f.Frame() + 14, int32_t(len - 14));
      }
      // At or past the chosen slot, so a missed query does no harm: with slot 3 chosen, hearing 2
      // and then 4 answers at 4.
      if (st.DiscoverSlot() != 0xFF && slot >= st.DiscoverSlot()) {
        st.SetDiscoverSlot(0xFF);
        discovery_info(st, false);
      }
      return;
    case sconn:
      if (code != kXIDResponse || dst != 0xFFFFFFFF) return;
      for (ConnView c(st.Conn()); !c.IsNil(); c = ConnView(c.Next()))
        if (c.State() == m_idle && c.Get(ConnView::peer_da) == src) {
          c.SetByteField(ConnView::master, 1);
          st.SetState(ssetup);
          return connect_request(c);
        }
      return;
    default:
      return;
  }
}

void connect_response(StationView st, MbufView f, uint32_t len) {
  if (len < 11 || Get32(f.Frame() + 6) != st.Da()) return;
  // Bit 0 is cleared because it marks commands and is no part of the connection address.
  const ConnView c = new_conn(st, Get32(f.Frame() + 2), f.At(10) & 0xFE, false, recv);
  c.Add(ConnView::in_frames, 1);
  lapConnect(c);
  if (!valid_conn(c)) return;
  resolve_parms(c, f.Frame() + 11, len - 11);
  st.SetState(nrm);
  st.SetMaster(false);
  const MbufView ua = alloc_buf(29);
  ua.SetAt(0, c.GetByte(ConnView::ca));
  ua.SetAt(1, kUA | kPF);
  Put32(ua.Frame() + 2, st.Da());
  Put32(ua.Frame() + 6, c.Get(ConnView::peer_da));
  PutParameters(ua, 10, c, true);
  ua.SetLen(31);
  // Must precede install_parms: the primary still listens at the old rate, and the rate change
  // waits until the sender is done.
  send_frame(st, ua);
  if (!valid_conn(c)) return;
  install_parms(c);
  if (!valid_conn(c)) return;
  // The window as cut to the turnaround budget, as on the primary.
  c.Set(ConnView::window, c.Rem(window_size) + 1u);
  StartConnTimer(c, p_max_turn[c.Rem(max_turn_time) & 7]);
}

void connect_ack(ConnView c, MbufView f, uint32_t len) {
  const StationView st = c.Station();
  StopConnTimer(c);
  if (len < 10 || Get32(f.Frame() + 6) != st.Da()) return;
  lapConnect(c);
  if (!valid_conn(c)) return;
  // The list starts one byte earlier than in the request, because this answer has no connection
  // address after the two station addresses.
  resolve_parms(c, f.Frame() + 10, len - 10);
  c.SetByteField(ConnView::master, 1);
  st.SetState(nrm);
  st.SetMaster(true);
  install_parms(c);
  if (!valid_conn(c)) return;
  c.Set(ConnView::window, c.Rem(window_size) + 1u);
  // The first poll at the new rate; it gives the secondary its first turn.
  send_supv(c, kRR);
  if (valid_conn(c)) StartConnTimer(c, c.Get(ConnView::max_turn) / 2);
}

void lap_other(StationView st, MbufView f) {
  const uint8_t a = f.At(0);
  // Replies only when no connection or discovery is under way, and only to a polling command whose
  // address byte matches the low byte of the station's address.
  if (st.State() != ndm || !(a & 1) || !(f.At(1) & kPF) || (a & 0xFE) != (st.Da() & 0xFF)) return;
  const MbufView dm = alloc_buf(0);
  dm.SetAt(0, a & 0xFE);
  dm.SetAt(1, kDM | kPF);
  dm.SetLen(2);
  send_frame(st, dm);
}

void lap_out(StationView, MbufView f) {
  f.SetBits(f.Bits() & ~MbufView::kQueued);
  // Unnumbered and supervisory frames are finished once sent. Information frames stay in the
  // connection's store for a possible resend.
  if ((f.At(1) & 1) != 0 || (f.Bits() & MbufView::kUnwanted) != 0) return free_buf(f);
  // Takes off the two check bytes the sender appended, since a resend computes them again over the
  // changed control byte.
  f.SetLen(f.Len() - 2);
}

ConnView FindConn(StationView st, uint8_t a) {
  for (ConnView c(st.Conn()); !c.IsNil(); c = ConnView(c.Next()))
    if (c.GetByte(ConnView::ca) == a) return c;
  return ConnView();
}

bool IsControlChar(uint8_t b) { return b == kBOF || b == kEOF || b == kCE; }

}  // namespace

// --- buffers, random numbers, negotiation -----------------------------------

MbufView alloc_buf(uint32_t n) {
  // The caller's count leaves out the address and control bytes, which are added here. The sender
  // appends two check bytes after the frame's length, and these have to fit in the spare room.
  const uint32_t size = MbufView::m_dat + 2 + n + MbufView::kSpare;
  const MbufView f(NewLockedBufferWithoutReferences((size + 3) & ~3u));
  // The block does not arrive cleared, so every header field is set by hand.
  Board::Store32(f.GetAddress() + MbufView::m_next, 0);
  Board::Store32(f.GetAddress() + MbufView::timeout, 0);
  Board::Store32(f.GetAddress() + MbufView::m_bits, 0);
  Board::Store32(f.GetAddress() + MbufView::m_off, MbufView::m_dat);
  Board::Store32(f.GetAddress() + MbufView::m_len, 0);
  return f;
}

void free_buf(MbufView buffer) { DestroyLockedBuffer(buffer.GetAddress()); }

uint32_t random() {
  X = X * 3141592621u + 1234567u;
  return X;
}
// The upper bound is exclusive and must be above the lower one, or the remainder would divide by
// zero.
uint32_t choose(uint32_t low, uint32_t high) { return random() % (high - low) + low; }
void SetSeed(uint32_t seed) { X = seed; }

uint8_t slot_code(uint32_t slots) {
  // Picks the smallest count that suffices: 7 slots give code 2, which is 8. More than 16 falls
  // back to the largest.
  for (uint8_t code = 0; code < 4; ++code)
    if (n_slots[code] >= slots) return code;
  return 3;
}

// Gives the bit's position, so 0x3E yields 5; 0xFF means no bit was set.
uint8_t HighestBit(uint32_t value) {
  if (value == 0) return 0xFF;
  uint8_t bit = 0;
  while (value >>= 1) ++bit;
  return bit;
}

// Walks entries of identifier, length and value. Unknown identifiers and other lengths are stepped
// over by their length, and an entry that would run past the end stops the walk.
void resolve_parms(ConnView c, Address list, uint32_t length) {
  for (uint32_t i = 0; i + 2 <= length;) {
    const uint8_t id = Board::Load8(list + i), pl = Board::Load8(list + i + 1);
    if (i + 2 + pl > length) break;
    const uint8_t low = id & 0x7F;
    // Comparing with pi also checks the top bit, so 0x81 is not taken for 0x01.
    if (pl == 1 && low < 9 && pi_map[low] != 0xFF && pi[pi_map[low]] == id) {
      const uint8_t index = pi_map[low];
      const uint8_t pv = Board::Load8(list + i + 2);
      // A value with no bit in common keeps the index the link started with.
      auto kept = [&](uint8_t bit) { return bit == 0xFF ? default_parms[index] : bit; };
      if (id & 0x80) {
        c.SetRem(index, kept(HighestBit(pv & pv_mask[index])));
        c.SetLcl(index, kept(HighestBit(pv_bid[index])));
      } else {
        // Both ends take the highest bit they share and so agree without another exchange. For
        // identifier 0x01 a peer value of 0x06 leaves 0x06, which is index 2 or 19200.
        const uint8_t both = kept(HighestBit(pv & pv_mask[index] & pv_bid[index]));
        c.SetRem(index, both);
        c.SetLcl(index, both);
      }
    }
    i += 2 + pl;
  }
}

void install_parms(ConnView c) {
  const StationView st = c.Station();
  const uint32_t rate = p_bit_rate[c.Lcl(baud) & 7];
  if (rate < 115200) {
    c.SetLcl(max_turn_time, 0);
    c.SetRem(max_turn_time, 0);
  }
  // The table counts are for 115200 and shrink with the rate: 48 extra start bytes become 4 at
  // 9600.
  const uint32_t bofs = p_bofs[c.Rem(add_bofs) & 7] / (115200 / rate);
  st.SetNBofs(bofs);
  // The bytes that fit in one turn: 500 ms gives 4800 at 115200 and 400 at 9600.
  const uint32_t budget = p_max_turn[c.Rem(max_turn_time) & 7] * rate / 12000;
  // Fewer frames are tried before smaller ones. At 9600 an offer of 2048-byte frames ends as a
  // single frame of 256 bytes.
  while ((c.Rem(window_size) + 1u) * (p_mru[c.Rem(data_size) & 7] + bofs + 6) > budget) {
    if (c.Rem(window_size) > 0) c.SetRem(window_size, uint8_t(c.Rem(window_size) - 1));
    else if (c.Rem(data_size) > 0) c.SetRem(data_size, uint8_t(c.Rem(data_size) - 1));
    else break;
  }
  st.SetMru(p_mru[c.Lcl(data_size) & 7]);
  st.SetMtu(p_mru[c.Rem(data_size) & 7]);
  const uint32_t turn = c.Master() ? p_max_turn[c.Lcl(max_turn_time) & 7] : kSecondaryTurn;
  c.Set(ConnView::max_turn, turn);
  // Both limits count timeouts. With a turn of 500 ms and time index 2, N1 is 6 and N2 is 24.
  // Index 0 makes N1 zero, which the retry count has already passed when compared, so no status is
  // reported.
  c.Set(ConnView::retry_N1, c.Lcl(disc_time) != 0 ? 3000 / turn : 0);
  c.Set(ConnView::retry_N2, p_timeout[c.Lcl(disc_time) & 7] * 1000 / turn);
  // Left to the end because it can wait for the sender and let others run; the callers check the
  // connection again afterwards.
  set_bit_rate(st, rate);
}

void SetPort(IrLAPPort port) { gPort = std::move(port); }
void SetIndications(IrLAPIndications indications) { gUp = std::move(indications); }

// --- the interface ------------------------------------------------------------

StationView Station() { return StationView(stn); }

// Forgets the station without freeing it, so it belongs to a fresh start; irlapClose is what
// releases one.
void irlapInit() {
  stn = Address();
  gPendingRate = 0;
  gDozeCount = 0;
  X = Now();
}

StationView irlapOpen(const uint8_t* info, uint32_t infoLength, uint32_t address) {
  if (!stn.IsNil()) return StationView();
  const StationView st(NewZeroed(StationView::size));
  // Zero asks for a random address. The draw gives neither 0 nor 0xFFFFFFFF, which means all
  // stations in discovery.
  st.SetDa(address != 0 ? address : choose(1, 0xFFFFFFFF));
  const uint32_t n = std::min<uint32_t>(infoLength, 23);
  for (uint32_t i = 0; i < n; ++i) Board::Store8(st.Info() + i, info[i]);
  st.SetInfoLen(n);
  // In the transient cluster, as the timers: the daemon actor that opens
  // the station has no current cluster of its own.
  const int32_t zero = 0;
  // Starts at zero, so the sender waits until send_frame releases it.
  st.SetXmitSemaphore(Object_NewTransient(kSemaphoreClass, HostWord(&zero)));
  st.SetTimer(Object_NewTransient(kTimerClass, 0));
  Board::Store32(st.GetAddress() + StationView::parameters, st.GetAddress().Value());
  st.SetDiscoverSlot(0xFF);
  st.SetState(ndm);
  st.SetLmState(0);
  st.SetLmConn(Address());
  // Taken from the port, so set_defaults changes the rate only if it differs from 9600.
  st.SetBps(PortBitRate());
  stn = st.GetAddress();
  set_defaults(st);
  return st;
}

void irlapClose(StationView st) {
  if (st.IsNil() || st.GetAddress() != stn) return;
  StopStationTimer(st);
  while (!st.Conn().IsNil()) {
    const ConnView c(st.Conn());
    do_disconnect(c);
    if (st.Conn() == c.GetAddress()) delete_conn(c);  // the layer above took it already
  }
  // Runs after the connections are gone: delete_conn left their queued frames here, marked, and
  // this loop frees them.
  for (MbufView f(st.Tq()); !f.IsNil();) {
    const MbufView next(f.Next());
    free_buf(f);
    f = next;
  }
  if (!st.Rbuf().IsNil()) free_buf(MbufView(st.Rbuf()));
  stn = Address();
  DestroyLockedBuffer(st.GetAddress());
}

void irlapDiscover(StationView st, uint32_t slots) {
  if (st.IsNil()) return;
  // A busy station reports the end of the discovery at once instead of queueing the request.
  if (st.State() != ndm) return lapDiscover(st, false, 0, Address(), -1);
  st.SetDiscoverDa(0xFFFFFFFF);
  st.SetDiscoverFlags(slot_code(slots));
  st.SetDiscoverSlot(0xFF);
  st.SetState(query);
  // Listens for 160 ms before the first query goes out.
  StartStationTimer(st, 160);
}

void irlapNewAddress(StationView st, uint32_t slots, uint32_t address) {
  if (st.IsNil() || st.State() != ndm) return;
  st.SetDiscoverDa(address);
  st.SetDiscoverFlags(uint8_t(slot_code(slots) | 4));
  st.SetDiscoverSlot(0xFF);
  st.SetState(query);
  // Calls the timeout directly, which sends the query for slot 0 without the wait of an ordinary
  // discovery.
  lap_timeout(st);
}

// Takes over the buffer on every path: it is freed on refusal and otherwise by lap_out after
// sending. The result leaves out the two header bytes and is read before sending, when the frame
// still exists.
int32_t irlapBroadcast(StationView st, MbufView f) {
  if (f.IsNil()) return 0;
  if (st.IsNil() || st.State() != ndm) {
    free_buf(f);
    return -1;
  }
  const int32_t n = int32_t(f.Len()) - 2;
  f.SetAt(0, 0xFF);
  f.SetAt(1, kUI | kPF);
  send_frame(st, f);
  return n;
}

ConnView irlapBind(StationView st, uint32_t peer) {
  if (st.IsNil() || st.State() != ndm) return ConnView();
  uint8_t ca;
  // Gives even addresses from 2 to 252: bit 0 is needed for the command mark.
  do ca = uint8_t(choose(1, 127) * 2);
  while (AddressInUse(st, ca));
  return new_conn(st, peer, ca, false, m_idle);
}

void irlapConnect(ConnView c, bool sniff) {
  if (!valid_conn(c)) return;
  const StationView st = c.Station();
  if (st.State() != ndm) return;
  if (sniff) {
    // Nothing is sent yet; lap_xid01 starts the request when the peer is heard.
    st.SetState(sconn);
    return;
  }
  c.SetByteField(ConnView::master, 1);
  st.SetState(m_setup);
  connect_request(c);
}

// Takes over the buffer even on failure. The result tells how many bytes were accepted, not that
// they were sent.
int32_t irlapSend(ConnView c, MbufView f, bool acked) {
  if (f.IsNil()) return 0;
  if (!valid_conn(c)) {
    free_buf(f);
    return -1;
  }
  const int32_t n = int32_t(f.Len()) - 2;
  f.SetAt(0, AddressByte(c, acked ? c.GetByte(ConnView::ca) : kBroadcast));
  f.SetAt(1, 0);
  // Direct sending needs the turn and an empty queue, or the frame would overtake earlier ones.
  if (c.State() == xmit && c.GetAddressField(ConnView::tq_head).IsNil()) {
    StopConnTimer(c);
    send_data(c, f);
    return n;
  }
  const ElemView e(NewZeroed(ElemView::size));
  Board::Store32(e.GetAddress() + ElemView::buf, f.GetAddress().Value());
  Board::Store8(e.GetAddress() + ElemView::acked, acked ? 1 : 0);
  const ElemView tail(c.GetAddressField(ConnView::tq_tail));
  if (tail.IsNil()) c.SetAddressField(ConnView::tq_head, e.GetAddress());
  else tail.SetNext(e.GetAddress());
  c.SetAddressField(ConnView::tq_tail, e.GetAddress());
  return n;
}

void irlapDisconnect(ConnView c) {
  if (!valid_conn(c) || c.GetByte(ConnView::closing)) return;
  c.SetByteField(ConnView::closing, 1);
  c.SetByteField(ConnView::disconnect, 1);
  // In other states the flag waits for enter_xmit, which acts on it once the queue is empty.
  if (c.State() == xmit) {
    StopConnTimer(c);
    enter_xmit(c);
  }
}

void irlapReset(ConnView c) {
  if (!valid_conn(c)) return;
  c.SetByteField(ConnView::reset_flag, 1);
  if (c.State() == xmit) {
    StopConnTimer(c);
    enter_xmit(c);
  }
}

// Reports frames waiting in the queue; those sent but not yet acknowledged do not count.
uint32_t irlapStatus(ConnView c) {
  return valid_conn(c) && !c.GetAddressField(ConnView::tq_head).IsNil() ? 1 : 0;
}
uint32_t irlapMRU(ConnView c) { return valid_conn(c) ? c.Station().Mru() : 64; }
uint32_t irlapMTU(ConnView c) { return valid_conn(c) ? c.Station().Mtu() : 64; }

// Compares addresses along the station's list and reads nothing from the connection itself, so it
// can be asked about one already deleted.
bool valid_conn(ConnView c) {
  if (c.IsNil() || stn.IsNil()) return false;
  for (ConnView k(StationView(stn).Conn()); !k.IsNil(); k = ConnView(k.Next()))
    if (k.GetAddress() == c.GetAddress()) return true;
  return false;
}

void irlapPrepareToForceDisconnect() {
  if (stn.IsNil()) return;
  for (ConnView c(StationView(stn).Conn()); !c.IsNil(); c = ConnView(c.Next())) {
    // With the queue empty and the state xmit, a following irlapDisconnect sends its close at once
    // instead of waiting for a turn.
    if (c.State() == xmit) continue;
    FreeQueued(c);
    c.SetState(xmit);
  }
}

void irlapWaitForIdle(uint32_t milliseconds) {
  const uint32_t start = Now();
  // The unsigned difference stays right when the clock wraps. The caller is not told whether idle
  // or the time limit ended the wait.
  while (Now() - start < milliseconds) {
    const StationView st(stn);
    if (!st.IsNil() && gDozeCount == 0 && st.State() == ndm && st.Conn().IsNil()) return;
    // Yields to the others; the clock moves on while none is ready.
    DelayMilliseconds(10);
  }
}

// --- the framer ---------------------------------------------------------------

void send_frame(StationView st, MbufView f) {
  // A frame already queued is left where it is; linking it twice would corrupt the queue.
  if (f.Bits() & MbufView::kQueued) return;
  f.SetBits(f.Bits() | MbufView::kQueued);
  f.SetNext(Address());
  if (st.Tq().IsNil()) {
    st.SetTq(f.GetAddress());
    // Later frames need no state change, because the sender moves on to the next one itself.
    if (st.S().State() == s_idle) st.S().SetState(init);
  } else {
    MbufView last(st.Tq());
    while (!last.Next().IsNil()) last = MbufView(last.Next());
    last.SetNext(f.GetAddress());
  }
  Semaphore_Release(st.XmitSemaphore());
  // Deferred work (the timers) must not switch: the sender runs after it.
  if (!Semaphore_RunningSoon()) RunNext();
}

void do_channel_out() {
  StationView st(stn);
  if (st.IsNil()) return;
  Semaphore_Access(st.XmitSemaphore());
  // The station may have been closed while the sender waited.
  if (stn != st.GetAddress()) return;
  const ChannelView ch = st.S();
  uint8_t out[kBurst];
  uint32_t n = 0;
  // One pass can empty the whole queue while each frame released the semaphore once, so a later
  // pass may find the channel idle and skip the loop.
  while (ch.State() != s_idle) {
    uint8_t byte = 0;
    bool end = false;
    uint32_t frameTimeout = 0;
    // The second half of an escape pair, prepared on the previous turn.
    if (ch.Esc()) {
      byte = st.Sbuf();
      ch.SetEsc(false);
    } else {
      if (ch.State() == init) {
        const MbufView f(st.Tq());
        const uint32_t len = f.Len();
        // Computed only when the frame's turn comes, so later changes to its control byte are
        // covered. The low byte goes first.
        const uint16_t fcs = uint16_t(~ppp_framing::ComputeFCSAt(ppp_framing::kInitialFCS, f.Frame(), len));
        f.SetAt(len, uint8_t(fcs));
        f.SetAt(len + 1, uint8_t(fcs >> 8));
        f.SetLen(len + 2);
        ch.SetP(f.Frame());
        ch.SetLim(f.Frame() + len + 2);
        ch.SetCount(int32_t(st.NBofs()));
        ch.SetState(bof);
      }
      if (ch.State() == bof) {
        // A count of 11 gives ten fill bytes and then the start flag; a count of 0 gives the flag
        // alone.
        int32_t count = ch.Count();
        if (count > 0) ch.SetCount(--count);
        if (count == 0) {
          byte = kBOF;
          ch.SetState(info);
        } else {
          byte = kXBOF;
        }
      } else if (ch.P() != ch.Lim()) {
        const uint8_t c = Board::Load8(ch.P());
        ch.SetP(ch.P() + 1);
        if (IsControlChar(c)) {
          byte = kCE;
          // The receiver flips the same bit back, so flag values inside the data never appear bare
          // on the line.
          st.SetSbuf(c ^ 0x20);
          ch.SetEsc(true);
        } else {
          byte = c;
        }
      } else {
        const MbufView f(st.Tq());
        st.SetTq(f.Next());
        f.SetNext(Address());
        // Read before lap_out, which may free the frame.
        frameTimeout = f.Timeout();
        ch.SetState(st.Tq().IsNil() ? s_idle : init);
        lap_out(st, f);
        byte = kEOF;
        end = true;
      }
    }
    out[n++] = byte;
    if (end) {
      PortWrite(out, n);
      n = 0;
      if (stn != st.GetAddress()) return;
      if (frameTimeout != 0) StartStationTimer(st, frameTimeout);
    } else if (n == kBurst) {
      PortWrite(out, n);
      n = 0;
      if (stn != st.GetAddress()) return;
    }
  }
  if (n != 0) PortWrite(out, n);
  if (gPendingRate != 0) {
    PortSetBitRate(gPendingRate);
    gPendingRate = 0;
  }
}

// The state goes from s_idle to bof at a start flag, to info at the first content byte and back at
// the end flag. It is kept in the station, so a frame may be spread over many calls.
void ReceiveBytes(StationView st, const uint8_t* bytes, uint32_t count) {
  const ChannelView ch = st.R();
  for (uint32_t i = 0; i < count; ++i) {
    if (stn != st.GetAddress()) return;
    const uint8_t c = bytes[i];
    const FrameState state = ch.State();
    if (c == kCE && !ch.Esc()) {
      ch.SetEsc(true);
    } else if (c == kXBOF && state == s_idle) {
      // idle fill
    } else if (c == kBOF) {
      if (state == info) {
        // A start flag inside a frame means its end was lost, so the partial frame is dropped.
        free_buf(MbufView(st.Rbuf()));
        st.SetRbuf(Address());
      }
      if (state == s_idle || state == info) ch.SetState(bof);
      // An escape before the start flag does not reach into the frame.
      ch.SetEsc(false);
    } else if (c == kEOF) {
      if (state == bof) ch.SetState(s_idle);
      if (state != info) continue;
      const MbufView f(st.Rbuf());
      // The station gives up the buffer before lap_in runs, so closing the station from there
      // cannot free it a second time.
      st.SetRbuf(Address());
      ch.SetState(s_idle);
      const uint32_t len = ch.P() - f.Frame();
      // An escape right before the end flag drops the frame.
      if (!ch.Esc() && len >= 4 && ppp_framing::GoodFrameCheck(f.Frame(), len)) {
        f.SetLen(len - 2);
        lap_in(st, f, len - 2);
      }
      ch.SetEsc(false);
      // Received frames are freed here whatever lap_in did, so whoever wants the data later must
      // copy it.
      free_buf(f);
    } else if (state == bof || state == info) {
      if (state == bof) {
        // Allocated at the first content byte, so a run of start flags costs no buffer.
        const MbufView f = alloc_buf(kMostFrameBytes - 2);
        st.SetRbuf(f.GetAddress());
        ch.SetP(f.Frame());
        ch.SetLim(f.Frame() + kMostFrameBytes);
        ch.SetState(info);
      }
      if (ch.P() == ch.Lim()) {  // longer than a frame can be: dropped
        free_buf(MbufView(st.Rbuf()));
        st.SetRbuf(Address());
        ch.SetState(s_idle);
        ch.SetEsc(false);
        continue;
      }
      Board::Store8(ch.P(), ch.Esc() ? uint8_t(c ^ 0x20) : c);
      ch.SetEsc(false);
      ch.SetP(ch.P() + 1);
    } else {
      ch.SetEsc(false);
    }
  }
}

void do_channel_in() {
  const StationView st(stn);
  if (st.IsNil()) return;
  uint8_t bytes[kBurst];
  // Asks for a single byte first and then takes only what is already pending, up to one burst.
  const int32_t got = PortRead(bytes, 1);
  if (got <= 0 || stn != st.GetAddress()) return;
  uint32_t n = 1;
  const uint32_t pending = PortPending();
  if (pending > 0) {
    const int32_t more = PortRead(bytes + 1, std::min<uint32_t>(pending, kBurst - 1));
    if (more > 0) n += uint32_t(more);
  }
  if (stn == st.GetAddress()) ReceiveBytes(st, bytes, n);
}

void lap_in(StationView st, MbufView f, uint32_t len) {
  if (len < 2) return;
  const uint8_t a = f.At(0) & 0xFE, ctl = f.At(1);
  if (a == kBroadcast) {
    if (ctl == (kSNRM | kPF)) {
      const StationState s = st.State();
      if (s == ndm || s == pout || s == sniff) {
        StopStationTimer(st);
        connect_response(st, f, len);
      }
    } else if (ctl == 0x13 || ctl == 0x03) {
      if (gUp.broadcast) gUp.broadcast(st, f.Frame() + 2, len - 2);
      // The indication may have closed the station.
      if (stn == st.GetAddress()) lap_other(st, f);
    } else if (ctl == 0x3F || ctl == 0xBF) {
      if (len > 2 && f.At(2) == 0x01) lap_xid01(st, f, len);
      else lap_other(st, f);
    } else if (ctl != 0xE3 && ctl != 0xF3) {
      lap_other(st, f);
    }
    return;
  }
  const ConnView c = FindConn(st, a);
  // Relies on the numeric order of the station states: those below ssetup have no running
  // connection.
  if (c.IsNil() || st.State() < ssetup) return lap_other(st, f);
  if (st.State() == ssetup || st.State() == m_setup) {
    if (ctl == 0x1F || ctl == 0x0F) do_disconnect(c);
    else if (ctl == (kUA | kPF)) connect_ack(c, f, len);
    return;
  }
  if (st.State() == nrm) return conn_msg(c, f, len);
  lap_other(st, f);
}

void InstallIrLAPRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kStationTimeoutCode, [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
    lap_timeout(StationView(Address(uint32_t(p))));
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kConnTimeoutCode, [](ArgumentWord p, const ArgumentWords&, uint32_t) -> ArgumentWord {
    const ConnView c{Address(uint32_t(p))};
    // A timeout already under way when its connection was deleted ends here.
    if (valid_conn(c)) conn_timeout(c);
    return 0;
  });
}

}  // namespace irlap

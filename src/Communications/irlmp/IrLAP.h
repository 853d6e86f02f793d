// The infrared link-access layer: the SIR framer (start flags, escapes, the
// 16-bit check sequence), XID discovery, link set-up by SNRM/UA with the
// parameter negotiation, numbered information frames with a sliding window,
// polling, retries and the DISC/RD/UA/DM take-down.
//
// Every record of the layer (the frame buffer mbuf, the station, the link
// connection and the queue element) is a locked buffer of the simulated
// heap, read and written through the typed views below. A frame is built in
// place: upper layers leave two bytes in front for the address and control
// bytes, the transmit framer appends the check sequence into spare room,
// and a sent I-frame stays in the connection's store until it is
// acknowledged (it is never copied).
//
// There is at most one station (the infrared port). Its port is reached
// through IrLAPPort (by default iIrDAServer's Read, CountReadPending, Write,
// BitRate and SetBitRate); what the layer tells the layer above goes
// through IrLAPIndications. The two timers are Timer objects whose work
// runs soon, under code words kIrLAPFirst and kIrLAPFirst + 1.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace irlap {

inline constexpr CodeWord kIrLAPFirst = SystemCode(31800);  // to 31809

// Framing bytes.
inline constexpr uint8_t kXBOF = 0xFF;
inline constexpr uint8_t kBOF = 0xC0;
inline constexpr uint8_t kEOF = 0xC1;
inline constexpr uint8_t kCE = 0x7D;
inline constexpr uint32_t kMostFrameBytes = 516;
inline constexpr uint32_t kBurst = 256;

// Control bytes (the P/F bit is 0x10).
inline constexpr uint8_t kPF = 0x10;
inline constexpr uint8_t kRR = 0x01;
inline constexpr uint8_t kRNR = 0x05;
inline constexpr uint8_t kDISC = 0x43;
inline constexpr uint8_t kUA = 0x63;
inline constexpr uint8_t kSNRM = 0x83;
inline constexpr uint8_t kDM = 0x0F;
inline constexpr uint8_t kUI = 0x03;
inline constexpr uint8_t kXIDCommand = 0x2F;
inline constexpr uint8_t kXIDResponse = 0xAF;
inline constexpr uint8_t kBroadcast = 0xFE;

enum FrameState : uint32_t { s_idle = 0, init = 1, bof = 2, info = 3 };
enum StationState : uint32_t {
  ndm = 0, query, reply, pout, sniff, m_sleep, sconn, ssetup, m_setup, m_conn, nrm, sstate_invalid
};
enum ConnState : uint32_t {
  recv = 0, xmit, m_idle, p_open, pdelay, m_busy, busy_wait, reset_wait, reset_check, reset, p_close, sclose
};

// The frame buffer. m_len counts from m_off on: the two header bytes, the
// information and, while the frame is on the wire, the two check bytes.
class MbufView : public RecordView {
 public:
  static constexpr RecordField<Address> m_next{0};
  static constexpr RecordField<uint32_t> timeout{4};
  static constexpr RecordField<uint32_t> m_bits{8};
  static constexpr RecordField<uint32_t> m_off{12};
  static constexpr RecordField<uint32_t> m_len{16};
  static constexpr uint32_t m_dat = 20;
  static constexpr uint32_t kQueued = 1;
  static constexpr uint32_t kUnwanted = 0x20;
  static constexpr uint32_t kSpare = 2 + 4;  // the check bytes and a few more

  using RecordView::RecordView;
  Address Next() const { return AddressAt(m_next); }
  void SetNext(Address next) const { SetAddressAt(m_next, next); }
  uint32_t Timeout() const { return Word(timeout); }
  void SetTimeout(uint32_t ms) const { SetWord(timeout, ms); }
  uint32_t Bits() const { return Word(m_bits); }
  void SetBits(uint32_t bits) const { SetWord(m_bits, bits); }
  uint32_t Off() const { return Word(m_off); }
  uint32_t Len() const { return Word(m_len); }
  void SetLen(uint32_t length) const { SetWord(m_len, length); }
  // The frame's first byte (the address byte).
  Address Frame() const { return GetAddress() + Off(); }
  uint8_t At(uint32_t i) const { return Byte(Off() + i); }
  void SetAt(uint32_t i, uint8_t b) const { SetByte(Off() + i, b); }
};

// A new frame buffer with room for an information field of n bytes after
// the two header bytes; raises iCannotAllocateMemory when memory is short.
MbufView alloc_buf(uint32_t n);
void free_buf(MbufView buffer);

// One direction of the framer.
class ChannelView : public RecordView {
 public:
  static constexpr RecordField<uint32_t> state{0};
  static constexpr RecordField<Address> p{4};
  static constexpr RecordField<Address> lim{8};
  static constexpr RecordField<uint16_t> mru{12};
  static constexpr RecordField<uint8_t> esc{14};
  static constexpr RecordField<int32_t> count{16};
  static constexpr uint32_t size = 20;
  static_assert(RecordFieldsFit(size, state, p, lim, mru, esc, count));

  using RecordView::RecordView;
  FrameState State() const { return FrameState(Word(state)); }
  void SetState(FrameState s) const { SetWord(state, s); }
  Address P() const { return AddressAt(p); }
  void SetP(Address a) const { SetAddressAt(p, a); }
  Address Lim() const { return AddressAt(lim); }
  void SetLim(Address a) const { SetAddressAt(lim, a); }
  bool Esc() const { return Byte(esc) != 0; }
  void SetEsc(bool e) const { SetByte(esc, e ? 1 : 0); }
  int32_t Count() const { return int32_t(Word(count)); }
  void SetCount(int32_t c) const { SetWord(count, uint32_t(c)); }
};

class StationView : public RecordView {
 public:
  static constexpr RecordField<uint8_t> media_busy{0};
  static constexpr RecordField<Address> rbuf{4};
  static constexpr RecordField<Address> tq{8};
  static constexpr RecordField<uint8_t> sbuf{12};
  static constexpr uint32_t r = 16;
  static constexpr uint32_t s = 36;
  static constexpr RecordField<uint32_t> state{56};
  static constexpr RecordField<uint8_t> master{60};
  static constexpr RecordField<Address> conn{64};
  static constexpr RecordField<Address> lm_conn{68};
  static constexpr RecordField<uint32_t> da{72};
  static constexpr RecordField<uint32_t> xmit_semaphore{76};
  static constexpr RecordField<uint32_t> mctimer{80};
  static constexpr RecordField<Address> parameters{84};
  static constexpr RecordField<uint32_t, 3> client{88};
  static constexpr RecordField<uint32_t> bps{100};
  static constexpr RecordField<uint32_t> n_bofs{104};
  static constexpr RecordField<uint32_t> mtu{108};
  static constexpr RecordField<uint32_t> mru{112};
  static constexpr RecordField<uint32_t> max_turn{116};
  static constexpr RecordField<uint32_t> discover_da{120};
  static constexpr RecordField<uint8_t> discover_flags{124};
  static constexpr RecordField<uint8_t> discover_slot{125};
  static constexpr RecordField<uint8_t, 32> info{128};
  static constexpr RecordField<uint32_t> info_len{160};
  static constexpr RecordField<uint32_t> lm_state{164};
  static constexpr RecordField<uint32_t> debug{168};
  static constexpr uint32_t size = 172;
  static_assert(RecordFieldsFit(size, media_busy, rbuf, tq, sbuf, state, master, conn, lm_conn, da, xmit_semaphore,
                                mctimer, parameters, client, bps, n_bofs, mtu, mru, max_turn, discover_da,
                                discover_flags, discover_slot, info, info_len, lm_state, debug));

  using RecordView::RecordView;
  ChannelView R() const { return ChannelView(GetAddress() + r); }
  ChannelView S() const { return ChannelView(GetAddress() + s); }
  Address Rbuf() const { return AddressAt(rbuf); }
  void SetRbuf(Address a) const { SetAddressAt(rbuf, a); }
  Address Tq() const { return AddressAt(tq); }
  void SetTq(Address a) const { SetAddressAt(tq, a); }
  uint8_t Sbuf() const { return Byte(sbuf); }
  void SetSbuf(uint8_t b) const { SetByte(sbuf, b); }
  StationState State() const { return StationState(Word(state)); }
  void SetState(StationState st) const { SetWord(state, st); }
  bool Master() const { return Byte(master) != 0; }
  void SetMaster(bool m) const { SetByte(master, m ? 1 : 0); }
  Address Conn() const { return AddressAt(conn); }
  void SetConn(Address a) const { SetAddressAt(conn, a); }
  uint32_t Da() const { return Word(da); }
  void SetDa(uint32_t a) const { SetWord(da, a); }
  RAMReference XmitSemaphore() const { return RAMReference(Word(xmit_semaphore)); }
  void SetXmitSemaphore(RAMReference ref) const { SetWord(xmit_semaphore, ref.Value()); }
  RAMReference Timer() const { return RAMReference(Word(mctimer)); }
  void SetTimer(RAMReference ref) const { SetWord(mctimer, ref.Value()); }
  uint32_t Bps() const { return Word(bps); }
  void SetBps(uint32_t v) const { SetWord(bps, v); }
  uint32_t NBofs() const { return Word(n_bofs); }
  void SetNBofs(uint32_t v) const { SetWord(n_bofs, v); }
  uint32_t Mtu() const { return Word(mtu); }
  void SetMtu(uint32_t v) const { SetWord(mtu, v); }
  uint32_t Mru() const { return Word(mru); }
  void SetMru(uint32_t v) const { SetWord(mru, v); }
  void SetMaxTurn(uint32_t v) const { SetWord(max_turn, v); }
  uint32_t DiscoverDa() const { return Word(discover_da); }
  void SetDiscoverDa(uint32_t v) const { SetWord(discover_da, v); }
  uint8_t DiscoverFlags() const { return Byte(discover_flags); }
  void SetDiscoverFlags(uint8_t v) const { SetByte(discover_flags, v); }
  uint8_t DiscoverSlot() const { return Byte(discover_slot); }
  void SetDiscoverSlot(uint8_t v) const { SetByte(discover_slot, v); }
  Address Info() const { return GetAddress() + info; }
  uint32_t InfoLen() const { return Word(info_len); }
  void SetInfoLen(uint32_t v) const { SetWord(info_len, v); }
  uint32_t LmState() const { return Word(lm_state); }
  void SetLmState(uint32_t v) const { SetWord(lm_state, v); }
  Address LmConn() const { return AddressAt(lm_conn); }
  void SetLmConn(Address a) const { SetAddressAt(lm_conn, a); }
  CodeWord Client(uint32_t i) const { return Word(client.At(i)); }
  void SetClient(uint32_t i, CodeWord code) const { SetWord(client.At(i), code); }
};

// The seven negotiated parameters, in the table's order.
inline constexpr uint32_t kParameters = 7;
enum Parameter : uint32_t { baud = 0, max_turn_time, data_size, window_size, add_bofs, min_turn_time, disc_time };

class ConnView : public RecordView {
 public:
  static constexpr RecordField<uint8_t> master{0};
  static constexpr RecordField<uint32_t> state{4};
  static constexpr RecordField<uint32_t> vr{8};
  static constexpr RecordField<uint32_t> vs{12};
  static constexpr RecordField<uint32_t> va{16};
  static constexpr RecordField<uint32_t> window{20};
  static constexpr RecordField<uint8_t> lcl_busy{24};
  static constexpr RecordField<uint8_t> rem_busy{25};
  static constexpr RecordField<uint32_t> n_retry{28};
  static constexpr RecordField<Address> tq_head{32};
  static constexpr RecordField<Address> tq_tail{36};
  static constexpr RecordField<uint8_t> reset_flag{40};
  static constexpr RecordField<uint8_t> disconnect{41};
  static constexpr RecordField<uint8_t> closing{42};
  static constexpr RecordField<uint8_t> ca{43};
  static constexpr RecordField<uint32_t> peer_da{44};
  static constexpr RecordField<Address, 8> store{48};
  static constexpr RecordField<uint32_t> max_turn{80};
  static constexpr RecordField<uint32_t> retry_N1{84};
  static constexpr RecordField<uint32_t> retry_N2{88};
  static constexpr RecordField<uint32_t> mctimer{92};
  static constexpr RecordField<Address> parameters{96};
  static constexpr RecordField<uint8_t, 7> lcl_parms{100};
  static constexpr RecordField<uint8_t, 7> rem_parms{108};
  static constexpr RecordField<uint32_t> lm_state{116};
  static constexpr RecordField<Address> lm_conn{120};
  static constexpr RecordField<Address> ss{124};
  static constexpr RecordField<Address> next{128};
  static constexpr RecordField<uint32_t> in_bytes{132};
  static constexpr RecordField<uint32_t> in_frames{136};
  static constexpr RecordField<uint32_t> in_errors{140};
  static constexpr RecordField<uint32_t> in_timeouts{144};
  static constexpr RecordField<uint32_t> out_bytes{148};
  static constexpr RecordField<uint32_t> out_frames{152};
  static constexpr uint32_t size = 156;
  static_assert(RecordFieldsFit(size, master, state, vr, vs, va, window, lcl_busy, rem_busy, n_retry, tq_head, tq_tail,
                                reset_flag, disconnect, closing, ca, peer_da, store, max_turn, retry_N1, retry_N2,
                                mctimer, parameters, lcl_parms, rem_parms, lm_state, lm_conn, ss, next, in_bytes,
                                in_frames, in_errors, in_timeouts, out_bytes, out_frames));

  using RecordView::RecordView;
  uint32_t Get(RecordField<uint32_t> f) const { return Word(f); }
  void Set(RecordField<uint32_t> f, uint32_t v) const { SetWord(f, v); }
  void Add(RecordField<uint32_t> f, uint32_t v) const { SetWord(f, Word(f) + v); }
  uint8_t GetByte(RecordField<uint8_t> f) const { return Byte(f); }
  void SetByteField(RecordField<uint8_t> f, uint8_t v) const { SetByte(f, v); }
  Address GetAddressField(RecordField<Address> f) const { return AddressAt(f); }
  void SetAddressField(RecordField<Address> f, Address a) const { SetAddressAt(f, a); }
  bool Master() const { return Byte(master) != 0; }
  ConnState State() const { return ConnState(Word(state)); }
  void SetState(ConnState st) const { SetWord(state, st); }
  Address Store(uint32_t n) const { return AddressAt(store.At(n & 7)); }
  void SetStore(uint32_t n, Address a) const { SetAddressAt(store.At(n & 7), a); }
  uint8_t Lcl(uint32_t i) const { return Byte(lcl_parms.At(i)); }
  void SetLcl(uint32_t i, uint8_t v) const { SetByte(lcl_parms.At(i), v); }
  uint8_t Rem(uint32_t i) const { return Byte(rem_parms.At(i)); }
  void SetRem(uint32_t i, uint8_t v) const { SetByte(rem_parms.At(i), v); }
  RAMReference Timer() const { return RAMReference(Word(mctimer)); }
  void SetTimer(RAMReference ref) const { SetWord(mctimer, ref.Value()); }
  StationView Station() const { return StationView(AddressAt(ss)); }
  Address Next() const { return AddressAt(next); }
};

// A queue element of data waiting for the line.
class ElemView : public RecordView {
 public:
  static constexpr RecordField<Address> buf{0};
  static constexpr RecordField<uint8_t> acked{4};
  static constexpr RecordField<Address> next{8};
  static constexpr uint32_t size = 12;
  static_assert(RecordFieldsFit(size, buf, acked, next));
  using RecordView::RecordView;
  Address Buf() const { return AddressAt(buf); }
  Address Next() const { return AddressAt(next); }
  void SetNext(Address a) const { SetAddressAt(next, a); }
};

// The parameter tables.
extern const uint8_t pi[kParameters];
extern const uint8_t pv_mask[kParameters];
extern const uint8_t pv_bid[kParameters];
extern const uint8_t default_parms[kParameters];
extern const uint32_t p_bit_rate[8];
extern const uint32_t p_max_turn[8];
extern const uint32_t p_mru[8];
extern const uint32_t p_bofs[8];
extern const uint32_t p_timeout[8];
extern const uint8_t n_slots[4];

// The random generator: X = X * 3141592621 + 1234567 (mod 2^32).
uint32_t random();
uint32_t choose(uint32_t low, uint32_t high);
void SetSeed(uint32_t seed);
uint8_t slot_code(uint32_t slots);

// Negotiation on the peer's parameter list (PI, PL, PV triples).
void resolve_parms(ConnView conn, Address list, uint32_t length);
// The outcome of the negotiation, applied to the station and connection.
void install_parms(ConnView conn);
// Highest set bit, 0xFF for 0.
uint8_t HighestBit(uint32_t value);

// The port the framer reads and writes; iIrDAServer's by default.
struct IrLAPPort {
  std::function<int32_t(uint8_t* buffer, uint32_t count)> read;
  std::function<uint32_t()> countReadPending;
  std::function<void(const uint8_t* bytes, uint32_t count)> write;
  std::function<void(uint32_t)> setBitRate;
  std::function<uint32_t()> bitRate;
};
void SetPort(IrLAPPort port);  // an empty port puts back iIrDAServer's

// What the layer tells the layer above; a missing entry is not called.
struct IrLAPIndications {
  std::function<void(StationView, bool own, uint32_t da, Address info, int32_t length)> discover;
  std::function<void(StationView, Address bytes, uint32_t length)> broadcast;
  std::function<void(ConnView)> connect;
  std::function<void(ConnView, bool dataLost)> disconnect;
  std::function<void(ConnView, uint32_t)> status;
  std::function<void(ConnView, uint32_t)> reset;
  std::function<void(ConnView, Address bytes, uint32_t length, bool sequenced)> demux;
};
void SetIndications(IrLAPIndications indications);

// The interface of the layer.
void irlapInit();
StationView irlapOpen(const uint8_t* info, uint32_t infoLength, uint32_t address);
void irlapClose(StationView station);
void irlapDiscover(StationView station, uint32_t slots);
void irlapNewAddress(StationView station, uint32_t slots, uint32_t address);
int32_t irlapBroadcast(StationView station, MbufView frame);
ConnView irlapBind(StationView station, uint32_t peer);
void irlapConnect(ConnView conn, bool sniff);
int32_t irlapSend(ConnView conn, MbufView frame, bool acked);
void irlapDisconnect(ConnView conn);
void irlapReset(ConnView conn);
uint32_t irlapStatus(ConnView conn);
uint32_t irlapMRU(ConnView conn);
uint32_t irlapMTU(ConnView conn);
bool valid_conn(ConnView conn);
void irlapPrepareToForceDisconnect();
void irlapWaitForIdle(uint32_t milliseconds);
StationView Station();  // the open station (nil when none)

// The framer. do_channel_in reads one burst from the port and takes it;
// ReceiveBytes takes bytes already read. do_channel_out waits for frames
// and writes them out.
void do_channel_in();
void ReceiveBytes(StationView station, const uint8_t* bytes, uint32_t count);
void do_channel_out();
// One frame handed to the framer (the transmit queue).
void send_frame(StationView station, MbufView frame);
// Frame dispatch after the check (a frame of at least 2 bytes).
void lap_in(StationView station, MbufView frame, uint32_t length);

// Registers the two timer routines.
void InstallIrLAPRoutines();

}  // namespace irlap

// The infrared link-management multiplexer: service access points (LSAPs)
// bound by local clients, LSAP connections carried over one IrLAP link
// (made when the first one needs it and taken down when the last one
// leaves), the answers to frames for LSAPs without a connection, and the
// broadcast data and discovery results passed up.
//
// An LSAP connection is a 48-byte locked buffer (LsapView). Its client's
// callbacks (conn_ind) and the station's (station_ind) are code words of
// registered routines, called with these arguments (the receiver first):
//   connect     (lsap; data address, length)            the peer confirmed
//   disconnect  (lsap; reason, data address, length)
//   recv        (lsap; data address, length, reliable)
//   status      (lsap; status)
//   bind        (station; local LSAP, peer LSAP, peer address, IrLAP
//                connection, data address, length) -> a new lsap or 0
//   discover    (station; own flag, device address, information address,
//                length)
//   recv        (station; data address, length)        broadcast data
// A 0 code word is not called. irdaInit makes this layer IrLAP's upper one.
#pragma once

#include <cstdint>

#include "Communications/irlmp/IrLAP.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace irlmp {

using irlap::ConnView;
using irlap::MbufView;
using irlap::StationView;

enum LsapState : uint8_t { disconnected = 0, connect_pend, connect, dtr, setup_pend, setup };
enum LinkState : uint32_t { standby = 0, u_connect, active };
enum StationLmState : uint32_t { ready = 0, discover, resolve_addr, sniffing };

// Disconnect reasons.
inline constexpr uint8_t kUserRequest = 1;
inline constexpr uint8_t kUnexpectedDisconnect = 2;
inline constexpr uint8_t kLinkReset = 4;
inline constexpr uint8_t kDataOnDisconnected = 6;
inline constexpr uint8_t kNoClient = 8;
inline constexpr uint8_t kRefusedLocally = 0xFF;

inline constexpr uint8_t kConnectionless = 0x70;
inline constexpr uint8_t kOpConnect = 0x01;
inline constexpr uint8_t kOpConfirm = 0x81;
inline constexpr uint8_t kOpDisconnect = 0x02;

struct ConnInd {
  CodeWord connect = 0, disconnect = 0, recv = 0, status = 0;
};
struct StationInd {
  CodeWord bind = 0, discover = 0, recv = 0;
};

class LsapView : public RecordView {
 public:
  static constexpr RecordField<uint32_t> dst_addr{0};
  static constexpr RecordField<uint8_t> dst_lsap{4};
  static constexpr RecordField<uint8_t> src_lsap{5};
  static constexpr RecordField<uint8_t> state{6};
  static constexpr RecordField<Address> cs{8};
  static constexpr RecordField<uint32_t, 4> client{12};
  static constexpr RecordField<uint32_t> uplink{28};
  static constexpr RecordField<Address> lm_next{32};
  static constexpr RecordField<Address> conn_msg{36};
  static constexpr RecordField<Address> ss{40};
  static constexpr RecordField<Address> next{44};
  static constexpr uint32_t size = 48;
  static_assert(RecordFieldsFit(size, dst_addr, dst_lsap, src_lsap, state, cs, client, uplink, lm_next, conn_msg, ss,
                                next));

  using RecordView::RecordView;
  uint32_t DstAddr() const { return Word(dst_addr); }
  uint8_t DstLsap() const { return Byte(dst_lsap); }
  uint8_t SrcLsap() const { return Byte(src_lsap); }
  LsapState State() const { return LsapState(Byte(state)); }
  void SetState(LsapState s) const { SetByte(state, s); }
  ConnView Cs() const { return ConnView(AddressAt(cs)); }
  void SetCs(Address a) const { SetAddressAt(cs, a); }
  CodeWord Client(uint32_t i) const { return Word(client.At(i)); }
  RAMReference Uplink() const { return RAMReference(Word(uplink)); }
  void SetUplink(RAMReference object) const { SetWord(uplink, object.Value()); }
  Address LmNext() const { return AddressAt(lm_next); }
  void SetLmNext(Address a) const { SetAddressAt(lm_next, a); }
  MbufView ConnMsg() const { return MbufView(AddressAt(conn_msg)); }
  void SetConnMsg(Address a) const { SetAddressAt(conn_msg, a); }
  StationView Ss() const { return StationView(AddressAt(ss)); }
  Address Next() const { return AddressAt(next); }
  void SetNext(Address a) const { SetAddressAt(next, a); }

  // Fields of a new record.
  void Init(StationView station, uint8_t local, uint8_t peerLsap, uint32_t peer, const ConnInd& ind,
            RAMReference object) const;
};

void irdaInit();
StationView irdaOpen(const uint8_t* info, uint32_t infoLength, uint32_t address, const StationInd& ind);
void irdaClose(StationView station);

LsapView lmBind(StationView station, uint8_t local, uint8_t peerLsap, uint32_t peer, const ConnInd& ind,
                RAMReference uplink);
void lmUnbind(LsapView lsap);
void lmConnect(LsapView lsap, bool sniff, const uint8_t* data, uint32_t length);
void lmConnectResponse(LsapView lsap);
void lmAddConToLsap(LsapView lsap, ConnView link);
void lmDisconnect(LsapView lsap, const uint8_t* data, uint32_t length);
// Declines a peer's connect that was never accepted: a disconnect with the
// reason goes back on the link it came on.
void lmRefuse(LsapView lsap, ConnView link, uint8_t reason);
int32_t lmSend(LsapView lsap, Address data, uint32_t length, bool reliable);
int32_t lmBroadcast(StationView station, const uint8_t* data, uint32_t length);
void lmDiscover(StationView station);
uint32_t lmStatus(LsapView lsap);
uint32_t lmMRU(LsapView lsap);
uint32_t lmMTU(LsapView lsap);
RAMReference lmUplink(LsapView lsap);

// IrLAP's indications.
uint32_t lapDemux(ConnView link, Address frame, uint32_t length, bool reliable);
void lapConnect(ConnView link);
void lapDisconnect(ConnView link, bool dataLost);
void lapReset(ConnView link, uint32_t status);
void lapStatus(ConnView link, uint32_t status);
void lapDiscover(StationView station, bool own, uint32_t da, Address info, int32_t length);
void lapBroadcast(StationView station, Address bytes, uint32_t length);

}  // namespace irlmp

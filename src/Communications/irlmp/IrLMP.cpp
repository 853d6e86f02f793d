#include "Communications/irlmp/IrLMP.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace irlmp {

namespace {

enum ClientEntry : uint32_t { kConnect = 0, kDisconnect, kRecv, kStatus };
enum StationEntry : uint32_t { kBind = 0, kDiscover, kStationRecv };

TAVEL_SYSTEM_GLOBAL constinit uint32_t gClockOrigin = 0;

ArgumentWord Up(CodeWord code, uint32_t receiver, const ArgumentWords& arguments) {
  if (code == 0) return 0;
  return NativeCodeTable::Call(code, receiver, arguments, 0);
}

void ClientDisconnect(LsapView l, uint8_t reason, Address data, uint32_t length) {
  Up(l.Client(kDisconnect), l.GetAddress().Value(), Arguments(reason, data.Value(), length));
}

// A frame with room for the LM header and n bytes after it.
MbufView LmFrame(uint8_t dlsap, uint8_t slsap, uint32_t n) {
  const MbufView f = irlap::alloc_buf(2 + n);
  f.SetAt(2, dlsap);
  f.SetAt(3, slsap);
  f.SetLen(4 + n);
  return f;
}

MbufView ControlFrame(uint8_t dlsap, uint8_t slsap, uint8_t opcode, uint32_t parameters) {
  const MbufView f = LmFrame(uint8_t(0x80 | dlsap), slsap, 1 + parameters);
  f.SetAt(4, opcode);
  return f;
}

void CopyIn(MbufView f, uint32_t at, const uint8_t* data, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) f.SetAt(at + i, data[i]);
}

LsapView lmFind(StationView st, uint8_t local, uint8_t peerLsap, uint32_t peer) {
  for (LsapView l(st.LmConn()); !l.IsNil(); l = LsapView(l.Next()))
    if (l.SrcLsap() == local && l.DstLsap() == peerLsap && l.DstAddr() == peer) return l;
  return LsapView();
}

// A disconnect with the reason, the selectors exchanged, sent reliably.
void lmReject(ConnView link, uint8_t local, uint8_t peerLsap, uint8_t reason) {
  const MbufView f = ControlFrame(peerLsap, local, kOpDisconnect, 1);
  f.SetAt(5, reason);
  irlap::irlapSend(link, f, true);
}

void lmUnlink(LsapView l) {
  const ConnView link = l.Cs();
  l.SetCs(Address());
  if (link.IsNil() || !irlap::valid_conn(link)) return;
  Address head = link.GetAddressField(ConnView::lm_conn);
  if (head == l.GetAddress()) {
    link.SetAddressField(ConnView::lm_conn, l.LmNext());
  } else {
    for (LsapView m(head); !m.IsNil(); m = LsapView(m.LmNext()))
      if (m.LmNext() == l.GetAddress()) {
        m.SetLmNext(l.LmNext());
        break;
      }
  }
  l.SetLmNext(Address());
  if (link.GetAddressField(ConnView::lm_conn).IsNil()) irlap::irlapDisconnect(link);
}

// Ends a member of a link that is going away: it is taken off the link
// without asking IrLAP again, and its client hears the reason.
void lsDisconnect(ConnView link, LsapView l, uint8_t reason) {
  link.SetAddressField(ConnView::lm_conn, l.LmNext());
  l.SetLmNext(Address());
  l.SetCs(Address());
  l.SetState(disconnected);
  ClientDisconnect(l, reason, Address(), 0);
}

void EndMembers(ConnView link, uint8_t reason) {
  while (!link.GetAddressField(ConnView::lm_conn).IsNil())
    lsDisconnect(link, LsapView(link.GetAddressField(ConnView::lm_conn)), reason);
}

// Puts the member at the end of the link's list (its frames go in order).
void Join(LsapView l, ConnView link) {
  l.SetCs(link.GetAddress());
  l.SetLmNext(Address());
  LsapView last(link.GetAddressField(ConnView::lm_conn));
  if (last.IsNil()) return link.SetAddressField(ConnView::lm_conn, l.GetAddress());
  while (!last.LmNext().IsNil()) last = LsapView(last.LmNext());
  last.SetLmNext(l.GetAddress());
}

void SendStored(LsapView l) {
  const MbufView f = l.ConnMsg();
  l.SetConnMsg(Address());
  l.SetState(setup);
  if (!f.IsNil()) irlap::irlapSend(l.Cs(), f, true);
}

ConnView LinkTo(StationView st, uint32_t peer) {
  for (ConnView c(st.Conn()); !c.IsNil(); c = ConnView(c.Next()))
    if (c.Get(ConnView::peer_da) == peer) return c;
  return ConnView();
}

}  // namespace

void LsapView::Init(StationView station, uint8_t local, uint8_t peerLsap, uint32_t peer, const ConnInd& ind,
                    RAMReference object) const {
  for (uint32_t i = 0; i < size; i += 4) SetWord(i, 0);
  SetWord(dst_addr, peer);
  SetByte(dst_lsap, peerLsap);
  SetByte(src_lsap, local);
  SetByte(state, disconnected);
  SetWord(client.At(0), ind.connect);
  SetWord(client.At(1), ind.disconnect);
  SetWord(client.At(2), ind.recv);
  SetWord(client.At(3), ind.status);
  SetWord(uplink, object.Value());
  SetAddressAt(ss, station.GetAddress());
}

void irdaInit() {
  irlap::irlapInit();
  gClockOrigin = Now();
  irlap::SetIndications({.discover = &lapDiscover,
                         .broadcast = &lapBroadcast,
                         .connect = &lapConnect,
                         .disconnect = &lapDisconnect,
                         .status = &lapStatus,
                         .reset = &lapReset,
                         .demux = [](ConnView c, Address bytes, uint32_t length,
                                     bool sequenced) { lapDemux(c, bytes, length, sequenced); }});
}

StationView irdaOpen(const uint8_t* info, uint32_t infoLength, uint32_t address, const StationInd& ind) {
  const StationView st = irlap::irlapOpen(info, infoLength, address);
  if (st.IsNil()) return st;
  st.SetClient(kBind, ind.bind);
  st.SetClient(kDiscover, ind.discover);
  st.SetClient(kStationRecv, ind.recv);
  return st;
}

void irdaClose(StationView station) { irlap::irlapClose(station); }

LsapView lmBind(StationView st, uint8_t local, uint8_t peerLsap, uint32_t peer, const ConnInd& ind,
                RAMReference uplink) {
  if (st.IsNil() || local >= kConnectionless || !lmFind(st, local, peerLsap, peer).IsNil()) return LsapView();
  const LsapView l(NewLockedBuffer(LsapView::size));
  l.Init(st, local, peerLsap, peer, ind, uplink);
  l.SetNext(st.LmConn());
  st.SetLmConn(l.GetAddress());
  return l;
}

void lmUnbind(LsapView l) {
  if (l.IsNil()) return;
  const StationView st = l.Ss();
  lmUnlink(l);
  if (st.LmConn() == l.GetAddress()) {
    st.SetLmConn(l.Next());
  } else {
    for (LsapView m(st.LmConn()); !m.IsNil(); m = LsapView(m.Next()))
      if (m.Next() == l.GetAddress()) {
        m.SetNext(l.Next());
        break;
      }
  }
  if (!l.ConnMsg().IsNil()) irlap::free_buf(l.ConnMsg());
  DestroyLockedBuffer(l.GetAddress());
}

void lmConnect(LsapView l, bool sniff, const uint8_t* data, uint32_t length) {
  if (l.IsNil()) return;
  if (l.State() != disconnected) {
    if (l.State() == connect_pend || l.State() == connect) ClientDisconnect(l, kRefusedLocally, Address(), 0);
    return;
  }
  const StationView st = l.Ss();
  const uint32_t extra = length > 0 ? 1 + length : 0;
  const MbufView f = ControlFrame(l.DstLsap(), l.SrcLsap(), kOpConnect, extra);
  if (length > 0) {
    f.SetAt(5, 0);
    CopyIn(f, 6, data, length);
  }
  l.SetConnMsg(f.GetAddress());
  l.SetState(setup_pend);
  ConnView link = LinkTo(st, l.DstAddr());
  if (!link.IsNil()) {
    Join(l, link);
    if (link.Get(ConnView::lm_state) == active) SendStored(l);
    return;
  }
  link = irlap::irlapBind(st, l.DstAddr());
  if (link.IsNil()) {
    irlap::free_buf(f);
    l.SetConnMsg(Address());
    l.SetState(disconnected);
    return;
  }
  Join(l, link);
  link.Set(ConnView::lm_state, u_connect);
  irlap::irlapConnect(link, sniff);
}

void lmConnectResponse(LsapView l) {
  if (l.IsNil() || l.State() != disconnected || l.Cs().IsNil()) return;
  l.SetState(dtr);
  irlap::irlapSend(l.Cs(), ControlFrame(l.DstLsap(), l.SrcLsap(), kOpConfirm, 0), true);
}

void lmAddConToLsap(LsapView l, ConnView link) {
  if (l.IsNil() || !irlap::valid_conn(link)) return;
  Join(l, link);
}

void lmDisconnect(LsapView l, const uint8_t* data, uint32_t length) {
  if (l.IsNil()) return;
  if ((l.State() == connect || l.State() == dtr) && !l.Cs().IsNil()) {
    const MbufView f = ControlFrame(l.DstLsap(), l.SrcLsap(), kOpDisconnect, 1 + length);
    f.SetAt(5, kUserRequest);
    CopyIn(f, 6, data, length);
    irlap::irlapSend(l.Cs(), f, true);
    l.SetState(disconnected);
  }
  lmUnlink(l);
}

void lmRefuse(LsapView l, ConnView link, uint8_t reason) {
  if (l.IsNil() || l.State() != disconnected || !l.Cs().IsNil() || !irlap::valid_conn(link)) return;
  lmReject(link, l.SrcLsap(), l.DstLsap(), reason);
}

int32_t lmSend(LsapView l, Address data, uint32_t length, bool reliable) {
  if (l.IsNil() || l.State() != dtr || l.Cs().IsNil()) return 0;
  const MbufView f = LmFrame(l.DstLsap(), l.SrcLsap(), length);
  for (uint32_t i = 0; i < length; ++i) f.SetAt(4 + i, Board::Load8(data + i));
  const int32_t sent = irlap::irlapSend(l.Cs(), f, reliable);
  return sent > 0 ? sent - 2 : sent;
}

int32_t lmBroadcast(StationView st, const uint8_t* data, uint32_t length) {
  if (st.IsNil() || st.State() != irlap::ndm) return 0;
  const MbufView f = LmFrame(kConnectionless, kConnectionless, length);
  CopyIn(f, 4, data, length);
  const int32_t sent = irlap::irlapBroadcast(st, f);
  return sent > 0 ? sent - 2 : sent;
}

void lmDiscover(StationView st) {
  if (st.IsNil() || st.LmState() == discover) return;
  if (st.LmState() == ready && st.Conn().IsNil()) {
    st.SetLmState(discover);
    irlap::irlapDiscover(st, 6);
    return;
  }
  Up(st.Client(kDiscover), st.GetAddress().Value(), Arguments(1, ConnView(st.Conn()).Get(ConnView::peer_da), 0, -1));
}

uint32_t lmStatus(LsapView l) {
  if (l.IsNil() || l.Cs().IsNil()) return 0;
  return irlap::irlapStatus(l.Cs());
}

uint32_t lmMRU(LsapView l) { return l.IsNil() || l.Cs().IsNil() ? 0 : irlap::irlapMRU(l.Cs()) - 2; }
uint32_t lmMTU(LsapView l) { return l.IsNil() || l.Cs().IsNil() ? 62 : irlap::irlapMTU(l.Cs()) - 2; }
RAMReference lmUplink(LsapView l) { return l.IsNil() ? RAMReference() : l.Uplink(); }

uint32_t lapDemux(ConnView link, Address frame, uint32_t n, bool reliable) {
  if (n < 2) return n;
  const uint8_t b0 = Board::Load8(frame), b1 = Board::Load8(frame + 1);
  const uint8_t dlsap = b0 & 0x7F, slsap = b1 & 0x7F;
  const bool control = (b0 & 0x80) != 0;
  const uint8_t opcode = n >= 3 ? Board::Load8(frame + 2) : 0;
  LsapView l(link.GetAddressField(ConnView::lm_conn));
  while (!l.IsNil() && !(l.DstLsap() == slsap && l.SrcLsap() == dlsap)) l = LsapView(l.LmNext());
  if (l.IsNil()) {
    const bool connectRequest = reliable && control && n >= 3 && opcode == kOpConnect;
    if (connectRequest) {
      const StationView st = link.Station();
      const uint32_t after = n > 4 ? n - 4 : 0;
      const ArgumentWord made =
          Up(st.Client(kBind), st.GetAddress().Value(),
             Arguments(dlsap, slsap, link.Get(ConnView::peer_da), link.GetAddress().Value(), (frame + 4).Value(), after));
      if (made != 0) return n;
      lmReject(link, dlsap, slsap, kNoClient);
    } else if (!control && dlsap < 0x71) {
      lmReject(link, dlsap, slsap, kDataOnDisconnected);
    }
    return n;
  }
  if (control) {
    if (!reliable || n < 3) return n;
    if (opcode == kOpConfirm && l.State() == setup) {
      l.SetState(dtr);
      const uint32_t after = n > 4 ? n - 4 : 0;
      Up(l.Client(kConnect), l.GetAddress().Value(), Arguments((frame + 4).Value(), after));
    } else if (opcode == kOpDisconnect && (l.State() == setup || l.State() == dtr)) {
      l.SetState(disconnected);
      lmUnlink(l);
      const uint8_t reason = n >= 4 ? Board::Load8(frame + 3) : 0;
      ClientDisconnect(l, reason, frame + 4, n > 4 ? n - 4 : 0);
    }
    return n;
  }
  if (l.State() == dtr) {
    Up(l.Client(kRecv), l.GetAddress().Value(), Arguments((frame + 2).Value(), n - 2, reliable ? 1 : 0));
  } else if (l.State() == disconnected) {
    lmReject(link, dlsap, slsap, kDataOnDisconnected);
  }
  return n;
}

void lapConnect(ConnView link) {
  // A link the peer set up is as active as one asked for here: a connect
  // made on it later goes out at once.
  link.Set(ConnView::lm_state, active);
  for (LsapView l(link.GetAddressField(ConnView::lm_conn)); !l.IsNil();) {
    const LsapView next(l.LmNext());
    if (l.State() == setup_pend) SendStored(l);
    else if (l.State() == connect_pend) l.SetState(connect);
    if (!irlap::valid_conn(link)) return;
    l = next;
  }
}

void lapDisconnect(ConnView link, bool) {
  link.Set(ConnView::lm_state, standby);
  EndMembers(link, kUnexpectedDisconnect);
}

void lapReset(ConnView link, uint32_t) {
  if (link.Get(ConnView::lm_state) != active) return;
  link.Set(ConnView::lm_state, standby);
  EndMembers(link, kLinkReset);
  irlap::irlapDisconnect(link);
}

void lapStatus(ConnView link, uint32_t status) {
  if (link.Get(ConnView::lm_state) == standby) return;
  for (LsapView l(link.GetAddressField(ConnView::lm_conn)); !l.IsNil(); l = LsapView(l.LmNext()))
    if (l.State() >= connect && l.State() <= setup)
      Up(l.Client(kStatus), l.GetAddress().Value(), Arguments(status));
}

void lapDiscover(StationView st, bool own, uint32_t da, Address info, int32_t length) {
  Up(st.Client(kDiscover), st.GetAddress().Value(), Arguments(own ? 1 : 0, da, info.Value(), length));
  // The end of a discovery (or a refused one) has no information.
  if (length == -1) st.SetLmState(ready);
}

void lapBroadcast(StationView st, Address bytes, uint32_t length) {
  if (length < 2) return;
  Up(st.Client(kStationRecv), st.GetAddress().Value(), Arguments((bytes + 2).Value(), length - 2));
}

}  // namespace irlmp

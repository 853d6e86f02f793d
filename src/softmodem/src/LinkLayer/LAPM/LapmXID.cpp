// XID negotiation: the frame of a parameter set, its reading (bounded by
// the frame at every step) and the choice of the values both modems take.
#include "softmodem/src/LinkLayer/LAPM/LapmCalls.h"

using namespace softmodem_block;
using namespace lapm;
using namespace lapm_call;

namespace {
using V42bisInitRoutine = int32_t(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);

constexpr uint8_t kFormat = 0x82, kNegotiationGroup = 0x80, kUserDataGroup = 0xF0;
constexpr uint8_t kParamOptional = 3, kParamN401TxBits = 5, kParamN401RxBits = 6, kParamKTxId = 7, kParamKRxId = 8;
constexpr uint8_t kSrejBit = 0x04, kTestBit = 0x20;
constexpr uint32_t kN401Sizes[8] = {8, 16, 32, 64, 128, 192, 256, 512};

// A parameter set's fields.
uint32_t B(uint32_t set, uint32_t f) { return Byte(set + f); }
uint32_t H(uint32_t set, uint32_t f) { return Half(set + f); }
void SetB(uint32_t set, uint32_t f, uint32_t v) { SetByte(set + f, uint8_t(v)); }
void SetH(uint32_t set, uint32_t f, uint32_t v) { SetHalf(set + f, uint16_t(v)); }

void Defaults(uint32_t set) {
  SetB(set, kParamTest, 0);
  SetB(set, kParamSrej, 0);
  SetH(set, kParamN401Tx, kDefaultN401);
  SetH(set, kParamN401Rx, kDefaultN401);
  SetB(set, kParamKTx, kDefaultK);
  SetB(set, kParamKRx, kDefaultK);
  SetB(set, kParamP0, 0);
  SetH(set, kParamP1, 512);
  SetH(set, kParamP2, 6);
}

// A value of one to four octets, most significant first.
uint32_t BigEndian(const uint8_t* p, uint32_t n) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < n && i < 4; ++i) v = (v << 8) | p[i];
  return v;
}

void Put16(uint8_t*& p, uint32_t v) {
  *p++ = uint8_t(v >> 8);
  *p++ = uint8_t(v);
}

void TakeNegotiation(uint32_t set, uint8_t id, const uint8_t* v, uint32_t n) {
  if (n == 0) return;
  if (id == kParamOptional && n >= 2) {
    SetB(set, kParamSrej, (v[0] & kSrejBit) != 0 ? 1 : 0);
    SetB(set, kParamTest, (v[1] & kTestBit) != 0 ? 1 : 0);
  } else if (id == kParamN401TxBits || id == kParamN401RxBits) {
    if (n > 2) return;
    SetH(set, id == kParamN401TxBits ? kParamN401Tx : kParamN401Rx, BigEndian(v, n) / 8);
  } else if ((id == kParamKTxId || id == kParamKRxId) && n == 1) {
    SetB(set, id == kParamKTxId ? kParamKTx : kParamKRx, v[0]);
  }
}

void TakeUserData(uint32_t set, uint8_t id, const uint8_t* v, uint32_t n, bool& v42) {
  if (id == 0) v42 = n == 3 && v[0] == 'V' && v[1] == '4' && v[2] == '2';
  if (!v42 || n == 0 || n > 2) return;
  if (id == 1) SetB(set, kParamP0, v[0] & 3);
  if (id == 2) {
    uint32_t p1 = BigEndian(v, n);
    SetH(set, kParamP1, p1 == 0 || p1 % 512 != 0 ? 512 : p1);
  }
  if (id == 3) {
    uint32_t p2 = BigEndian(v, n);
    SetH(set, kParamP2, p2 < 6 || p2 > 250 ? 6 : p2);
  }
}

// Walks the parameters of one group (identifier, length, value) that lie
// wholly inside it; false when one claims more than the group holds.
template <typename Take>
bool ReadGroup(const uint8_t* p, uint32_t n, Take take) {
  uint32_t at = 0;
  while (at < n) {
    if (at + 2 > n) return false;
    uint32_t len = p[at + 1];
    if (at + 2 + len > n) return false;
    take(p[at], p + at + 2, len);
    at += 2 + len;
  }
  return true;
}

void StartCompression(uint32_t directions) {
  CallSlot<V42bisInitRoutine>(Slot::V42bisInit, directions, NegotiatedHalf(kParamP1), NegotiatedHalf(kParamP2),
                              Word(kLapmRxDataHandler), Word(kLapmTxDataHandler),
                              SlotWord(Slot::LinkLayerStatusHandler));
}
}  // namespace

void LapmXIDConfigure() {
  uint32_t setup = Word(kLapmSetup), set = kLapmProposed;
  Defaults(set);
  SetB(set, kParamTest, 1);
  SetB(set, kParamSrej, (setup & kSetupSrej) != 0 ? 1 : 0);
  uint32_t n401 = kN401Sizes[(setup >> 13) & 7];
  SetH(set, kParamN401Tx, n401);
  SetH(set, kParamN401Rx, n401);
  // A window of 0 would never send: it proposes 1.
  uint32_t k = (setup >> 8) & 31;
  SetB(set, kParamKTx, k == 0 ? 1 : k);
  SetB(set, kParamKRx, k == 0 ? 1 : k);
  SetB(set, kParamP0, (setup >> 4) & 3);
  // The dictionaries hold 2048 codewords: no more is proposed.
  uint32_t p1 = 512u << ((setup >> 22) & 3);
  SetH(set, kParamP1, p1 > 2048 ? 2048 : p1);
  uint32_t p2 = setup >> 24;
  SetH(set, kParamP2, p2 < 6 || p2 > 250 ? 6 : p2);
  Defaults(kLapmNegotiated);
}

uint32_t EncodeXID(uint32_t set, uint32_t address, uint8_t* frame) {
  uint8_t* p = frame;
  *p++ = uint8_t(address);
  *p++ = kXIDControl;
  *p++ = kFormat;
  *p++ = kNegotiationGroup;
  Put16(p, 0x13);
  *p++ = kParamOptional;
  *p++ = 3;
  *p++ = uint8_t(0x8A | (B(set, kParamSrej) != 0 ? kSrejBit : 0));
  *p++ = uint8_t(0x89 | (B(set, kParamTest) != 0 ? kTestBit : 0));
  *p++ = 0x00;
  *p++ = kParamN401TxBits;
  *p++ = 2;
  Put16(p, H(set, kParamN401Tx) * 8);
  *p++ = kParamN401RxBits;
  *p++ = 2;
  Put16(p, H(set, kParamN401Rx) * 8);
  *p++ = kParamKTxId;
  *p++ = 1;
  *p++ = uint8_t(B(set, kParamKTx));
  *p++ = kParamKRxId;
  *p++ = 1;
  *p++ = uint8_t(B(set, kParamKRx));
  *p++ = kUserDataGroup;
  Put16(p, 0x0F);
  for (uint8_t c : {uint8_t(0), uint8_t(3), uint8_t('V'), uint8_t('4'), uint8_t('2')}) *p++ = c;
  *p++ = 1;
  *p++ = 1;
  *p++ = uint8_t(B(set, kParamP0) & 3);
  *p++ = 2;
  *p++ = 2;
  Put16(p, H(set, kParamP1));
  *p++ = 3;
  *p++ = 1;
  *p++ = uint8_t(H(set, kParamP2));
  return uint32_t(p - frame);
}

int32_t DecodeXID(int32_t length, const uint8_t* frame) {
  if (length < 6 || frame[2] != kFormat || frame[3] != kNegotiationGroup) return 0;
  uint32_t n = uint32_t(length), set = kLapmReceived;
  Defaults(set);
  uint32_t groupLength = BigEndian(frame + 4, 2);
  if (6 + groupLength > n) return 0;
  if (!ReadGroup(frame + 6, groupLength,
                 [set](uint8_t id, const uint8_t* v, uint32_t len) { TakeNegotiation(set, id, v, len); }))
    return 0;
  uint32_t at = 6 + groupLength;
  if (at + 3 <= n && frame[at] == kUserDataGroup) {
    uint32_t userLength = BigEndian(frame + at + 1, 2);
    if (at + 3 + userLength > n) return 0;
    bool v42 = false;
    if (!ReadGroup(frame + at + 3, userLength, [set, &v42](uint8_t id, const uint8_t* v, uint32_t len) {
          TakeUserData(set, id, v, len, v42);
        }))
      return 0;
  }
  return 1;
}

uint32_t ChooseMinXIDParameter(uint32_t a, uint32_t b) { return a < b ? a : b; }

void ChooseXIDParameters() {
  uint32_t own = kLapmProposed, peer = kLapmReceived, out = kLapmNegotiated;
  auto min = [](uint32_t a, uint32_t b) { return CallSlot<uint32_t(uint32_t, uint32_t)>(Slot::ChooseMinXIDParameter, a, b); };
  SetB(out, kParamTest, B(own, kParamTest) & B(peer, kParamTest));
  SetB(out, kParamSrej, B(own, kParamSrej) & B(peer, kParamSrej));
  for (uint32_t f : {kParamN401Tx, kParamN401Rx, kParamP1, kParamP2}) SetH(out, f, min(H(own, f), H(peer, f)));
  for (uint32_t f : {kParamKTx, kParamKRx}) SetB(out, f, min(B(own, f), B(peer, f)));
  SetB(out, kParamP0, B(own, kParamP0) & B(peer, kParamP0) & 3);
  // Sizes of 0 would leave nothing to send or receive.
  for (uint32_t f : {kParamN401Tx, kParamN401Rx})
    if (H(out, f) == 0) SetH(out, f, 8);
  for (uint32_t f : {kParamKTx, kParamKRx})
    if (B(out, f) == 0) SetB(out, f, 1);
  if (H(out, kParamP1) < 512) SetH(out, kParamP1, 512);
  if (H(out, kParamP2) < 6) SetH(out, kParamP2, 6);
}

void LapmReportAllParametrs() {
  uint32_t set = kLapmNegotiated;
  uint32_t values[9] = {B(set, kParamKTx), B(set, kParamKRx), H(set, kParamN401Tx), H(set, kParamN401Rx),
                        B(set, kParamTest), B(set, kParamSrej), B(set, kParamP0), H(set, kParamP1),
                        H(set, kParamP2)};
  for (uint32_t code = 0; code < 9; ++code)
    CallSlot<void(uint32_t, uint32_t)>(Slot::LapmReportParameter, code, values[code]);
}

void LapmSendXID() {
  SetHalf(kLapmXidLength,
          uint16_t(CallSlot<uint32_t(uint32_t, uint32_t, uint8_t*)>(Slot::EncodeXID, kLapmProposed,
                                                                    uint32_t(Byte(kLapmOwnCommandAddress)),
                                                                    Bytes(kLapmXidFrame))));
  SetException(kXID);
}

void LapmProcessXID(int32_t length, const uint8_t* frame) {
  bool command = IsCommand(frame);
  if (!command && (Exceptions() & kXID) == 0) return;
  if (CallSlot<int32_t(int32_t, const uint8_t*)>(Slot::DecodeXID, length, frame) == 0) return;
  if (command) {
    // While connected the buffers are laid out for the values in force:
    // they are answered unchanged.
    if (!Connected()) Void(Slot::ChooseXIDParameters);
    Void(Slot::LapmReportAllParametrs);
    SetHalf(kLapmXidResponseLength,
            uint16_t(CallSlot<uint32_t(uint32_t, uint32_t, uint8_t*)>(Slot::EncodeXID, kLapmNegotiated,
                                                                      OwnResponseAddress(),
                                                                      Bytes(kLapmXidResponse))));
    QueueResponse(kXID);
    uint32_t p0 = Negotiated(kParamP0);
    if (!Connected()) StartCompression(((p0 & 1) << 1) | ((p0 >> 1) & 1));
    return;
  }
  // The response is taken as the peer's choice, but never above what this
  // modem proposed: the buffers are sized by the proposal.
  Void(Slot::ChooseXIDParameters);
  Void(Slot::LapmReportAllParametrs);
  ClearException(kXID);
  StartCompression(Negotiated(kParamP0));
}

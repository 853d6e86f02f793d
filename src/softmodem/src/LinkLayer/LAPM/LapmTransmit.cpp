// What LAPM sends, one frame per call of the framer: the outstanding
// command or a queued response first, then a selective reject, then
// information frames (retransmissions before new ones); and the client's
// break, TEST and disconnect requests, which only prepare a frame.
#include "softmodem/src/LinkLayer/LAPM/LapmCalls.h"

using namespace softmodem_block;
using namespace lapm;
using namespace lapm_call;

namespace {
using TxRoutine = int32_t(int32_t, uint8_t*);

int32_t Copy(uint32_t offset, uint32_t length, int32_t maxLength, uint8_t* buffer) {
  if (int32_t(length) > maxLength) return 0;
  CallSlot<void(uint32_t, uint32_t, uint8_t*)>(Slot::LapmCopyBuffer, offset, length, buffer);
  return int32_t(length);
}

int32_t Three(uint8_t* buffer, uint32_t address, uint8_t c1, uint8_t c2) {
  buffer[0] = uint8_t(address);
  buffer[1] = c1;
  buffer[2] = c2;
  return 3;
}

int32_t Two(uint8_t* buffer, uint32_t address, uint8_t c) {
  buffer[0] = uint8_t(address);
  buffer[1] = c;
  return 2;
}

// Reading clears the flag, so one poll draws one F; the value is 0 or 1 and can be or'ed into the
// N(R) byte.
uint8_t TakeF() {
  uint8_t f = Byte(kLapmFToSend);
  SetByte(kLapmFToSend, 0);
  return f;
}

// RR, RNR or REJ: a requested reject starts the reject condition.
uint8_t Supervisory() {
  // Own busy comes first, and a requested reject then stays pending until it ends. Sending REJ
  // makes the peer go back to V(R), so the frames held beyond it are discarded; while the
  // condition lasts, OutOfSequence asks for no second reject.
  if (Byte(kLapmOwnBusy) != 0) return kRNR;
  if (Byte(kLapmRejRequested) == 0) return kRR;
  SetByte(kLapmRejRequested, 0);
  SetByte(kLapmRejCondition, 1);
  Void(Slot::LapmDiscardRxData);
  return kREJ;
}

int32_t Command(uint32_t bit, int32_t maxLength, uint8_t* buffer) {
  uint32_t own = Byte(kLapmOwnCommandAddress);
  switch (bit) {
    case kXID:
      return Copy(kLapmXidFrame, Half(kLapmXidLength), maxLength, buffer);
    case kSABME:
      return Two(buffer, own, kSABMEControl | kPF);
    case kDISC:
      return Two(buffer, own, kDISCControl | kPF);
    case kBreak:
      return Copy(kLapmBreakFrame, Half(kLapmBreakLength), maxLength, buffer);
    case kTEST:
      return Copy(kLapmTestFrame, Half(kLapmTestLength), maxLength, buffer);
    default:
      return Three(buffer, own, Supervisory(), uint8_t((Byte(kLapmVR) << 1) | 1));
  }
}

int32_t Response(uint32_t bit, int32_t maxLength, uint8_t* buffer) {
  uint32_t own = OwnResponseAddress();
  switch (bit) {
    case kXID:
      return Copy(kLapmXidResponse, Half(kLapmXidResponseLength), maxLength, buffer);
    case kDM:
      return Two(buffer, own, uint8_t(kDMControl | (TakeF() != 0 ? kPF : 0)));
    case kUA:
      return Two(buffer, own, uint8_t(kUAControl | (TakeF() != 0 ? kPF : 0)));
    case kBreak:
      return Three(buffer, own, kUIControl, uint8_t(0x60 | Byte(kLapmBreakRxToggle)));
    case kFrameReject:
      return Copy(kLapmFrmrFrame, 7, maxLength, buffer);
    case kTEST:
      return Copy(kLapmTestResponse, Half(kLapmTestResponseLength), maxLength, buffer);
    default: {
      uint8_t code = Supervisory();
      return Three(buffer, own, code, uint8_t((Byte(kLapmVR) << 1) | TakeF()));
    }
  }
}

uint32_t Unacknowledged() { return CallSlot<uint32_t()>(Slot::LapmGetAckPending); }

// Fills a new I frame's information field from the transmit path; the
// compressor's tail goes out once the path runs dry.
int32_t TakeData(int32_t room, uint8_t* info) {
  uint32_t path = Word(kV42bisTxPath);
  int32_t n = CallRoutine<TxRoutine>(path, room, info);
  // Only the encoder keeps a tail to flush, hence the test on the path. Below, a negative result
  // counts as no data and an excessive one is cut to room, which bounds the caller's copy into the
  // frame buffer.
  if (n <= 0 && path == SlotWord(Slot::V42bisEncoder)) n = CallSlot<TxRoutine>(Slot::V42bisEncoderFlush, room, info);
  if (n < 0) n = 0;
  return n > room ? room : n;
}
}  // namespace

int32_t LapmXmtFrameHandler(int32_t maxLength, uint8_t* buffer) {
  SetByte(kLapmTxActive, 1);
  for (Slot s : {Slot::LapmTxExceptionFrame, Slot::LapmTxSREJFrame, Slot::LapmTxDataFrame}) {
    int32_t n = CallSlot<TxRoutine>(s, maxLength, buffer);
    if (n > 0) return n;
  }
  return 0;
}

// An exception stays outstanding until it is answered, but its bit in kLapmCommandsToSend allows
// one transmission; LapmT401Expired sets the bit again for a retry.
int32_t LapmTxExceptionFrame(int32_t maxLength, uint8_t* buffer) {
  uint32_t highest = Highest(Exceptions()), commands = Half(kLapmCommandsToSend);
  if (highest != 0 && (commands & highest) != 0) {
    SetHalf(kLapmCommandsToSend, uint16_t(commands & ~highest));
    // FRMR has no command form: LapmSendFRMR also queues it as a response, sent by the loop below.
    if (highest != kFrameReject) {
      int32_t n = Command(highest, maxLength, buffer);
      if (n > 0) return n;
    }
  }
  static constexpr uint32_t kOrder[] = {kXID, kDM, kUA, kBreak, kFrameReject, kTEST, kPoll};
  uint32_t responses = Half(kLapmResponsesToSend);
  for (uint32_t bit : kOrder) {
    if ((responses & bit) == 0) continue;
    SetHalf(kLapmResponsesToSend, uint16_t(responses & ~bit));
    return Response(bit, maxLength, buffer);
  }
  return 0;
}

int32_t LapmTxSREJFrame(int32_t, uint8_t* buffer) {
  if (Negotiated(kParamSrej) == 0 || Byte(kLapmOwnBusy) != 0 || !Connected()) return 0;
  // As V(R) advances, a mark left behind it would wrap to an offset near 127, so marks outside the
  // window are pulled up to V(R).
  uint32_t vr = Byte(kLapmVR), k = Negotiated(kParamKRx);
  for (uint32_t mark : {kLapmMarkA, kLapmMarkH, kLapmMarkB, kLapmMarkG})
    if (FromVR(Byte(mark)) > k) SetByte(mark, uint8_t(vr));
  // n walks the numbers from V(R) and b the held frames, so a mismatch is a gap: with V(R) 5 and 7
  // held, 5 and 6 are missing. Numbers after the last held frame are not asked for, as nothing
  // here shows they were sent.
  uint32_t n = vr;
  for (uint32_t b = Half(kLapmRxList); b != 0;) {
    uint32_t ns = Byte(b + kBufHeader + 1) >> 1;
    if (ns == n) {
      n = Mod128(n + 1);
      b = Half(b + kBufNext);
      continue;
    }
    uint32_t off = FromVR(n);
    bool send = false;
    // LapmTSREJExpired grants one repeat, spent on the first gap; kLapmReRequestMade blocks
    // another until LapmDeliverData moves V(R) on.
    if (Byte(kLapmReRequestAllowed) != 0) {
      SetByte(kLapmReRequestAllowed, 0);
      SetByte(kLapmReRequestMade, 1);
      send = true;
    } else if (FromVR(Byte(kLapmMarkA)) <= off && off < FromVR(Byte(kLapmMarkH))) {
      // Moving the mark past n keeps the next call from asking for the same number again.
      SetByte(kLapmMarkA, uint8_t(Mod128(n + 1)));
      send = true;
    } else if (FromVR(Byte(kLapmMarkB)) <= off && off < FromVR(Byte(kLapmMarkG))) {
      SetByte(kLapmMarkB, uint8_t(Mod128(n + 1)));
      send = true;
    }
    if (send) {
      if (!TimerRuns(kTSrej)) StartTimer(kTSrej);
      return Three(buffer, OwnResponseAddress(), kSREJ, uint8_t(n << 1));
    }
    n = Mod128(n + 1);
  }
  return 0;
}

int32_t LapmTxDataFrame(int32_t maxLength, uint8_t* buffer) {
  if (!Connected() || Byte(kLapmRemoteBusy) != 0 || Exceptions() != 0) return 0;
  uint32_t b = Half(kLapmTxSent);
  while (b != 0 && Byte(b + kBufResend) == 0) b = Half(b + kBufNext);
  if (b != 0) {
    uint32_t length = Half(b + kBufLength);
    if (int32_t(length) > maxLength) return 0;
    SetByte(b + kBufResend, 0);
    // N(S) stays as first sent, but N(R) is brought up to date; as that acknowledges received
    // data, the delayed acknowledgement timer can stop.
    SetByte(b + kBufHeader + 2, uint8_t(Byte(kLapmVR) << 1));
    StopTimer(kT402);
    return Copy(b + kBufHeader, length, maxLength, buffer);
  }
  // Window and free buffer are checked before TakeData, since data taken from the transmit path
  // could not be handed back.
  if (Unacknowledged() >= Negotiated(kParamKTx) || Half(kLapmTxFree) == 0) return 0;
  int32_t room = maxLength - 3;
  if (room > int32_t(NegotiatedHalf(kParamN401Tx))) room = int32_t(NegotiatedHalf(kParamN401Tx));
  if (room <= 0) return 0;
  int32_t n = TakeData(room, buffer + 3);
  if (n == 0) return 0;
  b = Get(kLapmTxFree);
  uint32_t vs = Byte(kLapmVS);
  buffer[0] = Byte(kLapmOwnCommandAddress);
  buffer[1] = uint8_t(vs << 1);
  buffer[2] = uint8_t(Byte(kLapmVR) << 1);
  for (int32_t i = 0; i < n + 3; ++i) SetByte(b + kBufHeader + uint32_t(i), buffer[i]);
  SetHalf(b + kBufLength, uint16_t(n + 3));
  SetByte(b + kBufResend, 0);
  // The copy waits on the sent list until Acknowledge frees it. Frames must join in N(S) order,
  // because that routine releases from the front, one per number.
  Put(b, kLapmTxSent);
  SetByte(kLapmVS, uint8_t(Mod128(vs + 1)));
  // A running T401 already covers an older frame and is left alone; T403 is for a link with
  // nothing unacknowledged, so it stops.
  if (!TimerRuns(kT401)) {
    StartTimer(kT401);
    StopTimer(kT403);
  }
  StopTimer(kT402);
  return n + 3;
}

void LapmDiscardTxData() {
  for (uint32_t b = Get(kLapmTxSent); b != 0; b = Get(kLapmTxSent)) Put(b, kLapmTxFree);
}

void LapmCopyBuffer(uint32_t offset, uint32_t length, uint8_t* destination) {
  for (uint32_t i = 0; i < length; ++i) destination[i] = Byte(offset + i);
}

int32_t LapmSendBRK(uint32_t type, uint32_t length) {
  static constexpr uint8_t kTypes[4] = {0x00, 0x40, 0, 0xC0};
  // One break at a time, whether outstanding or held back. Type 2 would be destructive without
  // being expedited, and is refused.
  if (type > 3 || type == 2 || !Connected() || (Exceptions() & kBreak) != 0 || Byte(kLapmBreakPending) != 0)
    return 0;
  if (length > 255) length = 255;
  uint8_t* f = Bytes(kLapmBreakFrame);
  uint8_t toggle = Byte(kLapmBreakTxToggle);
  f[0] = Byte(kLapmOwnCommandAddress);
  f[1] = kUIControl;
  f[2] = uint8_t(0x40 | toggle);
  f[3] = kTypes[type];
  f[4] = uint8_t(length);
  SetHalf(kLapmBreakLength, uint16_t(length == 0 ? 4 : 5));
  // The toggle sent is kept apart from the next one, because LapmProcessUI matches the answer
  // against it.
  SetByte(kLapmBreakOutToggle, toggle);
  SetByte(kLapmBreakOutType, kTypes[type]);
  SetByte(kLapmBreakTxToggle, uint8_t(toggle ^ 0x80));
  // Type 0 keeps its place behind data already sent and waits for ProcessACK; types 1 and 3 do not
  // wait.
  if (type == 0 && Unacknowledged() != 0)
    SetByte(kLapmBreakPending, 1);
  else
    SetException(kBreak);
  return 1;
}

int32_t LapmSendTEST(uint32_t length, const uint8_t* data) {
  uint32_t refusal = Negotiated(kParamTest) == 0 ? kTestNotNegotiated
                     : (Exceptions() & kTEST) != 0 ? kTestOutstanding
                     : !Connected()                 ? kTestNotConnected
                                                    : 0;
  if (refusal != 0) {
    Bit(Slot::LapmReportTestResult, refusal);
    return 0;
  }
  uint32_t n1t = NegotiatedHalf(kParamN401Tx);
  if (length > n1t) length = n1t;
  uint8_t* f = Bytes(kLapmTestFrame);
  f[0] = Byte(kLapmOwnCommandAddress);
  f[1] = kTESTControl;
  for (uint32_t i = 0; i < length; ++i) f[2 + i] = data[i];
  SetHalf(kLapmTestLength, uint16_t(length + 2));
  SetException(kTEST);
  return 1;
}

int32_t LapmSendDISC() {
  ReportDisconnect(kReasonOwnDisc);
  // The DISC frame leaves on a later call of LapmTxExceptionFrame, and while it is outstanding
  // LapmTxDataFrame sends nothing.
  SetException(kDISC);
  return 1;
}

void LapmSendSABME() { SetException(kSABME); }

void LapmSendFRMR() {
  // The response bit gets the frame sent; the exception holds back information frames.
  QueueResponse(kFrameReject);
  SetException(kFrameReject);
}

// The frames LAPM receives: which are accepted, the frame reject for the
// others, acknowledgement, polls, the numbered information frames and the
// unnumbered frames of set-up, release, break and TEST.
#include "softmodem/src/LinkLayer/LAPM/LapmCalls.h"

using namespace softmodem_block;
using namespace lapm;
using namespace lapm_call;

namespace {
using FrameHandler = void(int32_t, const uint8_t*);
// In information and supervisory frames the third byte holds N(R) in its upper seven bits and P/F
// in bit 0: 0x0B gives N(R) 5 with the bit set.
uint32_t NR(const uint8_t* frame) { return uint32_t(frame[2] >> 1); }
bool PF(const uint8_t* frame) { return (frame[2] & 1) != 0; }
bool UPF(const uint8_t* frame) { return (frame[1] & kPF) != 0; }

bool Verified(Slot check, int32_t length, const uint8_t* frame) { return Check(check, length, frame) != 0; }
bool PlainCommand(int32_t length, const uint8_t* frame) {
  return Verified(Slot::VerifyUSize, length, frame) && Verified(Slot::VerifyUCmd, length, frame);
}
bool PlainResponse(int32_t length, const uint8_t* frame) {
  return Verified(Slot::VerifyUSize, length, frame) && Verified(Slot::VerifyURsp, length, frame);
}
bool Outstanding(uint32_t b) { return (Exceptions() & b) != 0; }

// Frees the sent frames below the acknowledged number.
void Acknowledge(uint32_t nr) {
  // V(A) steps round modulo 128, one buffer a step: from 126 to an N(R) of 1 it frees 126, 127 and
  // 0. ProcessACK must have checked N(R) first, or the walk would release unconfirmed frames. An
  // empty list is allowed for, since LapmDiscardTxData drops sent frames without moving V(A).
  while (Byte(kLapmVA) != nr) {
    uint32_t b = Get(kLapmTxSent);
    if (b != 0) Put(b, kLapmTxFree);
    SetByte(kLapmVA, uint8_t(Mod128(Byte(kLapmVA) + 1)));
  }
}

void MarkSent(bool all, uint32_t ns) {
  for (uint32_t b = Half(kLapmTxSent); b != 0; b = Half(b + kBufNext))
    if (all || Byte(b + kBufHeader + 1) >> 1 == ns) SetByte(b + kBufResend, 1);
}

// A release with a response: the release empties the queues first.
void ReleaseAnd(uint32_t response) {
  SetDisconnected();
  QueueResponse(response);
}

bool Received() { return Byte(kLapmVR) != 0 || Half(kLapmRxList) != 0 || Half(kLapmCarryCount) != 0; }
}  // namespace

int32_t LapmRcvFrameHandler(int32_t length, uint8_t* frame) {
  // The answering side moves its receiver to HDLC while still detecting, so a first frame ends
  // detection; LAPM is started before LapmRx looks at the frame.
  if (Byte(kLapmDetecting) != 0) Void(Slot::LapmStart);
  SetByte(kLapmRxActive, 1);
  Frame(Slot::LapmRx, length, frame);
  return length;
}

void LapmRx(int32_t length, const uint8_t* frame) {
  if (length < 2) return;
  if (frame[0] != kOriginatorCommand && frame[0] != kAnswererCommand) return;
  uint8_t c = frame[1];
  // Bit 0 clear marks an information frame. Three bytes are header, so N401 limits length - 3.
  // Malformed frames are rejected in any state, well-formed ones dropped unless connected.
  if ((c & 1) == 0) {
    if (length < 3)
      Reject(length, frame, kRejectX);
    else if (uint32_t(length - 3) > NegotiatedHalf(kParamN401Rx))
      Reject(length, frame, kRejectY);
    else if (Connected())
      Frame(Slot::LapmProcessIFRM, length, frame);
    return;
  }
  if ((c & 3) == 1) {
    static constexpr Slot kHandlers[4] = {Slot::LapmProcessRR, Slot::LapmProcessRNR, Slot::LapmProcessREJ,
                                          Slot::LapmProcessSREJ};
    if (length != 3)
      Reject(length, frame, kRejectX);
    else if ((c & 0xF0) != 0)
      Reject(length, frame, kRejectW);
    else if (Connected())
      Frame(kHandlers[(c >> 2) & 3], length, frame);
    return;
  }
  struct UFrame {
    uint8_t control;
    Slot handler;
  };
  static constexpr UFrame kUFrames[] = {
      {kUIControl, Slot::LapmProcessUI},     {kDMControl, Slot::LapmProcessDM},
      {kDISCControl, Slot::LapmProcessDISC}, {kUAControl, Slot::LapmProcessUA},
      {kSABMEControl, Slot::LapmProcessSABME}, {kFRMRControl, Slot::LapmProcessFRMR},
      {kXIDControl, Slot::LapmProcessXID},   {kTESTControl, Slot::LapmProcessTEST}};
  // P/F is masked out so one entry matches both forms. The connection state is not tested here,
  // because set-up and release frames must also work with the link down.
  for (const UFrame& u : kUFrames)
    if (u.control == (c & ~kPF)) {
      Frame(u.handler, length, frame);
      return;
    }
  Reject(length, frame, kRejectW);
}

void LapmProcessFrameReject(int32_t length, const uint8_t* frame, uint32_t reasons) {
  uint8_t* f = Bytes(kLapmFrmrFrame);
  bool unnumbered = (frame[1] & 3) == 3;
  f[0] = uint8_t(OwnResponseAddress());
  f[1] = kFRMRControl;
  f[2] = frame[1];
  f[3] = unnumbered || length < 3 ? 0 : frame[2];
  f[4] = uint8_t(Byte(kLapmVS) << 1);
  // V(R) sits in bits 1 to 7, and bit 0 is set when the rejected frame was a response: V(R) 5 and
  // a response give 0x0B.
  f[5] = uint8_t((Byte(kLapmVR) << 1) | (IsCommand(frame) ? 0 : 1));
  f[6] = uint8_t(reasons);
  ReportError(kErrorFrameReject);
  Void(Slot::LapmSendFRMR);
}

int32_t ProcessACK(int32_t length, const uint8_t* frame) {
  uint32_t nr = NR(frame), va = Byte(kLapmVA);
  // N(R) must lie between V(A) and V(S), measured as distances from V(A) so that wrapping does not
  // matter. With V(A) 126 and V(S) 2, four frames are open: N(R) 1 is distance 3 and passes, N(R)
  // 5 is distance 7 and is rejected.
  if (Mod128(nr - va) > Mod128(Byte(kLapmVS) - va)) {
    Reject(length, frame, kRejectZ);
    return -1;
  }
  Acknowledge(nr);
  // LapmSendBRK holds back a break of type 0 while data is unacknowledged; the last
  // acknowledgement releases it here.
  if (CallSlot<uint32_t()>(Slot::LapmGetAckPending) == 0 && Byte(kLapmBreakPending) != 0) {
    SetByte(kLapmBreakPending, 0);
    SetException(kBreak);
  }
  return nr != va ? 1 : 0;
}

void ProcessCMDPoll(const uint8_t* frame) {
  if (!PF(frame)) return;
  SetByte(kLapmFToSend, 1);
  QueueResponse(kPoll);
}

void ProcessRSPPoll(const uint8_t* frame) {
  if (!PF(frame)) return;
  // ProcessACK has already removed what the peer confirmed, so anything still on the sent list is
  // taken as missed and goes again.
  MarkSent(true, 0);
  if (Outstanding(kPoll)) ClearException(kPoll);
}

void ProcessSupervisoryFrame(int32_t length, const uint8_t* frame) {
  int32_t advanced = CallSlot<int32_t(int32_t, const uint8_t*)>(Slot::ProcessACK, length, frame);
  if (advanced < 0) return;
  CallSlot<void(const uint8_t*)>(IsCommand(frame) ? Slot::ProcessCMDPoll : Slot::ProcessRSPPoll, frame);
  // LapmRestartTimers does nothing while an exception is outstanding, so this follows the poll
  // handling, which may just have cleared one.
  if (advanced > 0) RestartTimers();
}

void LapmProcessRR(int32_t length, const uint8_t* frame) {
  SetByte(kLapmRemoteBusy, 0);
  Frame(Slot::ProcessSupervisoryFrame, length, frame);
}

void LapmProcessRNR(int32_t length, const uint8_t* frame) {
  SetByte(kLapmRemoteBusy, 1);
  Frame(Slot::ProcessSupervisoryFrame, length, frame);
}

void LapmProcessREJ(int32_t length, const uint8_t* frame) {
  SetByte(kLapmRemoteBusy, 0);
  Frame(Slot::ProcessSupervisoryFrame, length, frame);
  Void(Slot::LapmReSend);
}

void LapmProcessSREJ(int32_t, const uint8_t* frame) {
  RestartTimers();
  MarkSent(false, NR(frame));
}

void LapmProcessIFRM(int32_t length, const uint8_t* frame) {
  if (IsCommand(frame)) CallSlot<void(const uint8_t*)>(Slot::ProcessCMDPoll, frame);
  int32_t advanced = CallSlot<int32_t(int32_t, const uint8_t*)>(Slot::ProcessACK, length, frame);
  if (advanced < 0) return;
  if (advanced > 0 && Byte(kLapmRemoteBusy) == 0) RestartTimers();
  // Offsets count from V(R) modulo 128, so a frame already delivered looks far ahead: with V(R)
  // 10, N(S) 9 is offset 127, beyond the window, and is dropped.
  uint32_t ns = uint32_t(frame[1] >> 1), off = FromVR(ns);
  if (off > Negotiated(kParamKRx)) return;
  // Find the place in N(S) order; a frame held already is dropped.
  uint32_t prev = kLapmRxList - kBufNext, at = Half(kLapmRxList);
  while (at != 0 && FromVR(Byte(at + kBufHeader + 1) >> 1) < off) {
    prev = at;
    at = Half(at + kBufNext);
  }
  if (at != 0 && (Byte(at + kBufHeader + 1) >> 1) == ns) return;
  uint32_t b = Get(kLapmRxFree);
  if (b == 0) return;
  for (int32_t i = 0; i < length; ++i) SetByte(b + kBufHeader + uint32_t(i), frame[i]);
  SetHalf(b + kBufLength, uint16_t(length));
  SetHalf(b + kBufNext, uint16_t(at));
  // prev starts as the list head seen as the next field of an imaginary buffer, so inserting at
  // the front needs no special case.
  SetHalf(prev + kBufNext, uint16_t(b));
  // A frame at the end raises H, and LapmTxSREJFrame asks for the gaps below it. One that fills a
  // gap is taken as a retransmission: numbers still missing before it are asked for again, up to
  // G. With V(R) 5 and 7 held, the arrival of 6 sets G to 6, so 5 can be requested once more.
  if (at == 0) {
    SetByte(kLapmMarkH, uint8_t(ns));
  } else {
    SetByte(kLapmMarkG, uint8_t(ns));
    if (FromVR(ns) < FromVR(Byte(kLapmMarkB))) SetByte(kLapmMarkB, Byte(kLapmVR));
  }
  Void(Slot::LapmDeliverData);
}

int32_t VerifyUSize(int32_t length, const uint8_t* frame) {
  if (length == 2) return 1;
  Reject(length, frame, kRejectX);
  return 0;
}

int32_t VerifyUCmd(int32_t length, const uint8_t* frame) {
  if (IsCommand(frame)) return 1;
  Reject(length, frame, kRejectW);
  return 0;
}

int32_t VerifyURsp(int32_t length, const uint8_t* frame) {
  if (!IsCommand(frame)) return 1;
  Reject(length, frame, kRejectW);
  return 0;
}

void LapmProcessSABME(int32_t length, const uint8_t* frame) {
  if (!PlainCommand(length, frame)) return;
  bool f = UPF(frame);
  // SABME on a link that has carried received data counts as a reset and is answered with DM. With
  // nothing received yet it is taken as a repeat, and the link is set up again.
  if (Connected() && Received()) {
    ReportDisconnect(kReasonReset);
    ReleaseAnd(kDM);
  } else if (!Connected() && Outstanding(kDISC)) {
    QueueResponse(kDM);
  } else {
    // Buffers that do not fit leave the link down, with DISC on its way.
    SetConnected();
    QueueResponse(Connected() ? kUA : kDM);
  }
  // Setting the flag after queueing is in time, since TakeF reads it when the response is built.
  if (f) SetByte(kLapmFToSend, 1);
}

void LapmProcessUA(int32_t length, const uint8_t* frame) {
  // Own SABME and DISC go out with P set, so a valid answer has F. DISC is tested first: a release
  // under way wins over a set-up.
  if (!PlainResponse(length, frame) || !UPF(frame)) return;
  if (Outstanding(kDISC)) {
    ReportDisconnect(kReasonOwnDisc);
    SetDisconnected();
  } else if (Outstanding(kSABME)) {
    SetConnected();
    ClearException(kSABME);
  }
}

void LapmProcessDM(int32_t length, const uint8_t* frame) {
  if (!PlainResponse(length, frame)) return;
  bool f = UPF(frame);
  if (Connected()) {
    if (f && Exceptions() == 0) return;
    ReportDisconnect(kReasonReset);
    SetDisconnected();
    return;
  }
  if (!f) return;
  if (Outstanding(kDISC)) {
    ReportDisconnect(kReasonOwnDisc);
    SetDisconnected();
  } else if (Outstanding(kSABME)) {
    ReportDisconnect(kReasonRefused);
    SetDisconnected();
  }
}

void LapmProcessDISC(int32_t length, const uint8_t* frame) {
  if (!PlainCommand(length, frame)) return;
  bool f = UPF(frame);
  if (Connected()) {
    ReportDisconnect(kReasonPeerDisc);
    ReleaseAnd(kUA);
  } else {
    QueueResponse(kDM);
  }
  if (f) SetByte(kLapmFToSend, 1);
}

void LapmProcessFRMR(int32_t length, const uint8_t* frame) {
  if (length != 7) {
    Reject(length, frame, kRejectX);
    return;
  }
  if (!Verified(Slot::VerifyURsp, length, frame) || !Connected()) return;
  ReportDisconnect(kReasonReset);
  // The link is not dropped at once: DISC stays outstanding until LapmProcessUA or LapmProcessDM
  // sees the answer, or the retries run out.
  SetException(kDISC);
}

void LapmProcessUI(int32_t length, const uint8_t* frame) {
  if (IsCommand(frame)) {
    if (!Connected()) return;
    if (length != 4 && length != 5) {
      Reject(length, frame, kRejectX);
      return;
    }
    if ((frame[2] & 0x7F) != 0x40) {
      Reject(length, frame, kRejectW);
      return;
    }
    uint8_t toggle = frame[2] & 0x80;
    if (toggle != Byte(kLapmBreakRxToggle)) return;  // a repeat
    bool destructive = (frame[3] & 0x80) != 0, expedited = (frame[3] & 0x40) != 0;
    if (destructive) Void(Slot::LapmDiscardData);
    CallSlot<void(uint32_t, uint32_t)>(Slot::LapmReportBreak, (destructive ? 2u : 0u) + (expedited ? 1u : 0u),
                                       length == 5 ? uint32_t(frame[4]) : 0u);
    // Flipped before the response is built: with the toggle at 0 a break carrying 0x40 is accepted
    // and answered with 0xE0. The sending side takes an answer only if bit 7 differs from the one
    // it sent.
    SetByte(kLapmBreakRxToggle, uint8_t(toggle ^ 0x80));
    QueueResponse(kBreak);
    return;
  }
  if (length != 3) {
    Reject(length, frame, kRejectX);
    return;
  }
  if ((frame[2] & 0x7F) != 0x60) {
    Reject(length, frame, kRejectW);
    return;
  }
  if (!Outstanding(kBreak) || (frame[2] & 0x80) == Byte(kLapmBreakOutToggle)) return;
  if ((Byte(kLapmBreakOutType) & 0x80) != 0) Void(Slot::LapmDiscardData);
  ClearException(kBreak);
}

void LapmProcessTEST(int32_t length, const uint8_t* frame) {
  if (length < 3) {
    Reject(length, frame, kRejectX);
    return;
  }
  if (uint32_t(length) > NegotiatedHalf(kParamN401Rx) + 2) {
    Reject(length, frame, kRejectY);
    return;
  }
  if (!Connected() || Negotiated(kParamTest) == 0) return;
  if (IsCommand(frame)) {
    uint8_t* r = Bytes(kLapmTestResponse);
    r[0] = uint8_t(OwnResponseAddress());
    r[1] = kTESTControl;
    for (int32_t i = 2; i < length; ++i) r[i] = frame[i];
    SetHalf(kLapmTestResponseLength, uint16_t(length));
    QueueResponse(kTEST);
    return;
  }
  if (!Outstanding(kTEST)) return;
  // The address differs between command and response, so comparison starts at byte 2; unequal
  // lengths fail without looking at the data.
  bool same = uint32_t(length) == Half(kLapmTestLength);
  for (int32_t i = 2; same && i < length; ++i) same = frame[i] == Byte(kLapmTestFrame + uint32_t(i));
  ClearException(kTEST);
  Bit(Slot::LapmReportTestResult, same ? kTestPassed : kTestMismatch);
}

// Delivery of received information in order: through the receive path
// (the V.42bis decoder or the receive data handler), holding what it does
// not take in the carry-over buffer and signalling own busy meanwhile.
#include "softmodem/src/LinkLayer/LAPM/LapmCalls.h"

using namespace softmodem_block;
using namespace lapm;
using namespace lapm_call;

namespace {
int32_t Offer(uint32_t offset, uint32_t count) {
  if (count == 0) return 0;
  int32_t taken = CallRoutine<DataHandler>(Word(kV42bisRxPath), int32_t(count), Bytes(offset));
  if (taken < 0) return 0;
  return taken > int32_t(count) ? int32_t(count) : taken;
}

void Busy() { Void(Slot::LapmSetOwnBusy); }

// Offers the carry-over buffer; false when some of it is still refused.
bool DeliverCarry() {
  uint32_t count = Half(kLapmCarryCount);
  if (count == 0) return true;
  uint32_t carry = Half(kLapmCarry), start = Half(kLapmCarryStart);
  uint32_t taken = uint32_t(Offer(carry + start, count));
  if (taken == count) {
    SetHalf(kLapmCarryCount, 0);
    SetHalf(kLapmCarryStart, 0);
    return true;
  }
  for (uint32_t i = 0; i < count - taken; ++i) SetByte(carry + i, Byte(carry + start + taken + i));
  SetHalf(kLapmCarryStart, 0);
  SetHalf(kLapmCarryCount, uint16_t(count - taken));
  Busy();
  return false;
}

// The first frame leaves the list, in sequence.
void Advance(uint32_t b) {
  Get(kLapmRxList);
  Put(b, kLapmRxFree);
  SetByte(kLapmRejCondition, 0);
  SetByte(kLapmReRequestMade, 0);
  SetByte(kLapmVR, uint8_t(Mod128(Byte(kLapmVR) + 1)));
  if (!TimerRuns(kT402)) StartTimer(kT402);
  if (TimerRuns(kTSrej)) {
    if (Half(kLapmRxList) != 0)
      StartTimer(kTSrej);
    else
      StopTimer(kTSrej);
  }
}

// The first frame is out of sequence: it waits for its selective
// retransmission, or goes and a reject is asked for.
void OutOfSequence(uint32_t b) {
  if (Negotiated(kParamSrej) != 0 && Byte(kLapmRejCondition) == 0) return;
  Get(kLapmRxList);
  Put(b, kLapmRxFree);
  if (Byte(kLapmRejCondition) != 0) return;
  SetByte(kLapmRejRequested, 1);
  QueueResponse(kPoll);
}
}  // namespace

void LapmDeliverData() {
  if (!DeliverCarry()) return;
  for (uint32_t b = Half(kLapmRxList); b != 0; b = Half(kLapmRxList)) {
    uint32_t ns = Byte(b + kBufHeader + 1) >> 1;
    if (ns != Byte(kLapmVR)) {
      OutOfSequence(b);
      break;
    }
    uint32_t info = Half(b + kBufLength) - 3u;
    uint32_t taken = uint32_t(Offer(b + kBufHeader + 3, info));
    if (info != 0 && taken == 0) {
      Busy();
      return;
    }
    Advance(b);
    if (taken < info) {
      uint32_t carry = Half(kLapmCarry);
      for (uint32_t i = 0; i < info - taken; ++i) SetByte(carry + i, Byte(b + kBufHeader + 3 + taken + i));
      SetHalf(kLapmCarryStart, 0);
      SetHalf(kLapmCarryCount, uint16_t(info - taken));
      Busy();
      return;
    }
  }
  // The decoder may still hold output the receive data handler refused,
  // with no more input coming to push it: it counts as a refusal.
  if (Word(kV42bisRxPath) == SlotWord(Slot::V42bisDecoder) && CallSlot<int32_t()>(Slot::V42bisDecoderFlush) == 0) {
    Busy();
    return;
  }
  Void(Slot::LapmSetOwnClear);
}

void LapmSetOwnBusy() {
  if (!Connected()) return;
  StartTimer(kTDelivery);
  if (Byte(kLapmOwnBusy) != 0) return;
  SetByte(kLapmOwnBusy, 1);
  QueueResponse(kPoll);
}

void LapmSetOwnClear() {
  if (!Connected()) return;
  StopTimer(kTDelivery);
  if (Byte(kLapmOwnBusy) == 0) return;
  SetByte(kLapmOwnBusy, 0);
  QueueResponse(kPoll);
}

void LapmDiscardRxData() {
  for (uint32_t b = Get(kLapmRxList); b != 0; b = Get(kLapmRxList)) Put(b, kLapmRxFree);
  uint8_t vr = Byte(kLapmVR);
  for (uint32_t mark : {kLapmMarkA, kLapmMarkH, kLapmMarkB, kLapmMarkG}) SetByte(mark, vr);
}

void LapmReSend() {
  for (uint32_t b = Half(kLapmTxSent); b != 0; b = Half(b + kBufNext)) SetByte(b + kBufResend, 1);
}

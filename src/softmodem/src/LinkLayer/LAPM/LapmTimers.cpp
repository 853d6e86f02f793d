// LAPM's six count-down timers, in samples, with values computed from the
// line's byte times, the round trip and the negotiated sizes, and their
// expiries: command retransmission up to the retry limit, the checkpoint
// poll, the delayed acknowledgement and the selective-reject retry.
#include "softmodem/src/LinkLayer/LAPM/LapmCalls.h"

using namespace softmodem_block;
using namespace lapm;
using namespace lapm_call;

namespace {
// The setup word's fixed values for T400, T401 and T403 (0: computed).
uint32_t Override(uint32_t slot) {
  static constexpr uint32_t kT400Values[4] = {0, 5400, 21600, 216000};
  static constexpr uint32_t kT401Values[4] = {0, 5400, 21600, 43200};
  static constexpr uint32_t kT403Values[4] = {0, 5400, 14400, 28800};
  uint32_t setup = Word(kLapmSetup);
  if (slot == kT400) return kT400Values[(setup >> 16) & 3];
  if (slot == kT401) return kT401Values[(setup >> 18) & 3];
  if (slot == kT403) return kT403Values[(setup >> 20) & 3];
  return 0;
}

int32_t Computed(uint32_t slot) {
  int32_t trx = int32_t(Word(kLapmRxTicks)), ttx = int32_t(Word(kLapmTxTicks)), r = int32_t(Word(kLapmRoundTrip));
  int32_t n1r = int32_t(NegotiatedHalf(kParamN401Rx)), n1t = int32_t(NegotiatedHalf(kParamN401Tx));
  int32_t kr = int32_t(Negotiated(kParamKRx));
  if (kr < 2) kr = 2;
  switch (slot) {
    case kT400:
      return ((trx + ttx) >> 1) + (r >> 7);
    case kT401:
      return ((trx * (n1r + 7) * kr) >> 9) + (r >> 8) + ((ttx * (n1t + 7)) >> 8);
    case kT402:
      return (ttx * (n1t + 7) + 7200) >> 8;
    case kT403:
      return ((trx * (n1r + 7) * kr) >> 8) + (r >> 8) + ((ttx * (n1t + 7)) >> 8);
    case kTSrej:
      return (r >> 8) + ((trx * (n1r + 7)) >> 7) + ((7 * ttx) >> 8);
    default:
      return (n1r * trx) >> 8;
  }
}

// A timer of 0 does not run: a value that computes to 0 runs one sample.
void Load(uint32_t slot, int32_t value) { SetWord(kLapmTimers + 4 * slot, value > 0 ? uint32_t(value) : 1u); }
}  // namespace

void LapmTimersClear() {
  for (uint32_t slot = 0; slot < kLapmTimerCount; ++slot) StopTimer(slot);
}

void LapmTimers(uint32_t n) {
  static constexpr Slot kExpiry[kLapmTimerCount] = {Slot::LapmT400Expired, Slot::LapmT401Expired,
                                                     Slot::LapmT402Expired, Slot::LapmT401Expired,
                                                     Slot::LapmTSREJExpired, Slot::LapmDeliverData};
  for (uint32_t slot = 0; slot < kLapmTimerCount; ++slot) {
    uint32_t left = Word(kLapmTimers + 4 * slot);
    if (left == 0) continue;
    left = left > n ? left - n : 0;
    SetWord(kLapmTimers + 4 * slot, left);
    if (left == 0) Void(kExpiry[slot]);
  }
}

void LapmStartTimer(uint32_t slot) {
  uint32_t fixed = Override(slot);
  Load(slot, fixed != 0 ? int32_t(fixed) : Computed(slot));
}

void LapmStartExceptionTimer() {
  int32_t trx = int32_t(Word(kLapmRxTicks)), ttx = int32_t(Word(kLapmTxTicks)), r = int32_t(Word(kLapmRoundTrip));
  int32_t n1r = int32_t(NegotiatedHalf(kParamN401Rx));
  Load(kT401, (trx * (n1r + 14) + r + 7 * ttx) >> 8);
}

void LapmRestartTimers() {
  if (Exceptions() != 0) return;
  if (CallSlot<uint32_t()>(Slot::LapmGetAckPending) != 0) {
    StartTimer(kT401);
    StopTimer(kT403);
  } else {
    StopTimer(kT401);
    if (Connected()) StartTimer(kT403);
  }
}

void LapmT400Expired() { Bit(Slot::LapmDetectorFinish, kEventNoPattern); }

void LapmT401Expired() {
  uint32_t exceptions = Exceptions();
  if (exceptions == 0) {
    if (!Connected()) return;
    SetHalf(kLapmRetryCount, 0);
    SetException(kPoll);
    return;
  }
  uint32_t highest = Highest(exceptions);
  if (highest >= kPoll) SetHalf(kLapmCommandsToSend, uint16_t(Half(kLapmCommandsToSend) | highest));
  uint32_t limit = Half(kLapmN400);
  if (limit != 0) {
    uint32_t count = Half(kLapmRetryCount) + 1u;
    SetHalf(kLapmRetryCount, uint16_t(count));
    if (count >= limit) {
      // A disconnect that goes unanswered as often ends the retries: the
      // link is down already, and another round would report it again.
      SetDisconnected();
      if (highest == kDISC) return;
      ReportDisconnect(kReasonRetryLimit);
      SetException(kDISC);
      return;
    }
  }
  Void(Slot::LapmStartExceptionTimer);
}

void LapmT402Expired() {
  if (Connected()) QueueResponse(kPoll);
}

void LapmTSREJExpired() {
  if (Byte(kLapmReRequestMade) == 0) SetByte(kLapmReRequestAllowed, 1);
}

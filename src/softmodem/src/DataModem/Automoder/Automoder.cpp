/*
 * Runs the search for a common modulation, one received block at a time. Automoder passes the
 * samples through the suppressor into the detector, which raises signal flags, and
 * AutomoderControl then calls the current state, which acts on flags and elapsed samples. The
 * state is a routine kept in kAmState: Go changes it, and Settle and Keep end the search by
 * setting it to 0. Starting a modulation also changes the suppressor's filter, so control feeds
 * back into what the detector hears in the next block.
 */
#include "softmodem/src/DataModem/Automoder/Automoder.h"

#include "softmodem/src/DataModem/Automoder/AutomoderTables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"

using namespace softmodem_block;
using namespace automoder;
using modem_arithmetic::Wrap32;

namespace {
using FirRoutine = void(uint32_t nOut, uint32_t nTaps, uint32_t s, const int16_t* x, const int16_t* c, int16_t* y);
using PowerRoutine = int32_t(uint32_t n, const int16_t* x);
using ModulationRoutine = void(uint32_t modulation);

constexpr uint32_t kTaps = automoder_tables::kTaps;
constexpr uint32_t kMaxBlock = 48;
constexpr uint32_t kV25 = 0x1, kV21 = 0x10, kV22 = 0x20, kV23 = 0x40, kV32 = 0x80;

// Samples at 7200 a second.
constexpr int32_t k10ms = 72;
constexpr int32_t k75ms = 540;
constexpr int32_t k800ms = 5760;
constexpr int32_t k1s = 7200;
constexpr int32_t k3s = 21600;
constexpr int32_t k3100ms = 22320;
constexpr int32_t k3300ms = 23760;
constexpr int32_t k10s = 72000;
constexpr int32_t k30s = 216000;

// AutomoderSupressorSetModulation picks from this table by number: idle, V.25, then a calling and
// an answering filter for each modulation. The order must match there.
const int16_t* const kSupressors[] = {
    automoder_tables::gIdleSupressorCoeffs,   automoder_tables::gV25SupressorCoeffs,
    automoder_tables::gV21OrgSupressorCoeffs, automoder_tables::gV21AnsSupressorCoeffs,
    automoder_tables::gV22OrgSupressorCoeffs, automoder_tables::gV22AnsSupressorCoeffs,
    automoder_tables::gV23OrgSupressorCoeffs, automoder_tables::gV23AnsSupressorCoeffs,
    automoder_tables::gV32OrgSupressorCoeffs, automoder_tables::gV32AnsSupressorCoeffs,
};
constexpr uint32_t kSupressorCount = sizeof(kSupressors) / sizeof(kSupressors[0]);

struct Detector {
  Band band;
  const int16_t* coefficients;
  uint32_t flag;
};
// 1200 Hz has to come before 1800 Hz: the 1800 Hz test reads the 1200 Hz power, which is then
// already up to date for this block.
const Detector kAnswering[] = {{k390, automoder_tables::g390HzCoeffs, kAmV23},
                               {k980, automoder_tables::g980HzCoeffs, kAmV21},
                               {k1200, automoder_tables::g1200HzCoeffs, kAmV22},
                               {k1800, automoder_tables::g1800HzCoeffs, kAmV32}};
const Detector kCalling[] = {{k600And3000, automoder_tables::g600And3000HzCoeffs, kAmV32},
                             {k1300, automoder_tables::g1300HzCoeffs, kAmV23},
                             {k1650, automoder_tables::g1650HzCoeffs, kAmV21},
                             {k2100, automoder_tables::g2100HzCoeffs, kAmAnsTone},
                             {k2400, automoder_tables::g2400HzCoeffs, kAmV22}};

int32_t Count() { return SignedWord(kAmCount); }
void SetCount(int32_t v) { SetWord(kAmCount, uint32_t(v)); }
bool Flag(uint32_t offset) { return Byte(offset) != 0; }
bool Allowed(uint32_t m) { return (Word(kAmModulations) & m) != 0; }
uint32_t BandPower(Band b) { return kAmBandPowers + 4 * b; }

// Every state times itself from its entry, so the count starts again. The new state first runs on
// the next block.
void Go(Slot state) {
  SetWord(kAmState, SlotWord(state));
  SetCount(0);
}
void Start(uint32_t m) { CallSlot<ModulationRoutine>(Slot::AutomoderStartModulation, m); }
void Settle(uint32_t m) { CallSlot<ModulationRoutine>(Slot::SettleOnModulation, m); }
void ClearDown() { CallSlot<void()>(Slot::DataModemReportClearDown); }
// The pump already running is the one the far end answered.
void Keep(uint32_t m) {
  CallSlot<void()>(Slot::DataModemDisableAutomoding);
  SetWord(kAmState, 0);
  CallSlot<ModulationRoutine>(Slot::DataModemReportModulation, m);
}

// The answering modem's last offers, from V.21 or from V.23 on; with
// nothing left, a clear-down that the state repeats at its next time-out.
void OfferFrom(uint32_t first) {
  // AnsCheckV21 passes kV23 here, so that V.21 is not offered a second time.
  if (first == kV21 && Allowed(kV21)) {
    Start(kV21);
    return Go(Slot::AnsCheckV21);
  }
  if (Allowed(kV23)) {
    Start(kV23);
    return Go(Slot::AnsCheckV23);
  }
  ClearDown();
  SetCount(0);
}

// Checks 2 to 5 of the calling modem's signal checks; answers whether the
// block settled (the rest of its checks are then not made).
bool OrgChecks() {
  if (Flag(kAmV32) && Allowed(kV32)) {
    Settle(kV32);
    return true;
  }
  if (Flag(kAmV21) && Allowed(kV21)) {
    Settle(kV21);
    return true;
  }
  if (Flag(kAmV23) && Allowed(kV23)) {
    Settle(kV23);
    return true;
  }
  if (Flag(kAmV22) && Allowed(kV22)) {
    // V.22 is not final while V.32 is allowed: the answering schedule below offers V.22 for 3 s
    // before V.32, so the caller waits 3.1 s for V.32 to show. The answer is still false, but Go
    // has zeroed the count, so the time tests the callers make next do not pass in this block.
    if (!Allowed(kV32)) {
      Settle(kV22);
      return true;
    }
    Go(Slot::OrgWait3100ms);
  }
  return false;
}
}  // namespace

// The suppressor must be set up before the control: AutomoderControlInit may start a modulation,
// whose filter depends on the direction, and a later AutomoderSupressorInit would put the idle
// filter back.
void AutomoderInit(uint32_t direction, uint32_t modulations) {
  CallSlot<void(uint32_t)>(Slot::AutomoderSupressorInit, direction);
  CallSlot<void(uint32_t)>(Slot::AutomoderDetectorInit, direction);
  CallSlot<void(uint32_t, uint32_t)>(Slot::AutomoderControlInit, direction, modulations);
}

void Automoder(uint32_t n, const int16_t* samples) {
  if (n > kMaxBlock) n = kMaxBlock;
  int16_t suppressed[kMaxBlock];
  CallSlot<void(uint32_t, const int16_t*, int16_t*)>(Slot::AutomoderSupressor, n, samples,
                                                     static_cast<int16_t*>(suppressed));
  CallSlot<void(uint32_t, const int16_t*)>(Slot::AutomoderDetector, n, static_cast<const int16_t*>(suppressed));
  CallSlot<void(uint32_t)>(Slot::AutomoderControl, n);
}

// Pump and suppressor change together, so that the filter in use belongs to the modulation now
// installed. Modulation 0 gets the idle filter.
void AutomoderStartModulation(uint32_t modulation) {
  CallSlot<ModulationRoutine>(Slot::DataModemInstallModulation, modulation);
  CallSlot<ModulationRoutine>(Slot::AutomoderSupressorSetModulation, modulation);
}

void SettleOnModulation(uint32_t modulation) {
  Start(modulation);
  CallSlot<ModulationRoutine>(Slot::DataModemReportModulation, modulation);
  CallSlot<void()>(Slot::DataModemDisableAutomoding);
  SetWord(kAmState, 0);
}

void AutomoderSupressorInit(uint32_t direction) {
  SetWord(kAmDirection, direction);
  for (uint32_t i = 0; i < kTaps + kMaxBlock; ++i) SetHalf(kAmSupressorLine + 2 * i, 0);
  SetByte(kAmSupressorSet, 0);
}

void AutomoderSupressorSetModulation(uint32_t modulation) {
  bool answering = Word(kAmDirection) == 1;
  uint8_t set = 0;
  switch (modulation) {
    case kV25: set = 1; break;
    case kV21: set = answering ? 3 : 2; break;
    case kV22: set = answering ? 5 : 4; break;
    case kV23: set = answering ? 7 : 6; break;
    case kV32: set = answering ? 9 : 8; break;
    default: break;
  }
  SetByte(kAmSupressorSet, set);
}

void AutomoderSupressor(uint32_t n, const int16_t* samples, int16_t* out) {
  if (n > kMaxBlock) n = kMaxBlock;
  int16_t line[kTaps + kMaxBlock];
  LoadShorts(kAmSupressorLine, kTaps, line);
  for (uint32_t i = 0; i < n; ++i) line[kTaps + i] = samples[i];
  uint8_t set = Byte(kAmSupressorSet);
  CallSlot<FirRoutine>(Slot::BlockFIR, n, kTaps, 15u, static_cast<const int16_t*>(line),
                       kSupressors[set < kSupressorCount ? set : 0], out);
  // Keeps the newest kTaps samples as the filter's history for the next block, so the output runs
  // on without a seam even when block lengths differ.
  StoreShorts(kAmSupressorLine, kTaps, line + n);
}

void AutomoderDetectorInit(uint32_t direction) {
  SetWord(kAmDirection, direction);
  for (uint32_t i = 0; i < kTaps + kMaxBlock; ++i) SetHalf(kAmDetectorLine + 2 * i, 0);
  SetWord(kAmPower, 0);
  for (uint32_t b = 0; b < kBands; ++b) SetWord(BandPower(Band(b)), 0);
}

void AutomoderDetector(uint32_t n, const int16_t* samples) {
  if (n > kMaxBlock) n = kMaxBlock;
  int16_t line[kTaps + kMaxBlock];
  LoadShorts(kAmDetectorLine, kTaps, line);
  for (uint32_t i = 0; i < n; ++i) line[kTaps + i] = samples[i];
  // The total power over the samples the filters' middles see.
  int32_t p = CallSlot<PowerRoutine>(Slot::BlockPower, n, static_cast<const int16_t*>(line + kTaps / 2));
  int32_t total = SignedWord(kAmPower);
  // A running average that moves 1/32 of the way to each new block's power. From 0, blocks of
  // power 3200 give 100, then 100 + (3100 >> 5) = 196. The difference is taken in 64 bits so that
  // it cannot overflow.
  total = Wrap32(int64_t(total) + ((int64_t(p) - total) >> 5));
  SetWord(kAmPower, uint32_t(total));
  bool answering = Word(kAmDirection) == 1;
  const Detector* detectors = answering ? kAnswering : kCalling;
  uint32_t count = answering ? sizeof(kAnswering) / sizeof(Detector) : sizeof(kCalling) / sizeof(Detector);
  for (uint32_t d = 0; d < count; ++d) {
    int16_t filtered[kMaxBlock];
    CallSlot<FirRoutine>(Slot::BlockFIR, n, kTaps, 15u, static_cast<const int16_t*>(line + 1),
                         detectors[d].coefficients, static_cast<int16_t*>(filtered));
    int32_t q = CallSlot<PowerRoutine>(Slot::BlockPower, n, static_cast<const int16_t*>(filtered));
    uint32_t at = BandPower(detectors[d].band);
    int32_t band = SignedWord(at);
    band = Wrap32(int64_t(band) + ((int64_t(q) - band) >> 5));
    SetWord(at, uint32_t(band));
    // A band is strong when it holds more than a quarter of the total: with a total of 8000 it
    // needs over 2000. The minimum keeps near silence from raising flags. Flags are only raised
    // here; AutomoderControl takes them down.
    bool strong = total >= kMinPower && band > (total >> 2);
    // AA at 1800 Hz only where the 1200 Hz band is weak beside it.
    if (detectors[d].band == k1800) strong = strong && SignedWord(BandPower(k1200)) < (band >> 2);
    if (strong) SetByte(detectors[d].flag, 1);
  }
  StoreShorts(kAmDetectorLine, kTaps, line + n);
}

void AutomoderControlInit(uint32_t direction, uint32_t modulations) {
  SetWord(kAmDirection, direction);
  SetWord(kAmModulations, modulations);
  SetCount(0);
  SetWord(kAmAnsToneLength, 0);
  for (uint32_t flag : {kAmAnsTone, kAmV21, kAmV22, kAmV23, kAmV32}) SetByte(flag, 0);
  if (direction != 1) {
    Go(Slot::OrgCheckSignals);
  } else if (Allowed(kV25)) {
    Start(kV25);
    Go(Slot::AnsSendAnsTone);
  } else {
    Start(0);
    Go(Slot::AnsSend75msGap);
  }
}

// The block is counted before the state runs, so a state sees the time at the block's end. The
// flags are cleared after it, so each state sees only what this block's detector found, and a
// signal must still be there when a time test passes.
void AutomoderControl(uint32_t n) {
  SetCount(Count() + int32_t(n));
  CallRoutine<void()>(Word(kAmState));
  for (uint32_t flag : {kAmAnsTone, kAmV21, kAmV22, kAmV23, kAmV32}) SetByte(flag, 0);
}

void AnsSendAnsTone() {
  // The tone lasts 3.3 s unless a V.32 caller is heard; even then it is not cut before 1 s.
  if ((Flag(kAmV32) && Count() >= k1s) || Count() >= k3300ms) Go(Slot::AnsSend75msGap);
}

void AnsSend75msGap() {
  // Time is tested once per block: with blocks of 48 samples the gap ends at the twelfth, at 576
  // samples and not 540.
  if (Count() < k75ms) return;
  if (Allowed(kV32)) {
    if (Flag(kAmV32)) return Settle(kV32);
    // With both allowed, V.22 is offered first and AnsCheckV22 moves on to V.32. Only a caller
    // already heard sending V.32 gets it at once.
    if (Allowed(kV22)) {
      Start(kV22);
      return Go(Slot::AnsCheckV22);
    }
    Start(kV32);
    return Go(Slot::AnsCheckV32);
  }
  if (Allowed(kV22)) {
    if (Flag(kAmV22)) return Settle(kV22);
    Start(kV22);
    return Go(Slot::AnsCheckV22);
  }
  if (Allowed(kV21)) {
    if (Flag(kAmV21)) return Settle(kV21);
    Start(kV21);
    return Go(Slot::AnsCheckV21);
  }
  if (Allowed(kV23)) {
    if (Flag(kAmV23)) return Settle(kV23);
    Start(kV23);
    return Go(Slot::AnsCheckV23);
  }
  ClearDown();
  SetCount(0);
}

void AnsCheckV22() {
  if (Flag(kAmV22)) return Keep(kV22);
  // When V.32 is allowed it takes over after 3 s and the 10 s limit below plays no part; without
  // it V.22 has the full 10 s before V.21 or V.23 is tried.
  if (Count() >= k3s && Allowed(kV32)) {
    Start(kV32);
    return Go(Slot::AnsCheckV32);
  }
  if (Count() < k10s || Allowed(kV32)) return;
  OfferFrom(kV21);
}

void AnsCheckV32() {
  if (Flag(kAmV32)) return Keep(kV32);
  if (Count() >= k3s) OfferFrom(kV21);
}

void AnsCheckV21() {
  if (Flag(kAmV21)) return Keep(kV21);
  if (Count() >= k3s) OfferFrom(kV23);
}

void AnsCheckV23() {
  if (Flag(kAmV23)) return Keep(kV23);
  if (Count() >= k3s) ClearDown();
}

void OrgCheckSignals() {
  // There is no return here on purpose of the flow: the checks below still run in this block and
  // may replace the state just chosen, by settling or by waiting on V.22. Without V.32 the answer
  // tone is ignored.
  if (Flag(kAmAnsTone) && Allowed(kV32)) Go(Slot::OrgWait1000ms);
  if (OrgChecks()) return;
  if (Count() >= k30s) ClearDown();
}

void OrgWait1000ms() {
  if (OrgChecks()) return;
  if (Count() >= k1s && Flag(kAmAnsTone)) {
    Start(kV32);
    Go(Slot::OrgWaitEndAns);
  }
}

void OrgWait3100ms() {
  // Needs no Allowed test, since both ways into this state require V.32 to be allowed. V.22 alone
  // has to wait out the 3.1 s.
  if (Flag(kAmV32)) return Settle(kV32);
  if (Flag(kAmV21) && Allowed(kV21)) return Settle(kV21);
  if (Flag(kAmV23) && Allowed(kV23)) return Settle(kV23);
  if (Count() >= k3100ms && Flag(kAmV22) && Allowed(kV22)) return Settle(kV22);
  if (Count() >= k30s) ClearDown();
}

void OrgWaitEndAns() {
  if (Flag(kAmAnsTone)) return;
  // The length runs from the start of V.32 in OrgWait1000ms, not from the tone's beginning, so the
  // first second is not in it.
  SetWord(kAmAnsToneLength, uint32_t(Count()));
  Go(Slot::OrgCheckEndAns);
}

void OrgCheckEndAns() {
  if (Count() < k10ms && Flag(kAmAnsTone)) {
    // A dropout of under 10 ms does not end the tone.
    int32_t length = SignedWord(kAmAnsToneLength);
    // Go would zero the count, so the state is set directly and the tone's length carried on: 4800
    // samples of tone and a dropout of 48 resume at 4848.
    SetWord(kAmState, SlotWord(Slot::OrgWaitEndAns));
    SetCount(Count() + length);
    return;
  }
  if (Count() < k75ms) return;
  // OrgWait1000ms already started the V.32 pump, so it is kept; the others have to be started by
  // Settle.
  if (Flag(kAmV32) && Allowed(kV32)) return Keep(kV32);
  if (Flag(kAmV21) && Allowed(kV21)) return Settle(kV21);
  if (Flag(kAmV23) && Allowed(kV23)) return Settle(kV23);
  if (Flag(kAmV22) && Allowed(kV22)) {
    // The answering schedule here cuts its tone short only on hearing V.32. A tone that ended
    // within 0.8 s of our V.32 start may thus mean V.32 is still to come, and V.22 has to wait;
    // after a longer one V.22 is taken at once.
    if (SignedWord(kAmAnsToneLength) <= k800ms) return Go(Slot::OrgWait3100ms);
    Settle(kV22);
  }
}

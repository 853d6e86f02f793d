/*
 * Turns bytes into FSK tones and line samples back into bytes, in blocks of up to 48 samples.
 * FskDataPumpInit must run first: it picks a channel row for each direction and clears the state
 * words. FskXmt pulls a byte from the transmit handler when its bit mask runs out, writes tone
 * runs with one continuous phasor and filters them. FskRcv leads a block through mixer, decimating
 * low-pass, carrier meter and phase discriminator to Clock, where a sliding sum of phase steps
 * both steers the bit clock and decides the bits. Delay lines, phasors and clock words are saved
 * between calls, so that blocks join without a seam.
 */
#include "softmodem/src/DataModem/Fsk/FskDataPump.h"

#include "softmodem/src/DataModem/Fsk/FskTables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/Context/SoftModemStatus.h"

using namespace softmodem_block;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using FirRoutine = void(uint32_t nOut, uint32_t nTaps, uint32_t s, const int16_t* x, const int16_t* c, int16_t* y);
using CplxFirRoutine = uint32_t(uint32_t nIn, uint32_t nTaps, uint32_t D, uint32_t outStride, uint32_t s,
                                const ComplexShort* x, const int16_t* c, ComplexShort* y);
using PowerRoutine = int32_t(uint32_t n, const int16_t* x);
using AtanRoutine = uint16_t(ComplexShort v);
using DemodRoutine = void(uint32_t n, ComplexShort* phasor, ComplexShort rotation, const int16_t* in,
                          ComplexShort* out);
using DiscriminatorRoutine = void(uint32_t m, uint16_t* lastPhase, const ComplexShort* in, int16_t* out);
using ModRoutine = void(uint32_t n, ComplexShort* phasor, ComplexShort rotation, int16_t* out);
using ReportRoutine = void(int32_t code);

// Sizes the stack buffers of FskXmt and FskRcv; both cut a larger n down to it, so samples past
// the 48th are neither written nor read.
constexpr uint32_t kBlock = 48;
// The clock counts decimated samples in 16.16 fixed point: a V.21 bit is 24 / 4 = 6 samples, a
// period of 6 * 65536 = 393216.
constexpr uint32_t kOne = 65536;  // 1.0 of the bit clock
constexpr uint32_t kXmtHistory = fsk_tables::kXmtTaps;
constexpr uint32_t kRcvHistory = fsk_tables::kRcvTaps;
constexpr uint32_t kMaxSpan = 12;
// After this many bits without a transition the clock may have drifted, so the next transition
// corrects it in full.
constexpr int32_t kLongRunBits = 41;
// The number of transitions corrected by half the error before the clock settles to an eighth.
constexpr uint32_t kFineTransitions = 150;

// The pump's words.
constexpr uint32_t kStatus = kFsk + 0;
constexpr uint32_t kRxData = kFsk + 4;
constexpr uint32_t kTxData = kFsk + 8;
// The receiver.
constexpr uint32_t kRxCentre = kFsk + 20;  // rotation, two halves
constexpr uint32_t kRxPhasor = kFsk + 24;
constexpr uint32_t kRxDecimation = kFsk + 28;  // byte
constexpr uint32_t kRxSpan = kFsk + 29;        // byte
constexpr uint32_t kRxFilter = kFsk + 30;      // byte
constexpr uint32_t kRxLastPhase = kFsk + 32;   // half
// The sum of the last kRxSpan phase steps. It must match the steps held in kRxHistory, so the two
// are cleared and saved together.
constexpr uint32_t kRxS = kFsk + 36;
constexpr uint32_t kRxPower = kFsk + 40;
constexpr uint32_t kRxCarrier = kFsk + 44;   // byte
constexpr uint32_t kRxFastLock = kFsk + 45;  // byte
constexpr uint32_t kRxReacquire = kFsk + 46;  // byte
// Time since the last bit was taken, less any correction; it can be negative, hence the signed
// reads.
constexpr uint32_t kRxPhi = kFsk + 48;
constexpr uint32_t kRxPeriod = kFsk + 52;
constexpr uint32_t kRxLastTransition = kFsk + 56;
// Bits taken since the last accepted transition. Transition uses its parity and its size.
constexpr uint32_t kRxBitsSince = kFsk + 60;
constexpr uint32_t kRxTransitions = kFsk + 64;
constexpr uint32_t kRxByte = kFsk + 68;      // byte
constexpr uint32_t kRxBitCount = kFsk + 69;  // byte
// Four bytes a sample, 256 in all, which ends exactly where kRxHistory begins.
constexpr uint32_t kRxDelayLine = kFsk + 72;   // 64 complex halves
constexpr uint32_t kRxHistory = kFsk + 328;    // up to 12 halves
// The transmitter.
constexpr uint32_t kTxMark = kFsk + 360;
constexpr uint32_t kTxSpace = kFsk + 364;
constexpr uint32_t kTxPhasor = kFsk + 368;
constexpr uint32_t kTxBitTime = kFsk + 372;
constexpr uint32_t kTxByte = kFsk + 376;     // byte
constexpr uint32_t kTxMask = kFsk + 377;     // byte
constexpr uint32_t kTxFilter = kFsk + 378;   // byte
constexpr uint32_t kTxSamplesLeft = kFsk + 380;
constexpr uint32_t kTxHistory = kFsk + 384;  // 32 halves
// These asserts catch a longer filter or span that would run into the words behind it.
static_assert(kTxHistory + 2 * kXmtHistory <= kFskEnd);
static_assert(kRxHistory + 2 * kMaxSpan <= kTxMark);

const int16_t* const kXmtFilters[] = {fsk_tables::kV21Channel1XmtFIRCoeffs, fsk_tables::kV21Channel2XmtFIRCoeffs,
                                      fsk_tables::kV23FwrdChanXmtFIRCoeffs, fsk_tables::kV23BkwdChanXmtFIRCoeffs};
const int16_t* const kRcvFilters[] = {fsk_tables::gV21RcvFIRCoeffs, fsk_tables::gV23FwrdChanRcvFIRCoeffs,
                                      fsk_tables::gV23BkwdChanRcvFIRCoeffs};

// One row of the channel table: what a modem of this modulation and
// direction sends and listens to.
struct Channel {
  // Tones are in Hz, bit times in samples at the full rate, and the filters are indexes into the
  // two arrays above. The centre is the mean of the tone pair the other side sends: 1750 lies
  // between 1650 and 1850. The span is half a bit in decimated samples: 96 / 4 = 24 a bit gives
  // 12. A new row must keep mark below space, since Clock reads a negative sum as mark.
  uint32_t modulation, direction;
  uint32_t mark, space, bitTime, xmtFilter;
  uint32_t centre, decimation, span, rcvFilter, rcvBitTime;
};
constexpr uint32_t kAnyDirection = 2;
constexpr Channel kChannels[] = {
    {0x10, 0, 980, 1180, 24, 0, 1750, 4, 3, 0, 24},
    {0x10, 1, 1650, 1850, 24, 1, 1080, 4, 3, 0, 24},
    {0x40, 0, 390, 450, 96, 3, 1700, 1, 3, 1, 6},
    {0x40, 1, 1300, 2100, 6, 2, 420, 4, 12, 2, 96},
    {0x4, kAnyDirection, 1200, 2200, 6, 2, 1700, 1, 3, 1, 6},
};

// An unknown modulation gets the first row (V.21 calling) rather than
// nothing, so that a bad argument still leaves a defined pump.
const Channel& ChannelOf(uint32_t modulation, uint32_t direction) {
  for (const Channel& c : kChannels) {
    // A direction other than 1 counts as 0, so such a value still finds its row.
    if (c.modulation == modulation && (c.direction == kAnyDirection || c.direction == (direction == 1 ? 1u : 0u))) {
      return c;
    }
  }
  return kChannels[0];
}

ComplexShort RotationOf(uint32_t hz) {
  for (const fsk_tables::FskTone& tone : fsk_tables::kTones) {
    if (tone.hz == hz) return tone.rotation;
  }
  // A frequency missing from the table gets 1.0 in Q14, a phasor that stands still.
  return {16384, 0};
}

ComplexShort LoadComplex(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void StoreComplex(uint32_t offset, ComplexShort v) {
  SetHalf(offset, uint16_t(v.x));
  SetHalf(offset + 2, uint16_t(v.y));
}

ComplexShort Rotate(ComplexShort p, ComplexShort r) {
  // Q12 times Q14 is brought back to Q12; 0x2000 is half a unit of the shift, so the product is
  // rounded rather than cut.
  int32_t x = Wrap32(int64_t(p.x) * r.x - int64_t(p.y) * r.y + 0x2000) >> 14;
  int32_t y = Wrap32(int64_t(p.x) * r.y + int64_t(p.y) * r.x + 0x2000) >> 14;
  return {Low16(x), Low16(y)};
}

// Pulls the phasor's magnitude toward 4096 by one step.
void Renormalise(ComplexShort* p, int16_t step) {
  // Compares the squared magnitude with 4096 * 4096 = 1 << 24, which needs no square root. The sum
  // is 64 bits wide because two squares of 32768 already reach 2^31. Rounding in Rotate would
  // otherwise let the magnitude wander over many samples.
  int64_t m = int64_t(p->x) * p->x + int64_t(p->y) * p->y;
  if (m < (int64_t(1) << 24)) {
    p->x = Low16(p->x >= 0 ? p->x + step : p->x - step);
  } else if (m > (int64_t(1) << 24)) {
    p->y = Low16(p->y >= 0 ? p->y - step : p->y + step);
  }
}

void Report(int32_t code) { CallSlot<ReportRoutine>(Slot::FskDataPumpReportStatus, code); }

void Deliver(uint8_t byte) {
  uint8_t data[1] = {byte};
  CallRoutine<DataHandler>(Word(kRxData), 1, static_cast<uint8_t*>(data));
}

void TakeBit(bool mark) {
  uint8_t count = Byte(kRxBitCount);
  // The first bit lands in bit 0: mark, space, mark and five spaces deliver 0x05. There is no
  // start or stop bit here, so byte boundaries merely count from FskRcvInit.
  uint8_t value = uint8_t(Byte(kRxByte) | (mark ? 1u << count : 0u));
  if (++count == 8) {
    Deliver(value);
    value = 0;
    count = 0;
  }
  SetByte(kRxByte, value);
  SetByte(kRxBitCount, count);
}

// A sign change of S: corrects the bit clock toward sampling midway
// between transitions.
void Transition() {
  int32_t phi = SignedWord(kRxPhi);
  int32_t period = SignedWord(kRxPeriod);
  int32_t since = SignedWord(kRxBitsSince);
  int32_t last = SignedWord(kRxLastTransition);
  // A second sign change within a quarter of a bit, with no bit taken between, is treated as
  // chatter: it moves the reference point but leaves the clock alone.
  if (since == 0 && phi - last <= period / 4) {
    SetWord(kRxLastTransition, uint32_t(phi));
    return;
  }
  bool odd = (since & 1) != 0;
  // Each bit taken lowered phi by one period, so for an odd count one period is added back; whole
  // pairs of periods do not matter. Half of this interval back from now is its midpoint c, which
  // stays put when both edges shift outward or inward equally.
  int32_t a = (odd ? period : 0) + phi - last;
  int32_t c = phi - a / 2;
  // With an odd number of bits between transitions the midpoint belongs on a sampling instant,
  // with an even number on a bit boundary, half a period away. In samples with period 6, last 4,
  // phi 4 and one bit between: a is 6, c is 1, e is 5 and folds to -1, so the clock runs one
  // sample ahead.
  int32_t e = odd ? period - c : period / 2 - c;
  if (e > period / 2) e -= period;
  if (e < -period / 2) e += period;
  // Set just before the test below, so the transition that ends a long run is itself corrected in
  // full.
  if (Byte(kRxReacquire) == 0 && since >= kLongRunBits) SetByte(kRxReacquire, 1);
  // With fast lock every accepted transition takes the whole error. Reacquire does so once and
  // restarts the count of half-error corrections.
  if (Byte(kRxFastLock) != 0 || Byte(kRxReacquire) != 0) {
    phi += e;
    SetWord(kRxTransitions, 0);
    SetByte(kRxReacquire, 0);
  } else if (Word(kRxTransitions) < kFineTransitions) {
    phi += e / 2;
    SetWord(kRxTransitions, Word(kRxTransitions) + 1);
  } else {
    phi += e / 8;
  }
  SetWord(kRxPhi, uint32_t(phi));
  // The corrected value is stored, so that the next interval is measured on the corrected clock.
  SetWord(kRxLastTransition, uint32_t(phi));
  SetWord(kRxBitsSince, 0);
}

void Clock(uint32_t m, const int16_t* d, uint32_t span) {
  int32_t s = SignedWord(kRxS);
  for (uint32_t i = 0; i < m; ++i) {
    int32_t previous = s;
    // Adds the newest step and drops the one span samples older, which is why d must begin with
    // span steps of the previous block.
    s = Wrap32(int64_t(s) + d[i + span] - d[i]);
    SetWord(kRxPhi, Word(kRxPhi) + kOne);
    // Reaching zero already counts as the change, and leaving zero does not, so a sum going 5, 0,
    // -5 makes one transition.
    if ((previous > 0 && s <= 0) || (previous < 0 && s >= 0)) Transition();
    int32_t period = SignedWord(kRxPeriod);
    // Half a sample of margin takes the bit at the sample nearest the period's end. Subtracting
    // the period instead of clearing phi keeps the remainder for the next bit.
    if (SignedWord(kRxPhi) > period - int32_t(kOne / 2)) {
      TakeBit(s < 0);
      SetWord(kRxPhi, uint32_t(SignedWord(kRxPhi) - period));
      SetWord(kRxBitsSince, Word(kRxBitsSince) + 1);
    }
  }
  SetWord(kRxS, uint32_t(s));
}

void CarrierPower(uint32_t m, const ComplexShort* base, uint32_t decimation) {
  // Each complex sample is two halves, hence 2 * m shorts.
  int32_t q = CallSlot<PowerRoutine>(Slot::BlockPower, 2 * m, reinterpret_cast<const int16_t*>(base));
  int32_t p = SignedWord(kRxPower);
  // Moves a sixteenth of the way to the new reading. With a steady reading of 16000 from rest, p
  // goes 1000, 1937, 2815, 3639 and passes 3000 on the fourth block. Between the on and off
  // thresholds the carrier flag keeps its value, so a level near one of them does not flicker.
  p = Wrap32(int64_t(p) + (Wrap32(int64_t(q) * decimation - p) >> 4));
  SetWord(kRxPower, uint32_t(p));
  if (Byte(kRxCarrier) == 0 && p >= int32_t(fsk::kCarrierOnPower)) {
    SetByte(kRxCarrier, 1);
    Report(softmodem_status::kCarrierDetected);
  } else if (Byte(kRxCarrier) != 0 && p <= int32_t(fsk::kCarrierOffPower)) {
    SetByte(kRxCarrier, 0);
    Report(softmodem_status::kCarrierLost);
  }
}
}  // namespace

void FskDataPumpInit(uint32_t direction, uint32_t modulation, const uint8_t*, uint32_t rxDataHandler,
                     uint32_t txDataHandler, uint32_t statusHandler, uint32_t fastLock) {
  // Stored before the other calls, so that a report has somewhere to go. Mind the argument order:
  // this function takes direction first, the two inits below take modulation first.
  SetWord(kStatus, statusHandler);
  CallSlot<void(uint32_t, uint32_t, uint32_t)>(Slot::FskRcvInit, modulation, direction, fastLock);
  CallSlot<void(uint32_t, uint32_t)>(Slot::FskXmtInit, modulation, direction);
  CallSlot<void(uint32_t)>(Slot::FskRcvSetDataHandler, rxDataHandler);
  CallSlot<void(uint32_t)>(Slot::FskXmtSetDataHandler, txDataHandler);
}

void FskRcvInit(uint32_t modulation, uint32_t direction, uint32_t fastLock) {
  const Channel& c = ChannelOf(modulation, direction);
  StoreComplex(kRxCentre, RotationOf(c.centre));
  StoreComplex(kRxPhasor, {4096, 0});
  SetByte(kRxDecimation, uint8_t(c.decimation));
  SetByte(kRxSpan, uint8_t(c.span));
  SetByte(kRxFilter, uint8_t(c.rcvFilter));
  SetHalf(kRxLastPhase, 0);
  SetWord(kRxS, 0);
  SetWord(kRxPower, 0);
  SetByte(kRxCarrier, 0);
  SetByte(kRxFastLock, fastLock != 0 ? 1 : 0);
  // Makes the first accepted transition set the clock outright, with or without fast lock.
  SetByte(kRxReacquire, 1);
  SetWord(kRxPhi, 0);
  // The whole-number division comes first, so a row's receive bit time must be a multiple of its
  // decimation; 24 / 4, 96 / 4 and 6 / 1 all are.
  SetWord(kRxPeriod, c.rcvBitTime / c.decimation * kOne);
  SetWord(kRxLastTransition, 0);
  SetWord(kRxBitsSince, 0);
  SetWord(kRxTransitions, 0);
  SetByte(kRxByte, 0);
  SetByte(kRxBitCount, 0);
  for (uint32_t i = 0; i < 4 * kRcvHistory; ++i) SetByte(kRxDelayLine + i, 0);
  for (uint32_t i = 0; i < 2 * kMaxSpan; ++i) SetByte(kRxHistory + i, 0);
}

void FskXmtInit(uint32_t modulation, uint32_t direction) {
  const Channel& c = ChannelOf(modulation, direction);
  StoreComplex(kTxMark, RotationOf(c.mark));
  StoreComplex(kTxSpace, RotationOf(c.space));
  StoreComplex(kTxPhasor, {4096, 0});
  SetWord(kTxBitTime, c.bitTime);
  SetByte(kTxByte, 0xFF);
  // An empty mask makes the first FskXmt ask for a byte at once, which also sets the samples left.
  SetByte(kTxMask, 0);
  SetByte(kTxFilter, uint8_t(c.xmtFilter));
  SetWord(kTxSamplesLeft, 0);
  for (uint32_t i = 0; i < 2 * kXmtHistory; ++i) SetByte(kTxHistory + i, 0);
}

void FskRcvSetDataHandler(uint32_t rxDataHandler) { SetWord(kRxData, rxDataHandler); }
void FskXmtSetDataHandler(uint32_t txDataHandler) { SetWord(kTxData, txDataHandler); }

void FskXmt(uint32_t n, int16_t* out) {
  if (n > kBlock) n = kBlock;
  uint32_t bitTime = Word(kTxBitTime);
  ComplexShort phasor = LoadComplex(kTxPhasor);
  int16_t tone[kBlock];
  uint32_t done = 0;
  while (done < n) {
    // The mask turns zero once bit 7 has been shifted out, so the handler is asked just when the
    // next byte's first sample is due.
    if (Byte(kTxMask) == 0) {
      uint8_t byte[1] = {0xFF};
      // No byte given: marks, never the last byte again.
      if (CallRoutine<DataHandler>(Word(kTxData), 1, static_cast<uint8_t*>(byte)) <= 0) byte[0] = 0xFF;
      SetByte(kTxByte, byte[0]);
      SetByte(kTxMask, 1);
      SetWord(kTxSamplesLeft, bitTime);
    }
    bool mark = (Byte(kTxByte) & Byte(kTxMask)) != 0;
    uint32_t left = Word(kTxSamplesLeft);
    // A run ends with the bit or with the block, whichever is nearer. A bit cut off by the block's
    // end goes on in the next call from kTxSamplesLeft.
    uint32_t length = left < n - done ? left : n - done;
    // The same phasor serves both tones, so the phase stays continuous where mark and space meet.
    CallSlot<ModRoutine>(Slot::FskUtilModulator, length, &phasor, LoadComplex(mark ? kTxMark : kTxSpace),
                         tone + done);
    done += length;
    left -= length;
    if (left == 0) {
      SetByte(kTxMask, uint8_t(Byte(kTxMask) << 1));
      left = bitTime;
    }
    SetWord(kTxSamplesLeft, left);
  }
  StoreComplex(kTxPhasor, phasor);
  int16_t line[kXmtHistory + kBlock];
  LoadShorts(kTxHistory, kXmtHistory, line);
  for (uint32_t i = 0; i < n; ++i) line[kXmtHistory + i] = tone[i];
  // The first output needs its own sample and the 31 before it; 32 are stored, hence the start at
  // line + 1.
  CallSlot<FirRoutine>(Slot::BlockFIR, n, kXmtHistory, 15u, static_cast<const int16_t*>(line + 1),
                       kXmtFilters[Byte(kTxFilter) & 3], out);
  StoreShorts(kTxHistory, kXmtHistory, line + n);
}

void FskRcv(uint32_t n, int16_t* samples) {
  if (n > kBlock) n = kBlock;
  ComplexShort line[kRcvHistory + kBlock];
  for (uint32_t i = 0; i < kRcvHistory; ++i) line[i] = LoadComplex(kRxDelayLine + 4 * i);
  ComplexShort phasor = LoadComplex(kRxPhasor);
  CallSlot<DemodRoutine>(Slot::FskUtilDemodulator, n, &phasor, LoadComplex(kRxCentre),
                         static_cast<const int16_t*>(samples), line + kRcvHistory);
  StoreComplex(kRxPhasor, phasor);
  uint32_t decimation = Byte(kRxDecimation);
  // Keeps a pump that was never initialised from passing a zero decimation to the filter.
  if (decimation == 0) decimation = 1;
  ComplexShort base[kBlock];
  uint32_t m = CallSlot<CplxFirRoutine>(Slot::BlockCplxInRealCoefFIR, n, kRcvHistory, decimation, 1u, 16u,
                                        static_cast<const ComplexShort*>(line + 1),
                                        kRcvFilters[Byte(kRxFilter) % 3], base);
  // Saved from the mixed samples, before decimation, so the next block's filter sees an unbroken
  // line.
  for (uint32_t i = 0; i < kRcvHistory; ++i) StoreComplex(kRxDelayLine + 4 * i, line[n + i]);
  CarrierPower(m, base, decimation);
  uint32_t span = Byte(kRxSpan);
  // Bounds the writes into d, which has room for kMaxSpan old steps.
  if (span > kMaxSpan) span = kMaxSpan;
  int16_t d[kMaxSpan + kBlock];
  LoadShorts(kRxHistory, span, d);
  uint16_t lastPhase = Half(kRxLastPhase);
  CallSlot<DiscriminatorRoutine>(Slot::FskUtilPhaseDiscriminator, m, &lastPhase,
                                 static_cast<const ComplexShort*>(base), d + span);
  SetHalf(kRxLastPhase, lastPhase);
  Clock(m, d, span);
  StoreShorts(kRxHistory, span, d + m);
}

void FskDataPumpReportStatus(int32_t code) { ReportStatusTo(Word(kStatus), code); }

void FskUtilDemodulator(uint32_t n, ComplexShort* phasor, ComplexShort rotation, const int16_t* in, ComplexShort* out) {
  ComplexShort p = *phasor;
  for (uint32_t i = 0; i < n; ++i) {
    out[i] = {Low16((int32_t(in[i]) * p.x) >> 12), Low16(-(int32_t(in[i]) * p.y) >> 12)};
    p = Rotate(p, rotation);
  }
  // Done once a call, not once a sample, so the magnitude moves by at most one step a block.
  Renormalise(&p, 15);
  *phasor = p;
}

void FskUtilPhaseDiscriminator(uint32_t m, uint16_t* lastPhase, const ComplexShort* in, int16_t* out) {
  int32_t previous = *lastPhase;
  for (uint32_t i = 0; i < m; ++i) {
    int32_t a = CallSlot<AtanRoutine>(Slot::UtilAtan2, in[i]);
    // The mask folds the difference into one turn, then the upper half becomes negative. From 4000
    // to 50 gives 146, and from 50 to 4000 gives 3950, which becomes -146.
    int32_t d = (a - previous) & 4095;
    out[i] = int16_t(d >= 2048 ? d - 4096 : d);
    previous = a;
  }
  *lastPhase = uint16_t(previous);
}

void FskUtilModulator(uint32_t n, ComplexShort* phasor, ComplexShort rotation, int16_t* out) {
  ComplexShort p = *phasor;
  for (uint32_t i = 0; i < n; ++i) {
    // Written before the rotation, so a run starts exactly where the previous run's phasor
    // stopped.
    out[i] = p.x;
    p = Rotate(p, rotation);
  }
  Renormalise(&p, 7);
  *phasor = p;
}

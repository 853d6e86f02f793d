/*
 * Turns equalized symbols into descrambled bytes, with the working state kept in the shared block.
 * V22DecoderSetRate picks the slicer, the bits per symbol and the descrambling, and V22Decoder
 * runs each pass through them: slice, pack, descramble, then look for scrambled ones. The slicers
 * share the last quadrant, so the differential coding carries on across passes and across a change
 * of slicer. The receive data stage has its own buffer and idle flag and passes bytes on only at
 * the two data rates.
 */
#include "softmodem/src/DataModem/V22/V22Decoder.h"

#include "softmodem/src/DataModem/V22/V22OnesRun.h"
#include "softmodem/src/DataModem/V22/V22Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Math/ModemNumbers.h"

using namespace softmodem_block;

namespace {
using SliceRoutine = void(uint32_t s, uint32_t received, uint32_t ideal, uint16_t* values);
using PostRoutine = void(uint32_t nb, uint8_t* bytes);
using AtanRoutine = uint16_t(ComplexShort v);
using Symbol2ByteRoutine = uint32_t(uint32_t n, uint32_t b, const uint16_t* sym, uint8_t* out);

constexpr uint32_t kMaxSymbols = 4;

// The 4-point references by quadrant.
constexpr ComplexShort kReference[4] = {{12288, 4096}, {-4096, 12288}, {-12288, -4096}, {4096, -12288}};
// The dibit (first line bit in bit 0) of a quadrant step: the inverse of
// the transmitter's phase coding.
constexpr uint16_t kDibitOfStep[4] = {2, 0, 1, 3};
// The quadbit value w of the level pair (i, j), by row j and column i.
constexpr uint16_t kQuadbit[4][4] = {{3, 1, 2, 3}, {2, 0, 0, 1}, {1, 0, 0, 2}, {3, 2, 1, 3}};

ComplexShort LoadComplex(uint32_t offset) { return {int16_t(Half(offset)), int16_t(Half(offset + 2))}; }
void StoreComplex(uint32_t offset, ComplexShort v) {
  SetHalf(offset, uint16_t(v.x));
  SetHalf(offset + 2, uint16_t(v.y));
}

// Takes the decision q: answers the differential dibit, records q.
uint16_t Decide(uint32_t q, uint32_t* last) {
  // The subtraction wraps, so a decision of 0 after quadrant 3 is a step of 1 and gives dibit 0.
  uint16_t value = kDibitOfStep[(q - *last) & 3];
  *last = q;
  return value;
}

int32_t Clamp(int32_t v) { return v < -16384 ? -16384 : v > 16383 ? 16383 : v; }

// With the post-processing word at zero, V22Decoder neither descrambles nor sets kV22Sb1Seen until
// a known rate is set.
void ClearDecoder() {
  SetWord(kV22DescramblerState, 0);
  StoreV22OnesRun(kV22RxOnesRunBytes, {0, 0, 0});
  SetByte(kV22RxQuadrant, 0);
  SetHalf(kV22RxLastAngle, 0);
  SetByte(kV22RxBitsPerSymbol, 2);
  SetWord(kV22RxSlicing, SlotWord(Slot::V22bis4PointSlicer));
  SetWord(kV22RxPostProcessing, 0);
}
}  // namespace

void V22DecoderInit() { ClearDecoder(); }

// The descrambler state and the last quadrant survive a change between known rates; an unknown
// code clears both.
void V22DecoderSetRate(uint32_t code) {
  Slot slicing = Slot::V22bis4PointSlicer;
  uint8_t bits = 2;
  switch (code) {
    case v22::kRateSb1At1200:
      StoreV22OnesRun(kV22RxOnesRunBytes, {0, 0, 0});
      break;
    case v22::kRateSb1At2400:
    case v22::kRateData2400:
      slicing = Slot::V22bis16PointSlicer;
      bits = 4;
      break;
    case v22::kRateData1200:
      break;
    case v22::kRateTraining:
      slicing = Slot::V22bisPhaseChangeSlicer;
      // The first phase step is then measured from the same point that the last quadrant stands
      // for.
      SetHalf(kV22RxLastAngle, CallSlot<AtanRoutine>(Slot::UtilAtan2, kReference[Byte(kV22RxQuadrant) & 3]));
      break;
    default:
      ClearDecoder();
      return;
  }
  SetByte(kV22RxBitsPerSymbol, bits);
  SetWord(kV22RxSlicing, SlotWord(slicing));
  SetWord(kV22RxPostProcessing, SlotWord(Slot::V22bisDescrambleData));
}

uint32_t V22Decoder(uint32_t s, uint32_t received, uint32_t ideal, uint8_t* out) {
  if (s == 0) return 0;
  if (s > kMaxSymbols) s = kMaxSymbols;
  uint16_t values[kMaxSymbols];
  CallRoutine<SliceRoutine>(Word(kV22RxSlicing), s, received, ideal, static_cast<uint16_t*>(values));
  uint32_t nb = CallSlot<Symbol2ByteRoutine>(Slot::BlockSymbol2Byte, s, uint32_t(Byte(kV22RxBitsPerSymbol)),
                                             static_cast<const uint16_t*>(values), out);
  uint32_t post = Word(kV22RxPostProcessing);
  if (post != 0 && nb > 0) {
    CallRoutine<PostRoutine>(post, nb, out);
    // Scrambled ones (or zeros) through the whole pass.
    if (out[0] == out[nb - 1] && (out[0] == 0xFF || out[0] == 0x00)) SetByte(kV22Sb1Seen, 1);
  }
  return nb;
}

// For the reference point (-4096, 12288), x is not above 6144 and y is not below 2048, so q is 1.
void V22bis4PointSlicer(uint32_t s, uint32_t received, uint32_t ideal, uint16_t* values) {
  uint32_t last = Byte(kV22RxQuadrant) & 3;
  for (uint32_t i = 0; i < s; ++i) {
    ComplexShort p = LoadComplex(received + 4 * i);
    int32_t x = p.x, y = p.y;
    uint32_t q;
    // The lines y = 2x and y = -x/2 part the four points.
    if (x > (y >> 1)) {
      int32_t h = (x + (x < 0 ? 1 : 0)) >> 1;  // x / 2 toward zero
      q = y < -h ? 3 : 0;
    } else {
      q = y < -(x >> 1) ? 2 : 1;
    }
    values[i] = Decide(q, &last);
    StoreComplex(ideal + 4 * i, kReference[q]);
  }
  SetByte(kV22RxQuadrant, uint8_t(last));
}

void V22bis16PointSlicer(uint32_t s, uint32_t received, uint32_t ideal, uint16_t* values) {
  uint32_t last = Byte(kV22RxQuadrant) & 3;
  for (uint32_t i = 0; i < s; ++i) {
    ComplexShort p = LoadComplex(received + 4 * i);
    // Clamping keeps both indices within 0 to 3. For x = 5000, 21384 >> 13 is column 2, whose
    // ideal level is 8192 * 2 - 12288 = 4096.
    uint32_t col = uint32_t(Clamp(p.x) + 16384) >> 13;
    uint32_t row = uint32_t(Clamp(p.y) + 16384) >> 13;
    bool right = col >= 2, up = row >= 2;
    uint32_t q = up ? (right ? 0 : 1) : (right ? 3 : 2);
    // The dibit fills the low two bits. The table reads the same after any quarter turn, so only
    // the dibit needs differential coding.
    values[i] = uint16_t(Decide(q, &last) + 4 * kQuadbit[row][col]);
    StoreComplex(ideal + 4 * i, {int16_t(8192 * int32_t(col) - 12288), int16_t(8192 * int32_t(row) - 12288)});
  }
  SetByte(kV22RxQuadrant, uint8_t(last));
}

// Only the change of angle counts, so a fixed unknown carrier phase cancels out. The angle kept is
// the received one, not the ideal one, so slow drift does not pile up. From 3900 to 800, -3100 +
// 512 shifts down to -3, and the mask makes that one quarter turn.
void V22bisPhaseChangeSlicer(uint32_t s, uint32_t received, uint32_t ideal, uint16_t* values) {
  uint32_t last = Byte(kV22RxQuadrant) & 3;
  int32_t lastAngle = int16_t(Half(kV22RxLastAngle));
  for (uint32_t i = 0; i < s; ++i) {
    int32_t a = CallSlot<AtanRoutine>(Slot::UtilAtan2, LoadComplex(received + 4 * i));
    // The step rounded to the nearest quarter turn.
    uint32_t q = (last + uint32_t((a - lastAngle + 512) >> 10)) & 3;
    values[i] = Decide(q, &last);
    StoreComplex(ideal + 4 * i, kReference[q]);
    lastAngle = a;
  }
  SetByte(kV22RxQuadrant, uint8_t(last));
  SetHalf(kV22RxLastAngle, uint16_t(lastAngle));
}

void V22bisDescrambleData(uint32_t nb, uint8_t* bytes) {
  uint32_t state = Word(kV22DescramblerState);
  V22OnesRun run = LoadV22OnesRun(kV22RxOnesRunBytes);
  for (uint32_t i = 0; i < nb; ++i) {
    uint8_t r = bytes[i];
    // The newest earlier bit sits in bit 31, so bits 18 and 15 are the ones received 14 and 17
    // bits before; the shifts do this for eight bits at once.
    uint8_t out = uint8_t(r ^ (state >> 18) ^ (state >> 15));
    bytes[i] = uint8_t(out ^ V22OnesRunStep(run, r, true));
    // The state takes the received byte, not the output, so any starting state is forgotten after
    // 17 received bits.
    state = (state >> 8) + (uint32_t(r) << 24);
  }
  SetWord(kV22DescramblerState, state);
  StoreV22OnesRun(kV22RxOnesRunBytes, run);
}

void V22RxDataInit() {
  SetByte(kV22RxBuffer, 0);
  SetByte(kV22RxBuffer + 1, 0);
  SetByte(kV22RxDataIdle, 1);
}

void V22RxDataSetExternalHandler(uint32_t handler) { SetWord(kV22RxDataHandler, handler); }

void V22RxDataSetRate(uint32_t code) {
  SetByte(kV22RxDataIdle, code == v22::kRateData1200 || code == v22::kRateData2400 ? 0 : 1);
}

uint8_t* V22RxDataInputPtr() { return Bytes(kV22RxBuffer); }

// The handler gets the block's own buffer, not a copy.
void V22RxData(uint32_t nb) {
  if (Byte(kV22RxDataIdle) != 0 || nb == 0) return;
  CallRoutine<DataHandler>(Word(kV22RxDataHandler), int32_t(nb), Bytes(kV22RxBuffer));
}

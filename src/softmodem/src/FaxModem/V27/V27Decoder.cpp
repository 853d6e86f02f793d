/*
 * Decides which constellation point each received symbol is and turns the phase changes between
 * points into bytes. V27DecoderSetMode stores a slicer in the block; V27Decoder calls it, packs
 * its symbols into bytes and descrambles them in place. In mode 2 a generator takes the slicer's
 * place and supplies known reference points instead of decisions. The slicers and the generator
 * carry their last point from pass to pass in kV27LastPoint. V27RxData then passes the buffered
 * bytes to the client's handler, in mode 4 alone.
 */
#include "softmodem/src/FaxModem/V27/V27Decoder.h"

#include "softmodem/src/FaxModem/V27/V27Scrambler.h"
#include "softmodem/src/FaxModem/V27/V27Tables.h"
#include "softmodem/src/FaxModem/V27/V27Transmitter.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;

namespace {
using SlicerRoutine = uint32_t(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols);
using Symbol2ByteRoutine = uint32_t(uint32_t n, uint32_t b, const uint16_t* sym, uint8_t* out);
using Byte2SymbolRoutine = uint32_t(uint32_t n, uint32_t b, const uint8_t* in, uint16_t* out);
using ScramblerRoutine = void(uint32_t n, uint8_t* bytes, uint32_t state);
using DataHandler = int32_t(int32_t count, uint8_t* bytes);

constexpr uint32_t kMaxSymbols = 8;
constexpr uint32_t kMaxBytes = 3;

ComplexShort Ideal(uint32_t point) {
  ComplexByte p = v27_tables::kDecisionPoints[point & 7];
  // Scales the table's byte-sized parts up to the 16-bit range of the received points.
  return {int16_t(p.x * 256), int16_t(p.y * 256)};
}
}  // namespace

void V27DecoderInit(uint32_t dataRates) {
  SetByte(kV27RxBitsPerSymbol, (dataRates & v27::kRate4800) != 0 ? 3 : 2);
  SetByte(kV27LastPoint, 0);
  SetWord(kV27Slicer, SlotWord(Slot::SlicerNone));
  CallSlot<void(uint32_t)>(Slot::V27ScramblerInit, kV27Segment4Scrambler);
}

void V27DecoderSetMode(uint32_t mode) {
  Slot slicer = Slot::SlicerNone;
  if (mode == 2) {
    slicer = Slot::Segment4Generator;
    // The reference starts where the transmitter's segment 4 does.
    CallSlot<void(uint32_t)>(Slot::V27ScramblerInit, kV27Segment4Scrambler);
    SetByte(kV27LastPoint, 0);
  } else if (mode == 3 || mode == 4) {
    // Modes 3 and 4 slice alike; they differ in V27RxDataSetMode, which lets bytes out in mode 4.
    // The descrambler therefore already runs on received bits during mode 3.
    slicer = Byte(kV27RxBitsPerSymbol) == 3 ? Slot::Slicer4800 : Slot::Slicer2400;
  }
  SetWord(kV27Slicer, SlotWord(slicer));
}

uint32_t V27Decoder(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint8_t* bytes) {
  if (s == 0) return 0;
  if (s > kMaxSymbols) s = kMaxSymbols;
  uint16_t symbols[kMaxSymbols];
  uint32_t m = CallRoutine<SlicerRoutine>(Word(kV27Slicer), s, received, ideal, static_cast<uint16_t*>(symbols));
  // SlicerNone and Segment4Generator answer 0, which ends the pass here with no bytes and leaves
  // the descrambler's state alone. With a slicer, 8 symbols make 3 bytes at 3 bits each or 2 bytes
  // at 2 bits each.
  if (m == 0) return 0;
  uint32_t b = CallSlot<Symbol2ByteRoutine>(Slot::BlockSymbol2Byte, m, uint32_t(Byte(kV27RxBitsPerSymbol)),
                                            static_cast<const uint16_t*>(symbols), bytes);
  CallSlot<void(uint32_t, uint8_t*)>(Slot::V27Descrambler, b, bytes);
  return b;
}

uint32_t SlicerNone(uint32_t, const ComplexShort*, ComplexShort*, uint16_t*) { return 0; }

// Finds the octant from two signs and one comparison: o gets 4 for negative y, 2 for negative x
// and 1 when |x| < |y|, and kPoint renumbers the result counterclockwise. For (-100, -300), o is 7
// and the point is 5; with a last point of 2 the difference is 3, so the tribit is 6.
uint32_t Slicer4800(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols) {
  static constexpr uint8_t kPoint[8] = {0, 1, 3, 2, 7, 6, 4, 5};
  static constexpr uint8_t kTribit[8] = {4, 0, 2, 6, 7, 3, 1, 5};
  uint32_t last = Byte(kV27LastPoint);
  for (uint32_t i = 0; i < s; ++i) {
    int32_t x = received[i].x, y = received[i].y;
    uint32_t o = 0;
    if (y < 0) {
      o += 4;
      y = -y;
    }
    if (x < 0) {
      o += 2;
      x = -x;
    }
    if (x < y) o += 1;
    uint32_t point = kPoint[o];
    // The unsigned difference may wrap, and the mask brings it back to eighths of a turn: from
    // point 7 to point 1 is a step of 2.
    symbols[i] = kTribit[(point - last) & 7];
    last = point;
    ideal[i] = Ideal(point);
  }
  SetByte(kV27LastPoint, uint8_t(last));
  return s;
}

// Splits the plane along two perpendicular lines, x = y/2 and y = -x/2, which need only shifts and
// sit tilted like the points they separate. For (100, -200) the first test holds and the second
// fails, so q is 1 and v is 3; after a last value of 0 the dibit is 1.
uint32_t Slicer2400(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols) {
  static constexpr uint8_t kQuadrant[4] = {2, 3, 1, 0};
  static constexpr uint8_t kDibit[4] = {0, 2, 3, 1};
  uint32_t last = Byte(kV27LastPoint);
  for (uint32_t i = 0; i < s; ++i) {
    int32_t x = received[i].x, y = received[i].y;
    uint32_t q = 0;
    if ((y >> 1) < x) q += 1;
    if (((-x) >> 1) < y) q += 2;
    uint32_t v = kQuadrant[q];
    symbols[i] = kDibit[(v - last) & 3];
    last = v;
    // The four phases are the even points of the eight-point table.
    ideal[i] = Ideal(2 * v);
  }
  SetByte(kV27LastPoint, uint8_t(last));
  return s;
}

// Scrambles ones and steps between two opposite points, whatever the data rate. It works on whole
// groups of 8 symbols (3 bytes, 8 tribits); fewer than 8 write no points and leave the last point
// as it was.
uint32_t Segment4Generator(uint32_t s, const ComplexShort*, ComplexShort* ideal, uint16_t*) {
  uint8_t ones[kMaxBytes + 2] = {0xFF, 0xFF, 0xFF, 0, 0};
  uint32_t n = 3 * (s / 8);
  if (n > kMaxBytes) n = kMaxBytes;
  CallSlot<ScramblerRoutine>(Slot::V27Scrambler, n, static_cast<uint8_t*>(ones), kV27Segment4Scrambler);
  uint16_t tribits[kMaxSymbols];
  uint32_t k = CallSlot<Byte2SymbolRoutine>(Slot::BlockByte2Symbol, n, 3u, static_cast<const uint8_t*>(ones),
                                            static_cast<uint16_t*>(tribits));
  uint32_t last = Byte(kV27LastPoint);
  for (uint32_t i = 0; i < k && i < s; ++i) {
    // Only the low bit of a tribit counts: a 1 turns the phase by half a circle, a 0 keeps it.
    // From point 0, low bits 1, 0, 1 give points 4, 4, 0.
    if ((tribits[i] & 1) != 0) last = last == 4 ? 0 : 4;
    ideal[i] = Ideal(last);
  }
  SetByte(kV27LastPoint, uint8_t(last));
  return 0;
}

void V27RxDataInit(uint32_t, uint32_t handler) {
  SetWord(kV27RxDataHandler, handler);
  // Delivery starts closed and stays so until mode 4 is set.
  SetByte(kV27RxDataIdle, 1);
  for (uint32_t i = 0; i < kMaxBytes; ++i) SetByte(kV27RxBuffer + i, 0);
}

void V27RxDataSetMode(uint32_t mode) { SetByte(kV27RxDataIdle, mode == 4 ? 0 : 1); }

void V27RxData(uint32_t n) {
  if (Byte(kV27RxDataIdle) != 0) return;
  if (n > kMaxBytes) n = kMaxBytes;
  CallRoutine<DataHandler>(Word(kV27RxDataHandler), int32_t(n), Bytes(kV27RxBuffer));
}

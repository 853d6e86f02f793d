/*
 * Turns equalized points into descrambled bytes and supplies the ideal points that the
 * demodulator's update measures its errors against. V29Decoder runs the operation chosen by
 * V29DecoderSetRate: the slicer decides points from the signal, while the training generator
 * predicts them. Bytes are packed only in segment 4 and data; V29RxData then either looks for all
 * ones or passes them to the data handler.
 */
#include "softmodem/src/FaxModem/V29/V29Receiver.h"
#include "softmodem/src/FaxModem/V29/V29Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace v29_receive;

namespace {
using OperationRoutine = uint32_t(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols);
using Symbol2ByteRoutine = uint32_t(uint32_t n, uint32_t b, const uint16_t* sym, uint8_t* out);
using DataHandler = int32_t(int32_t count, uint8_t* bytes);

constexpr uint32_t kMaxSymbols = 16;
constexpr uint32_t kMaxBytes = 8;
// Indexed by ring and folded octant. The low three bits of an entry are the phase in eighths of a
// turn, and bit 3 marks the outer amplitude.
constexpr uint8_t kRings[4][8] = {{0, 4, 0, 4, 2, 2, 6, 6},
                                  {1, 3, 7, 5, 1, 3, 7, 5},
                                  {8, 12, 8, 12, 10, 10, 14, 14},
                                  {9, 11, 15, 13, 9, 11, 15, 13}};
constexpr uint8_t kInverseChange[8] = {4, 0, 2, 6, 7, 3, 1, 5};

uint32_t Bits() { return Byte(kV29RxBits); }
// The D point in the receive table; C is 0.
uint32_t DIndex() { return Bits() == 4 ? 11 : Bits() == 3 ? 3 : 2; }

// Picks the nearest ring for a folded point, a >= t >= 0. The limits lie halfway between (12288,
// 0), (4096, 4096), (20480, 0) and (12288, 12288), which are rings 0 to 3. For example, (13000,
// 2000) fails the first test and gives ring 0.
uint32_t Ring(int32_t a, int32_t t) {
  switch (Bits()) {
    case 4:
      if (2 * a < t + 14336 && a + t < 16384) return 1;
      if (t < 6144 && a < 16384) return 0;
      if (a >= t + (t >> 1) + 7168) return 2;
      return 3;
    case 3:
      return 2 * a < t + 14336 ? 1 : 0;
    default:
      return 0;
  }
}
}  // namespace

void V29DecoderInit(uint32_t bits) {
  SetByte(kV29RxBits, uint8_t(bits));
  SetWord(kV29DecoderOperation, SlotWord(Slot::V29Slicer));
  SetByte(kV29BytesOn, 0);
  SetByte(kV29LastPhase, 0);
  SetByte(kV29RxPattern, 0x2A);
  SetWord(kV29Descrambler, 0);
}

void V29DecoderSetRate(uint32_t code) {
  Slot operation = Slot::V29Slicer;
  if (code == kTraining) {
    operation = Slot::V29DecoderGenerateCD;
    SetByte(kV29RxPattern, 0x2A);
  }
  // Segment 4 starts the differential phase and descrambler from zero; data does not, so both run
  // on unbroken from segment 4.
  if (code == kSegment4) {
    SetByte(kV29LastPhase, 0);
    SetWord(kV29Descrambler, 0);
  }
  SetWord(kV29DecoderOperation, SlotWord(operation));
  SetByte(kV29BytesOn, code == kSegment4 || code == kData ? 1 : 0);
}

uint32_t V29Decoder(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint8_t* bytes) {
  if (s == 0) return 0;
  if (s > kMaxSymbols) s = kMaxSymbols;
  uint16_t symbols[kMaxSymbols] = {};
  CallRoutine<OperationRoutine>(Word(kV29DecoderOperation), s, received, ideal, static_cast<uint16_t*>(symbols));
  if (Byte(kV29BytesOn) == 0) return 0;
  uint32_t b = CallSlot<Symbol2ByteRoutine>(Slot::BlockSymbol2Byte, s, Bits(), static_cast<const uint16_t*>(symbols),
                                            bytes);
  CallSlot<void(uint32_t, uint8_t*)>(Slot::V29DescrambleData, b, bytes);
  return b;
}

uint32_t V29Slicer(uint32_t s, const ComplexShort* received, ComplexShort* ideal, uint16_t* symbols) {
  uint32_t last = Byte(kV29LastPhase) & 7;
  for (uint32_t i = 0; i < s; ++i) {
    int32_t x = received[i].x, y = received[i].y;
    uint32_t o = 0;
    if (x < 0) {
      o += 1;
      x = -x;
    }
    if (y < 0) {
      o += 2;
      y = -y;
    }
    if (x < y) {
      int32_t swap = x;
      x = y;
      y = swap;
      o += 4;
    }
    uint32_t idx = kRings[Ring(x, y)][o];
    // The data lies in the phase change, and the mask drops the amplitude bit. With last 6 and idx
    // 9 the change is 3, v is 6 and the 4-bit symbol is 2 * 6 + 1 = 13.
    uint32_t v = kInverseChange[(idx - last) & 7];
    last = idx & 7;
    uint32_t bits = Bits();
    symbols[i] = uint16_t(bits == 4 ? 2 * v + idx / 8 : bits == 3 ? v : v & 3);
    ideal[i] = v29_tables::kReceivePoints[idx];
  }
  SetByte(kV29LastPhase, uint8_t(last));
  return s;
}

uint32_t V29DecoderGenerateCD(uint32_t s, const ComplexShort*, ComplexShort* ideal, uint16_t*) {
  uint32_t r = Byte(kV29RxPattern);
  for (uint32_t i = 0; i < s; ++i) {
    uint32_t b = r & 1;
    // Seven-bit feedback register: 0x2A gives 0 and becomes 0x55, which gives 1 and becomes 0x6A.
    // It steps once per symbol, so a miscounted symbol would misalign all later references.
    r = ((r >> 1) + ((b ^ ((r >> 1) & 1)) << 6)) & 0x7F;
    ideal[i] = v29_tables::kReceivePoints[b != 0 ? DIndex() : 0];
  }
  SetByte(kV29RxPattern, uint8_t(r));
  return 0;
}

// Bit 31 of r is the newest earlier line bit, so shifts of 14 and 9 reach 18 and 23 bits back.
// Both exceed 8, which lets a whole byte be done at once. The register takes line bits, not
// output, so wrong bits leave it after 23 more.
void V29DescrambleData(uint32_t n, uint8_t* bytes) {
  uint32_t r = Word(kV29Descrambler);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t line = bytes[i];
    bytes[i] = uint8_t((line ^ (r >> 14) ^ (r >> 9)) & 0xFF);
    r = (r >> 8) + (line << 24);
  }
  SetWord(kV29Descrambler, r);
}

void V29RxDataInit() {
  for (uint32_t i = 0; i < kMaxBytes; ++i) SetByte(kV29RxBuffer + i, 0);
  SetByte(kV29RxDataIdle, 1);
}

uint8_t* V29RxDataInputPtr() { return Bytes(kV29RxBuffer); }

void V29RxDataSetRate(uint32_t code) { SetByte(kV29RxDataIdle, code == kData ? 0 : 1); }

void V29RxData(uint32_t n) {
  if (n > kMaxBytes) n = kMaxBytes;
  const uint8_t* buffer = Bytes(kV29RxBuffer);
  if (Byte(kV29RxDataIdle) == 0) {
    CallRoutine<DataHandler>(Word(kV29RxDataHandler), int32_t(n), Bytes(kV29RxBuffer));
    return;
  }
  // Outside data, a call whose bytes are all 0xFF marks the scrambled ones as seen. An empty call
  // would pass too, but the pump calls only with b > 0.
  for (uint32_t i = 0; i < n; ++i) {
    if (buffer[i] != 0xFF) return;
  }
  SetByte(kV29Sb1Seen, 1);
}

/*
 * Turns the demodulator's soft points into descrambled bytes, and hands back the decided points
 * that the demodulator learns from. V32DecoderSetRate installs the slicer for the rate: known
 * training points, a plain grid decision or the trellis decoder. V32Decoder runs that slicer, maps
 * grid cells to symbols, undoes the differential coding, packs the bits and descrambles them. The
 * trellis decoder lags by one block, so its data belong to the previous block while its decisions
 * belong to the current one. V32RxData then delivers the bytes or searches them for rate words.
 * State between calls lives in the modem's block.
 */
#include "softmodem/src/DataModem/V32/V32Decoder.h"

#include "softmodem/src/DataModem/V32/V32Rates.h"
#include "softmodem/src/DataModem/V32/V32Points.h"
#include "softmodem/src/DataModem/V32/V32Tables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Util/Scrambler/Scrambler.h"

using namespace softmodem_block;
using namespace v32_points;
using modem_arithmetic::Low16;
using modem_arithmetic::Wrap32;

namespace {
using SlicerRoutine = uint32_t(uint32_t n, const ComplexShort* points, ComplexShort* decisions, ComplexByte* indices);
using BytesRoutine = void(uint32_t n, uint8_t* bytes);
using ScaleRoutine = void(uint32_t n, int16_t factor, uint32_t shift, const int16_t* in, int16_t* out);
using Symbol2ByteRoutine = uint32_t(uint32_t n, uint32_t b, const uint16_t* sym, uint8_t* out);
using RotateRoutine = void(uint32_t n, int32_t scale, const ComplexShort* in, ComplexShort* out);
using PointsRoutine = void(uint32_t n, const ComplexShort* in, ComplexShort* out);
using BlockPointsRoutine = void(uint32_t n, uint32_t in, uint32_t out);

// Sizes the local arrays in this code, so the routines that fill them clip their count to it.
constexpr uint32_t kMaxSymbols = 16;
constexpr uint32_t kAnswering = 1;
constexpr uint32_t kStates = 8;
constexpr uint32_t kPatternMask = v32::kWordSyncMask;
constexpr uint32_t kEWordBits = 0x888F;

void ScalePoints(uint32_t n, int16_t factor, uint32_t shift, ComplexShort* p) {
  // The scaling routine works on plain shorts, so x and y are interleaved and scaled in place. n
  // must not exceed kMaxSymbols.
  int16_t parts[2 * kMaxSymbols];
  for (uint32_t i = 0; i < n; ++i) {
    parts[2 * i] = p[i].x;
    parts[2 * i + 1] = p[i].y;
  }
  CallSlot<ScaleRoutine>(Slot::BlockShortScale, 2 * n, factor, shift, static_cast<const int16_t*>(parts),
                         static_cast<int16_t*>(parts));
  for (uint32_t i = 0; i < n; ++i) p[i] = {parts[2 * i], parts[2 * i + 1]};
}

// Two halves take turns, one for the current block and one for the block before; this gives a
// field's place in the chosen half.
uint32_t TrellisHalf(uint32_t which, uint32_t field) { return kV32TrellisHalves + which * kV32HalfBytes + field; }

// The expected training symbols: ones through the remote modem's
// scrambler, four two-bit symbols a byte.
void TrainingSymbols(uint32_t n, uint8_t* symbols) {
  uint8_t bytes[kMaxSymbols / 4];
  // The scrambler moves on by whole bytes. 16 symbols use exactly 4 bytes; n has to be a multiple
  // of four for the next call to continue with the very next symbol.
  uint32_t m = (n + 3) / 4;
  for (uint32_t i = 0; i < m; ++i) bytes[i] = 0xFF;
  CallSlot<BytesRoutine>(Slot::V32ScramblerRemote, m, static_cast<uint8_t*>(bytes));
  for (uint32_t i = 0; i < n; ++i) symbols[i] = uint8_t((bytes[i / 4] >> (2 * (i % 4))) & 3);
}

// The nearest point of a subset's coset in one coordinate.
int16_t Nearest(int32_t v, int32_t offset) { return Low16(offset + ((v - offset + 0x80) & ~0xFF)); }

// The old states of each state for candidates 0..3 (labels 4 s + c for the
// states 4..7).
constexpr uint8_t kOldStates[8][4] = {{0, 6, 4, 2}, {2, 4, 6, 0}, {4, 2, 0, 6}, {6, 0, 2, 4},
                                      {1, 7, 3, 5}, {7, 1, 5, 3}, {5, 3, 7, 1}, {3, 5, 1, 7}};

// The in scale is applied over 2^16 and the out scale over 2^8, and the pair must cancel. For
// 0x400 and 0x3FFF the product is just under 2^24. With prerotation the two turns add a factor of
// 2, so 0x200 and 0x4000 give 2^24 exactly.
struct TrellisRate {
  uint8_t prerotate, nonlinear;
  uint16_t in, out;
};
// Rates 6 to 11.
constexpr TrellisRate kTrellisRates[] = {{1, 0, 0x200, 0x4000},  {0, 0, 0x400, 0x3FFF}, {1, 0, 0x400, 0x1FFF},
                                         {0, 0, 0x800, 0x1FFF},  {0, 1, 0xB50, 0x16A1}, {0, 1, 0x1000, 0xFFF}};

bool Coded(uint32_t rate) { return rate >= v32::kRate7200 && rate <= v32::kRate19200; }
}  // namespace

void V32DecoderInit(uint32_t role) {
  SetByte(kV32RxRole, role == kAnswering ? 1 : 0);
  // Silence is not a coded rate and leaves the trellis scales alone; V32TrellisDecoderInit fills
  // them next with those for 9600.
  V32DecoderSetRate(v32::kRateSilence);
  CallSlot<void()>(Slot::V32TrellisDecoderInit);
  CallSlot<void(uint32_t)>(Slot::V32DescramblerInit, role);
  CallSlot<void(uint32_t)>(Slot::V32ScramblerRemoteInit, role);
  CallSlot<void()>(Slot::V32DiffDecoderInit);
}

// Clears the history but keeps role, slicer and rate. The trellis scales do go back to those for
// 9600, so a caller that wants another coded rate must set it after the reset.
void V32DecoderReset() {
  CallSlot<void()>(Slot::V32TrellisDecoderInit);
  SetWord(kV32DescramblerState, 0);
  SetWord(kV32RemoteScramblerState, 0);
  CallSlot<void()>(Slot::V32DiffDecoderInit);
}

void V32DecoderSetRate(uint32_t rate) {
  Slot slicer = Slot::V32SlicerNone;
  uint32_t bits = 2;
  if (rate == v32::kRateTwoPointTraining) {
    slicer = Slot::V32SlicerTraining2Points;
    // The expected sequence starts afresh with the two-point training. The four-point training
    // does not clear the state, because its symbols continue the same scrambled sequence.
    SetWord(kV32RemoteScramblerState, 0);
  } else if (rate == v32::kRateFourPointTraining) {
    slicer = Slot::V32SlicerTraining4Points;
  } else if (rate == v32::kRate4800) {
    slicer = Slot::V32SlicerUncoded4800;
  } else if (rate == v32::kRate9600Uncoded) {
    slicer = Slot::V32SlicerUncoded9600;
    bits = 4;
  } else if (Coded(rate)) {
    slicer = Slot::V32TrellisDecoder;
    // Code 6 gives 3 bits a symbol and code 11 gives 8.
    bits = rate - v32::kRate7200 + 3;
  }
  SetWord(kV32Slicer, SlotWord(slicer));
  SetByte(kV32RxRate, uint8_t(rate > v32::kRate19200 ? v32::kRateSilence : rate));
  SetByte(kV32RxBitsPerSymbol, uint8_t(bits));
  SetByte(kV32RxGridWidth, uint8_t(v32_tables::SymbolTableOfRate(rate).width));
  CallSlot<void(uint32_t)>(Slot::V32TrellisDecoderSetRate, rate);
  CallSlot<void(uint32_t)>(Slot::V32DiffDecoderSetRate, rate);
}

uint32_t V32Decoder(uint32_t n, uint32_t soft, uint32_t decisions, uint8_t* bytes) {
  if (n > kMaxSymbols) n = kMaxSymbols;
  ComplexShort t[kMaxSymbols], d[kMaxSymbols] = {};
  ComplexByte indices[kMaxSymbols] = {};
  LoadPoints(soft, n, t);
  // 362 over 2^8 is about 1.414 and brings the points to the slicers' scale; 181 over 2^8, about
  // 0.707, takes the decisions back below.
  ScalePoints(n, 362, 8, t);
  uint32_t k = CallRoutine<SlicerRoutine>(Word(kV32Slicer), n, static_cast<const ComplexShort*>(t),
                                          static_cast<ComplexShort*>(d), static_cast<ComplexByte*>(indices));
  ScalePoints(n, 181, 8, d);
  // Stored before the early return, because training yields no bytes but the demodulator still
  // needs the decisions.
  StorePoints(decisions, n, d);
  v32_tables::RateTable table = v32_tables::SymbolTableOfRate(Byte(kV32RxRate));
  if (k == 0 || table.cells == nullptr) return 0;
  // k can differ from n: with the trellis decoder it counts the symbols of the previous block.
  if (k > kMaxSymbols) k = kMaxSymbols;
  int32_t w = int32_t(table.width), lo = -w / 2, hi = w / 2 - 1;
  uint16_t symbols[kMaxSymbols];
  for (uint32_t i = 0; i < k; ++i) {
    // A point far outside the constellation decides the nearest cell.
    int32_t x = indices[i].x < lo ? lo : indices[i].x > hi ? hi : indices[i].x;
    int32_t y = indices[i].y < lo ? lo : indices[i].y > hi ? hi : indices[i].y;
    // The cells are stored row by row from the lowest corner. With a width of 8, lo is -4, and x =
    // 1, y = -2 reads cell 5 + 2 * 8 = 21.
    symbols[i] = table.cells[uint32_t(x - lo) + uint32_t(y - lo) * uint32_t(w)];
  }
  CallSlot<void(uint32_t, uint16_t*)>(Slot::V32DiffDecoder, k, static_cast<uint16_t*>(symbols));
  uint32_t m = CallSlot<Symbol2ByteRoutine>(Slot::BlockSymbol2Byte, k, uint32_t(Byte(kV32RxBitsPerSymbol)),
                                            static_cast<const uint16_t*>(symbols), bytes);
  // Descrambling comes last, as it needs the bits in the order they were sent. The routine was
  // chosen by role in V32DescramblerInit.
  CallRoutine<BytesRoutine>(Word(kV32Descrambler), m, bytes);
  return m;
}

// Zero decisions give the demodulator no point to aim at, and the count of 0 makes V32Decoder stop
// before any bytes are formed.
uint32_t V32SlicerNone(uint32_t n, const ComplexShort*, ComplexShort* decisions, ComplexByte*) {
  for (uint32_t i = 0; i < n; ++i) decisions[i] = {0, 0};
  return 0;
}

// Ignores the received points: the sequence is known, so the decisions are right even before the
// equalizer has learnt anything. Only the low bit of a symbol picks the point.
uint32_t V32SlicerTraining2Points(uint32_t n, const ComplexShort*, ComplexShort* decisions, ComplexByte*) {
  uint8_t symbols[kMaxSymbols];
  if (n > kMaxSymbols) n = kMaxSymbols;
  TrainingSymbols(n, symbols);
  for (uint32_t i = 0; i < n; ++i) {
    decisions[i] = (symbols[i] & 1) != 0 ? ComplexShort{12288, 4096} : ComplexShort{-12288, -4096};
  }
  return 0;
}

uint32_t V32SlicerTraining4Points(uint32_t n, const ComplexShort*, ComplexShort* decisions, ComplexByte*) {
  uint8_t symbols[kMaxSymbols];
  if (n > kMaxSymbols) n = kMaxSymbols;
  TrainingSymbols(n, symbols);
  for (uint32_t i = 0; i < n; ++i) {
    // The two bits add up to four points: 0 gives (-12288, -4096), 1 gives (-4096, 12288), 2 gives
    // (4096, -12288) and 3 gives (12288, 4096).
    int32_t x = -12288, y = -4096;
    if ((symbols[i] & 1) != 0) x += 8192, y += 16384;
    if ((symbols[i] & 2) != 0) x += 16384, y -= 8192;
    decisions[i] = {int16_t(x), int16_t(y)};
  }
  return 0;
}

uint32_t V32SlicerUncoded4800(uint32_t n, const ComplexShort* points, ComplexShort* decisions, ComplexByte* indices) {
  for (uint32_t i = 0; i < n; ++i) {
    int32_t x = points[i].x, y = points[i].y;
    int32_t dx = -12288, dy = -4096;
    int8_t ix = -1, iy = -1;
    // The four points sit on a turned square, so the borders are the lines x = y/2 and y = -x/2.
    // For (12288, 4096) both tests hold, which gives that same point back with index (0, 0).
    if (x > (y >> 1)) dx += 16384, dy -= 8192, ix = 0;
    if (y > ((-x) >> 1)) dx += 8192, dy += 16384, iy = 0;
    decisions[i] = {int16_t(dx), int16_t(dy)};
    indices[i] = {ix, iy};
  }
  return n;
}

uint32_t V32SlicerUncoded9600(uint32_t n, const ComplexShort* points, ComplexShort* decisions, ComplexByte* indices) {
  auto slice = [](int32_t v, int8_t* index) {
    // Cells are 8192 wide and the decision is the cell's middle. 10000 gives 8192, index 1 and
    // decision 12288; -20000 is held at the outer cell, with index -2 and decision -12288.
    int32_t c = v & ~0x1FFF;
    if (c < -16384) c = -16384;
    if (c > 8192) c = 8192;
    *index = int8_t(c >> 13);
    return int16_t(c + 4096);
  };
  for (uint32_t i = 0; i < n; ++i) {
    int8_t ix = 0, iy = 0;
    decisions[i] = {slice(points[i].x, &ix), slice(points[i].y, &iy)};
    indices[i] = {ix, iy};
  }
  return n;
}

void V32TrellisDecoderInit() {
  // Equal metrics favour no starting state. The cleared halves hold a count of 0, so the first
  // block after this returns no symbols.
  for (uint32_t i = 0; i < kStates; ++i) SetWord(kV32TrellisMetrics + 4 * i, 0);
  for (uint32_t i = 0; i < 2 * kV32HalfBytes; ++i) SetByte(kV32TrellisHalves + i, 0);
  SetByte(kV32TrellisHalf, 0);
  V32TrellisDecoderSetRate(v32::kRate9600);
}

void V32TrellisDecoderSetRate(uint32_t rate) {
  // Other rates leave the scales as they are, since their slicers do not use them.
  if (!Coded(rate)) return;
  const TrellisRate& r = kTrellisRates[rate - v32::kRate7200];
  SetByte(kV32TrellisPrerotate, r.prerotate);
  SetByte(kV32TrellisNonlinear, r.nonlinear);
  SetHalf(kV32TrellisInScale, r.in);
  SetHalf(kV32TrellisOutScale, r.out);
}

uint32_t V32TrellisDecoder(uint32_t n, const ComplexShort* points, ComplexShort* decisions, ComplexByte* indices) {
  if (n > kMaxSymbols) n = kMaxSymbols;
  // The half used last time becomes the previous block, and the older one is overwritten.
  uint32_t cur = Byte(kV32TrellisHalf) ^ 1, other = cur ^ 1;
  SetByte(kV32TrellisHalf, uint8_t(cur));
  bool prerotate = Byte(kV32TrellisPrerotate) != 0, nonlinear = Byte(kV32TrellisNonlinear) != 0;
  int32_t in = Half(kV32TrellisInScale), out = Half(kV32TrellisOutScale);

  // Into the decoder's lattice.
  ComplexShort scaled[kMaxSymbols];
  for (uint32_t i = 0; i < n; ++i) scaled[i] = points[i];
  // The warp is undone first, on points still in the demodulator's scale. The way back runs in
  // reverse: scale or rotate, then warp.
  if (nonlinear) CallSlot<PointsRoutine>(Slot::V32NonlinearDecoder, n, static_cast<const ComplexShort*>(scaled), scaled);
  if (prerotate) {
    CallSlot<RotateRoutine>(Slot::V32TrellisPrerotate, n, in, static_cast<const ComplexShort*>(scaled), scaled);
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      // At 0x400 the factor is 1/64, so 4096 becomes 64 and points 8192 apart end up 128 apart,
      // the spacing the subset offsets are built on.
      scaled[i] = {Low16(Wrap32(int64_t(scaled[i].x) * in) >> 16), Low16(Wrap32(int64_t(scaled[i].y) * in) >> 16)};
    }
  }
  StorePoints(TrellisHalf(cur, kV32HalfPoints), n, scaled);

  int32_t metrics[kStates];
  for (uint32_t i = 0; i < kStates; ++i) metrics[i] = SignedWord(kV32TrellisMetrics + 4 * i);
  uint8_t* survivors = Bytes(TrellisHalf(cur, kV32HalfSurvivors));
  uint32_t best = CallSlot<uint32_t(uint32_t, const ComplexShort*, int32_t*, uint8_t*)>(
      Slot::V32TrellisSearch, n, static_cast<const ComplexShort*>(scaled), static_cast<int32_t*>(metrics), survivors);
  for (uint32_t i = 0; i < kStates; ++i) SetWord(kV32TrellisMetrics + 4 * i, uint32_t(metrics[i]));

  using WalkRoutine = uint32_t(uint32_t, uint32_t, const uint8_t*, const ComplexShort*, ComplexShort*);
  ComplexShort tentative[kMaxSymbols];
  // The walk yields tentative decisions for this block and the state its best path started from,
  // which is where the previous block should have ended.
  uint32_t start = CallSlot<WalkRoutine>(Slot::V32TrellisWalkBack, n, best, static_cast<const uint8_t*>(survivors),
                                         static_cast<const ComplexShort*>(scaled), static_cast<ComplexShort*>(tentative));
  StorePoints(TrellisHalf(cur, kV32HalfDecided), n, tentative);
  SetWord(TrellisHalf(cur, kV32HalfEnd), best);
  SetWord(TrellisHalf(cur, kV32HalfCount), n);

  // The previous block, walked again when this one's path starts elsewhere.
  uint32_t previous = Word(TrellisHalf(other, kV32HalfCount));
  if (previous > kMaxSymbols) previous = kMaxSymbols;
  if (previous > 0) {
    ComplexShort decided[kMaxSymbols];
    LoadPoints(TrellisHalf(other, kV32HalfDecided), previous, decided);
    // Differing states mean the newer points favour another path, so the previous block is decided
    // again from its stored survivors. The correction goes back one block only, as earlier symbols
    // have already been handed on.
    if (start != Word(TrellisHalf(other, kV32HalfEnd))) {
      ComplexShort otherPoints[kMaxSymbols];
      LoadPoints(TrellisHalf(other, kV32HalfPoints), previous, otherPoints);
      CallSlot<WalkRoutine>(Slot::V32TrellisWalkBack, previous, start,
                            static_cast<const uint8_t*>(Bytes(TrellisHalf(other, kV32HalfSurvivors))),
                            static_cast<const ComplexShort*>(otherPoints), static_cast<ComplexShort*>(decided));
      StorePoints(TrellisHalf(other, kV32HalfDecided), previous, decided);
      SetWord(TrellisHalf(other, kV32HalfEnd), start);
    }
    // Data are taken from the previous block, so a symbol is settled only after another block has
    // been weighed.
    CallSlot<void(uint32_t, const ComplexShort*, ComplexByte*)>(Slot::V32TrellisDecodeData, previous,
                                                                static_cast<const ComplexShort*>(decided), indices);
  }

  // This block's tentative decisions for the demodulator, in its scale.
  if (prerotate) {
    CallSlot<RotateRoutine>(Slot::V32TrellisPostrotate, n, out, static_cast<const ComplexShort*>(tentative), decisions);
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      // The reverse of the scaling on the way in: 64 at 0x3FFF gives 4095, next to the original
      // 4096.
      decisions[i] = {Low16(Wrap32(int64_t(tentative[i].x) * out) >> 8),
                      Low16(Wrap32(int64_t(tentative[i].y) * out) >> 8)};
    }
  }
  if (nonlinear) {
    // The warp works on block points: through the decoder's own half.
    uint32_t at = TrellisHalf(cur, kV32HalfDecided);
    ComplexShort keep[kMaxSymbols];
    LoadPoints(at, n, keep);
    StorePoints(at, n, decisions);
    CallSlot<BlockPointsRoutine>(Slot::V32NonlinearEncoder, n, at, at);
    LoadPoints(at, n, decisions);
    // The next call reads these points as the previous block in lattice scale, so the tentative
    // decisions must be put back over the warped ones.
    StorePoints(at, n, keep);
  }
  return previous;
}

uint32_t V32TrellisSearch(uint32_t n, const ComplexShort* points, int32_t* metrics, uint8_t* survivors) {
  for (uint32_t k = 0; k < n; ++k) {
    int32_t dx[4], dy[4];
    // Points of one subset repeat every 256, so the low byte, read as signed, is enough for the
    // distance. For 200 it is -56, and offset 64 gives -120, the distance to the point at 320.
    int8_t bx = int8_t(uint8_t(points[k].x)), by = int8_t(uint8_t(points[k].y));
    for (uint32_t o = 0; o < 4; ++o) {
      dx[o] = int8_t(uint8_t(bx - int32_t(64 * o)));
      dy[o] = int8_t(uint8_t(by - int32_t(64 * o)));
    }
    int32_t d[8];
    for (uint32_t i = 0; i < 8; ++i) {
      int32_t ex = dx[v32_tables::gSubsetOffsetTable[i][0] / 64], ey = dy[v32_tables::gSubsetOffsetTable[i][1] / 64];
      d[i] = ex * ex + ey * ey;
    }
    int32_t next[kStates];
    for (uint32_t j = 0; j < kStates; ++j) {
      // States 0 to 3 are reached through subsets 0 to 3, and states 4 to 7 through subsets 4 to
      // 7.
      uint32_t base = j < 4 ? 0 : 4;
      uint32_t label = base;
      int32_t best = Wrap32(int64_t(d[base]) + metrics[kOldStates[j][0]]);
      for (uint32_t c = 1; c < 4; ++c) {
        int32_t v = Wrap32(int64_t(d[base + c]) + metrics[kOldStates[j][c]]);
        // Between the first two the first wins a tie; the last two take it.
        if (c == 1 ? v < best : v <= best) {
          best = v;
          label = base + c;
        }
      }
      // Written to a second array, because the remaining states still need the old metrics.
      next[j] = best;
      // One byte per state and eight per symbol, so the caller's buffer must hold 8 * n bytes.
      survivors[8 * k + j] = uint8_t(label);
    }
    for (uint32_t j = 0; j < kStates; ++j) metrics[j] = next[j];
  }
  uint32_t best = 0;
  for (uint32_t j = 1; j < kStates; ++j) {
    // On a tie the state with the higher number wins.
    if (metrics[j] <= metrics[best]) best = j;
  }
  int32_t floor = metrics[best];
  // Taking the smallest metric off leaves the best state at 0 and the differences intact, which
  // keeps the sums from growing block after block.
  for (uint32_t j = 0; j < kStates; ++j) metrics[j] = Wrap32(int64_t(metrics[j]) - floor);
  return best;
}

// Follows the survivors from the last symbol to the first and answers the state before the first
// symbol; n = 0 returns the state it was given.
uint32_t V32TrellisWalkBack(uint32_t n, uint32_t state, const uint8_t* survivors, const ComplexShort* points,
                            ComplexShort* decisions) {
  state &= 7;
  for (uint32_t k = n; k-- > 0;) {
    uint32_t label = survivors[8 * k + state] & 7;
    // The label names the subset, and the point nearest to the received one within it is the
    // decision: 200 with offset 64 becomes 320, which is 120 away, against 136 to 64.
    decisions[k] = {Nearest(points[k].x, v32_tables::gSubsetOffsetTable[label][0]),
                    Nearest(points[k].y, v32_tables::gSubsetOffsetTable[label][1])};
    // This link has to lead to the same old state that kOldStates gave the search for this
    // candidate, or the walk would leave the surviving path.
    state = v32_tables::gBestLinkTable[state * 4 + (label & 3)] >> 1;
  }
  return state;
}

void V32TrellisDecodeData(uint32_t n, const ComplexShort* decisions, ComplexByte* indices) {
  for (uint32_t i = 0; i < n; ++i) {
    int32_t x = decisions[i].x, y = decisions[i].y;
    // Turns the lattice by 45 degrees onto the symbol table's grid. For (192, 64) the index is 64
    // >> 7 = 0 and 192 >> 7 = 1.
    indices[i] = {int8_t((x - y - 64) >> 7), int8_t((x + y - 64) >> 7)};
  }
}

// Turns by -45 degrees and lengthens by the square root of 2. At scale 0x200, (8192, 0) becomes
// (64, -64). Both coordinates are read before writing, so input and output may be the same array.
void V32TrellisPrerotate(uint32_t n, int32_t scale, const ComplexShort* in, ComplexShort* out) {
  for (uint32_t i = 0; i < n; ++i) {
    int32_t x = in[i].x, y = in[i].y;
    out[i] = {Low16(Wrap32(int64_t(x + y) * scale) >> 16), Low16(Wrap32(int64_t(y - x) * scale) >> 16)};
  }
}

void V32TrellisPostrotate(uint32_t n, int32_t scale, const ComplexShort* in, ComplexShort* out) {
  for (uint32_t i = 0; i < n; ++i) {
    int32_t x = in[i].x, y = in[i].y;
    // The opposite turn: (64, -64) at scale 0x4000 returns to (8192, 0).
    out[i] = {Low16(Wrap32(int64_t(x - y) * scale) >> 8), Low16(Wrap32(int64_t(x + y) * scale) >> 8)};
  }
}

void V32NonlinearDecoder(uint32_t n, const ComplexShort* in, ComplexShort* out) {
  for (uint32_t i = 0; i < n; ++i) {
    int32_t x = in[i].x, y = in[i].y;
    // The squared radius over 2^14 drives the gain. It must fit 15 bits, so the points have to lie
    // within about 23170 of the centre.
    int32_t r = (Wrap32(int64_t(x) * x + int64_t(y) * y) >> 14) & 0x7FFF;
    int32_t u = Wrap32(int64_t(0x5FE5) * r) >> 15;
    int32_t u2 = Wrap32(int64_t(u) * u) >> 15;
    int32_t u3 = Wrap32(int64_t(u2) * u) >> 15;
    int32_t u4 = Wrap32(int64_t(u2) * u2) >> 15;
    int32_t q = Wrap32(int64_t(0xAAB) * u - int64_t(0x99A) * u2 + int64_t(0xB6C) * u3 - int64_t(0x840) * u4) >> 14;
    // The gain over 2^14 is about 1.09 at the centre and falls as the radius grows. For (12288,
    // 8192), r is 13312, q is 1335 and g is 16529, a gain of about 1.009.
    int32_t g = 0x45C8 - q;
    out[i] = {Low16(Wrap32(int64_t(x) * g) >> 14), Low16(Wrap32(int64_t(y) * g) >> 14)};
  }
}

void V32DiffDecoderInit() { SetByte(kV32RxDiffPrevious, 0); }

void V32DiffDecoderSetRate(uint32_t rate) { SetByte(kV32RxDiffCoded, Coded(rate) ? 1 : 0); }

// Only the low two bits are coded as a change from the symbol before; the higher bits pass
// through.
void V32DiffDecoder(uint32_t n, uint16_t* symbols) {
  uint32_t previous = Byte(kV32RxDiffPrevious) & 3;
  bool coded = Byte(kV32RxDiffCoded) != 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t received = symbols[i] & 3;
    // For coded rates, 1 after 3 gives (1 - 3) & 3 = 2. A constant offset in the received values
    // cancels out, and the uncoded rates use a table for the same purpose.
    uint32_t bits = coded ? (received - previous) & 3 : v32_tables::kUncodedDiff[received][previous];
    symbols[i] = uint16_t((symbols[i] & ~3u) | bits);
    // The comparison is with the received value, not the decoded one; the last is stored below so
    // that the next block continues from it.
    previous = received;
  }
  SetByte(kV32RxDiffPrevious, uint8_t(previous));
}

void V32DescramblerInit(uint32_t role) {
  // The two directions use different polynomials, so the role decides which one undoes the remote
  // modem's scrambling.
  SetWord(kV32Descrambler, SlotWord(role == kAnswering ? Slot::V32DescramblerAnswering : Slot::V32DescramblerOriginating));
  SetWord(kV32DescramblerState, 0);
}

void V32DescramblerAnswering(uint32_t n, uint8_t* bytes) {
  // The state is loaded and stored around the call, so the bit history runs on across blocks.
  uint32_t state = Word(kV32DescramblerState);
  DescramblerX18X23(n, bytes, bytes, &state);
  SetWord(kV32DescramblerState, state);
}

void V32DescramblerOriginating(uint32_t n, uint8_t* bytes) {
  uint32_t state = Word(kV32DescramblerState);
  DescramblerX5X23(n, bytes, bytes, &state);
  SetWord(kV32DescramblerState, state);
}

void V32RxDataInit() {
  V32RxDataReset();
  SetByte(kV32RxDataMode, 0);
  SetByte(kV32RSeen, 0);
  SetByte(kV32ESeen, 0);
}

// Empties the search history only. The R and E flags stay, and whoever starts a new wait has to
// clear them.
void V32RxDataReset() {
  for (uint32_t i = 0; i < 4; ++i) SetWord(kV32RateShift + 4 * i, 0);
}

void V32RxDataSetDataMode(uint32_t on) { SetByte(kV32RxDataMode, on != 0 ? 1 : 0); }

void V32RxData(uint32_t n, const uint8_t* bytes) {
  if (Byte(kV32RxDataMode) != 0) {
    // The handler takes a writable buffer, so it is given a copy and the caller's bytes stay
    // untouched.
    uint8_t copy[kMaxSymbols];
    if (n > kMaxSymbols) n = kMaxSymbols;
    for (uint32_t i = 0; i < n; ++i) copy[i] = bytes[i];
    CallRoutine<DataHandler>(Word(kV32RxDataHandler), int32_t(n), static_cast<uint8_t*>(copy));
    return;
  }
  uint32_t w0 = Word(kV32RateShift), w1 = Word(kV32RateShift + 4), w2 = Word(kV32RateShift + 8),
           w3 = Word(kV32RateShift + 12);
  bool eFound = false;
  for (uint32_t i = 0; i < n; ++i) {
    // The oldest word is shifted first, because each takes a byte from the next newer one before
    // that changes. The words end up 16 bits apart in the stream, with w0 the newest.
    w3 = ((w2 >> 16) << 24) | (w3 >> 8);
    w2 = ((w1 >> 16) << 24) | (w2 >> 8);
    w1 = ((w0 >> 16) << 24) | (w1 >> 8);
    w0 = (uint32_t(bytes[i]) << 16) | (w0 >> 8);
    // Equal words 16 bits apart mean a 16-bit word is being repeated, which is what a stream of R
    // looks like.
    if (w3 != w2) continue;
    // The word may start at any bit, so eight shifts are tried and other positions come up with
    // the next byte. At u = 8 the 16 bits still fit the 24 that w0 holds.
    for (uint32_t u = 1; u <= 8; ++u) {
      if (((w3 >> u) & kPatternMask) != v32::kWordSync) continue;
      uint32_t newest = (w0 >> u) & kPatternMask;
      uint32_t word = (w0 >> u) & 0xFFFF;
      if (newest == v32::kWordSync) {
        SetByte(kV32RSeen, 1);
        SetWord(kV32RWord, word);
      } else if (newest == kEWordBits && !eFound) {
        SetByte(kV32ESeen, 1);
        SetWord(kV32EWord, word);
        eFound = true;
      }
      break;
    }
  }
  SetWord(kV32RateShift, w0);
  SetWord(kV32RateShift + 4, w1);
  SetWord(kV32RateShift + 8, w2);
  SetWord(kV32RateShift + 12, w3);
}

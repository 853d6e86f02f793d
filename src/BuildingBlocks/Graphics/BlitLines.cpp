/*
 * Combines one raster row with a destination row, using procedures assembled at compile time from
 * small parts. A choice function turns a transfer mode and pixel depth into a function pointer;
 * the procedure behind it builds cursors for destination, operand and mask, and WalkRunProgram
 * drives them through the program at vars->clipRuns. The cursors must stay in step, so a skip goes
 * to all three and each data word advances them together. The fields of vars are only read, so the
 * same run program and rotation can serve row after row. Grey operations exist only in aligned
 * form, so IsGreyTransfer has to be asked before a shifting procedure is taken.
 */
#include "BuildingBlocks/Graphics/BlitLines.h"

// One template walks the run program for every line procedure; what varies
// is the combining rule (Op), where the operand comes from (a source row,
// aligned or shifted, or the pattern word) and whether a mask row narrows
// each word's clip mask.

uint32_t Hilite2Word(uint32_t d, uint32_t v) {
  // A pixel of x is 0 exactly where d equals v.
  uint32_t x = d ^ v;
  // The high bit of each pixel of z is set where d is neither 0 nor v, the pixels to be kept. Bits
  // shifted in from the neighbouring pixel land on low bits, which the constant removes.
  uint32_t z = (d | d << 1) & (x | x << 1) & 0xAAAAAAAAu;
  z |= z >> 1;
  // In kept pixels v cancels out and leaves d; elsewhere d ^ v turns 0 into v and v into 0. With v
  // = 2, levels 0, 1, 2, 3 become 2, 1, 0, 3. A pixel with v = 0 comes out unchanged, so masking
  // the operand is enough to protect it.
  return x ^ (v & z);
}

// Adds sixteen 2-bit pixels without a carry crossing from one to the next. x is the sum without
// carries, h marks pixels whose high bits were both set, and l is the carry out of the low bits,
// moved to the high bit. o marks overflow, and spreading it over both bits gives level 3. For d =
// 1, v = 1 only l is set and the result is 2; for d = 3, v = 1, l meets a high bit in x and the
// result is 3.
uint32_t Dark2Word(uint32_t d, uint32_t v) {
  uint32_t x = d ^ v;
  uint32_t k = d & v;
  uint32_t h = k & 0xAAAAAAAAu;
  uint32_t l = (k ^ h) << 1;
  uint32_t o = h | (l & x);
  return (x ^ l) | o | (o >> 1);
}

// Lightening is darkening on inverted levels: 3 - min((3 - d) + (3 - s), 3) equals max(d + s - 3,
// 0), so d = 2, s = 2 gives 1. The mask applies after s is inverted, since adding 0 keeps d;
// masking s itself would turn pixels outside the mask to 0.
uint32_t Lite2Word(uint32_t d, uint32_t s, uint32_t mask) { return ~Dark2Word(~d, ~s & mask); }

namespace {

// The combining rules: d the destination word, v the operand, m the bits
// that may change.
struct CopyOp {
  // Copy has no operand value that leaves d alone, so the old bits are merged back explicitly.
  static uint32_t Apply(uint32_t d, uint32_t v, uint32_t m) { return (v & m) | (d & ~m); }
};
struct XorOp {
  // A 0 operand bit leaves d as it is, so clearing v outside m suffices; OrOp relies on the same.
  static uint32_t Apply(uint32_t d, uint32_t v, uint32_t m) { return d ^ (v & m); }
};
struct OrOp {
  static uint32_t Apply(uint32_t d, uint32_t v, uint32_t m) { return d | (v & m); }
};
struct AndOp {
  // For AND the neutral bit is 1, so the operand is filled with ones outside m.
  static uint32_t Apply(uint32_t d, uint32_t v, uint32_t m) { return d & (v | ~m); }
};
struct Hilite2Op {
  // Masking works on bits but the rule on whole pixels: a mask covering half a pixel would change
  // the level of v rather than exclude the pixel. The same holds for Dark2Op.
  static uint32_t Apply(uint32_t d, uint32_t v, uint32_t m) { return Hilite2Word(d, v & m); }
};
struct Dark2Op {
  static uint32_t Apply(uint32_t d, uint32_t v, uint32_t m) { return Dark2Word(d, v & m); }
};
struct Lite2Op {
  // v goes in unmasked because Lite2Word has to apply the mask to the inverted operand.
  static uint32_t Apply(uint32_t d, uint32_t v, uint32_t m) { return Lite2Word(d, v, m); }
};

// A row read word by word from its first word.
class AlignedRow {
 public:
  explicit AlignedRow(Address at) : at_(at) {}
  void Skip(uint32_t bytes) { at_ += bytes; }
  void BeginSpan() {}
  uint32_t Next() {
    uint32_t w = Board::Load32(at_);
    at_ += 4;
    return w;
  }
  // Moves on without reading, for words a block copy has already handled.
  void Pass(uint32_t words) { at_ += 4 * words; }
  void EndSpan() {}
  Address At() const { return at_; }

 private:
  Address at_;
};

// A row read as a stream rotated left by r (1 to 31): each span starts by
// reading one word, each word read one ahead, and the address steps back a
// word after the span so that skips apply to every row alike.
class ShiftedRow {
 public:
  // The mask makes a negative rotation its left equivalent: -8 becomes 24. The result must not be
  // 0, because Next shifts by 32 - r_ and a shift by 32 is undefined for a 32-bit word.
  ShiftedRow(Address at, int16_t r) : at_(at), r_(uint32_t(r) & 31) {}
  void Skip(uint32_t bytes) { at_ += bytes; }
  void BeginSpan() {
    // Holds the bits left over from the last word read, already at the top of the next result.
    kept_ = Board::Load32(at_) << r_;
    at_ += 4;
  }
  uint32_t Next() {
    uint32_t next = Board::Load32(at_);
    at_ += 4;
    // With r_ = 8 and the words 11223344 and 55667788 (hex), kept_ is 22334400 and the result is
    // 22334455; 66778800 is then kept for the next call.
    uint32_t w = kept_ | next >> (32 - r_);
    kept_ = next << r_;
    return w;
  }
  void Pass(uint32_t words) {
    for (uint32_t i = 0; i < words; ++i) Next();
  }
  // A span of n words reads n + 1, so this leaves the address 4n bytes on, level with the
  // destination.
  void EndSpan() { at_ -= 4; }

 private:
  Address at_;
  uint32_t r_;
  uint32_t kept_ = 0;
};

// The pattern word of a fill.
class ConstantRow {
 public:
  explicit ConstantRow(uint32_t c) : c_(c) {}
  void Skip(uint32_t) {}
  void BeginSpan() {}
  uint32_t Next() { return c_; }
  void Pass(uint32_t) {}
  void EndSpan() {}

 private:
  uint32_t c_;
};

// No mask row: every word's clip mask is used as it is.
class NoMaskRow {
 public:
  void Skip(uint32_t) {}
  void BeginSpan() {}
  uint32_t Narrow(uint32_t m) { return m; }
  void EndSpan() {}
};

// A mask row (aligned or shifted) narrowing the clip mask word by word.
template <class Row>
class MaskRow {
 public:
  explicit MaskRow(Row row) : row_(row) {}
  void Skip(uint32_t bytes) { row_.Skip(bytes); }
  void BeginSpan() { row_.BeginSpan(); }
  // Takes one mask word per call even when m is 0, so it must be called exactly once per data
  // word.
  uint32_t Narrow(uint32_t m) { return row_.Next() & m; }
  void EndSpan() { row_.EndSpan(); }

 private:
  Row row_;
};

// The row object that WalkRunProgram drives. It holds its own cursors, so the addresses given to a
// line procedure are not changed.
template <class Op, class Operand, class Mask>
class LineWalk {
 public:
  LineWalk(Address destination, Operand operand, Mask mask) : dst_(destination), operand_(operand), mask_(mask) {}
  void Skip(uint32_t bytes) {
    dst_ += bytes;
    operand_.Skip(bytes);
    mask_.Skip(bytes);
  }
  void BeginSpan() {
    operand_.BeginSpan();
    mask_.BeginSpan();
  }
  void EndSpan() {
    operand_.EndSpan();
    mask_.EndSpan();
  }
  void Masked(uint32_t m) { Word(m); }
  void Solid(uint32_t words) {
    // With a full mask CopyOp yields just the operand, so the destination need not be read. The
    // test is made at compile time, so CopyWords is compiled only for AlignedRow, the one operand
    // that has At.
    if constexpr (std::is_same_v<Op, CopyOp> && std::is_same_v<Operand, AlignedRow> &&
                  std::is_same_v<Mask, NoMaskRow>) {
      CopyWords(words);
    } else {
      for (uint32_t i = 0; i < words; ++i) Word(0xFFFFFFFFu);
    }
  }

 private:
  void Word(uint32_t m) {
    uint32_t narrowed = mask_.Narrow(m);
    uint32_t v = operand_.Next();
    Board::Store32(dst_, Op::Apply(Board::Load32(dst_), v, narrowed));
    dst_ += 4;
  }
  // An unmasked aligned copy: the words keep their bytes, so the run is
  // one copy, word by word where it overlaps its own source.
  void CopyWords(uint32_t words) {
    Board::CopyWords(operand_.At(), dst_, words);
    dst_ += 4 * words;
    // The operand has to follow the destination, since a masked segment may come next in the same
    // span.
    operand_.Pass(words);
  }

  Address dst_;
  Operand operand_;
  Mask mask_;
};

template <class Op, class Operand, class Mask>
void Walk(BitBlitVars* vars, Address destination, Operand operand, Mask mask) {
  LineWalk<Op, Operand, Mask> walk(destination, operand, mask);
  WalkRunProgram(vars->clipRuns, walk);
}

template <class Op>
void BlitLine(BitBlitVars* vars, Address source, Address destination) {
  Walk<Op>(vars, destination, AlignedRow(source), NoMaskRow());
}
template <class Op>
void ShiftBlitLine(BitBlitVars* vars, Address source, Address destination) {
  Walk<Op>(vars, destination, ShiftedRow(source, vars->modeRot), NoMaskRow());
}
template <class Op>
void MaskLine(BitBlitVars* vars, Address source, Address mask, Address destination) {
  Walk<Op>(vars, destination, AlignedRow(source), MaskRow<AlignedRow>(AlignedRow(mask)));
}
template <class Op>
void ShiftMaskLine(BitBlitVars* vars, Address source, Address mask, Address destination) {
  // Only the source is rotated; the mask must already be aligned with the destination.
  Walk<Op>(vars, destination, ShiftedRow(source, vars->modeRot), MaskRow<AlignedRow>(AlignedRow(mask)));
}
template <class Op>
void FillLine(BitBlitVars* vars, uint32_t colour, Address mask, Address destination) {
  Walk<Op>(vars, destination, ConstantRow(colour), MaskRow<AlignedRow>(AlignedRow(mask)));
}
template <class Op>
void ShiftFillLine(BitBlitVars* vars, uint32_t colour, Address mask, Address destination) {
  // A constant colour has no alignment, so here modeRot applies to the mask.
  Walk<Op>(vars, destination, ConstantRow(colour), MaskRow<ShiftedRow>(ShiftedRow(mask, vars->modeRot)));
}

// Operation 0 to 3 of the mode, or 4 to 6 for the grey operations.
int TransferIndex(uint32_t mode, int16_t power) {
  uint32_t operation = mode & kTransferOperationMask;
  // At power 0 (1-bit pixels) the grey rules give the same results as exclusive-or, or and and, so
  // the bitwise procedures serve.
  if (operation == 0 || (mode & kTransferBitwise) != 0 || power == 0) return int(operation);
  // At power 1, mode 2 gives 5 (darken), while mode 6, with the bitwise flag, has already returned
  // 2 (or). At other powers the grey operations give -1.
  return power == 1 ? int(operation) + 3 : -1;
}

// The array reference fixes the table at seven entries, so each index from TransferIndex is in
// range. The caller must check for a null result.
template <class F>
F Pick(const F (&table)[7], uint32_t mode, int16_t power) {
  int i = TransferIndex(mode, power);
  return i < 0 ? nullptr : table[i];
}

// The order of entries is what TransferIndex counts on: copy, exclusive-or, or, and, then
// highlight, darken, lighten.
constexpr BlitLineFunction kBlitLines[] = {CopyBlit, XorBlit, OrBlit, AndBlit, Hilite2Blit, Dark2Blit, Lite2Blit};
// Four entries, as there are no shifting grey procedures.
constexpr BlitLineFunction kShiftBlitLines[] = {ShiftCopyBlit, ShiftXorBlit, ShiftOrBlit, ShiftAndBlit};
constexpr MaskFunction kMaskLines[] = {CopyMask, XorMask, OrMask, AndMask, Hilite2Mask, Dark2Mask, Lite2Mask};
constexpr MaskFunction kShiftMaskLines[] = {ShiftCopyMask, ShiftXorMask, ShiftOrMask, ShiftAndMask};
constexpr FillFunction kFillLines[] = {CopyFill, XorFill, OrFill, AndFill, Hilite2Fill, Dark2Fill, Lite2Fill};
constexpr FillFunction kShiftFillLines[] = {ShiftCopyFill, ShiftXorFill, ShiftOrFill, ShiftAndFill};

}  // namespace

void CopyBlit(BitBlitVars* v, Address s, Address d) { BlitLine<CopyOp>(v, s, d); }
void XorBlit(BitBlitVars* v, Address s, Address d) { BlitLine<XorOp>(v, s, d); }
void OrBlit(BitBlitVars* v, Address s, Address d) { BlitLine<OrOp>(v, s, d); }
void AndBlit(BitBlitVars* v, Address s, Address d) { BlitLine<AndOp>(v, s, d); }
void Hilite2Blit(BitBlitVars* v, Address s, Address d) { BlitLine<Hilite2Op>(v, s, d); }
void Dark2Blit(BitBlitVars* v, Address s, Address d) { BlitLine<Dark2Op>(v, s, d); }
void Lite2Blit(BitBlitVars* v, Address s, Address d) { BlitLine<Lite2Op>(v, s, d); }
void ShiftCopyBlit(BitBlitVars* v, Address s, Address d) { ShiftBlitLine<CopyOp>(v, s, d); }
void ShiftXorBlit(BitBlitVars* v, Address s, Address d) { ShiftBlitLine<XorOp>(v, s, d); }
void ShiftOrBlit(BitBlitVars* v, Address s, Address d) { ShiftBlitLine<OrOp>(v, s, d); }
void ShiftAndBlit(BitBlitVars* v, Address s, Address d) { ShiftBlitLine<AndOp>(v, s, d); }

void CopyMask(BitBlitVars* v, Address s, Address m, Address d) { MaskLine<CopyOp>(v, s, m, d); }
void XorMask(BitBlitVars* v, Address s, Address m, Address d) { MaskLine<XorOp>(v, s, m, d); }
void OrMask(BitBlitVars* v, Address s, Address m, Address d) { MaskLine<OrOp>(v, s, m, d); }
void AndMask(BitBlitVars* v, Address s, Address m, Address d) { MaskLine<AndOp>(v, s, m, d); }
void Hilite2Mask(BitBlitVars* v, Address s, Address m, Address d) { MaskLine<Hilite2Op>(v, s, m, d); }
void Dark2Mask(BitBlitVars* v, Address s, Address m, Address d) { MaskLine<Dark2Op>(v, s, m, d); }
void Lite2Mask(BitBlitVars* v, Address s, Address m, Address d) { MaskLine<Lite2Op>(v, s, m, d); }
void ShiftCopyMask(BitBlitVars* v, Address s, Address m, Address d) { ShiftMaskLine<CopyOp>(v, s, m, d); }
void ShiftXorMask(BitBlitVars* v, Address s, Address m, Address d) { ShiftMaskLine<XorOp>(v, s, m, d); }
void ShiftOrMask(BitBlitVars* v, Address s, Address m, Address d) { ShiftMaskLine<OrOp>(v, s, m, d); }
void ShiftAndMask(BitBlitVars* v, Address s, Address m, Address d) { ShiftMaskLine<AndOp>(v, s, m, d); }

void CopyFill(BitBlitVars* v, uint32_t c, Address m, Address d) { FillLine<CopyOp>(v, c, m, d); }
void XorFill(BitBlitVars* v, uint32_t c, Address m, Address d) { FillLine<XorOp>(v, c, m, d); }
void OrFill(BitBlitVars* v, uint32_t c, Address m, Address d) { FillLine<OrOp>(v, c, m, d); }
void AndFill(BitBlitVars* v, uint32_t c, Address m, Address d) { FillLine<AndOp>(v, c, m, d); }
void Hilite2Fill(BitBlitVars* v, uint32_t c, Address m, Address d) { FillLine<Hilite2Op>(v, c, m, d); }
void Dark2Fill(BitBlitVars* v, uint32_t c, Address m, Address d) { FillLine<Dark2Op>(v, c, m, d); }
void Lite2Fill(BitBlitVars* v, uint32_t c, Address m, Address d) { FillLine<Lite2Op>(v, c, m, d); }
void ShiftCopyFill(BitBlitVars* v, uint32_t c, Address m, Address d) { ShiftFillLine<CopyOp>(v, c, m, d); }
void ShiftXorFill(BitBlitVars* v, uint32_t c, Address m, Address d) { ShiftFillLine<XorOp>(v, c, m, d); }
void ShiftOrFill(BitBlitVars* v, uint32_t c, Address m, Address d) { ShiftFillLine<OrOp>(v, c, m, d); }
void ShiftAndFill(BitBlitVars* v, uint32_t c, Address m, Address d) { ShiftFillLine<AndOp>(v, c, m, d); }

// Also false for the -1 of a grey mode at an unsupported depth, so false does not mean that an
// aligned procedure exists.
bool IsGreyTransfer(uint32_t mode, int16_t power) { return TransferIndex(mode, power) > 3; }

BlitLineFunction ChooseBlitLine(uint32_t mode, int16_t power) { return Pick(kBlitLines, mode, power); }
MaskFunction ChooseMaskLine(uint32_t mode, int16_t power) { return Pick(kMaskLines, mode, power); }
FillFunction ChooseFillLine(uint32_t mode, int16_t power) { return Pick(kFillLines, mode, power); }
// Looks at neither the bitwise flag nor the depth: mode 2 gives ShiftOrBlit even where the aligned
// choice would darken.
BlitLineFunction ChooseShiftBlitLine(uint32_t mode) { return kShiftBlitLines[mode & kTransferOperationMask]; }
MaskFunction ChooseShiftMaskLine(uint32_t mode) { return kShiftMaskLines[mode & kTransferOperationMask]; }
FillFunction ChooseShiftFillLine(uint32_t mode) { return kShiftFillLines[mode & kTransferOperationMask]; }

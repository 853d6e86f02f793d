/*
 * Each procedure here turns one source row into words in a buffer, and ChooseScaleProc picks the
 * scaling one from the two powers. Widening goes through Widen, which rotates the source before
 * expanding it; narrowing goes through NarrowTo1, which reduces whole source words by a rule and
 * shifts the result on its way out. So the rotation counts bits at the shallower of the two
 * depths. ScaleNull instead follows the run program in the shared BitBlitVars, from which the
 * match procedures take their colour code. Pixel 0 is in a word's highest bits throughout.
 */
#include "BuildingBlocks/Graphics/DepthConversion.h"

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

constexpr uint8_t kPix8Gray = 8;
constexpr uint8_t kPix555Color = 15;
constexpr uint8_t kPix888Color = 24;

// Pixel order is kept: 0x81 becomes 0xC003. Only entry 0xFF is 0xFFFF, which lets
// PixelMap_Get1To2BitBlitTable use it as its mark of a whole table.
constexpr std::array<uint16_t, 256> Make1To2() {
  std::array<uint16_t, 256> t{};
  for (uint32_t b = 0; b < 256; ++b)
    for (uint32_t i = 0; i < 8; ++i)
      if ((b >> i) & 1) t[b] = uint16_t(t[b] | (3u << (2 * i)));
  return t;
}
constexpr std::array<uint16_t, 256> kTable1To2 = Make1To2();

// A source byte of 1-bit pixels as eight 4-bit ones (each bit four times).
constexpr std::array<uint32_t, 256> Make1To4() {
  std::array<uint32_t, 256> t{};
  for (uint32_t b = 0; b < 256; ++b)
    for (uint32_t i = 0; i < 8; ++i)
      if ((b >> i) & 1) t[b] |= 0xFu << (4 * i);
  return t;
}
constexpr std::array<uint32_t, 256> kTable1To4 = Make1To4();

// A source byte of 2-bit pixels as four 4-bit ones (v becomes 5v).
constexpr std::array<uint16_t, 256> Make2To4() {
  // 5v is at most 15, so no pixel spills into its neighbour: 0x1B (pixels 0, 1, 2, 3) becomes
  // 0x05AF.
  std::array<uint16_t, 256> t{};
  for (uint32_t b = 0; b < 256; ++b)
    for (uint32_t i = 0; i < 4; ++i) t[b] = uint16_t(t[b] | ((5 * ((b >> (2 * i)) & 3)) << (4 * i)));
  return t;
}
constexpr std::array<uint16_t, 256> kTable2To4 = Make2To4();

// A source row read word by word, or as a stream rotated left by r with
// one word read ahead.
class SourceStream {
 public:
  // Masking with 31 makes a negative rotation its left-hand equivalent: -8 acts as 24.
  SourceStream(Address at, int16_t rotate) : at_(at), r_(uint32_t(rotate) & 31) {
    // A rotated stream reads one word more than it delivers, starting here, so the source must be
    // readable one word further.
    if (r_ != 0) kept_ = Take() << r_;
  }
  uint32_t Next() {
    uint32_t w = Take();
    if (r_ == 0) return w;
    // With r 8, the words 0x11223344 and 0x55667788 give 0x22334455. A rotation of 0 has to return
    // earlier, because a shift by 32 is undefined.
    uint32_t out = kept_ | w >> (32 - r_);
    kept_ = w << r_;
    return out;
  }

 private:
  uint32_t Take() {
    uint32_t w = Board::Load32(at_);
    at_ += 4;
    return w;
  }
  Address at_;
  uint32_t r_;
  uint32_t kept_ = 0;
};

// The buffer written word by word, or shifted right by r with the carry
// written as one word more at the end.
class BufferStream {
 public:
  BufferStream(Address at, int16_t rotate) : at_(at), r_(uint32_t(rotate) & 31) {}
  void Put(uint32_t w) {
    if (r_ == 0) return Store(w);
    // With r 8, a first word 0x11223344 is stored as 0x00112233 and 0x44000000 is carried. The
    // carry starts as 0, so the row's first r bits are 0.
    Store(carry_ | w >> r_);
    carry_ = w << (32 - r_);
  }
  // Must follow the last Put, or the row's last r bits are lost. With a rotation the buffer needs
  // room for this extra word.
  void Finish() {
    if (r_ != 0) Store(carry_);
  }

 private:
  void Store(uint32_t w) {
    Board::Store32(at_, w);
    at_ += 4;
  }
  Address at_;
  uint32_t r_;
  uint32_t carry_ = 0;
};

// The bits at the odd positions (each 2-bit pixel's high bit) packed into
// 16 bits, pixel 0 highest.
uint32_t OddBits(uint32_t x) {
  // Each step halves the gaps between the kept bits, and the mask removes the copies left behind.
  // A lone top pixel of 3, 0xC0000000, ends as 0x8000.
  uint32_t y = (x >> 1) & 0x55555555u;
  y = (y | (y >> 1)) & 0x33333333u;
  y = (y | (y >> 2)) & 0x0F0F0F0Fu;
  y = (y | (y >> 4)) & 0x00FF00FFu;
  return (y | (y >> 8)) & 0x0000FFFFu;
}
// The low bits of the eight nibbles packed into 8 bits, pixel 0 highest.
uint32_t NibbleBits(uint32_t x) {
  // The same folding from a spacing of four: 0x10000000 ends as 0x80.
  uint32_t y = x & 0x11111111u;
  y = (y | (y >> 3)) & 0x03030303u;
  y = (y | (y >> 6)) & 0x000F000Fu;
  return (y | (y >> 12)) & 0xFFu;
}

// One 1-bit pixel per source pixel.
struct HighBit2 {
  static constexpr uint32_t kWordsPerResult = 2;
  static uint32_t Reduce(uint32_t w, uint32_t) { return OddBits(w); }
};
// Gives 1 where both bits of a pixel differ from the code's: against a code pixel of 2, only pixel
// 1 does. The shift brings each low bit under its high bit; what crosses from a neighbour lands on
// a low position, which OddBits drops.
struct Match2 {
  static constexpr uint32_t kWordsPerResult = 2;
  static uint32_t Reduce(uint32_t w, uint32_t code) {
    uint32_t x = w ^ code;
    return OddBits(x & x << 1);
  }
};
// Gives 0 only where the pixel equals the code's, so against a code pixel of 2 the values 0, 1 and
// 3 give 1.
struct NotMatch2 {
  static constexpr uint32_t kWordsPerResult = 2;
  static uint32_t Reduce(uint32_t w, uint32_t code) {
    uint32_t x = w ^ code;
    return OddBits(x | x << 1);
  }
};
// The shifts gather all four bits of a pixel at its lowest position, the only one NibbleBits
// keeps, so bits coming down from the pixel above do no harm.
struct Match4 {
  static constexpr uint32_t kWordsPerResult = 4;
  static uint32_t Reduce(uint32_t w, uint32_t code) {
    uint32_t x = w ^ code;
    return NibbleBits(x & x >> 1 & x >> 2 & x >> 3);
  }
};
struct NotMatch4 {
  static constexpr uint32_t kWordsPerResult = 4;
  static uint32_t Reduce(uint32_t w, uint32_t code) {
    uint32_t x = w ^ code;
    return NibbleBits(x | x >> 1 | x >> 2 | x >> 3);
  }
};

// Reads count + 1 source words; each group of kWordsPerResult makes one
// buffer word, its source words from the top down; a group cut short by
// the count leaves the rest of its word 0.
template <class Rule>
void NarrowTo1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count) {
  constexpr uint32_t k = Rule::kWordsPerResult;
  // The bits each source word yields. Reduce must return no more than this many, or it would
  // overwrite its neighbour's part of the word.
  constexpr uint32_t bits = 32 / k;
  BufferStream out(buffer, rotate);
  // Adding in 32 bits keeps a count of 0xFFFF from wrapping to 0; a count of 0 still handles one
  // word.
  uint32_t words = uint32_t(count) + 1;
  for (uint32_t i = 0; i < words; i += k) {
    uint32_t produced = 0;
    // The second test stops reading past the row: with k 4 and count 4, the second buffer word
    // takes only its top 8 bits from the fifth source word.
    for (uint32_t j = 0; j < k && i + j < words; ++j)
      produced |= Rule::Reduce(Board::Load32(source + 4 * (i + j)), vars->matchColor) << (32 - bits * (j + 1));
    out.Put(produced);
  }
  out.Finish();
}

// Writes count + 1 buffer words, `parts` of them from each source word.
template <uint32_t parts, class Produce>
void Widen(Address source, Address buffer, int16_t rotate, uint16_t count, Produce part) {
  SourceStream in(source, rotate);
  uint32_t words = uint32_t(count) + 1;
  for (uint32_t i = 0; i < words;) {
    uint32_t w = in.Next();
    // The count limits buffer words, not source words: with two parts and count 4, five words are
    // written and the third source word is only half used.
    for (uint32_t j = 0; j < parts && i < words; ++j, ++i) Board::Store32(buffer + 4 * i, part(w, j));
  }
}

// ScaleNull's walk: the spans' words copied to the same places in the
// buffer.
class AlignmentCopy {
 public:
  AlignmentCopy(Address source, Address buffer, int16_t rotate)
      : source_(source), buffer_(buffer), r_(uint32_t(rotate) & 31) {}
  // Source and buffer move by the same distance, which keeps each copied word at its own place in
  // the row.
  void Skip(uint32_t bytes) {
    source_ += bytes;
    buffer_ += bytes;
  }
  void BeginSpan() {
    if (r_ != 0) kept_ = Take() << r_;
  }
  void Solid(uint32_t words) {
    for (uint32_t i = 0; i < words; ++i) Copy();
  }
  // The mask is ignored: an edge word is copied whole, including the bits outside the span.
  void Masked(uint32_t) { Copy(); }
  void EndSpan() {
    // Gives back the word read ahead. A rotated span of 3 words reads 4, and without this step the
    // source would run one word ahead of the buffer at the next Skip.
    if (r_ != 0) source_ -= 4;
  }

 private:
  uint32_t Take() {
    uint32_t w = Board::Load32(source_);
    source_ += 4;
    return w;
  }
  void Copy() {
    uint32_t w = Take();
    if (r_ != 0) {
      uint32_t out = kept_ | w >> (32 - r_);
      kept_ = w << r_;
      w = out;
    }
    Board::Store32(buffer_, w);
    buffer_ += 4;
  }
  Address source_;
  Address buffer_;
  uint32_t r_;
  uint32_t kept_ = 0;
};

}  // namespace

int16_t DepthToPower(uint32_t depth) {
  // Only the low byte counts, so a depth of 0x108 is treated as 8 and gives 3.
  uint8_t b = uint8_t(depth);
  if constexpr (kSimulatorBuild) {
    if (b == kPix8Gray) ReportFailedCheck(__FILE__, __LINE__, "(uchar) depth != (uchar)pix8Gray");
    if (b == kPix555Color) ReportFailedCheck(__FILE__, __LINE__, "(uchar) depth != (uchar)pix555Color");
    if (b == kPix888Color) ReportFailedCheck(__FILE__, __LINE__, "(uchar) depth != (uchar)pix888Color");
    if (b > kPix888Color) ReportFailedCheck(__FILE__, __LINE__, "(uchar)depth <= (uchar)pix888Color");
  }
  if (b <= 1) return 0;
  if (b == 2) return 1;
  if (b <= 4) return 2;
  if (b <= 8) return 3;
  if (b <= 15) return 4;
  return 5;
}

const std::array<uint16_t, 256>& Table1To2() { return kTable1To2; }

Address PixelMap_Get1To2BitBlitTable() {
  Address table = Board::kTable1To2Address;
  // Entry 0xFF is written last: when it is there, the table is whole.
  if (Board::Load16(table + 2 * 0xFF) != 0xFFFF)
    for (uint32_t b = 0; b < 256; ++b) Board::Store16(table + 2 * b, kTable1To2[b]);
  return table;
}

// Asking ChooseScaleProc keeps the answer in step with the conversions of the running build.
bool ConvertsDepths(int16_t q, int16_t p) { return ChooseScaleProc(q, p) != nullptr; }

// The match procedures are not answered here, as the pair of powers alone does not call for them.
ScaleFunction ChooseScaleProc(int16_t q, int16_t p) {
  if (q == p) return ScaleNull;
  if (q == 0 && p == 1) return Scale1To2;
  if (q == 1 && p == 0) return Scale2To1;
  if constexpr (kSimulatorBuild) {
    if (q == 0 && p == 2) return Scale1To4;
    if (q == 1 && p == 2) return Scale2To4;
  }
  return nullptr;
}

void ScaleNull(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t) {
  // vars->clipRuns must already hold the run program of the band to be drawn, because it alone
  // decides which words are copied.
  AlignmentCopy copy(source, buffer, rotate);
  WalkRunProgram(vars->clipRuns, copy);
}

void Scale1To2(BitBlitVars*, Address source, Address buffer, int16_t rotate, uint16_t count) {
  Widen<2>(source, buffer, rotate, count, [](uint32_t w, uint32_t j) {
    // The upper half comes first, since it holds the leftmost pixels: 0x80010000 gives 0xC0000003
    // and then 0.
    uint32_t half = j == 0 ? w >> 16 : w & 0xFFFF;
    return uint32_t(kTable1To2[half >> 8]) << 16 | kTable1To2[half & 0xFF];
  });
}

void Scale2To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count) {
  NarrowTo1<HighBit2>(vars, source, buffer, rotate, count);
}

void Scale1To4(BitBlitVars*, Address source, Address buffer, int16_t rotate, uint16_t count) {
  // The bytes are taken from the top down, so a source word of 0x80000000 gives 0xF0000000 and
  // then three zero words.
  Widen<4>(source, buffer, rotate, count, [](uint32_t w, uint32_t j) { return kTable1To4[(w >> (24 - 8 * j)) & 0xFF]; });
}

void Scale2To4(BitBlitVars*, Address source, Address buffer, int16_t rotate, uint16_t count) {
  Widen<2>(source, buffer, rotate, count, [](uint32_t w, uint32_t j) {
    uint32_t half = j == 0 ? w >> 16 : w & 0xFFFF;
    return uint32_t(kTable2To4[half >> 8]) << 16 | kTable2To4[half & 0xFF];
  });
}

uint32_t MatchColorCode(uint32_t colour, int16_t power) {
  uint32_t n = 1u << power;
  uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
  // The sum is at most 4080 and so fits 12 bits, of which the top n are kept. Colour 0x808080 at
  // power 1 gives 2048 >> 10 = 2, repeated to 0xAAAAAAAA. A power above 3 would make the shift
  // count wrap.
  uint32_t code = (5 * red + 9 * green + 2 * blue) >> (12 - n);
  for (uint32_t width = n; width < 32; width *= 2) code |= code << width;
  return code;
}

void Match1To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count) {
  // Equal bits become 0 and differing ones 1. Unlike ScaleNull, this writes every word of the row
  // without consulting the run program.
  Widen<1>(source, buffer, rotate, count, [vars](uint32_t w, uint32_t) { return w ^ vars->matchColor; });
}

void Match2To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count) {
  NarrowTo1<Match2>(vars, source, buffer, rotate, count);
}

void NotMatch2To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count) {
  NarrowTo1<NotMatch2>(vars, source, buffer, rotate, count);
}

void Match4To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count) {
  NarrowTo1<Match4>(vars, source, buffer, rotate, count);
}

void NotMatch4To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count) {
  NarrowTo1<NotMatch4>(vars, source, buffer, rotate, count);
}

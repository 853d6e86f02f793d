#include "Locales/Japan/JISBitmapGlyphData.h"

#include <algorithm>
#include <array>

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/DepthConversion.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Locales/Japan/JapaneseNumbers.h"
#include "Locales/Japan/TableAccess.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

using namespace jis_glyph_data;
using japanese_objects::Halfword;
using japanese_objects::OpenTable;
using japanese_objects::ReferenceAt;
using japanese_objects::Word;

namespace {

constexpr const char* kSource = "Locales/Japan/JISBitmapGlyphData";

void Check(bool holds, uint32_t line, const char* text) {
  if constexpr (kSimulatorBuild) {
    if (!holds) ReportFailedCheck(kSource, line, text);
  }
}

// The one decode buffer all drawing shares (simulated memory would do as
// well; its bytes never leave a glyph's drawing).
TAVEL_SYSTEM_GLOBAL constinit uint8_t gDecodeBuffer[kDecodeBufferSize];

// The bits of a glyph's stream, most significant first, up to the end of
// the data.
class BitReader {
 public:
  BitReader(Address start, uint32_t bytes) : start_(start), bits_(8 * bytes) {}
  bool AtEnd() const { return position_ >= bits_; }
  uint32_t Next() {
    if (position_ % 8 == 0) byte_ = Board::Load8(start_ + position_ / 8);  // a load a byte, not a bit
    uint32_t bit = (byte_ >> (7 - position_ % 8)) & 1;
    ++position_;
    return bit;
  }
  uint32_t Position() const { return position_; }

 private:
  Address start_;
  uint32_t bits_;
  uint32_t position_ = 0;
  uint8_t byte_ = 0;
};

constexpr uint32_t kNodeArea = 512;

// One byte from the tree at `root` of the node area; false when the stream
// or the tree ends first.
bool DecodeByte(Address table, uint32_t tableBytes, uint32_t root, BitReader& bits, uint8_t& out) {
  const uint32_t areaBytes = tableBytes > kNodeArea ? tableBytes - kNodeArea : 0;
  const Address area = table + kNodeArea;
  uint32_t at = root;
  auto byteAt = [&](uint32_t offset, bool& ok) -> uint32_t {
    if (offset >= areaBytes) {
      ok = false;
      return 0;
    }
    return Board::Load8(area + offset);
  };
  while (!bits.AtEnd()) {
    bool ok = true;
    uint32_t node = byteAt(at, ok);
    if (!ok) return false;
    uint32_t bit = bits.Next();
    // The two ways of the node: a move by an offset, or an output byte.
    JISTreeStep step = JISDecodeTreeStep(node, bit, [&](uint32_t k) { return byteAt(at + k, ok); });
    if (!step.valid) {
      Check(false, __LINE__, "false");
      continue;
    }
    if (!ok) return false;
    if (step.output) {
      out = uint8_t(step.value);
      return true;
    }
    at += step.value;
  }
  return false;
}

}  // namespace

uint32_t DecodeJISGlyph(Address table, uint32_t tableBytes, Address stream, uint32_t streamBytes, uint32_t rowBytes,
                        uint32_t height, uint8_t* out) {
  std::fill(out, out + rowBytes * height, uint8_t(0));
  BitReader bits(stream, streamBytes);
  for (uint32_t column = 0; column < rowBytes; ++column) {
    for (uint32_t row = 0; row < height; ++row) {
      uint32_t above = row == 0 ? 0 : out[(row - 1) * rowBytes + column];
      uint32_t root = 0;
      if (above != 0) {
        if (2 * above > tableBytes) return bits.Position();
        root = Board::Load16(table + 2 * (above - 1));
      }
      if (!DecodeByte(table, tableBytes, root, bits, out[row * rowBytes + column])) return bits.Position();
    }
  }
  return bits.Position();
}

namespace {

// Where a run is drawn: the pixel map's rows, clipped to its rows and to
// the words of a row.
struct Target {
  Address base;
  uint32_t rowBytes;
  uint32_t power;
  int32_t top, bottom;
};

// ORs a 16-bit word into the row's word `index` (words outside the row are
// left alone).
void OrWord(const Target& t, Address row, int32_t index, uint16_t value) {
  if (value == 0 || index < 0 || uint32_t(2 * index + 2) > t.rowBytes) return;
  Address at = row + 2 * uint32_t(index);
  Board::Store16(at, uint16_t(Board::Load16(at) | value));
}

// ORs a lane of up to 32 bits (the glyph row's pixels at the map's depth,
// most significant first) at bit `first` of the row.
void OrBits(const Target& t, Address row, int32_t first, uint32_t lane) {
  // A lane of up to 32 bits lands in up to three words.
  int32_t word = first >= 0 ? first / 16 : -((15 - first) / 16);
  uint32_t shift = uint32_t(first - 16 * word);
  uint64_t spread = (uint64_t(lane) << 32) >> shift;  // bit 63 is the lane's first bit at shift 0
  OrWord(t, row, word, uint16_t(spread >> 48));
  OrWord(t, row, word + 1, uint16_t(spread >> 32));
  OrWord(t, row, word + 2, uint16_t(spread >> 16));
}

// The pixel at `x` of a 2-bit row becomes the larger of it and `value`.
void MaxPixel(const Target& t, Address row, int32_t x, uint32_t value) {
  if (x < 0 || uint32_t(x / 4) >= t.rowBytes || value == 0) return;
  Address at = row + uint32_t(x) / 4;
  uint32_t shift = 6 - 2 * (uint32_t(x) % 4);
  uint8_t byte = Board::Load8(at);
  if (((byte >> shift) & 3) < value) Board::Store8(at, uint8_t((byte & ~(3u << shift)) | (value << shift)));
}

struct GlyphShape {
  uint32_t width, height, rowBytes, depth, ascent;
};

// Draws one glyph's bytes (rowBytes x height, byte k is byteAt(k)) with its
// left edge at pixel x and its top row at `top`.
template <class ByteAt>
void BlitGlyph(const Target& t, const GlyphShape& g, ByteAt byteAt, int32_t x, int32_t top) {
  const auto& doubled = Table1To2();
  for (uint32_t r = 0; r < g.height; ++r) {
    int32_t y = top + int32_t(r);
    if (y < t.top || y >= t.bottom) continue;
    Address row = t.base + uint32_t(y) * t.rowBytes;
    const uint32_t glyphRow = r * g.rowBytes;
    if (g.depth == 1) {
      uint32_t pixels = g.width;
      for (uint32_t j = 0; j < g.rowBytes && pixels > 0; ++j) {
        uint32_t n = std::min<uint32_t>(8, pixels);
        uint8_t b = uint8_t(byteAt(glyphRow + j) & (0xFF00u >> n));
        pixels -= n;
        int32_t pixel = x + int32_t(8 * j);
        if (t.power == 0) {
          OrBits(t, row, pixel, uint32_t(b) << 24);
        } else {
          OrBits(t, row, 2 * pixel, uint32_t(doubled[b]) << 16);
        }
      }
    } else {
      for (uint32_t p = 0; p < g.width && p / 4 < g.rowBytes; ++p)
        MaxPixel(t, row, x + int32_t(p), (byteAt(glyphRow + p / 4) >> (6 - 2 * (p % 4))) & 3);
    }
  }
}

}  // namespace

void JISBitmapGlyphData_DrawGlyphs(RAMReference self, const uint16_t* glyphNumbers, uint32_t count, int32_t baseline,
                                   const int16_t* positions, RAMReference pixelMap) {
  if (count == 0) return;
  const PixelMapRecord map = ReadPixelMapFields(pixelMap);
  if (map.portPixels.IsNil()) return;
  Check((uint32_t(std::max<int32_t>(positions[count - 1], 0)) << map.portPower >> 4) <= uint32_t(map.portRow >> 1),
        __LINE__, "positions[count - 1] << destMapPtr->portPower >> 4 <= destMapPtr->portRow >> 1");
  Check(map.portPower == 0 || map.portPower == 1, __LINE__, "dstPix->portPower == 0 || dstPix->portPower == 1");
  GlyphShape g{Halfword(self, kGlyphWidth), Halfword(self, kGlyphHeight), Halfword(self, kGlyphRowBytes),
               Halfword(self, kPixelDepth), 0};
  g.ascent = JISGlyphAscent(g.height);
  if (map.portPower > 1 || (g.depth != 1 && g.depth != 2)) return;
  if (g.depth == 2 && map.portPower == 0) {
    if constexpr (kSimulatorBuild) ReportComplaint(kSource, __LINE__, "%s", "1-bit screen isn't supported");
    return;
  }
  RAMReference decodeTable = ReferenceAt(self, kDecodeTable);
  const uint32_t glyphBytes = g.rowBytes * g.height;
  const uint32_t glyphOffset = Word(self, kGlyphOffset);
  if (!decodeTable.IsNil()) {
    Check(glyphBytes <= kDecodeBufferSize, __LINE__, "srcBytes*height<=sizeof(myBuffer)");
    if (glyphBytes > kDecodeBufferSize) return;
  }
  const PixelHandle handle = ModifyPixelsOf(map.portPixels, &map.portBounds);
  const Target target{BeginModifyPixels(handle.buffer, handle.offset), map.portRow, map.portPower,
                      map.portBounds.top, map.portBounds.bottom};
  {
    OpenTable data(self), tree(decodeTable);
    for (uint32_t i = 0; i < count; ++i) {
      int32_t position = positions[i];
      Check(position >= 0, __LINE__, "*positions >= 0");
      Check(uint32_t(std::max(position, 0) << map.portPower >> 3) <= map.portRow, __LINE__,
            "*positions << dstPix->portPower >> 3 <= dstPix->portRow");
      Check(baseline >= int32_t(g.ascent), __LINE__, "vert >= ascent");
      Check(g.width > 0, __LINE__, "width > 0");
      Check(uint32_t((std::max(position, 0) + int32_t(g.width)) << map.portPower) <= 8u * map.portRow, __LINE__,
            "skipwords >= 0");
      const uint32_t n = glyphNumbers[i];
      const int32_t top = baseline - int32_t(g.ascent);
      if (decodeTable.IsNil()) {
        // A glyph past the data draws nothing.
        if (uint64_t(n) * glyphOffset + glyphBytes > data.Bytes()) continue;
        const Address glyph = data.Data() + n * glyphOffset;
        BlitGlyph(target, g, [glyph](uint32_t k) { return Board::Load8(glyph + k); }, position, top);
        continue;
      }
      const uint32_t directory = data.Bytes() >= 2 ? Board::Load16(data.Data()) : 0;
      if (2 * n + 2 > directory || directory > data.Bytes()) continue;
      const uint32_t start = n == 0 ? directory : directory + 4 * uint32_t(Board::Load16(data.Data() + 2 * n));
      if (start >= data.Bytes()) continue;
      DecodeJISGlyph(tree.Data(), tree.Bytes(), data.Data() + start, data.Bytes() - start, g.rowBytes, g.height,
                     gDecodeBuffer);
      BlitGlyph(target, g, [](uint32_t k) { return gDecodeBuffer[k]; }, position, top);
    }
  }
  EndModifyPixels(handle.buffer);
}

namespace {

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

constexpr CodeWord Code(uint32_t slot) { return JapaneseCode(kJISBitmapGlyphDataModule, slot); }

const native_routine_table::Routine kRoutines[] = {
    {Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       JISBitmapGlyphData_DrawGlyphs(Ref(s), P<const uint16_t>(a.words[0]), W(a.words[1]), int32_t(W(a.words[2])),
                                     P<const int16_t>(a.words[3]), Ref(a.words[4]));
       return 0;
     }},
};
const native_routine_table::RoutineName kRoutineNames[] = {{"JISBitmapGlyphData_DrawGlyphs", Code(0)}};
const SystemMethod kOperations[] = {{kDrawGlyphsOperation.Value(), kNativeMethodKind, Code(0)}};

}  // namespace

std::span<const SystemMethod> JISBitmapGlyphDataOperations() { return kOperations; }

void InstallJISBitmapGlyphDataRoutines() {
  native_routine_table::RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

/*
 * Mirrors or quarter-turns a 1- or 2-bit pixel map and draws the result into another map. Both
 * public operations compute where the source's bounds and source box land after the turn, then
 * pass these and a bit routine to TransformAndCopy. That function fills a temporary map with the
 * turned raster, narrows its bounds to the real pixels and has the destination copy the wanted box
 * from it. The box arithmetic in the operations and the pixel order in the bit routines must agree
 * for the same flags, or the copy picks the wrong pixels.
 */
#include "BuildingBlocks/Graphics/FlipAndRotate.h"

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Builds a table that reverses the order of the groups in a byte but keeps the bits inside a group
// in order. With 2-bit groups, 0x1B (0, 1, 2, 3) becomes 0xE4 (3, 2, 1, 0).
constexpr std::array<uint8_t, 256> ReversedGroups(uint32_t bits) {
  std::array<uint8_t, 256> table{};
  const uint32_t groups = 8 / bits, mask = (1u << bits) - 1;
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t r = 0;
    for (uint32_t g = 0; g < groups; ++g) r |= ((b >> (g * bits)) & mask) << ((groups - 1 - g) * bits);
    table[b] = uint8_t(r);
  }
  return table;
}

// The halfword's pixels in reverse order.
uint16_t Reversed(uint16_t h, const std::array<uint8_t, 256>& table) {
  // The bytes change places as well as being reversed themselves: with the 1-bit table, 0x1234
  // becomes 0x2C48.
  return uint16_t(table[h & 0xFF] << 8 | table[h >> 8]);
}

// Transposes n x n pixels of 16 / n bits held in n halfwords (row k in
// a[k], its first pixel in the most significant bits): the blocks on each
// side of the diagonal are exchanged, halves first, then quarters and so
// on down to single pixels.
void Transpose(uint16_t* a, uint32_t n) {
  const uint32_t bits = 16 / n;
  constexpr uint16_t kRightHalves[] = {0, 0x5555, 0x3333, 0, 0x0F0F, 0, 0, 0, 0x00FF};
  for (uint32_t shift = 8; shift >= bits; shift /= 2) {
    const uint32_t j = shift / bits;
    // The table is indexed by the shift itself, so its entries at 1, 2, 4 and 8 are the ones used.
    // The loop stops at the pixel size, which keeps the two bits of a 2-bit pixel together.
    const uint16_t m = kRightHalves[shift];
    for (uint32_t k = 0; k < n; ++k) {
      // Row k + j is handled together with row k; visiting it again as a first row would pair it
      // with the wrong partner.
      if ((k & j) != 0) continue;
      const uint16_t x = a[k], y = a[k + j];
      // The right half of the upper row changes places with the left half of the lower one. With
      // shift 8, the rows 0x1234 and 0xABCD become 0x12AB and 0x34CD.
      a[k] = uint16_t((x & ~m) | ((y >> shift) & m));
      a[k + j] = uint16_t((y & m) | ((x & m) << shift));
    }
  }
}

void RotateBitsCommon(const xBitMap& src, const xBitMap& dst, bool rowsInOrder, bool columnsReversed,
                      uint32_t power, const std::array<uint8_t, 256>& table) {
  const uint32_t n = 16 >> power;  // pixels in a 16-bit unit
  const uint32_t units = uint32_t(src.rowBytes) / 2, height = uint32_t(src.height);
  // The width covers the full stored row, padding included, and the height is rounded up to whole
  // blocks. At 1 bit, 20 rows are padded to 32; the 12 absent rows are read as zeros.
  const uint32_t width = units * n, paddedHeight = (height + n - 1) / n * n;
  uint16_t block[16];
  for (uint32_t y0 = 0; y0 < height; y0 += n) {
    // Unless the rows stay in order, the first block of source rows goes to the last destination
    // column of units. With 20 rows at 1 bit, rows 0 to 15 go to unit 1 and rows 16 to 19 to unit
    // 0.
    const uint32_t column = rowsInOrder ? y0 / n : (paddedHeight - n - y0) / n;
    for (uint32_t unit = 0; unit < units; ++unit) {
      for (uint32_t k = 0; k < n; ++k)
        block[k] = y0 + k < height ? Board::Load16(src.baseAddr + (y0 + k) * uint32_t(src.rowBytes) + 2 * unit) : 0;
      Transpose(block, n);
      for (uint32_t i = 0; i < n; ++i) {
        // After the transpose, block[i] holds source column x, its pixels running from the top
        // source row down, so it is written as one unit of a destination row.
        const uint32_t x = unit * n + i, row = columnsReversed ? width - 1 - x : x;
        Board::Store16(dst.baseAddr + row * uint32_t(dst.rowBytes) + 2 * column,
                       rowsInOrder ? block[i] : Reversed(block[i], table));
      }
    }
  }
}

// A pixel map of the system's own while one transform lasts.
class TemporaryMap {
 public:
  // Owning the map in an object ties its destruction to the end of the scope, which in
  // TransformAndCopy comes after the final copy.
  TemporaryMap() : map_(Object_NewTransient(kPixelMapClass, 0)) {}
  ~TemporaryMap() { Object_Destroy(map_); }
  TemporaryMap(const TemporaryMap&) = delete;
  TemporaryMap& operator=(const TemporaryMap&) = delete;
  RAMReference Map() const { return map_; }

 private:
  RAMReference map_;
};

void SetBounds(RAMReference map, const PixelBox& bounds) {
  PixelMapRecord record = ReadPixelMapFields(map);
  record.portBounds = bounds;
  PixelMapFields(BeginModifyFlavor(map)).Set(record);
  Object_EndModifyFields(map);
}

// The whole stored raster of a map as the bit routines take it.
xBitMap BitMapOf(const PixelMapRecord& f, Address base) { return {base, int16_t(f.portRow), f.portBounds.bottom}; }

// The source box in the source's raster, the whole raster for nil.
PixelBox SourceRaster(RAMReference source, const PixelMapRecord& s, const Box* srcBox) {
  if (srcBox == nullptr) return s.portBounds;
  PixelBox r;
  MapBoxToRaster(source, srcBox, &r);
  return r;
}

// A map without pixels is refused quietly, while a wrong depth or an odd row size is also
// reported. The condition is repeated in the return so that the caller stops even where the check
// lets execution continue. Even rows matter because the bit routines move 16 bits at a time.
bool Transformable(const PixelMapRecord& s) {
  if (s.portPixels.IsNil()) return false;
  TAVEL_CHECK_TEXT(s.portPower <= 1 && s.portRow % 2 == 0, "unreachable code");
  return s.portPower <= 1 && s.portRow % 2 == 0;
}

using Transform = void (*)(const xBitMap& src, const xBitMap& dst, const PixelMapRecord& s, uint32_t flags);

// Turns the source's raster into a temporary map over `raster` (pixels of
// the source's rounded size), gives it `bounds`, and copies the raster box
// `turned` of it into the destination box.
void TransformAndCopy(RAMReference self, const Box* dstBox, const PixelMapRecord& s,
                      PixelBox raster, PixelBox bounds, PixelBox turned, Transform transform, uint32_t flags) {
  TemporaryMap temporary;
  const RAMReference t = temporary.Map();
  const PixelDot size{s.portResHRound, s.portResVRound};
  const Box unitBox{0, 0, raster.right * size.h, raster.bottom * size.v};
  PixelMap_AllocPixels(t, &unitBox, &size, uint8_t(s.portDepth), nilObject, kPixelsClass);
  const PixelMapRecord f = ReadPixelMapFields(t);
  // The temporary pixels are allocated before either buffer is opened, since allocating can move
  // pixel storage and would leave a base address stale.
  PixelHandle from = ReadPixelsOf(s.portPixels, nullptr);
  PixelHandle to = ModifyPixelsOf(f.portPixels, nullptr);
  const xBitMap src = BitMapOf(s, BeginReadPixels(from.buffer, from.offset));
  transform(src, BitMapOf(f, BeginModifyPixels(to.buffer, to.offset)), s, flags);
  EndModifyPixels(to.buffer);
  EndReadPixels(from.buffer);
  // Set once the whole raster has been written and before the box is mapped and copied. The
  // narrower bounds leave out padding that the turn has moved to the left or top edge.
  SetBounds(t, bounds);
  Box box;
  MapRasterToBox(t, &turned, &box);
  ObjectMethod(self.Value(), kCopyPixelsOperation, Arguments(nilObject.Value(), dstBox, t.Value(), &box, 0));
}

}  // namespace

const std::array<uint8_t, 256> gFlipTable1 = ReversedGroups(1);
const std::array<uint8_t, 256> gFlipTable2 = ReversedGroups(2);

// The two rasters must not overlap: a vertical flip writes the first destination row long before
// it reads the first source row.
void FlipBitsCommon(const xBitMap& src, const xBitMap& dst, bool horizontal, bool vertical,
                    const std::array<uint8_t, 256>& table) {
  const uint32_t bytes = uint32_t(src.rowBytes), rows = uint32_t(src.height);
  for (uint32_t i = 0; i < rows; ++i) {
    const Address from = src.baseAddr + (vertical ? rows - 1 - i : i) * bytes;
    const Address to = dst.baseAddr + i * uint32_t(dst.rowBytes);
    for (uint32_t k = 0; k < bytes; k += 2) {
      if (horizontal)
        Board::Store16(to + k, Reversed(Board::Load16(from + bytes - 2 - k), table));
      else
        Board::Store16(to + k, Board::Load16(from + k));
    }
  }
}

void FlipBits(const xBitMap& src, const xBitMap& dst, bool horizontal, bool vertical) {
  FlipBitsCommon(src, dst, horizontal, vertical, gFlipTable1);
}
void FlipBits2(const xBitMap& src, const xBitMap& dst, bool horizontal, bool vertical) {
  FlipBitsCommon(src, dst, horizontal, vertical, gFlipTable2);
}

void RotateBits(const xBitMap& src, const xBitMap& dst, bool rowsInOrder, bool columnsReversed) {
  RotateBitsCommon(src, dst, rowsInOrder, columnsReversed, 0, gFlipTable1);
}
void RotateBits2(const xBitMap& src, const xBitMap& dst, bool rowsInOrder, bool columnsReversed) {
  RotateBitsCommon(src, dst, rowsInOrder, columnsReversed, 1, gFlipTable2);
}

void PixelMap_FlipPixels(RAMReference self, const Box* dstBox, RAMReference source, const Box* srcBox,
                         uint32_t flags) {
  const PixelMapRecord s = ReadPixelMapFields(source);
  if (!Transformable(s)) return;
  // The width is that of the stored row, since the bit routine mirrors the padding too. A 16-byte
  // row at 1 bit gives 128, even if the bounds end at column 100.
  const int16_t w = int16_t((s.portRow * 8) >> s.portPower), h = s.portBounds.bottom;
  // A box of the source's raster where the flip takes it.
  auto flipped = [&](PixelBox box) {
    // Edges swap roles because boxes exclude their right and bottom edges. With w = 128, columns 0
    // to 100 become 28 to 128, which leaves the padding outside.
    if ((flags & 2) != 0) box = {int16_t(w - box.right), box.top, int16_t(w - box.left), box.bottom};
    if ((flags & 1) != 0) box = {box.left, int16_t(h - box.bottom), box.right, int16_t(h - box.top)};
    return box;
  };
  TransformAndCopy(self, dstBox, s, {0, 0, w, h}, flipped(s.portBounds), flipped(SourceRaster(source, s, srcBox)),
                   [](const xBitMap& src, const xBitMap& dst, const PixelMapRecord& m, uint32_t f) {
                     (m.portPower == 0 ? FlipBits : FlipBits2)(src, dst, (f & 2) != 0, (f & 1) != 0);
                   },
                   flags);
}

void PixelMap_RotatePixels(RAMReference self, const Box* dstBox, RAMReference source, const Box* srcBox,
                           uint32_t flags) {
  const PixelMapRecord s = ReadPixelMapFields(source);
  if (!Transformable(s)) return;
  const int16_t w = int16_t((s.portRow * 8) >> s.portPower), h = s.portBounds.bottom;
  const int16_t n = int16_t(16 >> s.portPower);
  // The column just past the rotated rows, right-aligned in whole units.
  const int16_t k = int16_t((h + n - 1) / n * n);
  // A box of the source's raster where the turn takes it: its rows become
  // columns, its columns rows.
  auto turned = [&](const PixelBox& box) {
    PixelBox out{};
    // Matches the padded blocks of RotateBitsCommon, so it counts back from k and not from h. With
    // 20 rows at 1 bit, k is 32 and source rows 0 to 20 become columns 12 to 32.
    out.left = (flags & 2) != 0 ? box.top : int16_t(k - box.bottom);
    out.right = (flags & 2) != 0 ? box.bottom : int16_t(k - box.top);
    // Uses the stored width w, as the bit routine does when it reverses the columns.
    out.top = (flags & 1) != 0 ? int16_t(w - box.right) : box.left;
    out.bottom = (flags & 1) != 0 ? int16_t(w - box.left) : box.right;
    return out;
  };
  TransformAndCopy(self, dstBox, s, {0, 0, h, w}, turned(s.portBounds), turned(SourceRaster(source, s, srcBox)),
                   [](const xBitMap& src, const xBitMap& dst, const PixelMapRecord& m, uint32_t f) {
                     (m.portPower == 0 ? RotateBits : RotateBits2)(src, dst, (f & 2) != 0, (f & 1) != 0);
                   },
                   flags);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord kFlipAndRotateFirst = SystemCode(5810);
// The two slots are used again in kRoutineNames and must stay the same in both tables.
constexpr CodeWord FlipAndRotateCode(uint32_t slot) { return kFlipAndRotateFirst + slot; }

constexpr GraphicsRoutine kOperations[] = {
    {kFlipPixelsOperation.Value(), FlipAndRotateCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_FlipPixels(Ref(s), P<const Box>(a.words[0]), Ref(a.words[1]), P<const Box>(a.words[2]), W(a.words[3]));
       return 0;
     }},
    {kRotatePixelsOperation.Value(), FlipAndRotateCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_RotatePixels(Ref(s), P<const Box>(a.words[0]), Ref(a.words[1]), P<const Box>(a.words[2]),
                             W(a.words[3]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"PixelMap_FlipPixels", FlipAndRotateCode(0)},
    {"PixelMap_RotatePixels", FlipAndRotateCode(1)},
};

}  // namespace

std::span<const SystemMethod> FlipAndRotateOperations() { return kOperationMethods; }

void InstallFlipAndRotateRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

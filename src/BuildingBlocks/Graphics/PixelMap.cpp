/*
 * Maps between drawing units and the pixels of a raster, gives a map its pixel storage, and reads
 * and writes pixels through it. Most operations first copy the map's fields into a host record and
 * compute from that copy, so they hold no address into the object while other calls run. Mapping
 * rests on the rounded resolution, the origin and the raster bounds, which GiveRaster records
 * together with the storage. Pixel access is bracketed by begin and end calls on the storage's
 * buffer. The tables at the end expose the functions as operations and intrinsics.
 */
#include "BuildingBlocks/Graphics/PixelMap.h"

#define TAVEL_GENERATED_HEADER "PixelMap.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/NonRelocatablePixels.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Graphics/ScreenPacking.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "BuildingBlocks/Graphics/GraphicsCodeWords.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The fields.

PixelMapRecord PixelMapFields::Get() const {
  // Coordinates, resolutions and the dither point are signed halfwords, so they are converted back
  // through int16_t. Row bytes and power stay unsigned, which lets a row be as long as 65535
  // bytes.
  auto half = [this](uint32_t offset) { return int16_t(Halfword(offset)); };
  PixelMapRecord r;
  r.portPixels = RAMReference(Word(portPixelsOffset));
  r.portBounds = {half(portBoundsOffset.At(0)), half(portBoundsOffset.At(1)), half(portBoundsOffset.At(2)),
                  half(portBoundsOffset.At(3))};
  r.portPower = Halfword(portPowerOffset);
  r.portRow = Halfword(portRowOffset);
  r.portDepth = Word(portDepthOffset);
  r.portRes = {half(portResOffset.At(0)), half(portResOffset.At(1))};
  r.portResHRound = half(portResHRoundOffset);
  r.portResVRound = half(portResVRoundOffset);
  r.portOrigin = {int32_t(Word(portOriginOffset.At(0))), int32_t(Word(portOriginOffset.At(1)))};
  r.portDither = {half(portDitherOffset.At(0)), half(portDitherOffset.At(1))};
  return r;
}

void PixelMapFields::Set(const PixelMapRecord& r) const {
  SetWord(portPixelsOffset, r.portPixels.Value());
  SetHalfword(portBoundsOffset.At(0), uint16_t(r.portBounds.left));
  SetHalfword(portBoundsOffset.At(1), uint16_t(r.portBounds.top));
  SetHalfword(portBoundsOffset.At(2), uint16_t(r.portBounds.right));
  SetHalfword(portBoundsOffset.At(3), uint16_t(r.portBounds.bottom));
  SetHalfword(portPowerOffset, r.portPower);
  SetHalfword(portRowOffset, r.portRow);
  SetWord(portDepthOffset, r.portDepth);
  SetPortRes(r.portRes, r.portResHRound, r.portResVRound);
  SetPortOrigin(r.portOrigin);
  SetPortDither(r.portDither);
}

// The actual resolution and its rounded form are stored together because mapping reads the rounded
// one and ActualPixelSize the other. The setter does no rounding itself; StorePortRes supplies
// matching values.
void PixelMapFields::SetPortRes(PixelDot actual, int16_t hRound, int16_t vRound) const {
  SetHalfword(portResOffset.At(0), uint16_t(actual.h));
  SetHalfword(portResOffset.At(1), uint16_t(actual.v));
  SetHalfword(portResHRoundOffset, uint16_t(hRound));
  SetHalfword(portResVRoundOffset, uint16_t(vRound));
}

void PixelMapFields::SetPortOrigin(Dot origin) const {
  SetWord(portOriginOffset.At(0), uint32_t(origin.h));
  SetWord(portOriginOffset.At(1), uint32_t(origin.v));
}

void PixelMapFields::SetPortDither(PixelDot dither) const {
  SetHalfword(portDitherOffset.At(0), uint16_t(dither.h));
  SetHalfword(portDitherOffset.At(1), uint16_t(dither.v));
}

// Returns a copy, so the result stays usable when later calls move or change the object, but it
// does not follow such changes: read again after altering the map.
PixelMapRecord ReadPixelMapFields(RAMReference map) { return PixelMapFields(PeekFlavor(map)).Get(); }

// The record view's offsets are the class definition's.
static_assert(PixelMapFields::portPixelsOffset == _PixelMap_portPixels_fixedOffset_ &&
              PixelMapFields::portBoundsOffset == _PixelMap_portBounds_left_fixedOffset_ &&
              PixelMapFields::portPowerOffset == _PixelMap_portPower_fixedOffset_ &&
              PixelMapFields::portRowOffset == _PixelMap_portRow_fixedOffset_ &&
              PixelMapFields::portDepthOffset == _PixelMap_portDepth_fixedOffset_ &&
              PixelMapFields::portResOffset == _PixelMap_portRes_h_fixedOffset_ &&
              PixelMapFields::portResHRoundOffset == _PixelMap_portResHRound_fixedOffset_ &&
              PixelMapFields::portResVRoundOffset == _PixelMap_portResVRound_fixedOffset_ &&
              PixelMapFields::portOriginOffset == _PixelMap_portOrigin_h_fixedOffset_ &&
              PixelMapFields::portDitherOffset == _PixelMap_portDither_h_fixedOffset_ &&
              PixelMapFields::size == _PixelMap_fixedOffset_ + _PixelMap_leafSize_);
// Ties the class numbers used by hand-written code to those of the generated definitions.
static_assert(kPixelMapClass.Value() == PixelMap_.Value() && kCanvasClass.Value() == Canvas_.Value());

namespace {

// Opens the fields, lets the callable store into them, and closes them again. Callers work out
// their values beforehand, so that just plain stores happen while the object is open.
template <class Change>
void ChangeFields(RAMReference map, Change&& change) {
  change(PixelMapFields(BeginModifyFlavor(map)));
  Object_EndModifyFields(map);
}

// A storage object the map no longer needs goes with what it owns.
void DestroyReplacedStorage(RAMReference storage) { Object_Destroy(storage); }

// 64-bit forms, so that no sum of 32-bit units overflows; the callers
// store their 16- or 32-bit parts.
int64_t ToRaster(int64_t v, int32_t r) {
  // Only a damaged map has no resolution: its units are taken as pixels
  // rather than divided by zero.
  if (r == 0) return v;
  // Rounds to the nearest pixel, with halves going towards plus infinity when r is even. For r =
  // 4, the values -2 to 1 give pixel 0, 2 gives 1 and -3 gives -1. The + 1 in the negative case is
  // what sends -2 to 0, so that neighbouring pixels take equally many units on both sides of zero.
  int64_t h = r >> 1;
  return v >= 0 ? (v + h) / r : (v - h + 1) / r;
}

// With left bound 10, origin 100 and resolution 4, unit 109 is 9 units in, rounds to 2 pixels and
// gives column 12. The difference is taken in 64 bits, as two 32-bit coordinates can lie further
// apart than 32 bits hold.
int64_t RasterH(const PixelMapRecord& f, int32_t h) {
  return f.portBounds.left + ToRaster(int64_t(h) - f.portOrigin.h, f.portResHRound);
}
int64_t RasterV(const PixelMapRecord& f, int32_t v) {
  return f.portBounds.top + ToRaster(int64_t(v) - f.portOrigin.v, f.portResVRound);
}
// The inverse of RasterH for whole pixels: with the same numbers, column 12 gives 2 * 4 + 100 =
// 108, the unit that the range 106 to 109 rounds to. The sum is reduced to 32 bits through
// unsigned, so an extreme origin wraps.
int32_t UnitH(const PixelMapRecord& f, int32_t h) {
  return int32_t(uint32_t(int64_t(h - f.portBounds.left) * f.portResHRound + f.portOrigin.h));
}
int32_t UnitV(const PixelMapRecord& f, int32_t v) {
  return int32_t(uint32_t(int64_t(v - f.portBounds.top) * f.portResVRound + f.portOrigin.v));
}

// Keeps the low 16 bits of each coordinate, so a dot far from the canvas can wrap to a column
// inside it. The single-pixel operations therefore test DotInCanvas before they use the result.
PixelDot DotToRaster(const PixelMapRecord& f, const Dot& dot) {
  return {int16_t(RasterH(f, dot.h)), int16_t(RasterV(f, dot.v))};
}
Dot RasterToDot(const PixelMapRecord& f, PixelDot raster) { return {UnitH(f, raster.h), UnitV(f, raster.v)}; }
// The edges are rounded one by one, so a narrow box can become empty: with origin 0 and resolution
// 4, the edges 2 and 5 both give column 1.
PixelBox BoxToRaster(const PixelMapRecord& f, const Box& box) {
  return {int16_t(RasterH(f, box.left)), int16_t(RasterV(f, box.top)), int16_t(RasterH(f, box.right)),
          int16_t(RasterV(f, box.bottom))};
}
Box RasterToBox(const PixelMapRecord& f, const PixelBox& raster) {
  return {UnitH(f, raster.left), UnitV(f, raster.top), UnitH(f, raster.right), UnitV(f, raster.bottom)};
}

// Accepts the dots that round to a pixel of the raster. As rounding begins half a pixel before the
// origin, so does the canvas here: ten columns of resolution 4 from origin 0 take units -2 to 37.
bool DotInCanvas(const PixelMapRecord& f, const Dot& dot) {
  int64_t rh = f.portResHRound, rv = f.portResVRound;
  int64_t left = int64_t(f.portOrigin.h) - (rh >> 1);
  int64_t top = int64_t(f.portOrigin.v) - (rv >> 1);
  return left <= dot.h && dot.h < left + rh * (f.portBounds.right - f.portBounds.left) && top <= dot.v &&
         dot.v < top + rv * (f.portBounds.bottom - f.portBounds.top);
}

void CheckResolution(PixelDot resolution) {
  // Mapping divides by it.
  if (resolution.h == 0 || resolution.v == 0) Fail(iCannotUseParameters);
}

// Refuses a zero before anything is stored, and is where the rounded sizes are derived. A
// resolution of 256 skips the rounding, which would return it unchanged.
void StorePortRes(RAMReference map, int16_t h, int16_t v) {
  CheckResolution({h, v});
  int16_t hRound = h == 256 ? h : CalculateRoundPixelSize(h);
  int16_t vRound = v == 256 ? v : CalculateRoundPixelSize(v);
  ChangeFields(map, [&](PixelMapFields fields) { fields.SetPortRes({h, v}, hRound, vRound); });
}

// Depth counts the bits that carry colour; power is the base-two logarithm of the bits a pixel
// occupies. The two part at the deep end: depth 15 is stored in 16 bits, depth 24 in 32.
struct Depth {
  uint32_t depth;
  uint16_t power;
};

// A request is raised to the next depth there is: 0 and 1 give 1, 3 gives 4, 6 gives 8, 9 to 15
// give 15, and 16 or more give 24.
Depth DepthFor(uint8_t d) {
  if (d < 2) return {1, 0};
  if (d < 3) return {2, 1};
  if (d < 5) return {4, 2};
  if (d < 9) return {8, 3};
  if (d < 16) return {15, 4};
  return {24, 5};
}

// The raster box of a new raster: fails when it or its whole-word rows
// would not fit the fields.
void CheckRasterFits(int64_t left, int64_t width, int64_t height, uint16_t power) {
  // One less than the pixels in a 32-bit word, used as a mask: 31 at power 0, 3 at power 3, 0 at
  // power 5. The phase is the left edge's place within its word.
  int64_t m = 31 >> power;
  int64_t phase = left & m;
  // Rounds the width up to whole words and converts it to bytes: 10 pixels at power 3 become 12
  // bytes, 33 pixels at power 0 become 8.
  int64_t rowBytes = ((width + m) & ~m) << power >> 3;
  // Widths and heights end up in signed halfwords and the row length in an unsigned one. At power
  // 5 the row limit bites first: 16384 pixels would need 65536 bytes.
  if (width > 32767 || height > 32767 || phase + width > 32767 || rowBytes > 65535) Fail(iCannotUseParameters);
}

// DivRound in unsigned arithmetic; a reversed extent is empty.
int64_t DivRound(int64_t extent, int16_t resolution) {
  // The resolution is taken as unsigned, and callers must have ruled out zero. An extent of 10 at
  // resolution 4 gives (10 + 2) / 4 = 3 pixels.
  uint32_t r = uint16_t(resolution);
  if (extent <= 0) return 0;
  return (extent + r / 2) / r;
}

// The sizing class's answer for the raster, refused (iCannotUseParameters)
// unless its rows hold the raster's pixels and its size holds its rows: a
// sizing that answers less (a damaged class whose class operation is
// another routine) would have every drawing write past the storage.
uint32_t CheckedSizePixels(ClassNumber sizingClass, PixelBox* raster, uint16_t power, uint16_t* row) {
  const int64_t m = 31 >> power;
  // Measured before the sizing call, which receives a pointer to the raster, so the check below
  // compares the answer with the raster as it was asked for. A reversed box counts as empty.
  const int64_t width = std::max<int64_t>(int64_t(raster->right) - raster->left, 0);
  const int64_t height = std::max<int64_t>(int64_t(raster->bottom) - raster->top, 0);
  // Bytes from the start of the word holding the left edge to the last pixel: with left 3, width
  // 10 and power 0 that is 13 bits, so 2 bytes.
  const int64_t pixelBytes = ((((raster->left & m) + width) << power) + 7) >> 3;
  const uint32_t size = SizePixels(sizingClass, raster, power, row);
  // The last row needs just its pixels, not a full row: three rows of 4 bytes with 2 bytes of
  // pixels need at least 4 * 2 + 2 = 10. An empty raster accepts whatever size is answered.
  if (width != 0 && height != 0 && (*row < pixelBytes || int64_t(size) < int64_t(*row) * (height - 1) + pixelBytes))
    Fail(iCannotUseParameters);
  return size;
}

// The storage step of allocation: a new storage object of the class when
// the map has none and none is given, else the given or present one
// resized with the sizing class's SizePixels (the storage's own class when
// sizingClass is 0). The old storage is destroyed only after the new one
// is sized and recorded with the fields.
void GiveRaster(RAMReference map, PixelBox raster, uint16_t power, uint32_t depth, Dot origin, PixelDot resolution,
                RAMReference pixels, ClassNumber pixelClass, ClassNumber sizingClass) {
  CheckResolution(resolution);
  // Remembered now because the record below overwrites the reference, and the old storage has to
  // be found again at the end.
  RAMReference old = ReadPixelMapFields(map).portPixels;
  uint16_t row = 0;
  RAMReference storage;
  if (old.IsNil() && pixels.IsNil()) {
    // The new storage is sized by its own class; sizingClass matters only when existing storage is
    // resized. The sizing call also fills in row, which the record needs.
    NewPixelsParameters parameters{CheckedSizePixels(pixelClass, &raster, power, &row)};
    storage = Object_NewNear(pixelClass, map, HostWord(&parameters));
  } else {
    // Storage passed in wins over what the map already has.
    storage = pixels.IsNil() ? old : pixels;
    ClassNumber sizing = sizingClass.Value() != 0 ? sizingClass : Object_ClassNumberOfObject(storage);
    ResizePixelBuffer(storage, CheckedSizePixels(sizing, &raster, power, &row));
  }
  // A fixed buffer's address means nothing after a restart, and the
  // buffer lives as long as the storage: such storage must be transient
  // and in its map's cluster.
  if (Object_Implements(storage, kNonRelocatablePixelsClass))
    TAVEL_CHECK(Object_NearTransient(storage) && Object_SameCluster(storage, map));
  // Everything in the record but the resolution is replaced, and StorePortRes replaces that right
  // after, because the rounded values are computed there. The dither point goes back to pixel 0,
  // 0.
  PixelMapRecord record = ReadPixelMapFields(map);
  record.portPixels = storage;
  record.portDither = {};
  record.portBounds = raster;
  record.portPower = power;
  record.portDepth = depth;
  record.portRow = row;
  record.portOrigin = origin;
  ChangeFields(map, [&](PixelMapFields fields) { fields.Set(record); });
  StorePortRes(map, resolution.h, resolution.v);
  // Storage that was resized in place, or passed in although the map already had it, is still in
  // use and must not be destroyed.
  if (!old.IsNil() && old != storage) DestroyReplacedStorage(old);
}

// The byte that holds pixel h of row v, and the pixel's shift in it (for
// pixels of fewer than 8 bits).
struct PixelPlace {
  // The shift has no meaning for pixels of 16 or 32 bits, and WritePixel and ReadPixelAt do not
  // use it for them.
  Address at;
  uint32_t shift;
};

// The leftmost pixel of a byte sits in its high bits. At power 0, column 10 is bit 10 of the row:
// byte 1, shift 8 - 1 - 2 = 5. At power 3 the shift is 0.
PixelPlace PlaceOf(const PixelMapRecord& f, Address base, PixelDot r) {
  uint32_t bit = uint32_t(r.h) << f.portPower;
  uint32_t bits = 1u << f.portPower;
  return {base + uint32_t(r.v) * f.portRow + (bit >> 3), 8 - bits - (bit & 7)};
}

// The weights 5, 9 and 2 add up to 16, so white gives exactly 255 and the result always fits in 8
// bits; pure green gives 2295 >> 4 = 143.
uint32_t GreyOf(uint32_t colour) {
  uint32_t red = colour >> 16 & 0xFF, green = colour >> 8 & 0xFF, blue = colour & 0xFF;
  return (5 * red + 9 * green + 2 * blue) >> 4;
}

// Power 4 keeps the top five bits of each component and leaves the highest bit of the halfword
// clear. Power 5 stores the colour with its top byte cleared. The shallow depths store the top
// bits of the grey value, so at one bit a grey of 128 or more becomes 1.
void WritePixel(const PixelMapRecord& f, Address base, PixelDot r, uint32_t colour) {
  PixelPlace place = PlaceOf(f, base, r);
  switch (f.portPower) {
    case 4: {
      uint32_t red = colour >> 16 & 0xFF, green = colour >> 8 & 0xFF, blue = colour & 0xFF;
      Board::Store16(place.at, uint16_t((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3));
      return;
    }
    case 5:
      Board::Store32(place.at, colour & 0x00FFFFFF);
      return;
    default: {
      uint32_t bits = 1u << f.portPower;
      uint32_t value = GreyOf(colour) >> (8 - bits);
      uint32_t mask = ((1u << bits) - 1) << place.shift;
      uint8_t old = Board::Load8(place.at);
      // The byte may hold other pixels, so it is read first and just the bits under the mask are
      // replaced.
      Board::Store8(place.at, uint8_t((old & ~mask) | (value << place.shift & mask)));
    }
  }
}

// Returns a colour with the top byte 0xFF at each depth, which sets a pixel that was read apart
// from ReadPixel's answer of 0.
uint32_t ReadPixelAt(const PixelMapRecord& f, Address base, PixelDot r) {
  PixelPlace place = PlaceOf(f, base, r);
  switch (f.portPower) {
    case 4: {
      uint32_t p = Board::Load16(place.at);
      // Repeats the high bits in the low ones, so that full intensity comes back full: 31 gives
      // 248 | 7 = 255, and 16 gives 128 | 4 = 132.
      auto widen = [](uint32_t x) { return (x << 3) | (x >> 2); };
      return 0xFF000000 | widen(p >> 10 & 31) << 16 | widen(p >> 5 & 31) << 8 | widen(p & 31);
    }
    case 5:
      return Board::Load32(place.at) | 0xFF000000;
    default: {
      uint32_t bits = 1u << f.portPower;
      uint32_t p = (Board::Load8(place.at) >> place.shift) & ((1u << bits) - 1);
      uint32_t grey = p;
      // Doubles the pattern until it fills 8 bits: the two-bit value 2 (binary 10) becomes 1010,
      // then 10101010, or 0xAA. An 8-bit value skips the loop.
      for (uint32_t have = bits; have < 8; have *= 2) grey |= grey << have;
      grey &= 0xFF;
      return 0xFF000000 | grey << 16 | grey << 8 | grey;
    }
  }
}

}  // namespace

// Mapping.

int32_t MapToRaster(int32_t v, int16_t r) { return int32_t(ToRaster(v, r)); }

// Agrees with MapToRaster at resolution 256, using a shift that rounds down after adding half:
// -128 gives 0 and -129 gives -1.
int32_t MapToRasterOnePixel(int32_t v) { return int32_t((int64_t(v) + 128) >> 8); }

// From 3 to 191 the size becomes 4, 8, 16, 32, 64 or 128, moving up at one and a half times the
// smaller step: 5 gives 4, 6 gives 8, 95 gives 64 and 96 gives 128. Values outside that range,
// negative ones included, come back as they are.
int16_t CalculateRoundPixelSize(int16_t r) {
  if (r < 3 || r >= 192) return r;
  int16_t size = 4;
  while (2 * r >= 3 * size) size = int16_t(size * 2);
  return size;
}

// Snaps a length, not a position, so no origin enters and halves round away from zero, unlike
// ToRaster. With a step of 4, 6 gives 8 and -6 gives -8, while 1 gives 4 instead of vanishing.
int32_t GridCoordinate(int32_t v, int16_t s) {
  if (v == 0) return 0;
  int64_t h = s >> 1;
  int16_t q = int16_t(v > 0 ? (int64_t(v) + h) / s : (int64_t(v) - h) / s);
  // A length too short for a whole step still gets one, with its sign.
  if (q == 0) q = v > 0 ? 1 : -1;
  return int32_t(q) * s;
}

void MapDotToRaster(RAMReference map, const Dot* dot, PixelDot* out) { *out = DotToRaster(ReadPixelMapFields(map), *dot); }

// One copy of the fields serves the four edges, so they are mapped by the same origin and
// resolution.
void MapBoxToRaster(RAMReference map, const Box* box, PixelBox* out) { *out = BoxToRaster(ReadPixelMapFields(map), *box); }

void MapRasterToDot(RAMReference map, PixelDot raster, Dot* out) { *out = RasterToDot(ReadPixelMapFields(map), raster); }

void MapRasterToBox(RAMReference map, const PixelBox* raster, Box* out) {
  *out = RasterToBox(ReadPixelMapFields(map), *raster);
}

// Tells whether the map's class answers both mapping operations. With only one of them found, the
// intrinsics below keep to the built-in arithmetic.
bool MapsThroughItsOwnOperations(RAMReference map) {
  const ClassNumber k = Object_ClassNumberOfObject(map);
  return !RealSearchForMethod(k, kMapDotToRasterOperation.Value(), kObjectDispatch, k).IsNil() &&
         !RealSearchForMethod(k, kMapRasterToDotOperation.Value(), kObjectDispatch, k).IsNil();
}

namespace {

// Dispatches to the map's class, which stores its answer through the second pointer. The dot is
// taken by value, so the method works on a private copy of the caller's.
PixelDot OwnDotToRaster(RAMReference map, Dot dot) {
  PixelDot out;
  ObjectMethod(map.Value(), kMapDotToRasterOperation, Arguments(&dot, &out));
  return out;
}

// Here the pixel position travels packed in a single argument word, not by pointer.
Dot OwnRasterToDot(RAMReference map, PixelDot raster) {
  Dot out;
  ObjectMethod(map.Value(), kMapRasterToDotOperation, Arguments(PixelDotWord(raster), &out));
  return out;
}

}  // namespace

void MapDotToRasterIntrinsic(RAMReference map, const Dot* dot, PixelDot* out) {
  if (!MapsThroughItsOwnOperations(map)) return MapDotToRaster(map, dot, out);
  *out = OwnDotToRaster(map, *dot);
}

// A class that maps for itself offers a dot operation, so the box is built from its top left and
// bottom right corners, in two dispatches.
void MapBoxToRasterIntrinsic(RAMReference map, const Box* box, PixelBox* out) {
  if (!MapsThroughItsOwnOperations(map)) return MapBoxToRaster(map, box, out);
  const PixelDot topLeft = OwnDotToRaster(map, {box->left, box->top});
  const PixelDot bottomRight = OwnDotToRaster(map, {box->right, box->bottom});
  *out = {topLeft.h, topLeft.v, bottomRight.h, bottomRight.v};
}

void MapRasterToBoxIntrinsic(RAMReference map, const PixelBox* raster, Box* out) {
  if (!MapsThroughItsOwnOperations(map)) return MapRasterToBox(map, raster, out);
  const Dot topLeft = OwnRasterToDot(map, {raster->left, raster->top});
  const Dot bottomRight = OwnRasterToDot(map, {raster->right, raster->bottom});
  *out = {topLeft.h, topLeft.v, bottomRight.h, bottomRight.v};
}

bool CanvasBoundsDot(RAMReference map, const Dot* dot) { return DotInCanvas(ReadPixelMapFields(map), *dot); }

// Intersects the canvas, the optional box and the optional clip. Returns 0 with an empty result
// when the map has no pixels or nothing is left, 1 when no clip is given, and otherwise the clip's
// own answer. The result is cleared before the box is read, so the two must not be the same
// object.
int32_t BoundsClip(RAMReference map, RAMReference clip, const Box* box, Box* out) {
  PixelMapRecord f = ReadPixelMapFields(map);
  *out = {};
  if (f.portPixels.IsNil()) return 0;
  int64_t width = f.portBounds.right - f.portBounds.left, height = f.portBounds.bottom - f.portBounds.top;
  // The canvas runs from the origin in steps of the rounded resolution: ten columns of 4 from
  // origin 0 give 0 to 40.
  Box r{f.portOrigin.h, f.portOrigin.v, int32_t(f.portOrigin.h + width * f.portResHRound),
        int32_t(f.portOrigin.v + height * f.portResVRound)};
  if (box != nullptr)
    r = {std::max(r.left, box->left), std::max(r.top, box->top), std::min(r.right, box->right),
         std::min(r.bottom, box->bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return 0;
  *out = r;
  if (clip.IsNil()) return 1;
  // The clip receives the intersection so far and trims it in place; the low 32 bits of its answer
  // are passed on.
  return int32_t(uint32_t(ObjectMethod(clip.Value(), kTrimBoundsOperation, Arguments(out))));
}

// The operations.

void PixelMap_SetPortRes(RAMReference self, int16_t h, int16_t v) { StorePortRes(self, h, v); }

// Reports the rounded size, the one mapping uses; ActualPixelSize reports the resolution as it was
// set.
void PixelMap_PixelSize(RAMReference self, PixelDot* out) {
  PixelMapRecord f = ReadPixelMapFields(self);
  *out = {f.portResHRound, f.portResVRound};
}

void PixelMap_ActualPixelSize(RAMReference self, PixelDot* out) { *out = ReadPixelMapFields(self).portRes; }

void PixelMap_CanvasBounds(RAMReference self, Box* out) {
  PixelMapRecord f = ReadPixelMapFields(self);
  *out = RasterToBox(f, f.portBounds);
}

// Maps to pixels and back, which moves each edge to the nearest pixel position: with origin 0 and
// resolution 4, 5 becomes 4 and 6 becomes 8.
void PixelMap_GridBox(RAMReference self, Box* box) {
  PixelMapRecord f = ReadPixelMapFields(self);
  *box = RasterToBox(f, BoxToRaster(f, *box));
}

void PixelMap_GridDot(RAMReference self, Dot* dot) {
  PixelMapRecord f = ReadPixelMapFields(self);
  *dot = RasterToDot(f, DotToRaster(f, *dot));
}

int32_t PixelMap_GridH(RAMReference self, int32_t length) {
  return GridCoordinate(length, ReadPixelMapFields(self).portResHRound);
}

int32_t PixelMap_GridV(RAMReference self, int32_t length) {
  return GridCoordinate(length, ReadPixelMapFields(self).portResVRound);
}

// Moves the drawing coordinates over a raster that stays put: the origin changes, the bounds and
// the pixels do not. The clip, if given, is moved by the same amounts, so it keeps covering the
// same pixels.
void PixelMap_OffsetCanvas(RAMReference self, RAMReference clip, int32_t dh, int32_t dv) {
  Dot origin = ReadPixelMapFields(self).portOrigin;
  // Added as unsigned so that overflow wraps instead of being undefined.
  origin = {int32_t(uint32_t(origin.h) + uint32_t(dh)), int32_t(uint32_t(origin.v) + uint32_t(dv))};
  ChangeFields(self, [&](PixelMapFields fields) { fields.SetPortOrigin(origin); });
  if (!clip.IsNil()) ObjectMethod(clip.Value(), kOffsetPathOperation, Arguments(uint32_t(dh), uint32_t(dv)));
}

// The dither point is kept in raster pixels, so it stays on its pixel when OffsetCanvas moves the
// origin, and the dot returned here moves along.
void PixelMap_DitherOrigin(RAMReference self, Dot* out) {
  PixelMapRecord f = ReadPixelMapFields(self);
  *out = RasterToDot(f, f.portDither);
}

void PixelMap_SetDitherOrigin(RAMReference self, const Dot* dot) {
  PixelDot dither = DotToRaster(ReadPixelMapFields(self), *dot);
  ChangeFields(self, [&](PixelMapFields fields) { fields.SetPortDither(dither); });
}

// Makes a raster that starts at pixel 0, 0, with the box's top left corner as origin. The pixel
// counts come from the resolution as given, while later mapping uses its rounded form. Existing
// storage is sized by kPixelsClass, new storage by pixelClass.
void PixelMap_AllocPixels(RAMReference self, const Box* box, const PixelDot* resolution, uint8_t depth,
                          RAMReference pixels, ClassNumber pixelClass) {
  // Tested here as well as in GiveRaster, since the divisions just below come first.
  CheckResolution(*resolution);
  int64_t width = DivRound(int64_t(box->right) - box->left, resolution->h);
  int64_t height = DivRound(int64_t(box->bottom) - box->top, resolution->v);
  Depth d = DepthFor(depth);
  CheckRasterFits(0, width, height, d.power);
  PixelBox raster{0, 0, int16_t(width), int16_t(height)};
  GiveRaster(self, raster, d.power, d.depth, {box->left, box->top}, *resolution, pixels, pixelClass, kPixelsClass);
}

// Makes a raster that shares the model's pixel grid, depth and resolution, covering the box or,
// without one, the model's bounds. The model's fields are copied first, so a map can serve as its
// own model.
void PixelMap_AllocAlignedPixels(RAMReference self, const Box* box, RAMReference model, RAMReference pixels,
                                 ClassNumber pixelClass) {
  PixelMapRecord m = ReadPixelMapFields(model);
  CheckResolution({m.portResHRound, m.portResVRound});
  int64_t left = m.portBounds.left, top = m.portBounds.top, right = m.portBounds.right, bottom = m.portBounds.bottom;
  if (box != nullptr) {
    left = RasterH(m, box->left), top = RasterV(m, box->top);
    right = RasterH(m, box->right), bottom = RasterV(m, box->bottom);
  }
  // A reversed box becomes an empty raster at its left and top edge.
  right = std::max(left, right);
  bottom = std::max(top, bottom);
  // Tested while the values are still 64 bits wide; the narrowing to halfwords below would hide an
  // overflow.
  if (left < -32768 || top < -32768 || right > 32767 || bottom > 32767) Fail(iCannotUseParameters);
  CheckRasterFits(left, right - left, bottom - top, m.portPower);
  PixelBox raster{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
  // The origin is the model's dot for the new top left pixel, so a dot has the same raster
  // position in both maps. With model bounds from 0, origin 100 and resolution 4, a box edge at
  // 109 gives column 2 and origin 108.
  Dot origin = RasterToDot(m, {raster.left, raster.top});
  // Class number 0 makes existing storage be sized by its own class.
  GiveRaster(self, raster, m.portPower, m.portDepth, origin, m.portRes, pixels, pixelClass, ClassNumber(0));
}

void PixelMap_ModifyPixel(RAMReference self, RAMReference clip, const Dot* dot, uint32_t colour) {
  PixelMapRecord f = ReadPixelMapFields(self);
  // Colours whose top byte is not 0xFF are ignored, as are dots outside the canvas and maps
  // without storage.
  if (f.portPixels.IsNil() || !DotInCanvas(f, *dot) || colour >> 24 != 0xFF) return;
  PixelDot r = DotToRaster(f, *dot);
  if (!clip.IsNil()) {
    // The clip is asked about one fixed point of the pixel, not about the dot passed in, so dots
    // that fall in the same pixel get the same answer. At resolution 4 the point lies one unit
    // beyond the pixel's own coordinate.
    Dot centre = RasterToDot(f, r);
    centre.h += (f.portResHRound - 1) >> 1;
    centre.v += (f.portResVRound - 1) >> 1;
    if (!uint32_t(ObjectMethod(clip.Value(), kPathBoundsDotOperation, Arguments(&centre)))) return;
  }
  PixelBox one{r.h, r.v, int16_t(r.h + 1), int16_t(r.v + 1)};
  // The clip has been consulted by now, so no dispatch to it happens while the pixels are open.
  PixelHandle handle = ModifyPixelsOf(f.portPixels, &one);
  Address base = BeginModifyPixels(handle.buffer, handle.offset);
  WritePixel(f, base, r, colour);
  EndModifyPixels(handle.buffer);
}

// A result of 0 means there was no pixel to read, which cannot be mistaken for black: a black
// pixel gives 0xFF000000.
uint32_t PixelMap_ReadPixel(RAMReference self, const Dot* dot) {
  PixelMapRecord f = ReadPixelMapFields(self);
  if (f.portPixels.IsNil() || !DotInCanvas(f, *dot)) return 0;
  PixelDot r = DotToRaster(f, *dot);
  PixelBox one{r.h, r.v, int16_t(r.h + 1), int16_t(r.v + 1)};
  PixelHandle handle = ReadPixelsOf(f.portPixels, &one);
  Address base = BeginReadPixels(handle.buffer, handle.offset);
  uint32_t colour = ReadPixelAt(f, base, r);
  EndReadPixels(handle.buffer);
  return colour;
}

// Sets up reading a box row by row and returns the bytes one row needs in the destination, or 0,
// with the outputs untouched, when the map has no storage. The order of use is this call,
// BeginReadRaster, the read function once per row, then EndReadRaster.
uint32_t PixelMap_PrepareToReadRaster(RAMReference self, const Box* box, const PixelBox* from, const PixelBox* to,
                                      uint32_t* depth, ReadRasterFunction* read, RasterState* state) {
  PixelMapRecord f = ReadPixelMapFields(self);
  if (f.portPixels.IsNil()) return 0;
  *depth = f.portDepth;
  *read = ReadRaster;
  PixelBox b = BoxToRaster(f, *box);
  // Given both boxes, the area is adjusted edge by edge by the difference between them, so it can
  // change in size as well as in place.
  if (from != nullptr && to != nullptr) {
    b.left = int16_t(b.left + to->left - from->left);
    b.top = int16_t(b.top + to->top - from->top);
    b.right = int16_t(b.right + to->right - from->right);
    b.bottom = int16_t(b.bottom + to->bottom - from->bottom);
  }
  state->raster = f.portPixels;
  state->bump = f.portRow;
  // Rows are copied in whole 32-bit words, so the start goes back to a word boundary. At power 3,
  // a left edge of 10 gives 8, and the box then begins at column 2 of the copied row.
  int32_t a = b.left & ~((32 >> f.portPower) - 1);
  state->box = {int16_t(b.left - a), 0, int16_t(b.right - a), int16_t(b.bottom - b.top)};
  // For now an offset from the start of the pixels; BeginReadRaster turns it into an address.
  state->read = uint32_t(int32_t(f.portRow) * b.top + ((a << f.portPower) >> 3));
  // The index of the last word, one less than the count. With columns 10 to 17 at power 3, the
  // box's right edge is 9, the index 8 >> 2 = 2, and the row takes 3 words or 12 bytes.
  state->width = uint16_t((state->box.right - 1) >> (5 - f.portPower));
  return (uint32_t(state->width) + 1) * 4;
}

void PixelMap_BeginReadRaster(RAMReference, RasterState* state) {
  PixelHandle handle = ReadPixelsOf(state->raster, &state->box);
  state->buffer = handle.buffer;
  state->offset = handle.offset;
  state->base = BeginReadPixels(handle.buffer, handle.offset).Value();
  // The base is added here and taken off again in EndReadRaster, so between the two brackets the
  // state holds an offset that survives a move of the storage.
  state->read += state->base;
}

void PixelMap_EndReadRaster(RAMReference, RasterState* state) {
  // Just the base is removed, so the rows already passed stay counted and another BeginReadRaster
  // goes on from the next row.
  state->read -= state->base;
  EndReadPixels(state->buffer);
}

// Copies one row and steps to the next; a nil destination skips the row without copying. It must
// run between BeginReadRaster and EndReadRaster, while the state holds an address.
void ReadRaster(RasterState* state, Address destination) {
  if (!destination.IsNil()) {
    Address from(state->read);
    uint32_t words = uint32_t(state->width) + 1;
    uint32_t i = 0;
    // Eight words at a time, with the rest one by one below: a row of 11 words takes one pass here
    // and three there.
    for (; i + 8 <= words; i += 8) {
      Board::Store32(destination + 4 * i, Board::Load32(from + 4 * i));
      Board::Store32(destination + 4 * i + 4, Board::Load32(from + 4 * i + 4));
      Board::Store32(destination + 4 * i + 8, Board::Load32(from + 4 * i + 8));
      Board::Store32(destination + 4 * i + 12, Board::Load32(from + 4 * i + 12));
      Board::Store32(destination + 4 * i + 16, Board::Load32(from + 4 * i + 16));
      Board::Store32(destination + 4 * i + 20, Board::Load32(from + 4 * i + 20));
      Board::Store32(destination + 4 * i + 24, Board::Load32(from + 4 * i + 24));
      Board::Store32(destination + 4 * i + 28, Board::Load32(from + 4 * i + 28));
    }
    for (; i < words; ++i) Board::Store32(destination + 4 * i, Board::Load32(from + 4 * i));
  }
  state->read += state->bump;
}

namespace {

using namespace graphics_routines;
using SystemRoutineCode::PixelMapCode;

// The slot in PixelMapCode links an entry to its name in kRoutineNames, so a new routine needs the
// same slot in both places. Entries for functions without a result return 0.
constexpr GraphicsRoutine kOperations[] = {
    {kAllocPixelsOperation.Value(), PixelMapCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_AllocPixels(Ref(s), P<const Box>(a.words[0]), P<const PixelDot>(a.words[1]), uint8_t(a.words[2]),
                            Ref(a.words[3]), ClassNumber(W(a.words[4])));
       return 0;
     }},
    {kRefreshWindowOperation.Value(), PixelMapCode(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kGridBoxOperation.Value(), PixelMapCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { PixelMap_GridBox(Ref(s), P<Box>(a.words[0])); return 0; }},
    {kGridDotOperation.Value(), PixelMapCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { PixelMap_GridDot(Ref(s), P<Dot>(a.words[0])); return 0; }},
    {kCanvasBoundsOperation.Value(), PixelMapCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { PixelMap_CanvasBounds(Ref(s), P<Box>(a.words[0])); return 0; }},
    {kAllocAlignedPixelsOperation.Value(), PixelMapCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_AllocAlignedPixels(Ref(s), P<const Box>(a.words[0]), Ref(a.words[1]), Ref(a.words[2]),
                                   ClassNumber(W(a.words[3])));
       return 0;
     }},
    {kModifyPixelOperation.Value(), PixelMapCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_ModifyPixel(Ref(s), Ref(a.words[0]), P<const Dot>(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {kReadPixelOperation.Value(), PixelMapCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PixelMap_ReadPixel(Ref(s), P<const Dot>(a.words[0])); }},
    {kPixelSizeOperation.Value(), PixelMapCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { PixelMap_PixelSize(Ref(s), P<PixelDot>(a.words[0])); return 0; }},
    {kActualPixelSizeOperation.Value(), PixelMapCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_ActualPixelSize(Ref(s), P<PixelDot>(a.words[0]));
       return 0;
     }},
    {kOffsetCanvasOperation.Value(), PixelMapCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_OffsetCanvas(Ref(s), Ref(a.words[0]), I(a.words[1]), I(a.words[2]));
       return 0;
     }},
    {kBeginReadRasterOperation.Value(), PixelMapCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_BeginReadRaster(Ref(s), P<RasterState>(a.words[0]));
       return 0;
     }},
    {kEndReadRasterOperation.Value(), PixelMapCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_EndReadRaster(Ref(s), P<RasterState>(a.words[0]));
       return 0;
     }},
    {kDitherOriginOperation.Value(), PixelMapCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { PixelMap_DitherOrigin(Ref(s), P<Dot>(a.words[0])); return 0; }},
    {kSetDitherOriginOperation.Value(), PixelMapCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_SetDitherOrigin(Ref(s), P<const Dot>(a.words[0]));
       return 0;
     }},
    {kGridHOperation.Value(), PixelMapCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return uint32_t(PixelMap_GridH(Ref(s), I(a.words[0]))); }},
    {kGridVOperation.Value(), PixelMapCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return uint32_t(PixelMap_GridV(Ref(s), I(a.words[0]))); }},
    {kPrepareToReadRasterOperation.Value(), PixelMapCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The size is returned as the operation's result, while the depth, the read function and
       // the state go out through pointers.
       return PixelMap_PrepareToReadRaster(Ref(s), P<const Box>(a.words[0]), P<const PixelBox>(a.words[1]),
                                           P<const PixelBox>(a.words[2]), P<uint32_t>(a.words[3]),
                                           P<ReadRasterFunction>(a.words[4]), P<RasterState>(a.words[5]));
     }},
    {kSetPortResOperation.Value(), PixelMapCode(18),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PixelMap_SetPortRes(Ref(s), S(a.words[0]), S(a.words[1]));
       return 0;
     }},
};

// Continues the slot numbers after the operations. The first word is the map for the mapping
// intrinsics, but a source address in simulated memory for the two screen packing ones.
constexpr GraphicsRoutine kIntrinsics[] = {
    {kPackScreenIntrinsic.Value(), PixelMapCode(19),
     [](ArgumentWord source, A a, uint32_t) -> ArgumentWord {
       return PackScreen(Address(W(source)), W(a.words[0]), W(a.words[1]), W(a.words[2]), Address(W(a.words[3])));
     }},
    {kUnpackScreenIntrinsic.Value(), PixelMapCode(20),
     [](ArgumentWord source, A a, uint32_t) -> ArgumentWord {
       return UnpackScreen(Address(W(source)), Address(W(a.words[0])), W(a.words[1]), W(a.words[2]), W(a.words[3]),
                           W(a.words[4]));
     }},
    {kMapBoxToRasterIntrinsic.Value(), PixelMapCode(21),
     [](ArgumentWord map, A a, uint32_t) -> ArgumentWord {
       MapBoxToRasterIntrinsic(Ref(map), P<const Box>(a.words[0]), P<PixelBox>(a.words[1]));
       return 0;
     }},
    {kMapDotToRasterIntrinsic.Value(), PixelMapCode(22),
     [](ArgumentWord map, A a, uint32_t) -> ArgumentWord {
       MapDotToRasterIntrinsic(Ref(map), P<const Dot>(a.words[0]), P<PixelDot>(a.words[1]));
       return 0;
     }},
    {kCanvasBoundsDotIntrinsic.Value(), PixelMapCode(23),
     [](ArgumentWord map, A a, uint32_t) -> ArgumentWord { return CanvasBoundsDot(Ref(map), P<const Dot>(a.words[0])); }},
    {kBoundsClipIntrinsic.Value(), PixelMapCode(24),
     [](ArgumentWord map, A a, uint32_t) -> ArgumentWord {
       return uint32_t(BoundsClip(Ref(map), Ref(a.words[0]), P<const Box>(a.words[1]), P<Box>(a.words[2])));
     }},
    {kMapRasterToDotIntrinsic.Value(), PixelMapCode(25),
     [](ArgumentWord map, A a, uint32_t) -> ArgumentWord {
       MapRasterToDot(Ref(map), PixelDotOfWord(W(a.words[0])), P<Dot>(a.words[1]));
       return 0;
     }},
    {kMapRasterToBoxIntrinsic.Value(), PixelMapCode(26),
     [](ArgumentWord map, A a, uint32_t) -> ArgumentWord {
       MapRasterToBoxIntrinsic(Ref(map), P<const PixelBox>(a.words[0]), P<Box>(a.words[1]));
       return 0;
     }},
};

// Built from the operations alone; the intrinsics are reached through the table filled by
// EnterPixelMapIntrinsics.
constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"PixelMap_AllocPixels", PixelMapCode(0)},
    {"PixelMap_RefreshWindow", PixelMapCode(1)},
    {"PixelMap_GridBox", PixelMapCode(2)},
    {"PixelMap_GridDot", PixelMapCode(3)},
    {"PixelMap_CanvasBounds", PixelMapCode(4)},
    {"PixelMap_AllocAlignedPixels", PixelMapCode(5)},
    {"PixelMap_ModifyPixel", PixelMapCode(6)},
    {"PixelMap_ReadPixel", PixelMapCode(7)},
    {"PixelMap_PixelSize", PixelMapCode(8)},
    {"PixelMap_ActualPixelSize", PixelMapCode(9)},
    {"PixelMap_OffsetCanvas", PixelMapCode(10)},
    {"PixelMap_BeginReadRaster", PixelMapCode(11)},
    {"PixelMap_EndReadRaster", PixelMapCode(12)},
    {"PixelMap_DitherOrigin", PixelMapCode(13)},
    {"PixelMap_SetDitherOrigin", PixelMapCode(14)},
    {"PixelMap_GridH", PixelMapCode(15)},
    {"PixelMap_GridV", PixelMapCode(16)},
    {"PixelMap_PrepareToReadRaster", PixelMapCode(17)},
    {"PixelMap_SetPortRes", PixelMapCode(18)},
    {"PixelMap_PackScreen", PixelMapCode(19)},
    {"PixelMap_UnpackScreen", PixelMapCode(20)},
    {"PixelMap_MapBoxToRaster", PixelMapCode(21)},
    {"PixelMap_MapDotToRaster", PixelMapCode(22)},
    {"PixelMap_CanvasBoundsDot", PixelMapCode(23)},
    {"PixelMap_BoundsClip", PixelMapCode(24)},
    {"PixelMap_MapRasterToDot", PixelMapCode(25)},
    {"PixelMap_MapRasterToBox", PixelMapCode(26)},
};

}  // namespace

std::span<const SystemMethod> PixelMapOperations() { return kOperationMethods; }

// Registers both tables under their code words, and then the names that refer to those same code
// words.
void InstallPixelMapRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterPixelMapIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }

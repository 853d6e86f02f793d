// PixelMap (class 7, superclass Canvas): the system's one drawing surface.
// It couples a raster, held by a pixel-storage object, with a coordinate
// system in resolution-independent units: a resolution (units per pixel,
// rounded for all mapping) and the unit position of the raster's first
// pixel. Here: the fields, the unit-to-raster mapping with its rounding,
// giving a map its raster, bounds and clipping, grid snapping, the dither
// origin, single pixels, and reading a raster row by row.
//
// Pixels are packed from the most significant bit: pixel x of a row lies at
// bit x << portPower from the row's first byte, rows portRow bytes apart.
// Pixel values and colour components count ink: 0 is white. Depths 1 to 8
// are grey, 15 is 5-bit red, green and blue in a halfword, 24 is 0, red,
// green and blue bytes in a word.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

inline constexpr ClassNumber kPixelMapClass{7};
inline constexpr ClassNumber kCanvasClass{192};

// The fields, as one record.
struct PixelMapRecord {
  RAMReference portPixels;
  PixelBox portBounds;
  uint16_t portPower = 0;
  uint16_t portRow = 0;
  uint32_t portDepth = 0;
  PixelDot portRes;
  int16_t portResHRound = 0;
  int16_t portResVRound = 0;
  Dot portOrigin;
  PixelDot portDither;
};

class PixelMapFields : public RecordView {
 public:
  static constexpr RecordField<uint32_t> portPixelsOffset{0};
  static constexpr RecordField<uint16_t, 4> portBoundsOffset{4};
  static constexpr RecordField<uint16_t> portPowerOffset{12};
  static constexpr RecordField<uint16_t> portRowOffset{14};
  static constexpr RecordField<uint32_t> portDepthOffset{16};
  static constexpr RecordField<uint16_t, 2> portResOffset{20};
  static constexpr RecordField<uint16_t> portResHRoundOffset{24};
  static constexpr RecordField<uint16_t> portResVRoundOffset{26};
  static constexpr RecordField<int32_t, 2> portOriginOffset{28};
  static constexpr RecordField<uint16_t, 2> portDitherOffset{36};
  static constexpr uint32_t size = 40;
  static_assert(RecordFieldsFit(size, portPixelsOffset, portBoundsOffset, portPowerOffset, portRowOffset,
                                portDepthOffset, portResOffset, portResHRoundOffset, portResVRoundOffset,
                                portOriginOffset, portDitherOffset));
  using RecordView::RecordView;

  PixelMapRecord Get() const;
  void Set(const PixelMapRecord& record) const;
  void SetPortRes(PixelDot actual, int16_t hRound, int16_t vRound) const;
  void SetPortOrigin(Dot origin) const;
  void SetPortDither(PixelDot dither) const;
};

PixelMapRecord ReadPixelMapFields(RAMReference map);

// The cursor of raster reading (a host record the caller owns): read is a
// byte offset until BeginReadRaster makes it an address; box the raster box
// rebased to the first word read; bump the bytes from row to row; width the
// words of a row minus one; rotate belongs to the blitter; raster the
// storage, base the address added while reading, buffer and offset the
// storage's handle.
struct RasterState {
  uint32_t read = 0;
  PixelBox box;
  uint32_t bump = 0;
  uint16_t width = 0;
  int16_t rotate = 0;
  RAMReference raster;
  uint32_t base = 0;
  RAMReference buffer;
  uint32_t offset = 0;
};

// Copies one row's words to the destination (nil: nothing) and steps on.
using ReadRasterFunction = void (*)(RasterState* state, Address destination);
void ReadRaster(RasterState* state, Address destination);

// Rounding of units to pixels: to nearest, halves up for even r; a
// resolution of 0 (a damaged map) leaves the units as they are.
int32_t MapToRaster(int32_t v, int16_t r);
int32_t MapToRasterOnePixel(int32_t v);
int16_t CalculateRoundPixelSize(int16_t r);
int32_t GridCoordinate(int32_t v, int16_t s);

// The intrinsics.
void MapDotToRaster(RAMReference map, const Dot* dot, PixelDot* out);
void MapBoxToRaster(RAMReference map, const Box* box, PixelBox* out);
void MapRasterToDot(RAMReference map, PixelDot raster, Dot* out);
void MapRasterToBox(RAMReference map, const PixelBox* raster, Box* out);
bool CanvasBoundsDot(RAMReference map, const Dot* dot);
// The intrinsics' forms: a map whose class implements both
// MapDotToRaster and MapRasterToDot as operations maps through them (the
// box forms corner by corner); any other map as above.
bool MapsThroughItsOwnOperations(RAMReference map);
void MapDotToRasterIntrinsic(RAMReference map, const Dot* dot, PixelDot* out);
void MapBoxToRasterIntrinsic(RAMReference map, const Box* box, PixelBox* out);
void MapRasterToBoxIntrinsic(RAMReference map, const PixelBox* raster, Box* out);
// The drawable unit box for an operation: zero and 0 without storage or
// when nothing of the canvas is left; with a clip, the clip's TrimBounds
// answer (0 nothing, 1 a rectangle, -1 a complex region); else 1.
int32_t BoundsClip(RAMReference map, RAMReference clip, const Box* box, Box* out);

// The operations.
void PixelMap_SetPortRes(RAMReference self, int16_t h, int16_t v);
void PixelMap_PixelSize(RAMReference self, PixelDot* out);
void PixelMap_ActualPixelSize(RAMReference self, PixelDot* out);
void PixelMap_CanvasBounds(RAMReference self, Box* out);
void PixelMap_GridBox(RAMReference self, Box* box);
void PixelMap_GridDot(RAMReference self, Dot* dot);
int32_t PixelMap_GridH(RAMReference self, int32_t length);
int32_t PixelMap_GridV(RAMReference self, int32_t length);
void PixelMap_OffsetCanvas(RAMReference self, RAMReference clip, int32_t dh, int32_t dv);
void PixelMap_DitherOrigin(RAMReference self, Dot* out);
void PixelMap_SetDitherOrigin(RAMReference self, const Dot* dot);
// Give the map a raster. A box with right < left gives an empty raster; a
// resolution of 0, or a raster wider or higher than 32,767 pixels or with
// rows over 65,535 bytes, fails with iCannotUseParameters and leaves the
// map as it was. The storage the map had is destroyed only once the new
// one is sized and recorded, so that a failure leaves the map whole.
void PixelMap_AllocPixels(RAMReference self, const Box* box, const PixelDot* resolution, uint8_t depth,
                          RAMReference pixels, ClassNumber pixelClass);
void PixelMap_AllocAlignedPixels(RAMReference self, const Box* box, RAMReference model, RAMReference pixels,
                                 ClassNumber pixelClass);
void PixelMap_ModifyPixel(RAMReference self, RAMReference clip, const Dot* dot, uint32_t colour);
uint32_t PixelMap_ReadPixel(RAMReference self, const Dot* dot);
uint32_t PixelMap_PrepareToReadRaster(RAMReference self, const Box* box, const PixelBox* from, const PixelBox* to,
                                      uint32_t* depth, ReadRasterFunction* read, RasterState* state);
void PixelMap_BeginReadRaster(RAMReference self, RasterState* state);
void PixelMap_EndReadRaster(RAMReference self, RasterState* state);

// A PixelDot passed by value in one argument word: h in the high half.
constexpr uint32_t PixelDotWord(PixelDot dot) { return uint32_t(uint16_t(dot.h)) << 16 | uint16_t(dot.v); }
constexpr PixelDot PixelDotOfWord(uint32_t word) { return {int16_t(word >> 16), int16_t(word & 0xFFFF)}; }

std::span<const SystemMethod> PixelMapOperations();
void InstallPixelMapRoutines();
void EnterPixelMapIntrinsics(IntrinsicTable table);

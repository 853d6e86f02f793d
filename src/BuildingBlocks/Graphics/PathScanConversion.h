// Scan conversion: a path walked row by row over a raster, each band of
// rows handed to a blit procedure as an inversion list, pairs of raster
// columns (start, end exclusive) of the runs every row of the band holds.
//
// A raster row r is sampled at its centre; a pixel belongs to a run when
// its centre lies inside the path by the parity rule. An edge counts for
// the rows whose sample lies in [top, bottom) of the edge, so that at a
// vertex where one edge ends and the next begins the boundary is counted
// once. Rows whose edges are all vertical come as one band.
//
// The active edges are records in the path scratch pool; taking one that
// may move memory is bracketed by the unlock and lock procedures, so a
// caller holding storage open can let it go.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// ScanConvert as an operation of Path (its number is provisional): origin
// (Dot*), resolution and raster offset (PixelDot words), clip (PixelBox*),
// then the blit, lock and unlock procedures and the context, as host words.
inline constexpr OperationNumber kScanConvertOperation{0x1540};

// inversions: signed 16-bit columns in simulated memory, nil when runCount
// is 0 (those rows hold nothing).
using ScanBlitProcedure = void (*)(Address inversions, uint32_t runCount, uint32_t rowCount, void* context);
using ScanLockProcedure = void (*)(void* context);

// One active edge: the next record, the edge, its column at the current
// row (raster pixels, 16.16, plus one half so that the integer part is the
// rounded boundary) and the column's change from row to row.
class PathScanConvertSegment : public RecordView {
 public:
  static constexpr RecordField<Address> nextOffset{0};
  static constexpr RecordField<int32_t, 4> segmentOffset{4};
  static constexpr RecordField<int32_t> horizontalOffset{20};
  static constexpr RecordField<int32_t> deltaOffset{24};
  static constexpr uint32_t size = 28;
  static_assert(RecordFieldsFit(size, nextOffset, segmentOffset, horizontalOffset, deltaOffset));

  using RecordView::RecordView;
};

// Calls the blit procedure for consecutive bands of rows of the clip box,
// top down. Path units map to raster pixels by the resolution and the
// origin; the raster offset is added after mapping.
void ScanConvert(RAMReference path, Dot origin, PixelDot resolution, PixelDot offset, PixelBox clip,
                 ScanBlitProcedure blit, ScanLockProcedure lock, ScanLockProcedure unlock, void* context);
// The same for the intersection of the two paths.
void ScanConvert2(RAMReference path, RAMReference second, Dot origin, PixelDot resolution, PixelDot offset,
                  PixelBox clip, ScanBlitProcedure blit, ScanLockProcedure lock, ScanLockProcedure unlock,
                  void* context);

// Host state for tests: how many active-edge records and inversion
// buffers scan conversion has taken beyond its first ones.
uint32_t ScanConvertAllocations();

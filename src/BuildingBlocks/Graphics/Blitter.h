// The blitter: moves rectangles of pixels into a destination pixel map and
// combines them with what is there. Operations of the destination map:
// CopyPixels puts a source box onto a destination box, MaskPixels a source
// through a mask, FillMask a colour through a mask, MatchPixels (a 1-bit
// destination) the pixels of one colour of a source as a mask.
//
// Every call clips the destination box to the map and the clip, carries
// that clipping over to each source and clips the transfer to each source
// pixel map's own raster as well, so that source pixel (x, y) lands on
// pixel (x, y) of the destination box. The source box decides the size of
// the transfer (nothing is scaled). Sources and destination are aligned to
// 32-bit words, a row procedure and a line procedure are chosen from the
// mode and the depths, and the destination is walked top to bottom in bands
// of rows that share one run program.
//
// Sources are pixel maps read directly or any canvas that answers the
// raster-reading operations, whose rows a fetcher delivers into a buffer.
// Buffers of up to 256 bytes come from the blitter's own scratch area,
// larger ones (and those of a blit started while another one runs) are
// locked buffers, all released before the call returns, also when it ends
// by an exception.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/BlitLines.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

using fill_box_services::kCopyPixelsOperation;
inline constexpr OperationNumber kMatchPixelsOperation{0x29a};
inline constexpr OperationNumber kFillMaskOperation{0x29d};
inline constexpr OperationNumber kMaskPixelsOperation{0x2ad};
inline constexpr IntrinsicNumber kGet1To2BitBlitTableIntrinsic{0x4d7};  // chosen

// The procedures a scan conversion is handed (the row procedures and the
// locking below have these signatures): a band of rowCount rows with
// runCount (start, end) pairs of raster columns at `inversions` (run count
// 0 and a nil list: nothing in these rows); lock and unlock.
using BandFunction = void (*)(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
using LockFunction = void (*)(void* context);

void PixelMap_CopyPixels(RAMReference self, RAMReference clip, const Box* destination, RAMReference source,
                         const Box* sourceBox, uint32_t mode);
void PixelMap_MaskPixels(RAMReference self, RAMReference clip, const Box* destination, RAMReference mask,
                         const Box* maskBox, RAMReference source, const Box* sourceBox, uint32_t mode);
void PixelMap_FillMask(RAMReference self, RAMReference clip, const Box* destination, RAMReference mask,
                       const Box* maskBox, uint32_t colour, uint32_t mode);
void PixelMap_MatchPixels(RAMReference self, RAMReference clip, const Box* destination, RAMReference source,
                          const Box* sourceBox, bool inverted, uint32_t colour, uint32_t mode);

// Locking of a blit's storage (context: its BitBlitVars): while unlocked,
// row addresses are offsets from their blocks, so storage may move.
void LockAllPixels(void* context);
void UnlockAllPixels(void* context);

// The row procedures.
void BlitLoop(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void ScaleBlit(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void GetBlit(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void GetScaleBlit(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void ScaleAMask(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void ScaleABMask(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void GetAScaleAMask(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void GetBScaleAMask(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void GetABScaleAMask(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void GetAScaleABMask(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void GetBScaleABMask(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void GetABScaleABMask(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void FillLoop(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void ScaleFill(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void GetFill(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);
void GetScaleFill(Address inversions, uint16_t runCount, uint16_t rowCount, void* context);

// Locked buffers the blitter has taken and given back since the program
// started (host counts, for tests and benchmarks).
uint32_t BlitterLockedBuffersTaken();
uint32_t BlitterLockedBuffersReturned();

std::span<const SystemMethod> BlitterOperations();
void InstallBlitterRoutines();
void EnterBlitterIntrinsics(IntrinsicTable table);

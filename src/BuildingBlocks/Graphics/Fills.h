// Fills: a unit box or a path painted with a colour well under a transfer
// mode. The box or path is cut to the canvas and the clip, mapped to a
// raster box and walked in bands of rows (the scan converter's for a path
// or a clip, one band for a plain box); every row of a band is changed
// through its run list a 32-bit word at a time.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/BlitLines.h"
#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

inline constexpr OperationNumber kFillPathOperation{0x29e};
inline constexpr OperationNumber kFillBoxOperation{0x29f};

// A fill routine: applies the pattern to one row through its run list.
using FillRoutine = void (*)(Address runs, uint32_t pattern, Address row);

// The state of one fill, shared with the band callback. shield is the
// raster box being filled; dstPtrOffset the byte offset in the storage of
// the current row's first word.
struct FillBoxVars {
  RAMReference portPixels;
  PixelBox shield;
  FillRoutine fillProc = nullptr;
  int32_t dstPtrOffset = 0;
  Address clipRuns;
  int16_t dstRow = 0;
  int16_t dstPower = 0;
  int16_t blitVert = 0;
  uint32_t well[4] = {};
};

void FillBox(RAMReference map, RAMReference clip, const Box* box, uint32_t colour, uint32_t mode);
void FillPath(RAMReference map, RAMReference clip, RAMReference path, uint32_t colour, uint32_t mode);
// Fills every second pixel column of a unit box, counting from the box's
// own first raster column whatever the canvas and clip cut away: the dots
// of a dotted line in one fill, the same pixels as a FillBox of each
// one-pixel column.
void FillAlternateColumns(RAMReference map, RAMReference clip, const Box* box, uint32_t colour, uint32_t mode);

// The band callback (a scan-conversion blit procedure over FillBoxVars).
void PicketFill(Address inversions, uint32_t pairs, uint32_t rows, void* state);

void CopyFill(Address runs, uint32_t pattern, Address row);
void XorFill(Address runs, uint32_t pattern, Address row);
void OrFill(Address runs, uint32_t pattern, Address row);
void AndFill(Address runs, uint32_t pattern, Address row);
void Hilite2Fill(Address runs, uint32_t pattern, Address row);
void Dark2Fill(Address runs, uint32_t pattern, Address row);
void Lite2Fill(Address runs, uint32_t pattern, Address row);
// The routine a mode selects at a depth.
FillRoutine ChooseFillRoutine(uint32_t mode, uint16_t power);

// The word forms of the 2-bit operations, sixteen pixels at once, are the
// blitter's (BlitLines.h).

// Run buffers larger than a call keeps for itself (256 bytes) are locked
// buffers: how many the fills have taken, and how many they still hold
// (host state, for tests).
uint32_t FillRunBuffersTaken();
uint32_t FillRunBuffersHeld();

// The fills' operations of the pixel map and FillColorWell's intrinsic.
std::span<const SystemMethod> FillOperations();
void InstallFillRoutines();
void EnterFillIntrinsics(IntrinsicTable table);

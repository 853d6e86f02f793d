// Two raster analyses of a pixel map. FloodFill clears, in a 1-bit map, the
// 4-connected regions of set pixels reached from a seed, or without one
// every region touching the border of the box; the image code makes masks
// with it. EnclosingBounds narrows a box to the pixels in it that are not
// zero, at any depth.
//
// The flood works a word (32 pixels) at a time: a pending entry is one word
// whose newly cleared bits spread on to the neighbouring words of the row
// and to the same bits of the rows above and below. Up to 256 entries wait
// in a ring on the stack; beyond that they spill into a locked buffer that
// grows as needed, so that no pending work is ever dropped.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

// Box nil is the whole canvas, seed nil floods from the box's border.
// Maps of other depths, without storage, or a box or seed off the canvas:
// nothing happens.
void PixelMap_FloodFill(RAMReference self, const Box* box, const Dot* seed);
// True with the box narrowed (in units) to its non-zero pixels; false with
// the box emptied when there are none or nothing of it is on the canvas.
bool PixelMap_EnclosingBounds(RAMReference self, Box* box);

// Locked buffers the flood has taken for pending work and given back since
// the program started (host counts, for tests).
uint32_t FloodSpillBuffersTaken();
uint32_t FloodSpillBuffersReturned();

std::span<const SystemMethod> FloodFillOperations();
void InstallFloodFillRoutines();

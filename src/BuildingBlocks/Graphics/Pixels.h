// Pixels (class 18): pixel storage whose pixels are the object's own
// variable-size extra data. It holds what every storage class shares: the
// pixel handle that opening a box of pixels yields, the begin and end
// brackets around work on the pixels, and the generic sizing of a raster.
//
// A handle is (buffer object, offset): with a buffer the pixels are in its
// extra data at that byte offset, without one the offset is the pixels'
// address itself. Between a begin and its end the caller does nothing that
// can allocate, so that the block stays where it is.
#pragma once

#include <cstdint>
#include <span>


#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

inline constexpr ClassNumber kPixelsClass{18};

// The creation parameters of Pixels, NonRelocatablePixels and
// IndirectPixels.
struct NewPixelsParameters {
  uint32_t initialSize = 0;
};

struct PixelHandle {
  RAMReference buffer;
  uint32_t offset = 0;
};

// The storage's ReadPixels and ModifyPixels, dispatched; box nil is the
// whole raster.
PixelHandle ReadPixelsOf(RAMReference storage, const PixelBox* box);
PixelHandle ModifyPixelsOf(RAMReference storage, const PixelBox* box);
// The storage's ResizePixelBuffer, dispatched.
void ResizePixelBuffer(RAMReference storage, uint32_t size);
// The class operation SizePixels of a storage class, dispatched.
uint32_t SizePixels(ClassNumber storageClass, PixelBox* box, uint16_t power, uint16_t* row);

// The brackets (intrinsics): the address of the handle's pixels.
Address BeginReadPixels(RAMReference buffer, uint32_t offset);
void EndReadPixels(RAMReference buffer);
Address BeginModifyPixels(RAMReference buffer, uint32_t offset);
void EndModifyPixels(RAMReference buffer);

// The generic sizing: the box keeps its first pixel's phase within its
// word, rows are whole words, and the last row gets the extra words its
// pixels straddle; answers the byte count.
uint32_t GenericSizePixels(PixelBox* box, uint16_t power, uint16_t* row);

// The routine of the generic sizing as a class operation.
ArgumentWord GenericSizePixelsRoutine(ArgumentWord storageClass, const ArgumentWords& arguments, uint32_t);

// Pixels' own operations.
void Pixels_ReadPixels(RAMReference self, const PixelBox* box, RAMReference* buffer, uint32_t* offset);
void Pixels_ResizePixelBuffer(RAMReference self, uint32_t size);
// The parameters' initialSize, or 0 without them; the extra data starts
// cleared, so a new raster is white.
uint32_t Pixels_InitialExtraSize(ClassNumber classNumber, ExtraBehest& behest, const NewPixelsParameters* parameters);

std::span<const SystemMethod> PixelsOperations();
std::span<const SystemMethod> PixelsClassOperations();
void InstallPixelsRoutines();
void EnterPixelsIntrinsics(IntrinsicTable table);

// For the routine tables of the storage classes: the creation parameters an
// argument word carries (nil for none and for "no Init").
const NewPixelsParameters* PixelsParametersOf(ArgumentWord word);

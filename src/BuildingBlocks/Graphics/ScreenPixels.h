// ScreenPixels (class 1144, a NonRelocatablePixels): pixel storage over the
// display's frame buffer, whose address is given at creation. It owns
// nothing: resizing does nothing, and finalising leaves the frame buffer
// and its bytes alone. Its rows are whole halfwords.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/NonRelocatablePixels.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kScreenPixelsClass{1144};

struct NewScreenPixelsParameters {
  Address pixelsAddress;
};

// Records the frame buffer's address (when parameters are given); skips
// the superclass's allocation.
void ScreenPixels_Init(RAMReference self, const NewScreenPixelsParameters* parameters);
void ScreenPixels_Finalize(RAMReference self);
// The box becomes (0, 0, width, height), rows whole halfwords; size 0.
uint32_t ScreenPixels_SizePixels(PixelBox* box, uint16_t power, uint16_t* row);

std::span<const SystemMethod> ScreenPixelsOperations();
std::span<const SystemMethod> ScreenPixelsClassOperations();
void InstallScreenPixelsRoutines();

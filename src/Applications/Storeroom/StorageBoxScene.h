// What the storage box scene tells of a box's stored objects: the share of
// built-in storage they take, in tenths of a percent of the main RAM
// heap's span, shown with one decimal ("12.3"). The share is worked in 64
// bits: size × 1000 passes 32 bits above about 4.29 MB. The scene class
// itself is not built yet.
#pragma once

#include <cstdint>
#include <string>

uint32_t ShareInTenthsOfPercent(uint32_t size, uint32_t heapSpan);
std::u16string ShareText(uint32_t tenths);

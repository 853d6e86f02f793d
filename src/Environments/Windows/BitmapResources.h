// The simulator program's bitmap resources, kept in the program as packed
// bitmaps: 185 the boot picture (76 x 90), 176 and 177 the modem wizard's
// pictures (125 x 233). Empty for any other number.
#pragma once

#include <cstdint>
#include <span>

inline constexpr uint32_t kBootPictureResource = 185;
inline constexpr uint32_t kBootPictureWidth = 76;
inline constexpr uint32_t kBootPictureHeight = 90;
inline constexpr uint32_t kModemPortPictureResource = 176;
inline constexpr uint32_t kModemSearchPictureResource = 177;

std::span<const uint8_t> BitmapResource(uint32_t number);

// Numbers of the stored volume layout that the system and the kit's linker
// must agree on: how many locators a locator page holds, and the volume
// format version an image offers and requires.
#pragma once

#include <cstdint>

inline constexpr uint32_t kLocatorsPerPage = 32;
inline constexpr uint16_t kVolumeFormatVersion = 372;

// The code words of the shelves' and corridors' native routines.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

constexpr CodeWord ShelfCode(uint32_t slot) { return SystemCode(22400 + slot); }

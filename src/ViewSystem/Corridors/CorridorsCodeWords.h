// The code words of the shelves' and corridors' native routines.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

constexpr CodeWord ShelfCode(uint32_t slot) { return SystemCode(22400 + slot); }
constexpr CodeWord CorridorCode(uint32_t slot) { return SystemCode(22600 + slot); }
constexpr CodeWord DoorwayCode(uint32_t slot) { return SystemCode(22650 + slot); }
constexpr CodeWord DoorCode(uint32_t slot) { return SystemCode(22670 + slot); }
constexpr CodeWord CorridorSceneCode(uint32_t slot) { return SystemCode(22700 + slot); }
constexpr CodeWord LockCode(uint32_t slot) { return SystemCode(22720 + slot); }
// The door's ApplyText, added after the blocks above.
constexpr CodeWord DoorApplyTextCode = SystemCode(45240);

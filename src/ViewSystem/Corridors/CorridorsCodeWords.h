// The code words of the shelves', corridors', doors', locks' and roads'
// native routines, and those of the carpeted corridor, the building and
// the directory.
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
// The carpeted corridor's, the building's and the directory's, and the
// floor arrows, door labels and coupons added after the blocks above.
constexpr CodeWord CarpetedCorridorCode(uint32_t slot) { return SystemCode(50700 + slot); }  // to 50709
constexpr CodeWord BuildingCode(uint32_t slot) { return SystemCode(50710 + slot); }          // to 50729
constexpr CodeWord CorridorDirectoryCode(uint32_t slot) { return SystemCode(50730 + slot); } // to 50749
constexpr CodeWord CorridorAddedCode(uint32_t slot) { return SystemCode(50750 + slot); }     // to 50799

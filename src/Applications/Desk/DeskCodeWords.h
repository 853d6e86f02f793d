// The code words of the desk's native routines.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

constexpr CodeWord DeskSceneCode(uint32_t slot) { return SystemCode(23200 + slot); }
constexpr CodeWord DesktopCode(uint32_t slot) { return SystemCode(23220 + slot); }
constexpr CodeWord MainDesktopCode(uint32_t slot) { return SystemCode(23240 + slot); }
constexpr CodeWord DrawerGadgetCode(uint32_t slot) { return SystemCode(45220 + slot); }
// The desk scene's search, added after the blocks above.
constexpr CodeWord DeskSceneSearchCode = SystemCode(45210);

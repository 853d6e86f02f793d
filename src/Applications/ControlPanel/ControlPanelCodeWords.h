// The code words of the control panel's native routines.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

constexpr CodeWord ControlSceneCode(uint32_t slot) { return SystemCode(23300 + slot); }
constexpr CodeWord ControlPanelButtonCode(uint32_t slot) { return SystemCode(23320 + slot); }

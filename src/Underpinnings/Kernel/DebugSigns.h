// The system object's debug signs (DebugSignsEnabled 0x9bf and
// SetDebugSignsEnabled 0x9c0): the device build has none, answers false
// and ignores the setting; the simulator keeps the setting and answers it.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr OperationNumber kDebugSignsEnabledOperation{0x9bf};
inline constexpr OperationNumber kSetDebugSignsEnabledOperation{0x9c0};
inline constexpr CodeWord kSystem_DebugSignsEnabled = SystemCode(5391);
inline constexpr CodeWord kSystem_SetDebugSignsEnabled = SystemCode(5392);

bool DebugSignsEnabled();
void SetDebugSignsEnabled(bool enabled);

void InstallDebugSignRoutines();

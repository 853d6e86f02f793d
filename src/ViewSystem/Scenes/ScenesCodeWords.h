// The code words of the scenes' native routines: the bar's, the name bar's,
// the numbered pages' and the scene additions'.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

constexpr CodeWord BarCode(uint32_t slot) { return SystemCode(18000 + slot); }
constexpr CodeWord NameBarCode(uint32_t slot) { return SystemCode(18020 + slot); }
constexpr CodeWord NumberedPagesCode(uint32_t slot) { return SystemCode(18100 + slot); }
constexpr CodeWord NameBarDrawingCode(uint32_t slot) { return SystemCode(18600 + slot); }
constexpr CodeWord SceneAdditionsCode(uint32_t slot) { return SystemCode(19400 + slot); }

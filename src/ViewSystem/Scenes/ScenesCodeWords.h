// The code words of the scenes' native routines: the bar's, the name bar's,
// the numbered pages', the scene additions' and the entrances'.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

constexpr CodeWord BarCode(uint32_t slot) { return SystemCode(18000 + slot); }
constexpr CodeWord NameBarCode(uint32_t slot) { return SystemCode(18020 + slot); }
constexpr CodeWord NumberedPagesCode(uint32_t slot) { return SystemCode(18100 + slot); }
constexpr CodeWord NameBarDrawingCode(uint32_t slot) { return SystemCode(18600 + slot); }
constexpr CodeWord SceneAdditionsCode(uint32_t slot) { return SystemCode(19400 + slot); }
constexpr CodeWord HasDestinationCode(uint32_t slot) { return SystemCode(22300 + slot); }
constexpr CodeWord EntranceCode(uint32_t slot) { return SystemCode(22320 + slot); }
constexpr CodeWord IconCode(uint32_t slot) { return SystemCode(22340 + slot); }
constexpr CodeWord CanContainEntrancesCode(uint32_t slot) { return SystemCode(22360 + slot); }

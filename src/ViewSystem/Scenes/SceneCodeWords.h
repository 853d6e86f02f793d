// The code words of the scenes' routines (besides GoTo, ShutdownScene and
// OnScreen, which keep the boot's words that the written image's rows name).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace scene_code_words {

inline constexpr CodeWord SceneCode(uint32_t slot) { return SystemCode(17800 + slot); }
// What a plain scene answers the name bar about pages.
inline constexpr CodeWord ScenePagesCode(uint32_t slot) { return SystemCode(18640 + slot); }

}  // namespace scene_code_words

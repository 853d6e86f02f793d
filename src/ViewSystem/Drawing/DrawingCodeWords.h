// The code words of the drawing classes' native routines, one range per
// class, so that no two routines of this module share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace drawing_code_words {

inline constexpr CodeWord kScribble = SystemCode(21500);
inline constexpr CodeWord kDrawTool = SystemCode(29600);
inline constexpr CodeWord kEraseTool = SystemCode(29620);
inline constexpr CodeWord kEraser = SystemCode(29640);
inline constexpr CodeWord kShapeType = SystemCode(30600);
inline constexpr CodeWord kShape = SystemCode(36800);
inline constexpr CodeWord kLine = SystemCode(36840);
inline constexpr CodeWord kShapeCoupon = SystemCode(36860);
inline constexpr CodeWord kOrientCoupon = SystemCode(36870);
inline constexpr CodeWord kShapeTool = SystemCode(36880);
inline constexpr CodeWord kScribbleDrawing = SystemCode(36900);
// Routines added to classes whose own ranges are full.
inline constexpr CodeWord kShapeTinker = SystemCode(43700);

}  // namespace drawing_code_words

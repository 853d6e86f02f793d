// Style (class 116): a style's colour is an object of the colour class
// (21) holding one colour word. SetColorRGB makes a new one near the style
// and shares it, so that equal colours are one object; a colour equal to a
// standard one (iStandardColorIndexicalList) is stored as that colour's
// indexical. The style's reference is written only when it changes, and
// the share it held goes when it does.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kStyleClass{116};
inline constexpr ClassNumber kColorObjectClass{21};

// The indexicals of the standard colours, a list searched by direct ID.
extern RAMReference iStandardColorIndexicalList;

void Style_SetColorRGB(RAMReference self, uint32_t colour);

std::span<const SystemMethod> StyleOperations();
void EnterStyleRoutines();

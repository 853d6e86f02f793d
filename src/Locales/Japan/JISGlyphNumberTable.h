// JISGlyphNumberTable (superclass GlyphNumberTable, no fields of its own):
// a glyph number table keyed by 7-bit JIS codes; a character is looked up
// by its internal JIS code with the high bits cleared (0x2121 to 0x7E7E for
// JIS X 0208, 0x21 to 0x5F for half-width katakana), 0 when it has none.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

uint16_t JISGlyphNumberTable_GlyphNumber(RAMReference self, char16_t character);

std::span<const SystemMethod> JISGlyphNumberTableOperations();
void InstallJISGlyphNumberTableRoutines();

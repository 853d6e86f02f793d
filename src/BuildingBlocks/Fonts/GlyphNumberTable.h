// GlyphNumberTable (class 721, a Buffer): a large font's map from
// characters to glyph numbers, its extra part sparse {character, glyph
// number} entries read like a bitmap font's character map.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// 0 when the character has no glyph.
uint16_t GlyphNumberTable_GlyphNumber(RAMReference self, uint16_t character);

std::span<const SystemMethod> GlyphNumberTableOperations();
void InstallGlyphNumberTableRoutines();

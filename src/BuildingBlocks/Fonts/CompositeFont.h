// CompositeFont (class 719, a Font): a font made of component fonts, each
// serving ranges of characters (mixed scripts). Runs of characters that
// one component serves are measured and drawn by that component, shifted
// by its baseline adjustment.
//
// Fields after the description's: rangeTable (a list of 32-bit integers
// read as {startCode, endCode, fontID} triples, sorted and disjoint, or
// nil), ascent, descent, maximumGlyphWidth (16 bits each, pixels),
// fontList (the component fonts), baselineAdjustments (an integer list,
// one vertical shift in pixels per component).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"
#include "Utilities/Geometry.h"

inline constexpr uint32_t kCompositeRangeTableOffset = 16;
inline constexpr uint32_t kCompositeAscentOffset = 20;
inline constexpr uint32_t kCompositeDescentOffset = 22;
inline constexpr uint32_t kCompositeMaximumGlyphWidthOffset = 24;
inline constexpr uint32_t kCompositeFontListOffset = 28;
inline constexpr uint32_t kCompositeBaselineAdjustmentsOffset = 32;
inline constexpr uint32_t kCompositeFontFieldsSize = 36;

struct CompositeFontRecord {
  RAMReference rangeTable;
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t maximumGlyphWidth = 0;
  RAMReference fontList;
  RAMReference baselineAdjustments;
};
CompositeFontRecord ReadCompositeFont(RAMReference font);
void WriteCompositeFont(RAMReference font, const CompositeFontRecord& record);

// The component for the first characters, how many of them it serves, and
// its baseline adjustment in units (when asked for). Nil with a run of the
// whole count when the font has no component.
RAMReference CompositeFont_FindComponentFontRun(RAMReference self, const uint16_t* characters, uint32_t count,
                                                uint32_t* run, int32_t* adjustment);
void CompositeFont_FontDraw(RAMReference self, const uint16_t* characters, uint32_t count, Dot* origin,
                            RAMReference style, uint32_t mode);
void CompositeFont_FontOffsets(RAMReference self, const uint16_t* characters, uint32_t count, int32_t start,
                               int32_t* offsets, RAMReference style);
void CompositeFont_FontWidths(RAMReference self, const uint16_t* characters, uint32_t count, int32_t* widths,
                              RAMReference style);
int32_t CompositeFont_FontTotalWidth(RAMReference self, const uint16_t* characters, uint32_t count,
                                     RAMReference style);

std::span<const SystemMethod> CompositeFontOperations();
void InstallCompositeFontRoutines();

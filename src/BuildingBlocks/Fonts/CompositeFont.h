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

#include "BuildingBlocks/Fonts/FontDescription.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class CompositeFontFields {
 public:
  static constexpr RecordField<uint32_t> rangeTableOffset{16};
  static constexpr RecordField<uint16_t> ascentOffset{20};
  static constexpr RecordField<uint16_t> descentOffset{22};
  static constexpr RecordField<uint16_t> maximumGlyphWidthOffset{24};
  static constexpr RecordField<uint32_t> fontListOffset{28};
  static constexpr RecordField<uint32_t> baselineAdjustmentsOffset{32};
  static constexpr uint32_t size = 36;
};
static_assert(CompositeFontFields::rangeTableOffset == FontDescriptionFields::size);
static_assert(RecordFieldsFit(CompositeFontFields::size, CompositeFontFields::rangeTableOffset,
                              CompositeFontFields::ascentOffset, CompositeFontFields::descentOffset,
                              CompositeFontFields::maximumGlyphWidthOffset, CompositeFontFields::fontListOffset,
                              CompositeFontFields::baselineAdjustmentsOffset));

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

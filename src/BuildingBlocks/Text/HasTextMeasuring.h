// HasText's measuring and drawing: per-character widths and line-break
// hints, pen positions, total widths and drawing, run by run, each run in
// its style's actual font (runs without a style of their own take the
// default style). The fonts and canvases are reached through the
// dispatcher only: the text layer is also built where the graphics are not.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Text/HasText.h"
#include "Utilities/Geometry.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr OperationNumber kTextToWidthsOperation{0xfc2};
inline constexpr OperationNumber kTextToOffsetsOperation{0xfd0};
inline constexpr OperationNumber kTextToTotalWidthOperation{0xfd1};
// Between TextToTotalWidth and FindSimilarLine in the slot order.
inline constexpr OperationNumber kTextDrawOperation{0xfd2};

// What texts ask of text styles, fonts, pixel maps and the drawing state,
// by the numbers those layers answer: the text layer is also built where
// they are not (the cross build), so it keeps its own copy, which its tests
// pin to theirs.
namespace font_services {
inline constexpr OperationNumber kActualFontOperation{0x7b2};  // (style) -> font
// (font; characters, count, widths out, style)
inline constexpr OperationNumber kFontWidthsOperation{0x39c};
// (font; characters, count, style) -> width
inline constexpr OperationNumber kFontTotalWidthOperation{0x1607};  // provisional, the fonts'
// (font; characters, count, start, offsets out, style)
inline constexpr OperationNumber kFontOffsetsOperation{0x1608};  // provisional, the fonts'
// (map; clip, characters, count, position in/out, style, mode)
inline constexpr OperationNumber kFillTextOperation{0x29c};
inline constexpr IntrinsicNumber kCurrentCanvasIntrinsic{0x1aa};
inline constexpr IntrinsicNumber kCurrentClipIntrinsic{0x1ac};
}  // namespace font_services

// The range's widths (one per character, in units) and line-break hints
// (one byte per character); either table may be null. A run whose style
// has no font gets widths of 0.
void TextToWidths(RAMReference text, const TextRange* range, RAMReference defaultStyle, int32_t* widths,
                  uint8_t* hints);
// The range's count + 1 pen positions from `start`.
void TextToOffsets(RAMReference text, const TextRange* range, RAMReference defaultStyle, int32_t start,
                   int32_t* offsets);
int32_t TextToTotalWidth(RAMReference text, const TextRange* range, RAMReference defaultStyle);
// Draws the range into the current canvas and clip at the location (the
// caller's location is not moved).
void TextDraw(RAMReference text, const TextRange* range, RAMReference defaultStyle, const Dot* location);

std::span<const SystemMethod> HasTextMeasuringOperations();
void InstallHasTextMeasuringRoutines();

// TextStyle (class 29): how text looks. A style requests a font (a shared
// FontDescription near it: face name, point size, bold, italic, underline)
// and keeps the real font that serves the request best on the canvas last
// asked for (CacheFont), with that canvas's pixel size, the alignment, the
// leading (extra pixels between lines) and the spread and extra space the
// font measuring adds per character and per space.
//
// Fields after Style's colour: actualFont (reference, nil until chosen),
// canvasResolution (PixelDot), requestedFont (reference), alignment,
// leading, spread, extraSpace (signed 16 bits each).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

// The faces (lists of fonts of one family, found by name), the face that
// serves an unknown name, the standard styles' indexicals and the standard
// styles from smallest to largest (nil until the system binds them).
extern RAMReference iFaces;
extern RAMReference iDefaultFace;
extern RAMReference iStandardTextStyleIndexicalList;
extern RAMReference iOrderedTextStyleList;
// The system's standard styles of the "Book" face, and the text a
// shortened text shows in place of what was cut (nil until bound).
extern RAMReference iBook8, iBook10, iBook12, iBook14, iBook18, iBook10Bold, iBook12Bold, iBook12Underlined,
    iBook10Center;
extern RAMReference iEllipsisText;

// Alignment values the Make family stores.
inline constexpr int16_t kLeftAlignment = 0;
inline constexpr int16_t kCenterAlignment = 2;
inline constexpr int16_t kRightAlignment = -1;

// Flag bits of CombineStyles: what the receiver gives the combination.
inline constexpr uint32_t kCombineBold = 1;
inline constexpr uint32_t kCombineItalic = 2;
inline constexpr uint32_t kCombineUnderline = 4;
inline constexpr uint32_t kCombineSizeAndLeading = 8;
inline constexpr uint32_t kCombineAlignment = 16;

struct TextStyleRecord {
  RAMReference actualFont;
  PixelDot canvasResolution{};
  RAMReference requestedFont;
  int16_t alignment = 0;
  int16_t leading = 0;
  int16_t spread = 0;
  int16_t extraSpace = 0;
};
TextStyleRecord ReadTextStyle(RAMReference style);

// The score of a candidate font for a request at a canvas's pixel size:
// eight per point of size difference (at the standard pixel size), one per
// differing style bit. Lower is better.
int32_t FontScore(RAMReference request, RAMReference candidate, PixelDot pixelSize);
// The face's font that serves the request best (the earlier on equal
// scores), nil for an empty face.
RAMReference BestFontOfFace(RAMReference face, RAMReference request, PixelDot pixelSize);

bool TextStyle_MatchesInstance(RAMReference self, RAMReference other);
int32_t TextStyle_Height(RAMReference self);
RAMReference TextStyle_CombineStyles(RAMReference self, RAMReference other, uint32_t flags);
void TextStyle_SetRequestedFont(RAMReference self, RAMReference description);
RAMReference TextStyle_Face(RAMReference self);
void TextStyle_SetFace(RAMReference self, RAMReference name);
int32_t TextStyle_Ascent(RAMReference self);
int32_t TextStyle_Descent(RAMReference self);
uint32_t TextStyle_PointSize(RAMReference self);
void TextStyle_SetPointSize(RAMReference self, uint32_t size);
uint8_t TextStyle_Weight(RAMReference self);
uint8_t TextStyle_Slant(RAMReference self);
void TextStyle_CacheFont(RAMReference self);
RAMReference TextStyle_ActualFont(RAMReference self);
bool TextStyle_IsBold(RAMReference self);
bool TextStyle_IsItalic(RAMReference self);
bool TextStyle_IsUnderlined(RAMReference self);
void TextStyle_SetIsBold(RAMReference self, bool flag);
void TextStyle_SetIsItalic(RAMReference self, bool flag);
void TextStyle_SetIsUnderlined(RAMReference self, bool flag);
RAMReference TextStyle_MakeFace(RAMReference self, RAMReference name);
RAMReference TextStyle_MakePointSize(RAMReference self, uint32_t size);
RAMReference TextStyle_MakeBold(RAMReference self, bool flag);
RAMReference TextStyle_MakeItalic(RAMReference self, bool flag);
RAMReference TextStyle_MakeUnderlined(RAMReference self, bool flag);
RAMReference TextStyle_Align(RAMReference self, int16_t alignment);
RAMReference TextStyle_Condense(RAMReference self, int16_t spread);
RAMReference TextStyle_Lead(RAMReference self, int16_t leading);
RAMReference TextStyle_SpaceOut(RAMReference self, int16_t extraSpace);
uint32_t TextStyle_NextPointSize(RAMReference self, bool larger);
void TextStyle_LineMetrics(RAMReference self, int32_t* ascent, int32_t* descent, int32_t* height);
RAMReference FindNextStyle(RAMReference style, bool forward);

// The class's methods in slot order (automatic accessors included; the
// colour getter is Style's), its routines and its intrinsic.
std::span<const SystemMethod> TextStyleOperations();
void InstallTextStyleRoutines();
void EnterTextStyleIntrinsics(IntrinsicTable table);

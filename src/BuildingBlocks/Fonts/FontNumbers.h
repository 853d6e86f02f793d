// The numbers of the font classes, their operations and intrinsics, and
// the numbers by which the fonts reach text styles and colours. Numbers no
// other part of the system fixes are provisional (marked so): operations
// from 0x1601, intrinsics free ones below 0x500.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/TextServices.h"  // kTextStyleClass

inline constexpr ClassNumber kFontDescriptionClass{536};
inline constexpr ClassNumber kFontClass{604};
inline constexpr ClassNumber kBitmapFontClass{603};
inline constexpr ClassNumber kCompositeFontClass{719};
inline constexpr ClassNumber kLargeBitmapFontClass{720};
inline constexpr ClassNumber kGlyphNumberTableClass{721};
inline constexpr ClassNumber kBitmapGlyphDataClass{722};

// Font description.
inline constexpr OperationNumber kFontSizeOperation{0x1601};             // provisional
inline constexpr OperationNumber kSetFontSizeOperation{0x1602};          // provisional
inline constexpr OperationNumber kFontIdentifierOperation{0x1603};       // provisional
inline constexpr OperationNumber kSetFontIdentifierOperation{0x1604};    // provisional
inline constexpr OperationNumber kFontNameOperation{0x1605};             // provisional
inline constexpr OperationNumber kSetFontNameOperation{0x1606};          // provisional
inline constexpr OperationNumber kIsUnderlinedOperation{0x7b0};
inline constexpr OperationNumber kSetIsUnderlinedOperation{0x7b1};
inline constexpr OperationNumber kIsBoldOperation{0x7b4};
inline constexpr OperationNumber kSetIsBoldOperation{0x7b5};
inline constexpr OperationNumber kIsItalicOperation{0x7b6};
inline constexpr OperationNumber kSetIsItalicOperation{0x7b7};
inline constexpr OperationNumber kCopyFontDescriptionOperation{0x7fd};
inline constexpr OperationNumber kScaledSizeOperation{0x9d4};

// The font operations.
inline constexpr OperationNumber kHeightOperation{0x111};
inline constexpr OperationNumber kAscentOperation{0x54c};
inline constexpr OperationNumber kDescentOperation{0x54e};
inline constexpr OperationNumber kFontWidthsOperation{0x39c};
inline constexpr OperationNumber kFontTotalWidthOperation{0x1607};       // provisional
inline constexpr OperationNumber kFontOffsetsOperation{0x1608};          // provisional
inline constexpr OperationNumber kFontDrawOperation{0x1609};             // provisional
inline constexpr OperationNumber kMaximumGlyphWidthOperation{0x160a};    // provisional
inline constexpr OperationNumber kGlyphCountOperation{0x160b};           // provisional
inline constexpr OperationNumber kFindComponentFontRunOperation{0x160c}; // provisional
inline constexpr OperationNumber kGlyphNumberOperation{0x160d};          // provisional
inline constexpr OperationNumber kDrawGlyphsOperation{0x160e};           // provisional (of BitmapGlyphData)

inline constexpr IntrinsicNumber kScreenCanvasPixelSizeIntrinsic{0x328};
inline constexpr IntrinsicNumber kItalicFillMaskIntrinsic{0x4de};               // provisional
inline constexpr IntrinsicNumber kUseSpaceIfMissingIntrinsic{0x4ef};            // provisional
inline constexpr IntrinsicNumber kFontDescriptionForTextStyleIntrinsic{0x4bd};  // provisional

// What the fonts ask of a text style and of its colour.
inline constexpr OperationNumber kActualFontOperation{0x7b2};
inline constexpr OperationNumber kSlantOperation{0x558};
inline constexpr OperationNumber kSpreadOperation{0x7b8};
inline constexpr OperationNumber kExtraSpaceOperation{0x5c5};
inline constexpr OperationNumber kColorOperation{0xf4};
inline constexpr OperationNumber kColorValueOperation{0x10e};
inline constexpr OperationNumber kSetRequestedFontOperation{0x545};
inline constexpr OperationNumber kRequestedFontOperation{0x544};
inline constexpr OperationNumber kCacheFontOperation{0x55a};
// A style's colour object is its first field (of its superclass).
inline constexpr uint32_t kStyleColorFieldOffset = 0;

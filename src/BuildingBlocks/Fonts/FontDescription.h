// FontDescription (class 536): a font named by identifier, name, size and
// three style bits. Text styles ask for fonts with descriptions, and every
// font class derives from it, so a font answers these operations too.
//
// Fields: fontIdentifier (a reference), fontName (a text), fontSize (32
// bits, points), then one byte whose top three bits are bold, italic and
// underlined. The getters and setters of the fields are automatic.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

class FontDescriptionFields {
 public:
  static constexpr RecordField<uint32_t> fontIdentifierOffset{0};
  static constexpr RecordField<uint32_t> fontNameOffset{4};
  static constexpr RecordField<uint32_t> fontSizeOffset{8};
  static constexpr RecordField<uint8_t> styleBitsOffset{12};
  static constexpr uint32_t size = 16;
};
static_assert(RecordFieldsFit(FontDescriptionFields::size, FontDescriptionFields::fontIdentifierOffset,
                              FontDescriptionFields::fontNameOffset, FontDescriptionFields::fontSizeOffset,
                              FontDescriptionFields::styleBitsOffset));

inline constexpr uint8_t kFontBoldBit = 0x80;
inline constexpr uint8_t kFontItalicBit = 0x40;
inline constexpr uint8_t kFontUnderlinedBit = 0x20;

// The fields of any description (or font), read directly.
struct FontDescriptionRecord {
  RAMReference fontIdentifier;
  RAMReference fontName;
  uint32_t fontSize = 0;
  uint8_t styleBits = 0;
};
FontDescriptionRecord ReadFontDescription(RAMReference description);
void WriteFontDescription(RAMReference description, const FontDescriptionRecord& record);

// The names of the system's faces: when set, SetFontName shares the equal
// one among them instead of copying the text.
extern RAMReference iFontNames;
// The standard fonts, whose descriptions a new text style requests in
// place of an equal one it is given, and the black colour a new style
// draws in (both nil until the system binds them).
extern RAMReference iStandardFontIndexicalList;
extern RAMReference iBlack;

bool FontDescription_MatchesInstance(RAMReference self, RAMReference other);
void FontDescription_SetFontName(RAMReference self, RAMReference text);
RAMReference FontDescription_CopyFontDescription(RAMReference self, RAMReference near);
int32_t FontDescription_ScaledSize(RAMReference self, int32_t resolution);
// A shared copy of the style's requested font.
RAMReference FontDescriptionForTextStyle(RAMReference style);
// A new shared text style near `near` that requests the description (the
// standard font's indexical when the description is one of them), drawn
// in black, its font cached.
RAMReference TextStyleForFontDescription(RAMReference description, RAMReference near);

std::span<const SystemMethod> FontDescriptionOperations();
void InstallFontDescriptionRoutines();
void EnterFontDescriptionIntrinsics(IntrinsicTable table);

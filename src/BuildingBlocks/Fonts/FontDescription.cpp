/*
 * Reads, writes, compares and copies font descriptions, and leads from a text style to a
 * description and back. Native code works on a FontDescriptionRecord, so changing one field means
 * reading the whole record, editing it and writing it all back. The method table mixes native
 * routines with automatic accessors that work straight on the field offsets, so both depend on the
 * same layout. FontDescriptionForTextStyle is reached as an intrinsic instead of through the
 * class's methods.
 */
#include "BuildingBlocks/Fonts/FontDescription.h"

#define TAVEL_GENERATED_HEADER "FontDescription.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The record view's offsets are the compiled class's.
static_assert(FontDescriptionFields::fontIdentifierOffset == _FontDescription_fontIdentifier_fixedOffset_ &&
              FontDescriptionFields::fontNameOffset == _FontDescription_fontName_fixedOffset_ &&
              FontDescriptionFields::fontSizeOffset == _FontDescription_fontSize_fixedOffset_ &&
              FontDescriptionFields::size == _FontDescription_fixedOffset_ + _FontDescription_leafSize_);
// The three style bits share one byte, from its most significant bit.
static_assert(FontDescriptionFields::styleBitsOffset == TAVEL_FIELD_BYTE(_FontDescription_isBold_fixedOffset_) &&
              TAVEL_FIELD_BIT(_FontDescription_isBold_fixedOffset_) == 0 &&
              TAVEL_FIELD_BYTE(_FontDescription_isItalic_fixedOffset_) == FontDescriptionFields::styleBitsOffset &&
              TAVEL_FIELD_BIT(_FontDescription_isItalic_fixedOffset_) == 1 &&
              TAVEL_FIELD_BYTE(_FontDescription_isUnderlined_fixedOffset_) == FontDescriptionFields::styleBitsOffset &&
              TAVEL_FIELD_BIT(_FontDescription_isUnderlined_fixedOffset_) == 2);


// constinit fixes the starting values before any static initialiser runs. The code below tests the
// two lists for nil before using them, while iBlack is stored as it stands.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFontNames;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStandardFontIndexicalList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBlack;

// The result is a snapshot, so later changes to the object do not show in it. The description must
// not be nil. styleBits is the whole byte, including the five low bits that hold no style.
FontDescriptionRecord ReadFontDescription(RAMReference description) {
  const Address fields = PeekFlavor(description);
  // An image's description holds ROM-relative references.
  return {LoadUsableReference(fields + FontDescriptionFields::fontIdentifierOffset),
          LoadUsableReference(fields + FontDescriptionFields::fontNameOffset), Board::Load32(fields + FontDescriptionFields::fontSizeOffset),
          Board::Load8(fields + FontDescriptionFields::styleBitsOffset)};
}

// All four fields are stored, so a caller that wants to change one must start from a record it has
// read. The references go in as given; the texts behind them are not copied here.
void WriteFontDescription(RAMReference description, const FontDescriptionRecord& record) {
  // The stores belong between this call and Object_EndModifyFields, which closes the modification
  // of the same object.
  const Address fields = BeginModifyFlavor(description);
  Board::Store32(fields + FontDescriptionFields::fontIdentifierOffset, record.fontIdentifier.Value());
  Board::Store32(fields + FontDescriptionFields::fontNameOffset, record.fontName.Value());
  Board::Store32(fields + FontDescriptionFields::fontSizeOffset, record.fontSize);
  Board::Store8(fields + FontDescriptionFields::styleBitsOffset, record.styleBits);
  Object_EndModifyFields(description);
}

namespace {

// The mask is 0x80 | 0x40 | 0x20 = 0xE0. Comparing and copying go through it, so the low five bits
// of the byte never count as style.
constexpr uint8_t kStyleMask = kFontBoldBit | kFontItalicBit | kFontUnderlinedBit;

// Reading first keeps the identifier, the size and the full style byte as they were.
void SetNameField(RAMReference self, RAMReference name) {
  FontDescriptionRecord record = ReadFontDescription(self);
  record.fontName = name;
  WriteFontDescription(self, record);
}

}  // namespace

// The identifiers take no part: two descriptions match when size, style and name agree. Style
// bytes 0x80 and 0x81 count as equal, since both mask to 0x80. The text comparison comes last, so
// it runs only when the cheap tests have passed.
bool FontDescription_MatchesInstance(RAMReference self, RAMReference other) {
  if (other.IsNil()) return false;
  const FontDescriptionRecord a = ReadFontDescription(self), b = ReadFontDescription(other);
  return a.fontSize == b.fontSize && (a.styleBits & kStyleMask) == (b.styleBits & kStyleMask) &&
         TextsIdentical(a.fontName, b.fontName);
}

void FontDescription_SetFontName(RAMReference self, RAMReference text) {
  // Until iFontNames is bound, or when the text is nil, there is nothing to look up and the last
  // line decides.
  if (!iFontNames.IsNil() && !text.IsNil()) {
    const RAMReference listed = ObjectList_FindEqualIndexical(iFontNames, text);
    // The reference kept is the one the list search returned, not the caller's text, so
    // descriptions with the same system face share one name.
    if (!listed.IsNil()) return SetNameField(self, listed);
  }
  // A name outside the list is copied near the description, which then does not depend on the
  // caller's text. A nil text clears the name.
  SetNameField(self, text.IsNil() ? nilObject : Object_CopyNear(text, self));
}

// The result is a plain font description even when self is a font, because the class is named
// outright and only the four description fields are carried over.
RAMReference FontDescription_CopyFontDescription(RAMReference self, RAMReference near) {
  const FontDescriptionRecord source = ReadFontDescription(self);
  RAMReference name = source.fontName;
  // A nil or indexical name is passed on unchanged. Any other text is duplicated near `near`, so
  // the copy does not share the source's own text.
  if (!name.IsNil() && !Object_IsIndexical(name))
    name = RAMReference(uint32_t(ObjectMethod(name.Value(), kCopyTextNearOperation, Arguments(near.Value()))));
  const RAMReference copy = Object_NewNear(kFontDescriptionClass, near, kNoInitParameters);
  // Masking drops the bits that are not styles: a source byte of 0xA5 becomes 0xA0, which is bold
  // and underlined.
  WriteFontDescription(copy, {source.fontIdentifier, name, source.fontSize, uint8_t(source.styleBits & kStyleMask)});
  return copy;
}

// The product is returned undivided: size 12 at resolution 75 gives 900. It is a signed 32-bit
// multiplication, so size times resolution must stay below 2^31.
int32_t FontDescription_ScaledSize(RAMReference self, int32_t resolution) {
  return int32_t(ReadFontDescription(self).fontSize) * resolution;
}

RAMReference FontDescriptionForTextStyle(RAMReference style) {
  const RAMReference requested(uint32_t(ObjectMethod(style.Value(), kRequestedFontOperation)));
  // A style that requests no font gives nil, and nothing is created.
  if (requested.IsNil()) return nilObject;
  // The copy is made through the dispatcher, with the style as the object to be near.
  const RAMReference copy(
      uint32_t(ObjectMethod(requested.Value(), kCopyFontDescriptionOperation, Arguments(style.Value()))));
  return Object_MakeShared(copy);
}

namespace {

// The standard font's indexical that leads to the description, or the
// description itself.
RAMReference StandardFontFor(RAMReference description) {
  // With no list bound, the style simply requests the description it was given.
  if (iStandardFontIndexicalList.IsNil()) return description;
  const uint32_t position =
      uint32_t(ObjectMethod(iStandardFontIndexicalList.Value(), kSearchByDirectIDOperation, Arguments(description.Value())));
  // Positions count from 1, so 0 means that the description is not a standard font.
  if (position == 0) return description;
  return list_calls::At(iStandardFontIndexicalList, position);
}

}  // namespace

// The steps build on each other: the requested font and the colour are set first, the font is
// cached next, and the finished style is shared last. The caller must use the returned reference,
// which is the one Object_MakeShared gives.
RAMReference TextStyleForFontDescription(RAMReference description, RAMReference near) {
  const RAMReference style = Object_NewNear(kTextStyleClass, near, kNoInitParameters);
  ObjectMethod(style.Value(), kSetRequestedFontOperation, Arguments(StandardFontFor(description).Value()));
  // The colour is the style's first field; a style has no setter that
  // takes a colour object.
  Board::Store32(BeginModifyFlavor(style) + kStyleColorFieldOffset, iBlack.Value());
  // The modification is closed before the next operation is dispatched to the style, so no other
  // method runs while it is open.
  Object_EndModifyFields(style);
  ObjectMethod(style.Value(), kCacheFontOperation);
  return Object_MakeShared(style);
}

namespace {

using namespace graphics_routines;

// The routines take consecutive numbers from here, offsets 0 to 4. kRoutineNames repeats the same
// offsets, so a number changed in one place must change in the other.
constexpr CodeWord kFirst = SystemCode(6900);

// kMethods picks these entries by index, so inserting or reordering them changes which method
// lands in which slot.
constexpr GraphicsRoutine kOperations[] = {
    {kMatchesInstanceOperation.Value(), kFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FontDescription_MatchesInstance(Ref(s), Ref(a.words[0])); }},
    {kSetFontNameOperation.Value(), kFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FontDescription_SetFontName(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kCopyFontDescriptionOperation.Value(), kFirst + 2,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FontDescription_CopyFontDescription(Ref(s), Ref(a.words[0])).Value();
     }},
    {kScaledSizeOperation.Value(), kFirst + 3,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(FontDescription_ScaledSize(Ref(s), I(a.words[0])));
     }},
};

// The receiver word here is a text style, not a description, which is why this routine has no
// entry in kMethods.
constexpr GraphicsRoutine kIntrinsics[] = {
    {kFontDescriptionForTextStyleIntrinsic.Value(), kFirst + 4,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FontDescriptionForTextStyle(Ref(s)).Value(); }},
};

// An accessor's kind packs the field type and the direction: even codes read and odd codes write.
// A type numbered 3 would give 6 for its getter and 7 for its setter.
constexpr uint8_t Getter(AutoFieldType type) { return uint8_t(2 * type); }
constexpr uint8_t Setter(AutoFieldType type) { return uint8_t(2 * type + 1); }
// Automatic bits count from the most significant one, so these three are 0x80, 0x40 and 0x20 of
// the byte at styleBitsOffset, as the assertions near the top require.
constexpr AutoFieldType kBoldBit = AutoFieldType(kAutoBit0);
constexpr AutoFieldType kItalicBit = AutoFieldType(kAutoBit0 + 1);
constexpr AutoFieldType kUnderlinedBit = AutoFieldType(kAutoBit0 + 2);

// In slot order: the comparison, the automatic accessors, the copy and the
// scaled size.
constexpr SystemMethod kMethods[] = {
    {kOperations[0].number, kNativeMethodKind, kOperations[0].code},
    {kFontSizeOperation.Value(), Getter(kAutoWord), FontDescriptionFields::fontSizeOffset},
    {kSetFontSizeOperation.Value(), Setter(kAutoWord), FontDescriptionFields::fontSizeOffset},
    {kFontIdentifierOperation.Value(), Getter(kAutoObjectReference), FontDescriptionFields::fontIdentifierOffset},
    {kSetFontIdentifierOperation.Value(), Setter(kAutoObjectReference), FontDescriptionFields::fontIdentifierOffset},
    {kFontNameOperation.Value(), Getter(kAutoTextReference), FontDescriptionFields::fontNameOffset},
    {kOperations[1].number, kNativeMethodKind, kOperations[1].code},
    {kIsUnderlinedOperation.Value(), Getter(kUnderlinedBit), FontDescriptionFields::styleBitsOffset},
    {kSetIsUnderlinedOperation.Value(), Setter(kUnderlinedBit), FontDescriptionFields::styleBitsOffset},
    {kIsBoldOperation.Value(), Getter(kBoldBit), FontDescriptionFields::styleBitsOffset},
    {kSetIsBoldOperation.Value(), Setter(kBoldBit), FontDescriptionFields::styleBitsOffset},
    {kIsItalicOperation.Value(), Getter(kItalicBit), FontDescriptionFields::styleBitsOffset},
    {kSetIsItalicOperation.Value(), Setter(kItalicBit), FontDescriptionFields::styleBitsOffset},
    {kOperations[2].number, kNativeMethodKind, kOperations[2].code},
    {kOperations[3].number, kNativeMethodKind, kOperations[3].code},
};

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"FontDescription_MatchesInstance", kFirst + 0},
    {"FontDescription_SetFontName", kFirst + 1},
    {"FontDescription_CopyFontDescription", kFirst + 2},
    {"FontDescription_ScaledSize", kFirst + 3},
    {"FontDescription_FontDescriptionForTextStyle", kFirst + 4},
};

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const SystemMethod> FontDescriptionOperations() { return kMethods; }

void InstallFontDescriptionRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterFontDescriptionIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }

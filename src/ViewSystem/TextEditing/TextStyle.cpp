/*
 * Implements text styles: small records that pair a requested font description with the actual
 * font chosen for it, plus alignment, leading, spread and extra space. A change to the request
 * goes through a copied description, after which TextStyle_CacheFont scores the fonts of the
 * requested face and stores the best. The Set functions change a style in place, while the Make
 * functions and their relatives answer a changed shared copy. Metrics come from the chosen font,
 * which TextStyle_ActualFont finds on first need; size and style bits come from the request. The
 * tables at the end bind all this to operation numbers, code words and names.
 */
#include "ViewSystem/TextEditing/TextStyle.h"

// Each define serves the include right below it, so the two pairs must not be merged or reordered
// internally.
#define TAVEL_GENERATED_HEADER "TextStyle.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextStyle.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Fonts/FontDescription.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Fonts/Font.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// These globals are bound by name through kIndexicals at the end, so a new one needs an entry
// there too.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFaces;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultFace;
// Searched by TextStyle_CombineStyles, to answer a standard style in place of an equal new one.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStandardTextStyleIndexicalList;
// The order of this list is what FindNextStyle steps through.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrderedTextStyleList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBook8;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBook10;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBook12;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBook14;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBook18;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBook10Bold;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBook12Bold;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBook12Underlined;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBook10Center;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEllipsisText;

namespace {

// The fields' offsets in the object's flavour, as the class compiler lays
// them out (the colour of Style is at 0).
constexpr uint32_t kActualFont = _TextStyle_actualFont_fixedOffset_;
// The resolution is two halfwords, horizontal first. It records the pixel size the font was last
// chosen for.
constexpr uint32_t kResolutionH = _TextStyle_canvasResolution_h_fixedOffset_;
constexpr uint32_t kResolutionV = _TextStyle_canvasResolution_v_fixedOffset_;
constexpr uint32_t kRequestedFont = _TextStyle_requestedFont_fixedOffset_;
constexpr uint32_t kAlignment = _TextStyle_alignment_fixedOffset_;
constexpr uint32_t kLeading = _TextStyle_leading_fixedOffset_;
constexpr uint32_t kSpread = _TextStyle_spread_fixedOffset_;
constexpr uint32_t kExtraSpace = _TextStyle_extraSpace_fixedOffset_;
// Loads and stores below use fixed widths, a word for the two references and a halfword for the
// rest. If the generated layout moves a field, the build stops here instead of letting the code
// read the wrong bytes.
static_assert(kActualFont == 4 && kResolutionH == 8 && kResolutionV == 10 && kRequestedFont == 12 &&
              kAlignment == 16 && kLeading == 18 && kSpread == 20 && kExtraSpace == 22 &&
              _TextStyle_fixedOffset_ + _TextStyle_leafSize_ == 24);
// The numbers the fonts and the text layer reach a style by are this class's.
static_assert(kActualFontOperation == operation_ActualFont && kCacheFontOperation == operation_CacheFont &&
              kSlantOperation == operation_Slant && kSpreadOperation == operation_Spread &&
              kExtraSpaceOperation == operation_ExtraSpace && kSetRequestedFontOperation == operation_SetRequestedFont);

// The object must not be nil; callers test it or go through AskObject. The answer is cut to 32
// bits.
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// Nil passes through as nil, so a chain of lookups needs only one test at its end.
RAMReference AskObject(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return object.IsNil() ? nilObject : RAMReference(Ask(object, operation, arguments));
}

// An image style's references are ROM-relative.
RAMReference Requested(RAMReference style) { return LoadUsableReference(PeekFlavor(style) + kRequestedFont); }

// Each store is bracketed by a begin and an end. The value is an argument, so whatever computes it
// has finished before the object is opened for change.
void StoreWord(RAMReference style, uint32_t offset, uint32_t value) {
  Board::Store32(BeginModifyFlavor(style) + offset, value);
  Object_EndModifyFields(style);
}
// The value is signed in the interface, and the cast keeps its bit pattern: -1 is stored as 0xFFFF
// and read back as -1 by ReadTextStyle.
void StoreHalf(RAMReference style, uint32_t offset, int16_t value) {
  Board::Store16(BeginModifyFlavor(style) + offset, uint16_t(value));
  Object_EndModifyFields(style);
}

// The request's style bit, through the description's own getter.
bool RequestBit(RAMReference style, OperationNumber getter) {
  // A style without a request answers false. Only the low byte of the getter's answer is a truth
  // value.
  const RAMReference request = Requested(style);
  return !request.IsNil() && (Ask(request, getter) & 0xFF) != 0;
}

// The pixel size of the canvas the font is chosen for: the current canvas,
// else the screen canvas, else the standard 256.
PixelDot CanvasPixelSize() {
  RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) canvas = ScreenCanvas();
  // The preset size is what is answered when there is no canvas at all.
  PixelDot size{256, 256};
  if (!canvas.IsNil()) ObjectMethod(canvas.Value(), kPixelSizeOperation, Arguments(&size));
  return size;
}

// The Set family: a copy of the request near the style, changed by `change`,
// becomes the request; the font is chosen again.
template <class Change>
void ChangeRequestInPlace(RAMReference self, Change change) {
  // The request may be shared with other styles, so it is never changed itself; only this copy is.
  const RAMReference copy = AskObject(Requested(self), kCopyFontDescriptionOperation, Arguments(self.Value()));
  change(copy);
  // TextStyle_SetRequestedFont takes its own shared copy, which is why the working copy is
  // destroyed right after.
  TextStyle_SetRequestedFont(self, copy);
  if (!copy.IsNil()) Object_Destroy(copy);
  // Must follow the new request, since the font is picked from whatever request the style holds at
  // this moment.
  TextStyle_CacheFont(self);
}

// The Make family: a copy of the style whose request is a changed shared
// copy; answers the copy made shared.
template <class Change>
RAMReference WithChangedRequest(RAMReference self, Change change) {
  // All changes go to this copy, so the style the caller passed in keeps its request and font.
  const RAMReference copy = Object_CopyNear(self, self);
  const RAMReference old = Requested(copy);
  RAMReference request = AskObject(old, kCopyFontDescriptionOperation, Arguments(copy.Value()));
  // `change` also runs when there is no request, so each callback has to test for nil itself.
  change(request);
  // Made shared only after the change, because other styles may hold the same shared description.
  if (!request.IsNil()) request = Object_MakeShared(request);
  // Stored directly, not through TextStyle_SetRequestedFont: the description is already shared and
  // needs no further copy.
  StoreWord(copy, kRequestedFont, request.Value());
  // The copy counted a reference of its own to the request it replaces.
  if (!old.IsNil()) Object_Destroy(old);
  // The font has to be chosen before the style is made shared, as this call writes into the style.
  TextStyle_CacheFont(copy);
  return Object_MakeShared(copy);
}

// Align, Condense, Lead and SpaceOut: a shared copy with one field changed.
RAMReference WithField(RAMReference self, uint32_t offset, int16_t value) {
  // The request is carried over unchanged; only the halfword at `offset` differs from the
  // original.
  const RAMReference copy = Object_CopyNear(self, self);
  StoreHalf(copy, offset, value);
  TextStyle_CacheFont(copy);
  return Object_MakeShared(copy);
}

// Nil is answered for a missing face list, a missing name or an unknown name, and
// TextStyle_CacheFont then turns to the default face.
RAMReference FaceNamed(RAMReference name) {
  if (iFaces.IsNil() || name.IsNil()) return nilObject;
  return AskObject(iFaces, kFindByNameOperation, Arguments(name.Value()));
}

}  // namespace

// Takes a snapshot of the fields: later changes to the style do not show in the record. The
// halfwords are sign-extended, so negative leading or spread survives.
TextStyleRecord ReadTextStyle(RAMReference style) {
  const Address f = PeekFlavor(style);
  return {LoadUsableReference(f + kActualFont),
          {int16_t(Board::Load16(f + kResolutionH)), int16_t(Board::Load16(f + kResolutionV))},
          LoadUsableReference(f + kRequestedFont),
          int16_t(Board::Load16(f + kAlignment)),
          int16_t(Board::Load16(f + kLeading)),
          int16_t(Board::Load16(f + kSpread)),
          int16_t(Board::Load16(f + kExtraSpace))};
}

// Lower is better and 0 is an exact match. The size difference counts in eighths of a point at the
// standard pixel size, and each differing style bit adds 1, so one whole point (8) outweighs all
// three bits (3).
int32_t FontScore(RAMReference request, RAMReference candidate, PixelDot pixelSize) {
  const int32_t wanted = int32_t(Ask(request, kFontSizeOperation)), offered = int32_t(Ask(candidate, kFontSizeOperation));
  // Wanted 12, offered 10 at pixel size 256: (3072 - 2560) * 8 + 128 = 4224, shifted by 8 gives
  // 16. The shift is unsigned, and the cut to 16 bits brings the sign back: offered 14 gives -16,
  // which the next line turns into 16. At pixel size 512 an offered 6 matches a wanted 12 exactly.
  int32_t score = int16_t(uint16_t(uint32_t((wanted * 256 - offered * pixelSize.v) * 8 + 128) >> 8));
  if (score < 0) score = -score;
  for (OperationNumber bit : {kIsBoldOperation, kIsItalicOperation, kIsUnderlinedOperation})
    if (((Ask(request, bit) & 0xFF) != 0) != ((Ask(candidate, bit) & 0xFF) != 0)) ++score;
  return score;
}

// Answers nil when the face holds no usable font; the caller decides what to fall back on.
RAMReference BestFontOfFace(RAMReference face, RAMReference request, PixelDot pixelSize) {
  const uint32_t count = list_calls::Count(face);
  RAMReference best;
  int32_t bestScore = 0;
  // List positions count from 1.
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference font = list_calls::At(face, i);
    if (font.IsNil()) continue;
    const int32_t score = FontScore(request, font, pixelSize);
    // The strict comparison keeps the earlier font on a tie: for a wanted 12, sizes 10 and 14 both
    // score 16, and the one listed first wins. The nil test lets the first font in whatever its
    // score.
    if (best.IsNil() || score < bestScore) best = font, bestScore = score;
  }
  return best;
}

// Compares the style's own four numbers first and leaves the rest to the inherited comparison. The
// chosen font and its resolution are not compared here, as they follow from the request and the
// canvas.
bool TextStyle_MatchesInstance(RAMReference self, RAMReference other) {
  if (other.IsNil()) return false;
  // `other` may be an indexical, so it is resolved to the object itself before its fields are
  // read.
  const TextStyleRecord a = ReadTextStyle(self), b = ReadTextStyle(Object_DirectID(other));
  if (a.alignment != b.alignment || a.leading != b.leading || a.spread != b.spread || a.extraSpace != b.extraSpace)
    return false;
  return (InheritedObjectMethod(kTextStyleClass, self.Value(), kMatchesInstanceOperation, Arguments(other.Value())) &
          0xFF) != 0;
}

namespace {

// The style's leading, read alone: the measuring asks for it at every line.
int32_t LeadingOf(RAMReference style) { return int16_t(Board::Load16(PeekFlavor(style) + kLeading)); }

// The font is passed in so that a caller that already has it, such as TextStyle_LineMetrics, does
// not look it up again. Without a font only the leading counts.
int32_t HeightWith(RAMReference style, RAMReference font) {
  const int32_t fontHeight = font.IsNil() ? 0 : int32_t(Ask(font, kHeightOperation));
  // Leading is multiplied by the screen's pixel size before it is added: a leading of 2 at a pixel
  // size of 256 adds 512. A negative leading makes the line lower.
  return fontHeight + LeadingOf(style) * GetScreenCanvasPixelSize();
}

}  // namespace

int32_t TextStyle_Height(RAMReference self) { return HeightWith(self, TextStyle_ActualFont(self)); }

// Starts from `other` and takes from `self` just what the flags name. With kCombineBold alone, the
// result is `other` in every respect except that it is as bold as `self`.
RAMReference TextStyle_CombineStyles(RAMReference self, RAMReference other, uint32_t flags) {
  // With nothing to combine with, the answer is `self` as a shared copy.
  if (other.IsNil()) return Object_CopySharedNear(self, self);
  const RAMReference copy = Object_CopyNear(other, self);
  // A separate working copy, because the description held by `copy` may be shared with `other`.
  const RAMReference request = AskObject(Requested(copy), kCopyFontDescriptionOperation, Arguments(copy.Value()));
  const TextStyleRecord giver = ReadTextStyle(self);
  if (!request.IsNil()) {
    // The bit is copied whichever way it stands, so a plain `self` also takes bold away from the
    // result.
    if (flags & kCombineBold) Ask(request, kSetIsBoldOperation, Arguments(TextStyle_IsBold(self) ? 1u : 0u));
    if (flags & kCombineItalic) Ask(request, kSetIsItalicOperation, Arguments(TextStyle_IsItalic(self) ? 1u : 0u));
    if (flags & kCombineUnderline)
      Ask(request, kSetIsUnderlinedOperation, Arguments(TextStyle_IsUnderlined(self) ? 1u : 0u));
    if (flags & kCombineSizeAndLeading)
      Ask(request, kSetFontSizeOperation, Arguments(TextStyle_PointSize(self) & 0xFFFF));
  }
  // Leading and alignment are fields of the style, not of the description, so they are stored even
  // when there is no request.
  if (flags & kCombineSizeAndLeading) StoreHalf(copy, kLeading, giver.leading);
  if (flags & kCombineAlignment) StoreHalf(copy, kAlignment, giver.alignment);
  // Puts the changed description into the style and releases the one it held. It must come before
  // the font is chosen below.
  TextStyle_SetRequestedFont(copy, request);
  if (!request.IsNil()) Object_Destroy(request);
  TextStyle_CacheFont(copy);
  const RAMReference shared = Object_MakeShared(copy);
  // A combination that is a standard style answers that style's indexical.
  if (!iStandardTextStyleIndexicalList.IsNil()) {
    // A position of 0 means that the combination is not among the standard styles.
    const uint32_t position =
        Ask(iStandardTextStyleIndexicalList, kSearchByDirectIDOperation, Arguments(shared.Value()));
    if (position != 0) return list_calls::At(iStandardTextStyleIndexicalList, position);
  }
  return shared;
}

void TextStyle_SetRequestedFont(RAMReference self, RAMReference description) {
  const RAMReference old = Requested(self);
  // Setting the same description again does nothing, which also keeps it from being released while
  // still in use.
  if (description == old) return;
  // The new copy is made before the old request is released further down, so a failure to make it
  // leaves the style as it was.
  const RAMReference copy = description.IsNil() ? nilObject : Object_CopySharedNear(description, self);
  StoreWord(self, kRequestedFont, copy.Value());
  if (!old.IsNil()) Object_Destroy(old);
}

// This is the face name of the font actually chosen, which differs from the requested name when
// the default face stepped in.
RAMReference TextStyle_Face(RAMReference self) { return AskObject(TextStyle_ActualFont(self), kFontNameOperation); }

// The change is made on a copy of the request, and the font is chosen again from the new name.
void TextStyle_SetFace(RAMReference self, RAMReference name) {
  ChangeRequestInPlace(self, [name](RAMReference request) {
    if (!request.IsNil()) Ask(request, kSetFontNameOperation, Arguments(name.Value()));
  });
}

// Given by the chosen font. Asking may therefore choose a font first, which writes to the style;
// with no font to be had the answer is 0.
int32_t TextStyle_Ascent(RAMReference self) {
  const RAMReference font = TextStyle_ActualFont(self);
  return font.IsNil() ? 0 : int32_t(Ask(font, kAscentOperation));
}

int32_t TextStyle_Descent(RAMReference self) {
  const RAMReference font = TextStyle_ActualFont(self);
  return font.IsNil() ? 0 : int32_t(Ask(font, kDescentOperation));
}

// The size asked for, not that of the chosen font: a request for 13 answers 13 even when the
// nearest font is a 12.
uint32_t TextStyle_PointSize(RAMReference self) {
  const RAMReference request = Requested(self);
  return request.IsNil() ? 0 : Ask(request, kFontSizeOperation);
}

void TextStyle_SetPointSize(RAMReference self, uint32_t size) {
  ChangeRequestInPlace(self, [size](RAMReference request) {
    // Sizes are 16 bits wide, and anything above that is dropped.
    if (!request.IsNil()) Ask(request, kSetFontSizeOperation, Arguments(size & 0xFFFF));
  });
}

// These three report what was requested. A style can answer true here although its chosen font
// lacks the trait, because a font with a nearer size scores better.
bool TextStyle_IsBold(RAMReference self) { return RequestBit(self, kIsBoldOperation); }
bool TextStyle_IsItalic(RAMReference self) { return RequestBit(self, kIsItalicOperation); }
bool TextStyle_IsUnderlined(RAMReference self) { return RequestBit(self, kIsUnderlinedOperation); }
// Weight has just two values, 1 for bold and 0 for anything else.
uint8_t TextStyle_Weight(RAMReference self) { return TextStyle_IsBold(self) ? 1 : 0; }
// An unsigned byte: widened without sign wherever it is used.
uint8_t TextStyle_Slant(RAMReference self) { return TextStyle_IsItalic(self) ? 128 : 0; }

namespace {

// The setter's operation number is a template argument, so one body serves bold, italic and
// underline, and the callback captures only the flag.
template <OperationNumber const& setter>
void SetBitInPlace(RAMReference self, bool flag) {
  ChangeRequestInPlace(self, [flag](RAMReference request) {
    if (!request.IsNil()) Ask(request, setter, Arguments(flag ? 1u : 0u));
  });
}
// The counterpart that leaves `self` alone and answers a changed shared copy.
template <OperationNumber const& setter>
RAMReference MakeWithBit(RAMReference self, bool flag) {
  return WithChangedRequest(self, [flag](RAMReference request) {
    if (!request.IsNil()) Ask(request, setter, Arguments(flag ? 1u : 0u));
  });
}

}  // namespace

void TextStyle_SetIsBold(RAMReference self, bool flag) { SetBitInPlace<kSetIsBoldOperation>(self, flag); }
void TextStyle_SetIsItalic(RAMReference self, bool flag) { SetBitInPlace<kSetIsItalicOperation>(self, flag); }
void TextStyle_SetIsUnderlined(RAMReference self, bool flag) { SetBitInPlace<kSetIsUnderlinedOperation>(self, flag); }

// Chooses the font for the request at the current canvas's pixel size. Must run after any change
// to the request; a change of canvas alone does not trigger it, as TextStyle_ActualFont keeps a
// font it already has.
void TextStyle_CacheFont(RAMReference self) {
  const PixelDot pixelSize = CanvasPixelSize();
  const RAMReference request = Requested(self);
  RAMReference chosen;
  // Without a request nothing is chosen and the old font stays, but the resolution is still
  // brought up to date below.
  if (!request.IsNil()) {
    // The name field itself: the FontName getter answers a copy.
    RAMReference face = FaceNamed(ReadFontDescription(request).fontName);
    if (face.IsNil()) face = iDefaultFace;
    chosen = BestFontOfFace(face, request, pixelSize);
    // An empty face is served by the default face, and when that is empty
    // too the font chosen before stays.
    if (chosen.IsNil() && face != iDefaultFace) chosen = BestFontOfFace(iDefaultFace, request, pixelSize);
  }
  // Read once, before anything is stored: `old` and the resolution compared below are the values
  // from before this call.
  const TextStyleRecord current = ReadTextStyle(self);
  const RAMReference old = current.actualFont;
  // An unchanged choice is not written again, which spares styles that cannot be written.
  if (!chosen.IsNil() && chosen != old) {
    // The shared copy is complete before StoreWord opens the style, and the old font is released
    // only once the field no longer names it.
    StoreWord(self, kActualFont, Object_CopySharedNear(chosen, self).Value());
    if (!old.IsNil()) Object_Destroy(old);
  }
  // Written only when it changes: the image's standard styles are read-only
  // and come with the font chosen for the standard pixel size.
  if (current.canvasResolution.h == pixelSize.h && current.canvasResolution.v == pixelSize.v) return;
  // The address is fetched anew, since the store above had its own begin and end. Both halfwords
  // then go in under one pair.
  const Address f = BeginModifyFlavor(self);
  Board::Store16(f + kResolutionH, uint16_t(pixelSize.h));
  Board::Store16(f + kResolutionV, uint16_t(pixelSize.v));
  Object_EndModifyFields(self);
}

// Finds the font lazily: a font already there is answered at once, even if it was chosen for
// another pixel size.
RAMReference TextStyle_ActualFont(RAMReference self) {
  // The font alone is read: the rest of the record is not needed here.
  const RAMReference font = LoadUsableReference(PeekFlavor(self) + kActualFont);
  if (!font.IsNil()) return font;
  TextStyle_CacheFont(self);
  // Read again because TextStyle_CacheFont has just filled the field. It is still nil when there
  // is no request or no face offered a font, so callers have to test it.
  return LoadUsableReference(PeekFlavor(self) + kActualFont);
}

// The Make functions answer a new shared style and leave `self` unchanged, so their result must be
// used.
RAMReference TextStyle_MakeFace(RAMReference self, RAMReference name) {
  return WithChangedRequest(self, [name](RAMReference request) {
    if (!request.IsNil()) Ask(request, kSetFontNameOperation, Arguments(name.Value()));
  });
}
RAMReference TextStyle_MakePointSize(RAMReference self, uint32_t size) {
  return WithChangedRequest(self, [size](RAMReference request) {
    if (!request.IsNil()) Ask(request, kSetFontSizeOperation, Arguments(size & 0xFFFF));
  });
}
RAMReference TextStyle_MakeBold(RAMReference self, bool flag) { return MakeWithBit<kSetIsBoldOperation>(self, flag); }
RAMReference TextStyle_MakeItalic(RAMReference self, bool flag) {
  return MakeWithBit<kSetIsItalicOperation>(self, flag);
}
RAMReference TextStyle_MakeUnderlined(RAMReference self, bool flag) {
  return MakeWithBit<kSetIsUnderlinedOperation>(self, flag);
}
// These four set a number of the style itself; the request stays the same.
RAMReference TextStyle_Align(RAMReference self, int16_t alignment) { return WithField(self, kAlignment, alignment); }
RAMReference TextStyle_Condense(RAMReference self, int16_t spread) { return WithField(self, kSpread, spread); }
RAMReference TextStyle_Lead(RAMReference self, int16_t leading) { return WithField(self, kLeading, leading); }
RAMReference TextStyle_SpaceOut(RAMReference self, int16_t extraSpace) {
  return WithField(self, kExtraSpace, extraSpace);
}

// Answers the nearest size above or below the requested one that the face offers, or 0 when there
// is none. With sizes 10, 12, 14 and 18 and a request for 12, larger gives 14 and smaller gives
// 10; from 18 larger gives 0.
uint32_t TextStyle_NextPointSize(RAMReference self, bool larger) {
  const RAMReference font = TextStyle_ActualFont(self);
  // The name comes from the chosen font, so the sizes searched are those of the face really in
  // use, even when it is the default one.
  const RAMReference faceName = font.IsNil() ? nilObject : ReadFontDescription(font).fontName;
  if (faceName.IsNil() || iFontNames.IsNil()) return 0;
  RAMReference face;
  const uint32_t faces = list_calls::Count(iFaces);
  for (uint32_t i = 1; i <= faces && face.IsNil(); ++i) {
    // The two lists run in parallel: the name at position i belongs to the face at position i. The
    // loop ends at the first face found.
    const RAMReference listed = list_calls::At(iFontNames, i);
    if (!listed.IsNil() && (Intrinsic(kContainsTextIntrinsic, faceName.Value(), Arguments(listed.Value())) & 0xFF))
      face = list_calls::At(iFaces, i);
  }
  if (face.IsNil()) return 0;
  const uint16_t current = uint16_t(TextStyle_PointSize(self));
  // The start value is a bound no candidate has beaten yet: 0x7FFF when looking upward, 0 when
  // looking downward.
  uint16_t best = larger ? 0x7FFF : 0;
  const uint32_t count = list_calls::Count(face);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference candidate = list_calls::At(face, i);
    if (candidate.IsNil()) continue;
    const uint16_t size = uint16_t(Ask(candidate, kFontSizeOperation));
    // Upward the smallest size above the current one is kept, downward the largest below it. The
    // current size itself never qualifies, so the order of the fonts in the face does not matter.
    if (larger ? (current < size && size < best) : (best < size && size < current)) best = size;
  }
  // Turns the untouched upper bound into 0, so that both directions report "none" in the same way.
  return best == 0x7FFF ? 0 : best;
}

void TextStyle_LineMetrics(RAMReference self, int32_t* ascent, int32_t* descent, int32_t* height) {
  // The font is found once for all three.
  const RAMReference font = TextStyle_ActualFont(self);
  // Each result is optional: a null pointer skips both the store and the question to the font.
  if (ascent) *ascent = font.IsNil() ? 0 : int32_t(Ask(font, kAscentOperation));
  if (descent) *descent = font.IsNil() ? 0 : int32_t(Ask(font, kDescentOperation));
  if (height) *height = HeightWith(self, font);
}

RAMReference FindNextStyle(RAMReference style, bool forward) {
  // Positions count from 1, so 0 means that the style is not in the list and has no neighbours.
  const uint32_t position = list_calls::Search(iOrderedTextStyleList, style);
  if (position == 0) return nilObject;
  // Past either end of the list there is no neighbour.
  if (forward ? position >= list_calls::Count(iOrderedTextStyleList) : position <= 1) return nilObject;
  return list_calls::At(iOrderedTextStyleList, forward ? position + 1 : position - 1);
}

namespace {

using namespace graphics_routines;

// Slots 0 to 34 are used in this file, 0 to 33 for operations and 34 for the intrinsic.
// kRoutineNames repeats the same slots, so a slot must be changed in both places.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(12400 + slot); }
// Only the low byte of a truth argument counts; the upper bits are ignored.
inline bool B(ArgumentWord word) { return (uint32_t(word) & 0xFF) != 0; }
inline ArgumentWord R(RAMReference reference) { return reference.Value(); }

// Entry i must carry Code(i), and kMethods picks entries by index, so a new operation belongs at
// the end. `s` is the style and a.words holds the remaining arguments.
constexpr GraphicsRoutine kOperations[] = {
    {operation_MatchesInstance.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextStyle_MatchesInstance(Ref(s), Ref(a.words[0])); }},
    {operation_MakeLeftAlign.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return R(TextStyle_Align(Ref(s), kLeftAlignment)); }},
    {operation_Height.Value(), Code(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(TextStyle_Height(Ref(s))); }},
    {operation_MakeUnderlined.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return R(TextStyle_MakeUnderlined(Ref(s), B(a.words[0]))); }},
    {operation_MakeBold.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return R(TextStyle_MakeBold(Ref(s), B(a.words[0]))); }},
    {operation_CombineStyles.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return R(TextStyle_CombineStyles(Ref(s), Ref(a.words[0]), W(a.words[1])));
     }},
    {operation_SetRequestedFont.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextStyle_SetRequestedFont(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Face.Value(), Code(7), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return R(TextStyle_Face(Ref(s))); }},
    {operation_SetFace.Value(), Code(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextStyle_SetFace(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_MakeCenterAlign.Value(), Code(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return R(TextStyle_Align(Ref(s), kCenterAlignment)); }},
    {operation_MakeRightAlign.Value(), Code(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return R(TextStyle_Align(Ref(s), kRightAlignment)); }},
    {operation_Ascent.Value(), Code(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(TextStyle_Ascent(Ref(s))); }},
    {operation_Descent.Value(), Code(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(TextStyle_Descent(Ref(s))); }},
    {operation_MakePointSize.Value(), Code(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return R(TextStyle_MakePointSize(Ref(s), W(a.words[0]))); }},
    {operation_PointSize.Value(), Code(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextStyle_PointSize(Ref(s)); }},
    {operation_SetPointSize.Value(), Code(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextStyle_SetPointSize(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_Weight.Value(), Code(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextStyle_Weight(Ref(s)); }},
    {operation_Slant.Value(), Code(17),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextStyle_Slant(Ref(s)); }},
    {operation_CacheFont.Value(), Code(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextStyle_CacheFont(Ref(s));
       return 0;
     }},
    {operation_MakeItalic.Value(), Code(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return R(TextStyle_MakeItalic(Ref(s), B(a.words[0]))); }},
    {operation_IsUnderlined.Value(), Code(20),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextStyle_IsUnderlined(Ref(s)); }},
    {operation_SetIsUnderlined.Value(), Code(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextStyle_SetIsUnderlined(Ref(s), B(a.words[0]));
       return 0;
     }},
    {operation_ActualFont.Value(), Code(22),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return R(TextStyle_ActualFont(Ref(s))); }},
    {operation_IsBold.Value(), Code(23),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextStyle_IsBold(Ref(s)); }},
    {operation_SetIsBold.Value(), Code(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextStyle_SetIsBold(Ref(s), B(a.words[0]));
       return 0;
     }},
    {operation_IsItalic.Value(), Code(25),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextStyle_IsItalic(Ref(s)); }},
    {operation_SetIsItalic.Value(), Code(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextStyle_SetIsItalic(Ref(s), B(a.words[0]));
       return 0;
     }},
    {operation_Align.Value(), Code(27),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return R(TextStyle_Align(Ref(s), S(a.words[0]))); }},
    {operation_Condense.Value(), Code(28),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return R(TextStyle_Condense(Ref(s), S(a.words[0]))); }},
    {operation_Lead.Value(), Code(29),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return R(TextStyle_Lead(Ref(s), S(a.words[0]))); }},
    {operation_SpaceOut.Value(), Code(30),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return R(TextStyle_SpaceOut(Ref(s), S(a.words[0]))); }},
    {operation_MakeFace.Value(), Code(31),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return R(TextStyle_MakeFace(Ref(s), Ref(a.words[0]))); }},
    {operation_NextPointSize.Value(), Code(32),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextStyle_NextPointSize(Ref(s), B(a.words[0])); }},
    {operation_LineMetrics.Value(), Code(33),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextStyle_LineMetrics(Ref(s), P<int32_t>(a.words[0]), P<int32_t>(a.words[1]), P<int32_t>(a.words[2]));
       return 0;
     }},
};

// The first word is the style to look up, not a receiver, because an intrinsic is called without
// one.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_FindNextStyle.Value(), Code(34),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return R(FindNextStyle(Ref(s), B(a.words[0]))); }},
};

// Same encoding for both: the field type doubled, plus 1 for a setter.
constexpr uint8_t Getter(AutoFieldType type) { return uint8_t(2 * type); }
constexpr uint8_t Setter(AutoFieldType type) { return uint8_t(2 * type + 1); }
// Takes number and code from kOperations, so they are written down just once.
constexpr SystemMethod Native(size_t i) { return {kOperations[i].number, kNativeMethodKind, kOperations[i].code}; }

// In slot order (ascending operation numbers).
constexpr SystemMethod kMethods[] = {
    Native(0),   // MatchesInstance 0x104
    Native(1),   // MakeLeftAlign 0x110
    Native(2),   // Height 0x111
    Native(3),   // MakeUnderlined 0x113
    Native(4),   // MakeBold 0x11f
    {operation_Leading.Value(), Getter(kAutoHalfword), kLeading},
    {operation_SetLeading.Value(), Setter(kAutoHalfword), kLeading},
    Native(5),   // CombineStyles 0x1c8
    {operation_RequestedFont.Value(), Getter(kAutoObjectReference), kRequestedFont},
    Native(6),   // SetRequestedFont 0x545
    Native(7),   // Face 0x548
    Native(8),   // SetFace 0x549
    Native(9),   // MakeCenterAlign 0x54a
    Native(10),  // MakeRightAlign 0x54b
    Native(11),  // Ascent 0x54c
    Native(12),  // Descent 0x54e
    Native(13),  // MakePointSize 0x550
    Native(14),  // PointSize 0x555
    Native(15),  // SetPointSize 0x556
    Native(16),  // Weight 0x557
    Native(17),  // Slant 0x558
    Native(18),  // CacheFont 0x55a
    {operation_Alignment.Value(), Getter(kAutoHalfword), kAlignment},
    {operation_SetAlignment.Value(), Setter(kAutoHalfword), kAlignment},
    {operation_ExtraSpace.Value(), Getter(kAutoHalfword), kExtraSpace},
    {operation_SetExtraSpace.Value(), Setter(kAutoHalfword), kExtraSpace},
    Native(19),  // MakeItalic 0x79a
    Native(20),  // IsUnderlined 0x7b0
    Native(21),  // SetIsUnderlined 0x7b1
    Native(22),  // ActualFont 0x7b2
    Native(23),  // IsBold 0x7b4
    Native(24),  // SetIsBold 0x7b5
    Native(25),  // IsItalic 0x7b6
    Native(26),  // SetIsItalic 0x7b7
    {operation_Spread.Value(), Getter(kAutoHalfword), kSpread},
    {operation_SetSpread.Value(), Setter(kAutoHalfword), kSpread},
    Native(27),  // Align 0x7f9
    Native(28),  // Condense 0x7fa
    Native(29),  // Lead 0x7fb
    Native(30),  // SpaceOut 0x7fc
    Native(31),  // MakeFace 0x807
    Native(32),  // NextPointSize 0x809
    Native(33),  // LineMetrics 0x892
};

// Compares each number with the one before it. Equal numbers fail as well, so an operation entered
// twice is also caught.
constexpr bool InSlotOrder() {
  for (size_t i = 1; i < std::size(kMethods); ++i)
    if (kMethods[i - 1].number >= kMethods[i].number) return false;
  return true;
}
// An entry put in the wrong place stops the build here.
static_assert(InSlotOrder());

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"TextStyle_MatchesInstance", Code(0)}, {"TextStyle_MakeLeftAlign", Code(1)},
    {"TextStyle_Height", Code(2)},          {"TextStyle_MakeUnderlined", Code(3)},
    {"TextStyle_MakeBold", Code(4)},        {"TextStyle_CombineStyles", Code(5)},
    {"TextStyle_SetRequestedFont", Code(6)}, {"TextStyle_Face", Code(7)},
    {"TextStyle_SetFace", Code(8)},         {"TextStyle_MakeCenterAlign", Code(9)},
    {"TextStyle_MakeRightAlign", Code(10)}, {"TextStyle_Ascent", Code(11)},
    {"TextStyle_Descent", Code(12)},        {"TextStyle_MakePointSize", Code(13)},
    {"TextStyle_PointSize", Code(14)},      {"TextStyle_SetPointSize", Code(15)},
    {"TextStyle_Weight", Code(16)},         {"TextStyle_Slant", Code(17)},
    {"TextStyle_CacheFont", Code(18)},      {"TextStyle_MakeItalic", Code(19)},
    {"TextStyle_IsUnderlined", Code(20)},   {"TextStyle_SetIsUnderlined", Code(21)},
    {"TextStyle_ActualFont", Code(22)},     {"TextStyle_IsBold", Code(23)},
    {"TextStyle_SetIsBold", Code(24)},      {"TextStyle_IsItalic", Code(25)},
    {"TextStyle_SetIsItalic", Code(26)},    {"TextStyle_Align", Code(27)},
    {"TextStyle_Condense", Code(28)},       {"TextStyle_Lead", Code(29)},
    {"TextStyle_SpaceOut", Code(30)},       {"TextStyle_MakeFace", Code(31)},
    {"TextStyle_NextPointSize", Code(32)},  {"TextStyle_LineMetrics", Code(33)},
    {"TextStyle_FindNextStyle", Code(34)},
};

// The faces and standard styles of the image (TextStyleObjects.odef).
const ImageIndexical kIndexicals[] = {
    {"iFaces", &iFaces},
    {"iFontNames", &iFontNames},
    {"iDefaultFace", &iDefaultFace},
    {"iStandardTextStyleIndexicalList", &iStandardTextStyleIndexicalList},
    {"iOrderedTextStyleList", &iOrderedTextStyleList},
    {"iEllipsisText", &iEllipsisText},
    {"iBook8", &iBook8},
    {"iBook10", &iBook10},
    {"iBook12", &iBook12},
    {"iBook14", &iBook14},
    {"iBook18", &iBook18},
    {"iBook10Bold", &iBook10Bold},
    {"iBook12Bold", &iBook12Bold},
    {"iBook12Underlined", &iBook12Underlined},
    {"iBook10Center", &iBook10Center},
};

}  // namespace

// The answer is a view of a constant table that lives as long as the program.
std::span<const SystemMethod> TextStyleOperations() { return kMethods; }

// Registers the code for operations and intrinsics first, then the names and the image's globals.
// The code words in kRoutineNames are the ones the two routine tables define.
void InstallTextStyleRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}

// Fills the given table with FindNextStyle, the one intrinsic here; registering its code is left
// to InstallTextStyleRoutines.
void EnterTextStyleIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }

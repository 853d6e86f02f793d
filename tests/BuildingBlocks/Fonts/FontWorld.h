// What the font tests share: the pixel world with the font classes defined
// over their routines, a small text style under class 29 with the fields
// and numbers the fonts use (its colour a one-word colour object), a screen
// canvas for the screen pixel size, and helpers that make fonts from bytes
// and draw with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Fonts/BitmapFont.h"
#include "BuildingBlocks/Fonts/BitmapGlyphData.h"
#include "BuildingBlocks/Fonts/CompositeFont.h"
#include "BuildingBlocks/Fonts/FillText.h"
#include "BuildingBlocks/Fonts/Font.h"
#include "BuildingBlocks/Fonts/FontDescription.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Fonts/GlyphNumberTable.h"
#include "BuildingBlocks/Fonts/LargeBitmapFont.h"
#include "BuildingBlocks/Graphics/PixelWorld.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ShortIntegerList.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// Instances hold one word, the colour value, which the class's single operation reads.
inline constexpr ClassNumber kTestColourClass{21};
// A list of 32-bit words in its extra part: Count, At, IntegerAt,
// ShortIntegerAt, and SearchByDirectID.
inline constexpr ClassNumber kTestWordListClass{1690};

// The test style's fields, after the colour of its superclass.
inline constexpr uint32_t kStyleColourOffset = 0;
// The words at 8 and 16 have no name here and are not written by NewStyle. The spread and the
// extra space are halfwords that share the last word, which makes 24 bytes in all.
inline constexpr uint32_t kStyleActualFontOffset = 4;
inline constexpr uint32_t kStyleRequestedFontOffset = 12;
inline constexpr uint32_t kStyleSpreadOffset = 20;
inline constexpr uint32_t kStyleExtraSpaceOffset = 22;
inline constexpr uint32_t kStyleSize = 24;

// A test fixture derives from this class to get a working object world: the constructor registers
// the native routines and defines the classes that use them, the New helpers build objects in the
// transient cluster, and the static helpers send the font operations and collect the results in
// host vectors. Lists, styles and colours are small test classes whose routines are registered at
// the end of this class.
class FontWorld : public PixelWorld {
 protected:
  // Works in stages: routines are registered first, then the classes that refer to them are
  // defined, then each class gets its fixed size. Only after that can objects be made, so the
  // screen canvas comes last.
  FontWorld() {
    InstallFontDescriptionRoutines();
    InstallFontRoutines();
    InstallBitmapFontRoutines();
    InstallFillTextRoutines();
    InstallCompositeFontRoutines();
    InstallLargeBitmapFontRoutines();
    InstallGlyphNumberTableRoutines();
    InstallBitmapGlyphDataRoutines();
    EnterFontDescriptionIntrinsics(IntrinsicList());
    EnterFontIntrinsics(IntrinsicList());
    // Also empties cachedFonts, which is static and would otherwise carry entries over from the
    // previous test.
    InstallStyleRoutines();
    auto& classes = world.classes;
    // The precedence lists name the superclasses from the nearest up to class 1 and leave out the
    // class itself. A bitmap font, for example, looks in Font, then in FontDescription, then in
    // class 1.
    classes.DefineClass(kPixelMapClass, {.precedence = {kCanvasClass.Value(), 1},
                                         .operations = EntriesOf(MapMethods())});
    classes.DefineClass(kFontDescriptionClass, {.precedence = {1}, .operations = EntriesOf(FontDescriptionOperations())});
    classes.DefineClass(kFontClass, {.precedence = {kFontDescriptionClass.Value(), 1},
                                     .operations = EntriesOf(FontDescriptionOperations())});
    classes.DefineClass(kBitmapFontClass, {.precedence = {kFontClass.Value(), kFontDescriptionClass.Value(), 1},
                                           .operations = EntriesOf(BitmapFontOperations())});
    classes.DefineClass(kCompositeFontClass, {.precedence = {kFontClass.Value(), kFontDescriptionClass.Value(), 1},
                                              .operations = EntriesOf(CompositeFontOperations())});
    classes.DefineClass(kLargeBitmapFontClass, {.precedence = {kFontClass.Value(), kFontDescriptionClass.Value(), 1},
                                                .operations = EntriesOf(LargeBitmapFontOperations())});
    classes.DefineClass(kGlyphNumberTableClass, {.precedence = {kBufferClass.Value(), 1},
                                                 .operations = EntriesOf(GlyphNumberTableOperations())});
    classes.DefineClass(kBitmapGlyphDataClass, {.precedence = {kBufferClass.Value(), 1},
                                                .operations = EntriesOf(BitmapGlyphDataOperations())});
    classes.DefineClass(kTestWordListClass, {.precedence = {1}, .operations = ListEntries()});
    classes.DefineClass(kTextStyleClass, {.precedence = {1}, .operations = StyleEntries()});
    // The operation is described by a field offset, 0, and not by a native routine, so nothing has
    // to be registered for it.
    classes.DefineClass(kTestColourClass,
                        {.precedence = {1}, .operations = {SystemMethod{kColorValueOperation.Value(), 0, 0}.Entry()}});
    // Sizes are given in words, hence the division: a style of 24 bytes has 6. Classes with 0 keep
    // all their contents in the extra part, as the buffers and the word list do.
    world.SetFixedWords(kPixelMapClass, PixelMapFields::size / 4);
    world.SetFixedWords(kFontDescriptionClass, FontDescriptionFields::size / 4);
    world.SetFixedWords(kFontClass, FontDescriptionFields::size / 4);
    world.SetFixedWords(kBitmapFontClass, BitmapFontFields::size / 4);
    world.SetFixedWords(kTextStyleClass, kStyleSize / 4);
    world.SetFixedWords(kCompositeFontClass, CompositeFontFields::size / 4);
    world.SetFixedWords(kLargeBitmapFontClass, LargeBitmapFontFields::size / 4);
    world.SetFixedWords(kGlyphNumberTableClass, 0);
    world.SetFixedWords(kBitmapGlyphDataClass, 0);
    world.SetFixedWords(kTestWordListClass, 0);
    world.SetFixedWords(kTestColourClass, 1);
    // Needs the pixel map class and its size from above. Its depth power of two is not used as a
    // count of pixels; the map is 8 by 8.
    screenCanvas = NewMapOf(8, 8, 2);
  }
  ~FontWorld() {
    // Cleared before the call below, which then finds no canvas and drops the size remembered from
    // this one.
    screenCanvas = nilObject;
    GetScreenCanvasPixelSize();  // forgets this world's screen
    // The drawing path is a setting outside the fixture, so a test that forces one path must not
    // leave it for the next.
    SetFontDrawPath(FontDrawPath::kChosen);
  }

 public:
  // The styles sent CacheFont, in order.
  static inline std::vector<uint32_t> cachedFonts;

  // An object of the class with the bytes as its extra part.
  RAMReference NewWithExtra(ClassNumber classNumber, const std::vector<uint8_t>& bytes) {
    // The extra part is sized before it is opened, and the address is used only between the begin
    // and end calls. An empty vector gives an object with an empty extra part.
    RAMReference object = Object_NewNear(classNumber, transientCluster, kNoInitParameters);
    Object_SetExtraSize(object, uint32_t(bytes.size()));
    Address extra = Object_BeginModifyExtra(object);
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(extra + uint32_t(i), bytes[i]);
    Object_EndModifyExtra(object);
    return object;
  }
  // A bitmap font of the character map (pairs of unicode and glyph code)
  // and the glyph data bytes.
  RAMReference NewBitmapFont(const std::vector<uint16_t>& map, const std::vector<uint8_t>& data,
                             BitmapFontRecord fields, uint8_t styleBits = 0) {
    // The map is stored big-endian in the font's own extra part: 0x0041 becomes the bytes 0x00,
    // 0x41. The glyph data goes into a separate object that the font refers to.
    std::vector<uint8_t> mapBytes;
    for (uint16_t v : map) mapBytes.insert(mapBytes.end(), {uint8_t(v >> 8), uint8_t(v)});
    RAMReference font = NewWithExtra(kBitmapFontClass, mapBytes);
    // The record was passed by value, so callers can leave this field nil and their copy stays
    // unchanged.
    fields.bits = NewWithExtra(kBufferClass, data);
    WriteBitmapFont(font, fields);
    // Fonts made here are all 9 in size, with no identifier and no name; only the style bits vary.
    WriteFontDescription(font, {nilObject, nilObject, 9, styleBits});
    return font;
  }

  // A word list of the values.
  RAMReference NewList(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> bytes;
    // Each value takes four bytes, highest first, so that Board::Load32 in Element reads the same
    // word back.
    for (uint32_t v : values) bytes.insert(bytes.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    return NewWithExtra(kTestWordListClass, bytes);
  }
  // The fonts and the adjustments go into two separate word lists, in the order given; nothing
  // here checks that they are equally long.
  RAMReference NewCompositeFont(RAMReference ranges, const std::vector<RAMReference>& fonts,
                                const std::vector<int32_t>& adjustments) {
    std::vector<uint32_t> list, shifts;
    for (RAMReference f : fonts) list.push_back(f.Value());
    // A negative adjustment is stored as its 32-bit two's complement: -3 becomes 0xFFFFFFFD, which
    // ShortIntegerAt turns back into -3 from the low halfword.
    for (int32_t a : adjustments) shifts.push_back(uint32_t(a));
    RAMReference font = Object_NewNear(kCompositeFontClass, transientCluster, kNoInitParameters);
    WriteFontDescription(font, {nilObject, nilObject, 9, 0});
    WriteCompositeFont(font, {ranges, 4, 2, 20, NewList(list), NewList(shifts)});
    return font;
  }

  // Gives each call a new object, so two styles of the same colour value still refer to different
  // colour objects.
  RAMReference NewColour(uint32_t value) {
    RAMReference colour = Object_NewNear(kTestColourClass, transientCluster, kNoInitParameters);
    Board::Store32(BeginModifyFlavor(colour), value);
    Object_EndModifyFields(colour);
    return colour;
  }
  // A style whose actual font is `font`, requesting the style bits, with
  // the spacing and the colour.
  RAMReference NewStyle(RAMReference font, uint8_t styleBits = 0, int16_t spread = 0, int16_t extraSpace = 0,
                        uint32_t colour = 0xFFFFFFFF) {
    // The requested description and the colour are made before the style's fields are opened, so
    // no object is created while the field address is in use.
    RAMReference requested = Object_NewNear(kFontDescriptionClass, transientCluster, kNoInitParameters);
    WriteFontDescription(requested, {nilObject, nilObject, 9, styleBits});
    RAMReference style = Object_NewNear(kTextStyleClass, transientCluster, kNoInitParameters);
    RAMReference colourObject = NewColour(colour);
    Address f = BeginModifyFlavor(style);
    Board::Store32(f + kStyleColourOffset, colourObject.Value());
    Board::Store32(f + kStyleActualFontOffset, font.Value());
    Board::Store32(f + kStyleRequestedFontOffset, requested.Value());
    // The two halfwords are signed; the casts keep their bit patterns, so negative spacing
    // survives.
    Board::Store16(f + kStyleSpreadOffset, uint16_t(spread));
    Board::Store16(f + kStyleExtraSpaceOffset, uint16_t(extraSpace));
    Object_EndModifyFields(style);
    return style;
  }

  // FillText of the characters at the origin; answers the origin after.
  static Dot Fill(RAMReference map, const std::u16string& text, Dot origin, RAMReference style, uint32_t mode = 0,
                  RAMReference clip = nilObject) {
    // The text and the origin are passed as host addresses. The routine moves the origin through
    // its address, and since it is this function's own copy, the caller's Dot stays as it was and
    // the moved one is returned.
    Ask(map, kFillTextOperation, clip.Value(), HostWord(text.data()), text.size(), HostWord(&origin), style.Value(),
        mode);
    return origin;
  }
  static std::vector<int32_t> Widths(RAMReference font, const std::u16string& text, RAMReference style) {
    // The vector is sized before the call because the routine writes through the raw address, one
    // width for each character.
    std::vector<int32_t> widths(text.size());
    Ask(font, kFontWidthsOperation, HostWord(text.data()), text.size(), HostWord(widths.data()), style.Value());
    return widths;
  }
  static std::vector<int32_t> Offsets(RAMReference font, const std::u16string& text, int32_t start,
                                      RAMReference style) {
    // One entry more than there are characters, for the position after the last one: a text of 3
    // characters has 4 offsets.
    std::vector<int32_t> offsets(text.size() + 1);
    Ask(font, kFontOffsetsOperation, HostWord(text.data()), text.size(), start, HostWord(offsets.data()),
        style.Value());
    return offsets;
  }
  static int32_t TotalWidth(RAMReference font, const std::u16string& text, RAMReference style) {
    // The answer comes back as an unsigned word and is read as signed.
    return int32_t(Ask(font, kFontTotalWidthOperation, HostWord(text.data()), text.size(), style.Value()));
  }

  // The map's pixels as rows of '.' (0), '#' (full ink) and digits.
  static std::vector<std::string> Rows(RAMReference map) {
    PixelMapRecord f = Fields(map);
    // The power gives the bits per pixel, and those give the largest value: power 1 means 2 bits
    // and full ink 3, so the values 1 and 2 appear as digits.
    uint32_t full = (1u << (1u << f.portPower)) - 1;
    std::vector<std::string> rows;
    // Rows and columns are counted from 0, so the picture covers the map from its origin to the
    // bottom and right bounds.
    for (int32_t v = 0; v < f.portBounds.bottom; ++v) {
      std::string row;
      for (int32_t h = 0; h < f.portBounds.right; ++h) {
        uint32_t p = Raw(map, h, v);
        row += p == 0 ? '.' : p == full ? '#' : char('0' + p);
      }
      rows.push_back(row);
    }
    return rows;
  }

 private:
  static std::vector<SystemMethod> MapMethods() {
    // A pixel map answers the operations of four separate tables; they are joined here because a
    // class takes a single list.
    std::vector<SystemMethod> methods(PixelMapOperations().begin(), PixelMapOperations().end());
    methods.insert(methods.end(), FillOperations().begin(), FillOperations().end());
    methods.insert(methods.end(), BlitterOperations().begin(), BlitterOperations().end());
    methods.insert(methods.end(), FillTextOperations().begin(), FillTextOperations().end());
    return methods;
  }
  // The requested font's style bits of a style.
  static uint8_t RequestedBits(ArgumentWord style) {
    // Follows the style's reference to its requested description, so the style answers by what was
    // requested and not by its actual font. The requested font must not be nil here.
    RAMReference requested(Board::Load32(PeekFlavor(RAMReference(uint32_t(style))) + kStyleRequestedFontOffset));
    return ReadFontDescription(requested).styleBits;
  }
  static constexpr CodeWord kStyleCode = SystemCode(6940);
  static constexpr CodeWord kCacheFontCode = SystemCode(9191);
  static void InstallStyleRoutines() {
    cachedFonts.clear();
    NativeCodeTable::RegisterSystemRoutine(kCacheFontCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Only records the style; no font is looked up and the style's actual font field is left
      // alone.
      cachedFonts.push_back(uint32_t(s));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kStyleCode + 0, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return (RequestedBits(s) & kFontBoldBit) != 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kStyleCode + 1, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return (RequestedBits(s) & kFontItalicBit) != 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kStyleCode + 2, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return (RequestedBits(s) & kFontUnderlinedBit) != 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kStyleCode + 3, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // The slant depends on the requested italic bit alone: 128 when it is set, otherwise 0.
      return (RequestedBits(s) & kFontItalicBit) != 0 ? 128 : 0;
    });
  }

  static constexpr CodeWord kListCode = SystemCode(6944);
  // Positions count from 1, as list positions do in this object system: position 2 reads the bytes
  // 4 to 7. Position 0 and positions past the end answer 0 instead of reading outside the list.
  static uint32_t Element(ArgumentWord list, const ArgumentWords& a) {
    const RAMReference l{uint32_t(list)};
    uint32_t position = uint32_t(a.words[0]);
    if (position == 0 || position > Object_ExtraSize(l) / 4) return 0;
    return Board::Load32(Object_PeekExtra(l) + (position - 1) * 4);
  }
  static constexpr CodeWord kFindEqualCode = SystemCode(8872);
  static constexpr CodeWord kSearchByDirectIDCode = SystemCode(9190);
  // The first position whose element passes the test, 0 when none does.
  template <class Test>
  static uint32_t FirstWhere(ArgumentWord list, Test test) {
    // The zero-based index is turned into a position on return, which leaves 0 free to mean that
    // nothing was found. Of several matching elements the first wins.
    const RAMReference l{uint32_t(list)};
    for (uint32_t i = 0; i < Object_ExtraSize(l) / 4; ++i)
      if (test(RAMReference(Board::Load32(Object_PeekExtra(l) + i * 4)))) return i + 1;
    return 0;
  }
  // Equal texts, as the stand-in's lists compare them: the same extra bytes.
  static bool SameBytes(RAMReference a, RAMReference b) {
    // Both sides are resolved to their direct objects first, so a text behind an indexical equals
    // the same text held directly.
    a = Object_DirectID(a), b = Object_DirectID(b);
    // Nil equals nothing, not even another nil. Lengths are compared before bytes, so a prefix is
    // not equal and the loop below stays inside both texts.
    if (a.IsNil() || b.IsNil() || Object_ExtraSize(a) != Object_ExtraSize(b)) return false;
    for (uint32_t i = 0; i < Object_ExtraSize(a); ++i)
      if (Board::Load8(Object_PeekExtra(a) + i) != Board::Load8(Object_PeekExtra(b) + i)) return false;
    return true;
  }
  // Registers the list's routines and returns the table that binds operations to them, so it has
  // to run before a list is asked anything; the constructor calls it while defining the class.
  static std::vector<MethodEntry> ListEntries() {
    NativeCodeTable::RegisterSystemRoutine(kListCode + 0, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Four bytes to an element: 12 bytes of extra part count as 3.
      return Object_ExtraSize(RAMReference(uint32_t(s))) / 4;
    });
    NativeCodeTable::RegisterSystemRoutine(kListCode + 1, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return Element(s, a);
    });
    NativeCodeTable::RegisterSystemRoutine(kListCode + 2, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Keeps the low halfword and extends its sign: 0x0000FFFE and 0xFFFFFFFE both answer -2.
      return uint32_t(int32_t(int16_t(Element(s, a))));
    });
    NativeCodeTable::RegisterSystemRoutine(kSearchByDirectIDCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Compares identity, not contents: an indexical and the object it leads to have the same
      // direct ID, but two equal texts do not.
      const RAMReference wanted = Object_DirectID(RAMReference(uint32_t(a.words[0])));
      return FirstWhere(s, [&](RAMReference element) { return Object_DirectID(element) == wanted; });
    });
    NativeCodeTable::RegisterSystemRoutine(kFindEqualCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Compares contents, so a separate object with the same bytes is found too.
      return FirstWhere(s, [&](RAMReference element) { return SameBytes(element, RAMReference(uint32_t(a.words[0]))); });
    });
    // In ascending order: the class's method list is searched by halves.
    const SystemMethod methods[] = {
        {kCountOperation.Value(), kNativeMethodKind, kListCode + 0},
        {kAtOperation.Value(), kNativeMethodKind, kListCode + 1},
        {kShortIntegerAtOperation.Value(), kNativeMethodKind, kListCode + 2},
        {kIntegerAtOperation.Value(), kNativeMethodKind, kListCode + 1},
        {kFindEqualOperation.Value(), kNativeMethodKind, kFindEqualCode},
        {kSearchByDirectIDOperation.Value(), kNativeMethodKind, kSearchByDirectIDCode},
    };
    return EntriesOf(methods);
  }
  static std::vector<MethodEntry> StyleEntries() {
    // Rows with an automatic kind need no routine: the last column is then the field's offset, and
    // an even kind reads while the odd one writes, as the two rows for the requested font show.
    // Rows of the native kind name a routine registered in InstallStyleRoutines.
    const SystemMethod methods[] = {
        {kColorOperation.Value(), uint8_t(2 * kAutoObjectReference), kStyleColourOffset},
        {kSlantOperation.Value(), kNativeMethodKind, kStyleCode + 3},
        {kExtraSpaceOperation.Value(), uint8_t(2 * kAutoHalfword), kStyleExtraSpaceOffset},
        {kIsUnderlinedOperation.Value(), kNativeMethodKind, kStyleCode + 2},
        {kActualFontOperation.Value(), uint8_t(2 * kAutoObjectReference), kStyleActualFontOffset},
        {kIsBoldOperation.Value(), kNativeMethodKind, kStyleCode + 0},
        {kIsItalicOperation.Value(), kNativeMethodKind, kStyleCode + 1},
        {kSpreadOperation.Value(), uint8_t(2 * kAutoHalfword), kStyleSpreadOffset},
        {kRequestedFontOperation.Value(), uint8_t(2 * kAutoObjectReference), kStyleRequestedFontOffset},
        {kSetRequestedFontOperation.Value(), uint8_t(2 * kAutoObjectReference + 1), kStyleRequestedFontOffset},
        {kCacheFontOperation.Value(), kNativeMethodKind, kCacheFontCode},
    };
    return EntriesOf(methods);
  }
};

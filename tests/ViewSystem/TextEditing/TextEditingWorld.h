// What the text editing tests share: the font world with the real text
// style class in place of the fonts' stand-in, an object cluster where
// styles are made shared, and a small fixture of two faces whose fonts are
// the hand-made font at known sizes:
//   "Sys": 9, 10, 12 and 14 points plain, 10 points bold;
//   "Book": 12 and 24 points plain.
// Faces are lists of fonts with a name; the names are indexicals of
// iFontNames, so requests and fonts share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Fonts/FontWorld.h"
#include "BuildingBlocks/Fonts/HandMadeFont.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#define TAVEL_GENERATED_HEADER "TextStyle.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// A face: its name in the one fixed word, its fonts in the extra words.
inline constexpr ClassNumber kTestFaceClass{1693};
// A list of words that also finds by name, by reference and by equal
// bytes (the stand-in for the system's object lists).
inline constexpr ClassNumber kTestFindingListClass{1694};
// A name: its bytes in the extra data; it answers CopyText with a copy, as
// texts do for the fonts' FontName getter.
inline constexpr ClassNumber kTestNameClass{1695};

class TextEditingWorld : public FontWorld {
 protected:
  TextEditingWorld() {
    text_world::DefineTextClasses(world, false);  // the style is the real one, below
    iMarkSameAsContextConstant = Object_NewTransient(ClassNumber(1), 0);
    MakeSystemTranscoders();
    MakeUSCaseConverter();
    InstallTextFormatterRoutines();
    EnterTextFormatterIntrinsics(IntrinsicList());
    ResetFormatBuffers();
    world.classes.DefineClass(kTextFormatterClassNumber, {.precedence = {kFixedListClass.Value(), 42, 1},
                                                          .operations = EntriesOf(TextFormatterOperations()),
                                                          .classOperations = EntriesOf(TextFormatterClassOperations())});
    // The Cachable word, the flags, the supplier (not owned), the style,
    // the box, the alignment, the three metrics and the semaphore.
    SetFixedFormat(kTextFormatterClassNumber,
                   {integerWord, unstructuredWord, weakObjectWord, strongObjectWord, integerWord, integerWord,
                    integerWord, integerWord, halfwordsWord, integerWord, integerWord, integerWord, strongObjectWord});
    // The world has no scheduler: a formatter's semaphore is a plain
    // object of the semaphore's class.
    world.classes.DefineClass(kSemaphoreClass, {.precedence = {1}});
    world.SetFixedWords(kSemaphoreClass, 4);
    InstallTextStyleRoutines();
    EnterTextStyleIntrinsics(IntrinsicList());
    InstallStandIns();
    world.classes.DefineClass(kTextStyleClass,
                              {.precedence = {kStyleClassNumber.Value(), 1}, .operations = StyleEntries()});
    world.classes.DefineClass(kStyleClassNumber, {.precedence = {1}});
    world.classes.DefineClass(kTestFaceClass, {.precedence = {1}, .operations = FaceEntries()});
    world.classes.DefineClass(kTestFindingListClass, {.precedence = {1}, .operations = ListEntries()});
    world.classes.DefineClass(kTestNameClass,
                              {.precedence = {1}, .operations = {SystemMethod{kCopyTextOperation.Value(), kNativeMethodKind, kCode + 7}.Entry()}});
    world.SetFixedWords(kTestNameClass, 0);
    world.SetFixedWords(kStyleClassNumber, 1);
    // The style's references are strong object words, so that copies and
    // destruction count their shared fonts and requests.
    SetFixedFormat(kTextStyleClass, {strongObjectWord, strongObjectWord, halfwordsWord, strongObjectWord,
                                     halfwordsWord, halfwordsWord});
    world.SetFixedWords(kTestFaceClass, 1);
    world.SetFixedWords(kTestFindingListClass, 0);
    cluster_class_world::ClusterClassWorld::PrepareObjectClusters(world);
    shared_object_tables::DefineSharedObjectTables(world.classes);
    cluster = cluster_class_world::ClusterClassWorld::NewObjectClusterIn(world);
    anchor = world.AddObject(cluster, 4, kTestColourClass);
    iBlack = NewColour(0xFFFFFFFF);
    MakeFixtureFaces();
  }
  ~TextEditingWorld() {
    text_world::ForgetTextObjects();
    ResetFormatBuffers();
    iFaces = iDefaultFace = iFontNames = iStandardTextStyleIndexicalList = iOrderedTextStyleList = nilObject;
    iBlack = nilObject;
    SetCurrentCanvas(nilObject);
  }

 public:
  static constexpr ClassNumber kStyleClassNumber{116};

  // Gives the class fixed words of the formats.
  void SetFixedFormat(ClassNumber classNumber, const std::vector<uint8_t>& formats) {
    const uint32_t words = uint32_t(formats.size());
    RAMReference abbreviated = world.classes.World().NewObject(ClassNumber(1127), 1 + (words + 1) / 2);
    const Address data = Locator::Of(abbreviated).BlockPointer();
    Board::Store8(data, uint8_t(words));
    for (uint32_t i = 0; i < words; i += 2)
      Board::Store8(data + 1 + i / 2, uint8_t(formats[i] << 4 | (i + 1 < words ? formats[i + 1] : 0)));
    Object_SetAbbreviatedClassEntry(classNumber, abbreviated);
    Object_ForgetFixedSizes();
  }

  RAMReference Name(const std::string& name) {
    return NewWithExtra(kTestNameClass, std::vector<uint8_t>(name.begin(), name.end()));
  }
  RAMReference NewFont(RAMReference name, uint32_t size, bool bold) {
    RAMReference font = NewBitmapFont(kMap, kGlyphData, kFields);
    WriteFontDescription(font, {nilObject, name, size, uint8_t(bold ? kFontBoldBit : 0)});
    return font;
  }
  RAMReference NewFace(RAMReference name, const std::vector<RAMReference>& fonts) {
    std::vector<uint8_t> bytes;
    for (RAMReference f : fonts)
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(f.Value() >> shift));
    RAMReference face = NewWithExtra(kTestFaceClass, bytes);
    Board::Store32(BeginModifyFlavor(face), name.Value());
    Object_EndModifyFields(face);
    return face;
  }
  RAMReference NewFindingList(const std::vector<RAMReference>& elements) {
    std::vector<uint8_t> bytes;
    for (RAMReference e : elements)
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(e.Value() >> shift));
    return NewWithExtra(kTestFindingListClass, bytes);
  }

  // A new modifiable style near the anchor requesting the face, size and
  // style bits, its font cached.
  RAMReference NewTextStyle(RAMReference name, uint32_t size, uint8_t bits = 0) {
    RAMReference request = Object_NewNear(kFontDescriptionClass, transientCluster, kNoInitParameters);
    WriteFontDescription(request, {nilObject, name, size, bits});
    RAMReference style = Object_NewNear(kTextStyleClass, anchor, kNoInitParameters);
    Board::Store32(BeginModifyFlavor(style), iBlack.Value());
    Object_EndModifyFields(style);
    Ask(style, kSetRequestedFontOperation, request.Value());
    Ask(style, kCacheFontOperation);
    return style;
  }
  static FontDescriptionRecord ActualOf(RAMReference style) {
    return ReadFontDescription(RAMReference(Ask(style, kActualFontOperation)));
  }
  static FontDescriptionRecord RequestOf(RAMReference style) { return ReadFontDescription(ReadTextStyle(style).requestedFont); }

  RAMReference cluster, anchor;
  RAMReference sys, book;          // the faces' names (indexicals)
  RAMReference sysFace, bookFace;  // the faces

  static RAMReference Direct(RAMReference r) { return r.IsNil() ? r : Object_DirectID(r); }

  // A new text of the characters, and the characters of a text.
  static RAMReference TextOf(const std::u16string& characters) {
    return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  }
  static std::u16string CharactersOf(RAMReference text) {
    std::u16string out(HasText_TextLength(text), u'\0');
    TextRange all{0, uint32_t(out.size())};
    CopyTextRangeToBuffer(text, &all, out.data());
    return out;
  }

 private:
  void MakeFixtureFaces() {
    sys = world.classes.World().NewIndexical(Name("Sys"));
    book = world.classes.World().NewIndexical(Name("Book"));
    sysFace = NewFace(sys, {NewFont(sys, 9, false), NewFont(sys, 10, false), NewFont(sys, 10, true),
                            NewFont(sys, 12, false), NewFont(sys, 14, false)});
    bookFace = NewFace(book, {NewFont(book, 12, false), NewFont(book, 24, false)});
    iFaces = NewFindingList({sysFace, bookFace});
    iFontNames = NewFindingList({sys, book});
    iDefaultFace = sysFace;
  }


 public:
  static std::vector<uint8_t> Bytes(RAMReference r) {
    r = Direct(r);
    std::vector<uint8_t> bytes;
    if (r.IsNil()) return bytes;
    for (uint32_t i = 0; i < Object_ExtraSize(r); ++i) bytes.push_back(Board::Load8(Object_PeekExtra(r) + i));
    return bytes;
  }

 private:
  static uint32_t Words(ArgumentWord list) { return Object_ExtraSize(RAMReference(uint32_t(list))) / 4; }
  static RAMReference Word(ArgumentWord list, uint32_t position) {
    return RAMReference(Board::Load32(Object_PeekExtra(RAMReference(uint32_t(list))) + (position - 1) * 4));
  }
  template <class Test>
  static uint32_t FirstWhere(ArgumentWord list, Test test) {
    for (uint32_t i = 1; i <= Words(list); ++i)
      if (test(Word(list, i))) return i;
    return 0;
  }

  static constexpr CodeWord kCode = SystemCode(12450);
  static void InstallStandIns() {
    auto reg = [](uint32_t slot, NativeRoutine routine) { NativeCodeTable::RegisterSystemRoutine(kCode + slot, routine); };
    reg(0, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return Words(s); });
    reg(1, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const uint32_t position = uint32_t(a.words[0]);
      return position == 0 || position > Words(s) ? 0 : Word(s, position).Value();
    });
    reg(2, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {  // FindByName
      const std::vector<uint8_t> wanted = Bytes(RAMReference(uint32_t(a.words[0])));
      const uint32_t at = FirstWhere(s, [&](RAMReference e) {
        return Bytes(RAMReference(uint32_t(ObjectMethod(e.Value(), kNameOperation)))) == wanted;
      });
      return at == 0 ? 0 : Word(s, at).Value();
    });
    reg(3, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {  // Search
      return FirstWhere(s, [&](RAMReference e) { return e.Value() == uint32_t(a.words[0]); });
    });
    reg(4, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {  // SearchByDirectID
      const RAMReference wanted = Direct(RAMReference(uint32_t(a.words[0])));
      return FirstWhere(s, [&](RAMReference e) { return Direct(e) == wanted; });
    });
    reg(5, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {  // FindEqual
      const std::vector<uint8_t> wanted = Bytes(RAMReference(uint32_t(a.words[0])));
      return FirstWhere(s, [&](RAMReference e) { return Bytes(e) == wanted; });
    });
    reg(6, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {  // ContainsText
      const std::vector<uint8_t> text = Bytes(RAMReference(uint32_t(s))), pattern = Bytes(RAMReference(uint32_t(a.words[0])));
      return std::search(text.begin(), text.end(), pattern.begin(), pattern.end()) != text.end();
    });
    reg(7, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {  // CopyText
      return Object_CopyTransient(RAMReference(uint32_t(s))).Value();
    });
    IntrinsicList().SetEntry(kContainsTextIntrinsic.Value(), {kCode + 6, 0});
  }
  static std::vector<MethodEntry> ListEntries() {
    const SystemMethod methods[] = {
        {kCountOperation.Value(), kNativeMethodKind, kCode + 0},
        {kAtOperation.Value(), kNativeMethodKind, kCode + 1},
        {kFindEqualOperation.Value(), kNativeMethodKind, kCode + 5},
        {kFindByNameOperation.Value(), kNativeMethodKind, kCode + 2},
        {kSearchOperation.Value(), kNativeMethodKind, kCode + 3},
        {kSearchByDirectIDOperation.Value(), kNativeMethodKind, kCode + 4},
    };
    return EntriesOf(methods);
  }
  static std::vector<MethodEntry> FaceEntries() {
    const SystemMethod methods[] = {
        {kCountOperation.Value(), kNativeMethodKind, kCode + 0},
        {kAtOperation.Value(), kNativeMethodKind, kCode + 1},
        {kNameOperation.Value(), uint8_t(2 * kAutoObjectReference), 0},
    };
    return EntriesOf(methods);
  }
  static std::vector<MethodEntry> StyleEntries() {
    const SystemMethod colour[] = {{kColorOperation.Value(), uint8_t(2 * kAutoObjectReference), 0}};
    return EntriesOf(TextStyleOperations(), colour);
  }
};

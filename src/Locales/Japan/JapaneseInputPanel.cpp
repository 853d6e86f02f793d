/*
 * Puts typed keys into the shared input buffer and shows that buffer's state as images over the
 * space, return and delete keys. Typed keys first end a conversion in progress, are then offered
 * to the keyboard for joining with the character before them, and reach the buffer as replacements
 * at its caret. For drawing, a converting buffer selects one list of images, a buffer that merely
 * holds text the other, and an empty one none. The mode and drawing routines run the inherited
 * method of the class they are given, then mark or draw the images.
 */
#include "Locales/Japan/JapaneseInputPanel.h"

#include <algorithm>
#include <iterator>

#include "Locales/Japan/InputBuffer.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Keyboards/InputPanel.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "JapaneseInputPanel.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InputPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RomajiPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "KanaPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "JapaneseSymbolPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "JapaneseAlphabetPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kJapaneseInputPanelClass == JapaneseInputPanel_);

using namespace japanese_input;

namespace {

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

// Check returns its condition in every build and only the report is limited to the simulator, so
// the tests below that return early on failure guard the code everywhere.
constexpr Checks Check("Locales/Japan/JapaneseInputPanel");

// The keys whose tops show what the buffer's state makes of them.
constexpr uint16_t kSpecialKeys[] = {kSpaceKey, kReturnKey, kDeleteKey};
// The special keys' type for a key of one character.
constexpr uint32_t kCharacterKeyType = 2;

// Keeps the low 32 bits of the answer, which callers read as a number or wrap as a reference. It
// does not test the object, so callers check for existence where that is in doubt.
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
// Sends without testing the buffer. AppendCharacters makes that test before anything here reads or
// moves the caret.
uint32_t BufferInsertionPoint() { return Send(iInputBuffer, operation_InsertionPoint); }
uint16_t CharacterBeforeCaret() {
  return uint16_t(Send(iInputBuffer, operation_NthCharacterBeforeInsertionPoint, Arguments(1u)) & 0xFFFF);
}
// Asks for the insertion point at each call, so consecutive inserts follow the caret wherever the
// last edit left it. The zero length means that nothing is replaced.
void InsertAtCaret(const uint16_t* keys, uint32_t count) {
  static_assert(sizeof(char16_t) == sizeof(uint16_t));
  JapaneseInput_ReplaceInBuffer(BufferInsertionPoint(), 0, reinterpret_cast<const char16_t*>(keys), count);
}

// The offsets hold only for input panels, so any other object yields nil instead of a read from an
// unrelated field.
RAMReference ListField(RAMReference panel, uint32_t offset) {
  return IsA(panel, kInputPanelClass) ? ReadReferenceField(panel, offset) : nilObject;
}

// The number of the panel's last key of type 2 with the code, 0 for none.
uint32_t SpecialKeyNumber(RAMReference panel, uint16_t code) {
  const RAMReference types = ListField(panel, _InputPanel_typeList_fixedOffset_);
  const RAMReference data = ListField(panel, _InputPanel_dataList_fixedOffset_);
  const uint32_t keys = IsA(panel, kInputPanelClass) ? ReadHalfwordField(panel, _InputPanel_numberOfSpecialKeys_fixedOffset_) : 0;
  if (!Check(keys != 0 && Exists(types) && Exists(data), __LINE__, "numberOfSpecialKeys != 0")) return 0;
  // Counting down makes the last match win. Key numbers start at 1, and a number beyond the end of
  // either list is skipped, so a list shorter than the key count is never read past its end.
  for (uint32_t n = keys; n >= 1; --n) {
    if (n > list_calls::Count(types) || n > list_calls::Count(data)) continue;
    if (list_calls::IntegerAt(types, n) == kCharacterKeyType && (list_calls::IntegerAt(data, n) & 0xFFFF) == code)
      return n;
  }
  Check(false, __LINE__, "keyNumber != 0");
  return 0;
}

// The key's centre on the screen (the halving an arithmetic shift).
bool SpecialKeyCenter(RAMReference panel, uint16_t code, Dot* centre) {
  if (!Check(centre != nullptr, __LINE__, "center != nil")) return false;
  const uint32_t n = SpecialKeyNumber(panel, code);
  const RAMReference boxes = ListField(panel, _InputPanel_boxList_fixedOffset_);
  if (n == 0 || !Exists(boxes) || 4 * n > list_calls::Count(boxes)) return false;
  Box content{};
  Viewable_ContentBox(panel, &content);
  // Each key owns four consecutive entries, left, top, right and bottom, counted from 1. Key 3
  // uses entries 9 to 12, which is why the test above needs 4 * n entries in the list.
  const auto at = [&](uint32_t i) { return int32_t(list_calls::IntegerAt(boxes, 4 * n - 4 + i)); };
  // The shift rounds down: edges of -5 and 2 add up to -3 and give -2, where a division by 2 would
  // give -1.
  centre->h = ((at(1) + at(3)) >> 1) + content.left;
  centre->v = ((at(2) + at(4)) >> 1) + content.top;
  return true;
}

// Where each panel class keeps the two lists of status images.
struct StatusFields {
  ClassNumber kind;
  uint32_t input, converting;
};
constexpr StatusFields kStatusFields[] = {
    {RomajiPanel_, _RomajiPanel_imageForInputStatus_fixedOffset_, _RomajiPanel_imageForConvertingStatus_fixedOffset_},
    {KanaPanel_, _KanaPanel_imageForInputStatus_fixedOffset_, _KanaPanel_imageForConvertingStatus_fixedOffset_},
    {JapaneseSymbolPanel_, _JapaneseSymbolPanel_imageForInputStatus_fixedOffset_,
     _JapaneseSymbolPanel_imageForConvertingStatus_fixedOffset_},
    {JapaneseAlphabetPanel_, _JapaneseAlphabetPanel_imageForInputStatus_fixedOffset_,
     _JapaneseAlphabetPanel_imageForConvertingStatus_fixedOffset_},
};

// Conversion is asked about first and takes precedence over the plain text state. A panel of none
// of the listed classes has no status images and yields nil.
RAMReference StatusImageList(RAMReference panel) {
  const bool converting = JapaneseInput_BufferConverting();
  if (!converting && !JapaneseInput_BufferHasCharacters()) return nilObject;
  for (const StatusFields& f : kStatusFields)
    if (IsA(panel, f.kind)) return ReadReferenceField(panel, converting ? f.converting : f.input);
  return nilObject;
}

// The image works out the bounds it would have at this centre and writes them through the pointer
// into the local box, which is then what the panel marks for redrawing.
void DirtyImageAt(RAMReference panel, RAMReference image, Dot centre) {
  Box box{};
  Send(image, operation_ImageBoundsBox, Arguments(HostWord(&centre), HostWord(&box)));
  Send(panel, operation_DirtyBox, Arguments(HostWord(&box)));
}

// The key's box on the screen, from its box in the panel's content.
bool SpecialKeyBox(RAMReference panel, uint16_t code, Box* box) {
  const uint32_t n = SpecialKeyNumber(panel, code);
  const RAMReference boxes = ListField(panel, _InputPanel_boxList_fixedOffset_);
  if (n == 0 || !Exists(boxes) || 4 * n > list_calls::Count(boxes)) return false;
  Box content{};
  Viewable_ContentBox(panel, &content);
  const auto at = [&](uint32_t i) { return int32_t(list_calls::IntegerAt(boxes, 4 * n - 4 + i)); };
  *box = {content.left + at(1), content.top + at(2), content.left + at(3), content.top + at(4)};
  return true;
}

// Marks whole key boxes, not image bounds. By now the buffer has its new state, so StatusImageList
// would give the new list, or nil for an emptied buffer, and the images still on the screen could
// not be found through it.
void OnInputStatusChanged(RAMReference panel) {
  for (uint16_t code : kSpecialKeys) {
    Box box{};
    if (SpecialKeyBox(panel, code, &box)) Send(panel, operation_DirtyBox, Arguments(HostWord(&box)));
  }
}

}  // namespace

// Images pair with kSpecialKeys by position: the first belongs to space, the second to return, the
// third to delete. A missing image or key drops only its own entry, so a position in the result
// does not tell which key it is for.
std::vector<StatusImage> JapaneseInputPanel_StatusImages(RAMReference panel) {
  std::vector<StatusImage> images;
  const RAMReference list = StatusImageList(panel);
  if (!Exists(list)) return images;
  const bool alternate = (Send(panel, operation_Mode) & kOptionModeFlag) != 0;
  const uint32_t n = list_calls::Count(list);
  // A fourth image would index past the end of kSpecialKeys, so a longer list is refused whole.
  if (!Check(n <= std::size(kSpecialKeys), __LINE__, "count <= 3")) return images;
  for (uint32_t i = 1; i <= n; ++i) {
    RAMReference image = list_calls::At(list, i);
    if (!Check(Exists(image), __LINE__, "image != nil")) continue;
    Dot centre{};
    if (!SpecialKeyCenter(panel, kSpecialKeys[i - 1], &centre)) continue;
    if (alternate) {
      // An image without a successor is shown as it is, even in option mode.
      const RAMReference next = RAMReference(Send(image, operation_NextImage));
      if (Exists(next)) image = next;
    }
    images.push_back({image, centre});
  }
  return images;
}

void JapaneseInputPanel_DrawSpecialKeys(RAMReference panel, bool draw) {
  if (draw) {
    for (StatusImage& s : JapaneseInputPanel_StatusImages(panel))
      Send(s.image, operation_DrawImage, Arguments(HostWord(&s.centre)));
    return;
  }
  // Both the image and its alternate are marked: the option key may have
  // changed which one shows.
  const RAMReference list = StatusImageList(panel);
  // A longer list is cut to the three keys here, where StatusImages gives up on it.
  const uint32_t n = Exists(list) ? std::min<uint32_t>(list_calls::Count(list), std::size(kSpecialKeys)) : 0;
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference image = list_calls::At(list, i);
    Dot centre{};
    if (!Exists(image) || !SpecialKeyCenter(panel, kSpecialKeys[i - 1], &centre)) continue;
    const RAMReference next = RAMReference(Send(image, operation_NextImage));
    if (Exists(next)) DirtyImageAt(panel, next, centre);
    DirtyImageAt(panel, image, centre);
  }
}

// The mode must be read on both sides of the inherited call, since that call is what changes it.
// Changes that leave the option flag alone mark nothing, as the images depend on no other part of
// the mode.
void JapaneseInputPanel_SetMode(RAMReference panel, ClassNumber kind, const ArgumentWords& arguments) {
  const bool before = (Send(panel, operation_Mode) & kOptionModeFlag) != 0;
  InheritedObjectMethod(kind, panel.Value(), operation_SetMode, arguments);
  const bool after = (Send(panel, operation_Mode) & kOptionModeFlag) != 0;
  if (before != after) JapaneseInputPanel_DrawSpecialKeys(panel, false);
}

// The keys are drawn first because the images lie on top of them; in the other order the keys
// could cover the images.
void JapaneseInputPanel_DrawKeys(RAMReference panel, ClassNumber kind, const ArgumentWords& arguments) {
  InheritedObjectMethod(kind, panel.Value(), operation_DrawKeys, arguments);
  JapaneseInputPanel_DrawSpecialKeys(panel, true);
}

namespace {

const Routine kRoutines[] = {
    {"JapaneseInputPanel_CheckUnfixedCharacters", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"JapaneseInputPanel_AppendCharactersToInputBuffer",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The answer is the number of keys handled, not of characters added to the buffer.
       return JapaneseInputPanel_AppendCharacters(Ref(s), P<const uint16_t>(a.words[0]), W(a.words[1]));
     }},
    {"JapaneseInputPanel_OnInputStatusChanged",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OnInputStatusChanged(Ref(s)), 0; }},
};

}  // namespace

// A missing buffer or a missing reading text counts as empty.
bool JapaneseInput_BufferHasCharacters() {
  if (!Exists(iInputBuffer)) return false;
  const RAMReference reading = RAMReference(Send(iInputBuffer, operation_InputText));
  return Exists(reading) && Send(reading, operation_TextLength) != 0;
}

bool JapaneseInput_BufferConverting() {
  return Exists(iInputBuffer) && Truth(ObjectMethod(iInputBuffer.Value(), operation_Converting));
}

void JapaneseInput_AcceptWhileConverting() {
  // Accepting everything ends the conversion; a buffer that stays converting
  // is not asked again.
  for (uint32_t pass = 0; JapaneseInput_BufferConverting(); ++pass) {
    if (!Check(pass == 0, __LINE__, "!Converting(iInputBuffer)")) return;
    Send(iInputBuffer, operation_AcceptConversion, Arguments(1u));
  }
}

// A length of 0 inserts, as InsertAtCaret does. Without a buffer the call does nothing. The range
// is a local passed by address, so it is valid only for the duration of the send.
void JapaneseInput_ReplaceInBuffer(uint32_t start, uint32_t length, const char16_t* characters, uint32_t count) {
  if (!Exists(iInputBuffer)) return;
  const TextRange range{start, length};
  ObjectMethod(iInputBuffer.Value(), operation_ReplaceTextData, Arguments(&range, characters, count, 0u));
}

// Keys that join with nothing are held back as a run and inserted together. With no joins, the
// keys a, b, delete build a run of 2; delete then inserts only a, drops b before it ever reaches
// the buffer, and the result is 3 handled keys.
uint32_t JapaneseInputPanel_AppendCharacters(RAMReference panel, const uint16_t* keys, uint32_t count) {
  if (!Check(keys != nullptr || count == 0, __LINE__, "keyCodes != nil") || !Exists(iInputBuffer)) return 0;
  // Must come before the caret is looked at, so that the previous character is read from the text
  // as accepting leaves it.
  JapaneseInput_AcceptWhileConverting();
  const RAMReference keyboard = RAMReference(Send(panel, operation_Keyboard));
  // Starting from the buffer's own character lets the first key join with text typed in an earlier
  // call.
  uint16_t previous = CharacterBeforeCaret();
  // The run is keys[start] up to keys[start + run - 1], seen but not yet inserted; handled counts
  // the keys already dealt with.
  uint32_t start = 0, run = 0, handled = 0;
  for (uint32_t p = 0; p < count; ++p) {
    const uint16_t k = keys[p];
    uint16_t composed = 0;
    if (k != kDeleteKey) {
      if (Exists(keyboard))
        composed = uint16_t(Send(keyboard, operation_ComposeKeys, Arguments(uint32_t(previous), uint32_t(k))) & 0xFFFF);
      // Zero means that the pair does not join. A missing keyboard leaves it zero as well, so
      // every key but delete then goes in unchanged.
      if (composed == 0) {
        ++run;
        previous = k;
        continue;
      }
    }
    Check(start + run == p, __LINE__, "keyCodes == start + run");
    if (run != 0) {
      // The run's last key is the one joined or deleted: it never goes in.
      if (run > 1) InsertAtCaret(keys + start, run - 1);
      handled += run;
      run = 0;
    } else {
      // With no run pending, the character to join or delete is already in the buffer and has to
      // be taken out there.
      Send(iInputBuffer, operation_DeleteCharactersBeforeInsertionPoint, Arguments(1u));
    }
    if (k == kDeleteKey) {
      // The held character is gone, so the one now before the caret must be read back for the next
      // key to join with.
      previous = CharacterBeforeCaret();
    } else {
      InsertAtCaret(&composed, 1);
      // A composed character can itself join with the next key; as the run is empty by then, it is
      // removed from the buffer first.
      previous = composed;
    }
    ++handled;
    start = p + 1;
  }
  // Keys still held at the end have nothing left to join with, so all of them go in, including the
  // last.
  if (run != 0) {
    InsertAtCaret(keys + start, run);
    handled += run;
  }
  return handled;
}

void InstallJapaneseInputPanelRoutines() { RegisterRoutines(kRoutines, &JapaneseInputPanelCode); }

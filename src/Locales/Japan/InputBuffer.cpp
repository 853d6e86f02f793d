/*
 * Runs a text field in which a reading is typed, converted into candidates segment by segment, and
 * sent on to the keyboard. The text exists twice: the reading in its own object and the display in
 * the field's data store, and edits outside a conversion must keep both at the same length. Typed
 * edits pass through ReplaceReading, which also adjusts the insertion point and the target range.
 * Converting fills the display from the engine's segment array while the reading stays as typed;
 * accepting, cancelling or fixing then brings the two together again. State lives in the object's
 * fields, and CheckDisplay compares it with both texts around many of these steps.
 */
#include "Locales/Japan/InputBuffer.h"

#include <algorithm>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "BuildingBlocks/Text/Text.h"
#include "Hardware/Sound/Sound.h"
#include "Input/AcceptsTyping.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Locales/Japan/JapaneseInputPanel.h"
#include "Locales/Japan/KKCController.h"
#include "Locales/Japan/SegmentArrayHolder.h"
#include "Locales/Japan/TextWithHWRCandidates.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextInput/PatternMatchingEngine.h"
#include "ViewSystem/TextInput/SegmentArray.h"
#include "ViewSystem/TextInput/TextInputConverter.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "InputBuffer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextWithHWRCandidates.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the two constants for this class ever differ.
static_assert(kInputBufferClass == InputBuffer_);

// InstallInputBufferRoutines registers the addresses of these references under their names, by way
// of kIndexicals.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInputBuffer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCandidatesListWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBorderBlack2;

using namespace japanese_input;

namespace {

// Check hands back its condition, so a caller can give up on a broken rule or note it and carry
// on. Both uses occur below, and the difference matters: a bare Check does not stop the code after
// it.
constexpr Checks Check("Locales/Japan/InputBuffer");

// The question asked before the caret leaves a conversion to the left.
constexpr char16_t kMoveInsertionPointQuestion[] =
    u"\u30AB\u30FC\u30BD\u30EB\u3092\u79FB\u52D5\u3059\u308B\u524D\u306B\u3001\u304B\u306A\u6F22\u5B57\u5909\u63DB"
    u"\u9014\u4E2D\u306E\u8A9E\u3092\u78BA\u5B9A\u3057\u3066\u3088\u3044\u3067\u3059\u304B?";

// ---- Fields ----

#define IB_FIELD(name) _InputBuffer_##name##_fixedOffset_

RAMReference RefField(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
void SetRefField(RAMReference self, uint32_t offset, RAMReference value) { WriteReferenceField(self, offset, value); }

RAMReference BaseStyleField(RAMReference s) { return RefField(s, IB_FIELD(baseStyle)); }
RAMReference BoldStyle(RAMReference s) { return RefField(s, IB_FIELD(boldStyle)); }
RAMReference UnderlinedStyle(RAMReference s) { return RefField(s, IB_FIELD(underlinedStyle)); }
RAMReference BoldUnderlinedStyle(RAMReference s) { return RefField(s, IB_FIELD(boldUnderlinedStyle)); }
RAMReference Reading(RAMReference s) { return RefField(s, IB_FIELD(inputText)); }
RAMReference Engine(RAMReference s) { return RefField(s, IB_FIELD(kKCEngine)); }
RAMReference DisplayCandidates(RAMReference s) { return RefField(s, IB_FIELD(displayCandidates)); }
RAMReference ListSegmentArray(RAMReference s) { return RefField(s, IB_FIELD(listSegmentArray)); }

uint32_t Word(RAMReference s, uint32_t offset) { return ReadWordField(s, offset); }
void SetWord(RAMReference s, uint32_t offset, uint32_t v) { WriteWordField(s, offset, v); }
uint32_t Half(RAMReference s, uint32_t offset) { return ReadHalfwordField(s, offset); }
// Fields written here hold 16 bits, and larger values are cut: 0x10005 is stored as 5. The
// insertion point, beforeCandidates and the segment numbers are full words instead.
void SetHalf(RAMReference s, uint32_t offset, uint32_t v) { WriteHalfwordField(s, offset, v & 0xFFFF); }

bool Converting(RAMReference s) { return ReadBitField(s, TAVEL_BIT_FIELD(IB_FIELD(converting))) != 0; }
void SetConverting(RAMReference s, bool on) { WriteBitField(s, TAVEL_BIT_FIELD(IB_FIELD(converting)), on ? 1 : 0); }
bool AllStyleMade(RAMReference s) { return ReadBitField(s, TAVEL_BIT_FIELD(IB_FIELD(allStyleMade))) != 0; }

// Counts characters of the display, not of the reading. During a conversion the two differ in
// length, so this offset must not be used on the reading then.
uint32_t InsertionPoint(RAMReference s) { return Word(s, IB_FIELD(insertionPoint)); }
void SetInsertionPoint(RAMReference s, uint32_t v) { SetWord(s, IB_FIELD(insertionPoint), v); }
// The target range is the front part of the reading that the next conversion or type-out takes,
// shown underlined. The commands expect its start to be 0, so in practice the length alone
// changes.
uint32_t TargetStart(RAMReference s) { return Half(s, IB_FIELD(targetStart)); }
uint32_t TargetLength(RAMReference s) { return Half(s, IB_FIELD(targetLength)); }
void SetTargetLength(RAMReference s, uint32_t v) { SetHalf(s, IB_FIELD(targetLength), v); }
// Number of segments ahead of the first one on display. Segments count from 1, so start 2 and
// count 3 mean that segments 3, 4 and 5 are shown.
uint32_t DisplayStart(RAMReference s) { return Half(s, IB_FIELD(candidatesDisplayStart)); }
uint32_t DisplayCount(RAMReference s) { return Half(s, IB_FIELD(candidatesDisplayLength)); }
// Where the part still on display begins in the engine's input. Accepting segments moves it
// forward, while the reading itself loses those characters; outside a conversion it has to be 0.
uint32_t InputStart(RAMReference s) { return Half(s, IB_FIELD(inputDisplayStart)); }
uint32_t InputLength(RAMReference s) { return Half(s, IB_FIELD(inputDisplayLength)); }
// Reading characters that stand ahead of the first candidate and are displayed unconverted.
uint32_t BeforeCandidates(RAMReference s) { return Word(s, IB_FIELD(beforeCandidates)); }
// Counts from 1 within the segment array; 0 means that there is no conversion.
uint32_t CurrentSegment(RAMReference s) { return Word(s, IB_FIELD(currentSegment)); }
// Counts the taps that stepped through the current segment's choices. From 2 on, a tap goes to the
// candidates list.
uint32_t SelectNumber(RAMReference s) { return Half(s, IB_FIELD(selectNumber)); }
// The segment the candidates list was last built for, or kCandidatesChangedSegment when a new
// conversion has made the list stale.
uint32_t ListSegmentIndex(RAMReference s) { return Word(s, IB_FIELD(listSegmentIndex)); }

// ---- Texts ----

RAMReference Display(RAMReference s) { return TextField_DataStore(s); }
// A missing text counts as empty, so a buffer whose data store is nil still agrees with an empty
// reading.
uint32_t LengthOf(RAMReference text) { return Exists(text) ? HasText_TextLength(text) : 0; }
uint32_t DisplayLength(RAMReference s) { return LengthOf(Display(s)); }

// The text fields' flags word, kept across a replacement the buffer makes
// inside itself.
class FlagsKept {
 public:
  FlagsKept() : flags_(ReadStoredSelection().flags) {}
  ~FlagsKept() {
    // The selection is read again and only its flags are put back, so other changes the
    // replacement made to it stay.
    StoredSelection now = ReadStoredSelection();
    now.flags = flags_;
    WriteStoredSelection(now);
  }
  // A copy would write the flags back a second time, at a moment nobody chose.
  FlagsKept(const FlagsKept&) = delete;
  FlagsKept& operator=(const FlagsKept&) = delete;

 private:
  uint32_t flags_;
};

bool IsBold(RAMReference style) { return IsA(style, TextStyle_) && TextStyle_IsBold(style); }
bool IsUnderlined(RAMReference style) { return IsA(style, TextStyle_) && TextStyle_IsUnderlined(style); }
bool NearSelf(RAMReference style, RAMReference self) { return Exists(style) && Object_Near(style, self); }

// ---- The views and windows around the buffer ----

void Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  // A nil object swallows the operation, so callers can send to windows that may not exist.
  if (Exists(object)) ObjectMethod(object.Value(), operation, arguments);
}

void HideList() { Send(iCandidatesListWindow, operation_Hide); }
bool ListOnScreen() {
  return Exists(iCandidatesListWindow) && Truth(ObjectMethod(iCandidatesListWindow.Value(), operation_OnScreen));
}

// The confirmation dialog is waiting to fix the conversion.
bool ConfirmationWaitsToFix() {
  if (!IsA(iConfirmationWindow, ConfirmationDialog_)) return false;
  if (!Truth(ObjectMethod(iConfirmationWindow.Value(), operation_OnScreen))) return false;
  // The dialog is shared, so being on screen is not enough. The operation it would perform tells
  // whether the question is this buffer's, and other questions are left open.
  return uint32_t(ObjectMethod(iConfirmationWindow.Value(), operation_OperationToConfirm)) ==
         operation_FixCandidatesAndMoveInsertionPoint.Value();
}
void WithdrawConfirmation() {
  if (ConfirmationWaitsToFix()) Send(iConfirmationWindow, operation_Hide);
}

// ---- Styles ----

bool MakeDisplayStyles(RAMReference self) {
  // The styles are made once. AboutToShow calls this on each showing and relies on the flag to
  // make the later calls cheap.
  if (AllStyleMade(self)) return true;
  RAMReference b = BaseStyleField(self);
  if (!Check(IsA(b, TextStyle_), __LINE__, "Implements(baseStyle, TextStyle_)")) return true;
  // A base style that lies elsewhere is replaced by a copy near the buffer. The field is switched
  // to the copy before the original is destroyed, so it does not refer to a destroyed object.
  if (!Object_IsIndexical(b) && !Object_Near(b, self)) {
    const RAMReference copy = Object_CopySharedNear(Object_DirectID(b), self);
    SetRefField(self, IB_FIELD(baseStyle), copy);
    Object_Destroy(b);
    b = copy;
  }
  Check(!IsUnderlined(b), __LINE__, "!IsUnderlined(baseStyle)");
  Check(!IsBold(b), __LINE__, "!IsBold(baseStyle)");
  Check(Object_IsIndexical(b) || Object_Near(b, self), __LINE__, "IsIndexical(baseStyle) || Near(baseStyle, self)");
  // A variant made of a style, kept near the buffer.
  const auto variant = [&](uint32_t offset, RAMReference from, bool bold, const char* check) {
    // Builds a variant only where the field is still empty. The made style is an intermediate: a
    // shared copy near the buffer is what the field keeps, and the intermediate is destroyed.
    if (RefField(self, offset).IsNil()) {
      const RAMReference made = bold ? TextStyle_MakeBold(from, true) : TextStyle_MakeUnderlined(from, true);
      SetRefField(self, offset, Object_CopySharedNear(made, self));
      Object_Destroy(made);
    }
    Check(NearSelf(RefField(self, offset), self), __LINE__, check);
  };
  variant(IB_FIELD(boldStyle), b, true, "Near(boldStyle, self)");
  variant(IB_FIELD(underlinedStyle), b, false, "Near(Field(self, underlinedStyle), self)");
  // This one is derived from the bold style, so it has to follow the line that makes that.
  variant(IB_FIELD(boldUnderlinedStyle), BoldStyle(self), false, "Near(Field(self, boldUnderlinedStyle), self)");
  WriteBitField(self, TAVEL_BIT_FIELD(IB_FIELD(allStyleMade)), 1);

  const RAMReference r = Reading(self);
  if (!Check(IsA(r, TextWithHWRCandidates_), __LINE__, "Implements(text, TextWithHWRCandidates_)")) return true;
  const RAMReference textStyle = RefField(r, _TextWithHWRCandidates_baseStyle_fixedOffset_);
  // The reading keeps style objects of its own, near itself. They are copied from the buffer's, so
  // both texts are measured and shown alike.
  if (!Same(textStyle, b)) {
    // An indexical (the iBook14 a new reading starts with) is not the
    // reading's to destroy.
    if (Exists(textStyle) && !Object_IsIndexical(textStyle)) Object_Destroy(textStyle);
    SetRefField(r, _TextWithHWRCandidates_baseStyle_fixedOffset_, Object_CopySharedNear(b, r));
  }
  const RAMReference kept = RefField(r, _TextWithHWRCandidates_baseStyle_fixedOffset_);
  Check(Object_IsIndexical(kept) || Object_Near(kept, r), __LINE__, "IsIndexical(textStyle) || Near(textStyle, text)");
  if (RefField(r, _TextWithHWRCandidates_boldStyle_fixedOffset_).IsNil())
    SetRefField(r, _TextWithHWRCandidates_boldStyle_fixedOffset_, Object_CopySharedNear(BoldStyle(self), r));
  Check(NearSelf(RefField(r, _TextWithHWRCandidates_boldStyle_fixedOffset_), r), __LINE__,
        "Near(FieldOf(text, TextWithHWRCandidates_boldStyle), text)");
  return true;
}

// The plain style, nil (reported) when it is not one.
RAMReference PlainBaseStyle(RAMReference self) {
  const RAMReference b = BaseStyleField(self);
  if (!Check(Exists(b) && (Object_IsIndexical(b) || Object_Near(b, self)), __LINE__,
             "IsIndexical(baseStyle) || Near(baseStyle, self)"))
    return nilObject;
  if (!Check(IsA(b, TextStyle_), __LINE__, "Implements(baseStyle, TextStyle_)")) return nilObject;
  // A marked base style is reported but still returned; only a missing, distant or wrong object
  // gives nil.
  Check(!IsUnderlined(b), __LINE__, "!IsUnderlined(baseStyle)");
  Check(!IsBold(b), __LINE__, "!IsBold(baseStyle)");
  return b;
}

// ---- Notifications ----

// The default keyboard's current panel redraws the keys whose look follows
// the buffer's state; panels without such keys do not answer.
void NotifyPanel() {
  if (!Exists(iDefaultKeyboard)) return;
  const RAMReference panel(uint32_t(ObjectMethod(iDefaultKeyboard.Value(), operation_CurrentPanel)));
  if (IsA(panel, kJapaneseInputPanelClass))
    ObjectMethod(panel.Value(), operation_OnInputStatusChanged);
}

// ---- The display and the reading ----

void ReplaceDisplayText(RAMReference self, const TextRange& range, const char16_t* characters, uint32_t count,
                        RAMReference style) {
  // Calls the inherited replacement on purpose. Sending the operation to the buffer itself would
  // end in this class's own ReplaceTextData, which edits the reading too and would come back here.
  FlagsKept kept;
  TextRange r = range;
  InheritedObjectMethod(InputBuffer_, self.Value(), operation_ReplaceTextData,
                        Arguments(&r, characters, count, style.Value()));
}

// The counterpart for the reading alone. A caller that uses it outside a conversion has to make
// the matching change in the display, or the next length check fails.
void ReplaceInReading(RAMReference reading, const TextRange& range, const char16_t* characters, uint32_t count,
                      RAMReference style) {
  FlagsKept kept;
  TextRange r = range;
  ObjectMethod(reading.Value(), operation_ReplaceTextData, Arguments(&r, characters, count, style.Value()));
}

void PlaceInsertionPoint(RAMReference self, int64_t offset) {
  // The sum is signed and 64 bits wide, so a step left from 0 arrives as -1 and is clamped to 0
  // rather than wrapping to a huge offset.
  const int64_t length = DisplayLength(self);
  SetInsertionPoint(self, uint32_t(std::clamp<int64_t>(offset, 0, length)));
  ObjectMethod(self.Value(), operation_DirtyShow);
}

// Cuts characters from the end of the display until the rest fits the box, with one honk for each.
// Answers how many went, since the caller has to take as many from the reading.
uint32_t TrimDisplayToWidth(RAMReference self) {
  Box box{}, second{};
  TextField_TextFormattingBoxes(self, &box, &second);
  const int32_t avail = box.right - box.left;
  const RAMReference style = TextField_TextStyleOfPart(self, 7);
  const RAMReference display = Display(self);
  if (!Exists(display)) return 0;
  TextRange range{0, HasText_TextLength(display)};
  uint32_t removed = 0;
  // The loop only measures ever shorter ranges and leaves the text alone. With 12 characters of
  // which 10 fit, it ends at length 10 and the single edit below deletes {10, 2}.
  while (range.length > 0 && TextToTotalWidth(display, &range, style) > avail) {
    Sound_Honk();
    ++removed;
    --range.length;
  }
  if (removed > 0) ReplaceDisplayText(self, {range.length, removed}, nullptr, 0, nilObject);
  return removed;
}

void CheckDisplay(RAMReference self);

// Replaces range R in the display and, for typed text, in the reading, and answers how many of the
// new characters survived the width limit. Handwritten characters go into the display alone:
// InsertHWRCandidate adds them to the reading afterwards, and for that reason it also runs the
// closing check.
uint32_t ReplaceReading(RAMReference self, const TextRange& R, const char16_t* characters, uint32_t count,
                        bool handwritten) {
  const RAMReference base = PlainBaseStyle(self);
  const RAMReference reading = Reading(self);
  const uint32_t D = DisplayLength(self);
  const uint32_t ds = R.start, dl = R.length, de = ds + dl;
  const uint32_t te = TargetStart(self) + TargetLength(self);
  uint32_t ip = InsertionPoint(self);
  uint32_t b = BeforeCandidates(self);
  uint32_t targetLength = TargetLength(self);
  if (!Check(InputStart(self) == 0, __LINE__, "Field(self, inputDisplayStart) == 0")) return 0;
  // Equal lengths are what allow one range to be applied to both texts.
  if (!Check(LengthOf(reading) == D, __LINE__, "TextLength(inputText) == displayTextLength")) return 0;
  if (!Check(de <= D, __LINE__, "deleteStart + deleteLength <= displayTextLength")) return 0;
  // With a target of 5, deleting {1, 2} leaves 3. Deleting {3, 4} reaches past its end and cuts it
  // back to the deletion's start, also 3. The beforeCandidates count follows the same rule.
  if (ds < te) targetLength = de < te ? targetLength - dl : ds;
  if (ds < b) b = de < b ? b - dl : ds;
  // A point behind the deletion moves left by its length, one inside falls to its start: deleting
  // {2, 3} takes 6 to 3 and 4 to 2.
  if (de <= ip)
    ip -= dl;
  else if (ds < ip)
    ip = ds;
  // Text put in at or before the end of the target joins it and is underlined; text further on is
  // not. Bold marks a handwritten character in either case.
  const RAMReference style = ds <= te ? (handwritten ? BoldUnderlinedStyle(self) : UnderlinedStyle(self))
                                      : (handwritten ? BoldStyle(self) : base);
  if (!Check(!style.IsNil(), __LINE__, "displayStyle != nilObject")) return 0;
  ReplaceDisplayText(self, R, characters, count, style);
  Check(D - dl + count == DisplayLength(self), __LINE__,
        "displayTextLength - deleteLength + appendLength == TextLength(self)");
  const uint32_t t = TrimDisplayToWidth(self);
  // Trimming works from the end and may take old text too. With one character added and three cut,
  // the result is 0 rather than a wrapped negative number.
  const uint32_t kept = count - std::min(t, count);
  if (ds <= te) targetLength += kept;
  if (!handwritten) {
    ReplaceInReading(reading, R, characters, count, base);
    // The reading first received the full insertion, so the same number of characters now goes
    // from its end. Without this it would be longer than the display.
    if (t > 0) {
      const uint32_t length = LengthOf(reading);
      const uint32_t cut = std::min(t, length);
      ReplaceInReading(reading, {length - cut, cut}, nullptr, 0, nilObject);
    }
  }
  // Trimming may have shortened the display, so the point is held to what is left.
  ip = std::min(ip + count, DisplayLength(self));
  SetTargetLength(self, targetLength);
  SetInsertionPoint(self, ip);
  SetHalf(self, IB_FIELD(inputDisplayLength), InputLength(self) - dl + kept);
  SetWord(self, IB_FIELD(beforeCandidates), b);
  if (!handwritten) CheckDisplay(self);
  return kept;
}

// A converter that takes its reading piece by piece is handed the whole
// reading afresh: its input appends, so the reading is given after the
// converter was readied again, never on top of the last one.
void FeedReadingToConverter(RAMReference self) {
  const RAMReference engine = Engine(self);
  if (!IsA(engine, TextInputConverter_)) return;
  // The answer is a halfword, hence the mask. Converters with another timing are left alone here.
  if ((uint32_t(ObjectMethod(engine.Value(), operation_InputTiming)) & 0xFFFF) != kInputTimingPieceByPiece) return;
  ObjectMethod(engine.Value(), operation_PMEGetReady);
  ObjectMethod(engine.Value(), operation_PMEInput, Arguments(Reading(self).Value()));
}

// Applies a stream of characters that may contain backspaces. A nil range means the whole reading,
// and no characters with a range means a plain deletion. Nothing is edited while a conversion is
// shown.
void ReplaceTextData(RAMReference self, const TextRange* range, const char16_t* characters, uint32_t count) {
  HideList();
  const RAMReference reading = Reading(self);
  const uint32_t L = LengthOf(reading);
  if (!Check(!Converting(self), __LINE__, "!Converting(self)")) return;
  if (!Check(L == DisplayLength(self), __LINE__, "inputLength == TextLength(self)")) return;
  TextRange R{0, L};
  if (range != nullptr) {
    // The start is clamped first and the length then to what remains, so a range past the end
    // becomes an empty one at the end.
    R.start = std::min(range->start, L);
    R.length = std::min(range->length, L - R.start);
  }
  const char16_t* run = characters;
  uint32_t n = 0;
  bool chunkBreak = false;
  // Collects neighbouring characters into one run so that they go in with one replacement. For a,
  // b, backspace, c at {3, 0}: the run shrinks to "a", which is inserted when c arrives, and c
  // then goes in at 4.
  for (uint32_t k = 0; k < count; ++k) {
    if (characters[k] != kBackspaceCharacter) {
      // After a backspace the next character no longer follows the run in memory, so the run is
      // written out first. R then continues behind the characters that were kept.
      if (chunkBreak) {
        const uint32_t kept = ReplaceReading(self, R, run, n, false);
        R = {R.start + kept, 0};
        n = 0;
        chunkBreak = false;
      }
      if (n == 0) run = characters + k;
      ++n;
    } else if (n > 0) {
      --n;
      // If the run became empty there is nothing to write out, and the next character simply
      // starts a new one.
      chunkBreak = n > 0;
    } else {
      Check(!chunkBreak, __LINE__, "!chunkBreak");
      // With nothing pending, a backspace widens the deletion to the left: {3, 0} becomes {2, 1}.
      // At the start of the text it does nothing.
      if (R.start > 0) {
        --R.start;
        ++R.length;
      }
    }
  }
  if (R.length > 0 || n > 0) ReplaceReading(self, R, run, n, false);
  FeedReadingToConverter(self);
  // The panel is told only when the reading turns from empty to filled or back.
  if ((L == 0) != (LengthOf(reading) == 0)) NotifyPanel();
}

void DeleteCharactersBeforeInsertionPoint(RAMReference self, uint32_t n) {
  const uint32_t ip = InsertionPoint(self);
  {
    FlagsKept kept;
    // Goes through the buffer's own operation so that the reading follows. If n exceeds the
    // insertion point the subtraction wraps, ReplaceTextData clamps the range to the end, and
    // nothing is deleted.
    TextRange range{ip - n, n};
    ObjectMethod(self.Value(), operation_ReplaceTextData, Arguments(&range, static_cast<const char16_t*>(nullptr), 0u, 0u));
  }
  FeedReadingToConverter(self);
}

uint32_t NthCharacterBeforeInsertionPoint(RAMReference self, uint32_t n) {
  const uint32_t ip = InsertionPoint(self);
  if (!Check(ip <= DisplayLength(self), __LINE__, "length <= TextLength(self)")) return 0;
  // n = 1 is the character just before the insertion point and n = 0 the one after it. Positions
  // outside the display give 0.
  return n <= ip && ip - n < DisplayLength(self) ? CharacterAfter(Display(self), ip - n) : 0;
}

bool AcceptConversion(RAMReference self, bool all);

// Adds the current choice of a handwriting segment at the insertion point and hands its candidates
// to the reading, so that another choice can be picked later. Segments count from 1.
void InsertHWRCandidate(RAMReference self, uint32_t position, RAMReference segments, uint32_t segment,
                        RAMReference holder) {
  if (!Check(InsertionPoint(self) == position, __LINE__, "InsertionPoint(self) == insertionPoint")) return;
  if (!Check(IsA(segments, SegmentArray_), __LINE__, "Implements(segmentArray, SegmentArray_)")) return;
  if (!Check(segment != 0, __LINE__, "segment != 0")) return;
  // A running conversion is accepted first. That types text out and moves the insertion point, so
  // the position is read again below instead of using the argument.
  if (Converting(self)) AcceptConversion(self, true);
  if (segment > SegmentArray_BlockNumber(segments)) return;
  const char16_t c = HWRCurrentCharacterAt(segments, segment);
  const uint32_t start = InsertionPoint(self);
  // The reading gets the character only if it stayed in the display; one that was trimmed away
  // must not appear there.
  if (ReplaceReading(self, {start, 0}, &c, 1, true) == 1) {
    FlagsKept kept;
    ObjectMethod(Reading(self).Value(), operation_InsertHWRCandidate,
                 Arguments(start, segments.Value(), segment, holder.Value()));
  }
  CheckDisplay(self);
}

// Moves by delta characters, except that leaving a conversion to the left needs the user's
// consent. In that case nothing moves here: the dialog is given the operation that fixes the
// candidates, and without a dialog the request is dropped.
void MoveInsertionPoint(RAMReference self, int32_t delta) {
  if (Converting(self) && delta < 0) {
    if (!IsA(iConfirmationWindow, ConfirmationDialog_)) return;
    const RAMReference question = NewTextFromCharacters(kMoveInsertionPointQuestion,
                                                        uint32_t(std::size(kMoveInsertionPointQuestion) - 1));
    ObjectMethod(iConfirmationWindow.Value(), operation_PerformWithConfirmation,
                 Arguments(question.Value(), self.Value(), operation_FixCandidatesAndMoveInsertionPoint.Value(), 0u, 0u,
                           1u));
    return;
  }
  PlaceInsertionPoint(self, int64_t(InsertionPoint(self)) + delta);
}

// Puts a pattern matching engine to sleep unless it already sleeps; other engines are left as they
// are. The answer is true in either case, so a failed sleep shows only as a failed check.
bool FinishConversion(RAMReference self) {
  Check(!Converting(self), __LINE__, "!Converting(self)");
  const RAMReference engine = Engine(self);
  if (IsA(engine, PatternMatchingEngine_) && (PatternMatchingEngine_EngineState(engine) & kPMEStateMask) != kPMESleeping)
    Check(Truth(ObjectMethod(engine.Value(), operation_PMESleep)), __LINE__, "result");
  return true;
}

// ---- The conversion display ----

struct CopyRunParams {
  // `text` is the buffer whose display is filled, and `range` is the part of the display that the
  // next run replaces.
  RAMReference text;
  TextRange range;
};

uint32_t CopyRunIntoDisplay(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  auto* params = static_cast<CopyRunParams*>(parameter);
  if (!Check(IsA(params->text, InputBuffer_), __LINE__, "Implements(params->text, InputBuffer_)")) return 0;
  ReplaceDisplayText(params->text, params->range, characters, count, style);
  // The first run replaces the whole old range and later ones insert behind it. With {0, 5} and
  // runs of 2 and 3 characters the range becomes {2, 0} and then {5, 0}.
  params->range = {params->range.start + count, 0};
  return 0;
}

void EachRun(RAMReference text, const TextRange& range, RAMReference style, CopyRunParams& params) {
  TextRange r = range;
  HasText_EachTextRunInRange(text, &r, style, &CopyRunIntoDisplay, &params);
}

InputPieceRange InputRangeAt(RAMReference sa, uint32_t s) {
  // These positions refer to the engine's input, which keeps its numbering while accepted text
  // leaves the reading.
  return {SegmentArray_Field(sa, s, kInputStartOffset), SegmentArray_Field(sa, s, kInputLengthOffset)};
}

// The length the segment's current candidate shows: 0 without a current
// choice or candidate range.
uint32_t ShownLength(RAMReference sa, uint32_t s, TextRange* range = nullptr) {
  // `range` is written only when the current choice has a candidate range, so callers need a
  // starting value of their own.
  const uint32_t c = SegmentCurrentChoiceAt(sa, s);
  TextRange r{};
  if (c == 0 || !SegmentChoiceTextRangeAt(sa, s, c, &r)) return 0;
  if (range != nullptr) *range = r;
  return r.length;
}

// Adds or removes the underline over a range without losing the bold of handwritten characters. It
// goes run by run, because one range may hold both kinds.
void MarkDisplayRange(RAMReference self, TextRange range, bool underline) {
  const uint32_t length = DisplayLength(self);
  if (!Check(range.start + range.length <= length, __LINE__, "targetRange.start + targetRange.length <= TextLength(self)"))
    return;
  while (range.length > 0) {
    TextRange same{};
    TextRange at = range;
    RAMReference style = HasText_TextRangeMark(Display(self), &at, &same);
    if (!Check(same.start == range.start, __LINE__, "sameRange.start == targetRange.start")) return;
    if (!Check(same.length <= length - same.start, __LINE__, "sameRange.length <= TextLength(self) - sameRange.start"))
      return;
    // The run may reach past the range, so it is clipped. An empty run is stretched over the rest,
    // as the loop would otherwise make no progress.
    same.length = std::min(same.length, range.length);
    if (same.length == 0) same.length = range.length;
    if (style.IsNil()) style = TextField_TextStyleOfPart(self, 7);
    if (!Check(!style.IsNil(), __LINE__, "style != nilObject")) return;
    // Bold is carried over from the old style, and only the underline follows the argument.
    const RAMReference next = IsBold(style) ? (underline ? BoldUnderlinedStyle(self) : BoldStyle(self))
                                            : (underline ? UnderlinedStyle(self) : PlainBaseStyle(self));
    if (!Check(!next.IsNil(), __LINE__, "style != nilObject")) return;
    {
      FlagsKept kept;
      // The mark is sent to the buffer as an operation, with the flags word kept across it.
      ObjectMethod(self.Value(), operation_MarkTextRange, Arguments(&same, next.Value()));
    }
    range.start += same.length;
    range.length -= same.length;
  }
}

// Rebuilds the display from three pieces in order: reading text ahead of the candidates, the
// current candidate of each shown segment, and the reading that is not converted. The reading is
// only read, which is why a conversion can be taken back.
void RedisplayConversion(RAMReference self) {
  const RAMReference reading = Reading(self);
  const RAMReference base = PlainBaseStyle(self);
  if (base.IsNil()) return;
  const uint32_t first = DisplayStart(self), count = DisplayCount(self), b = BeforeCandidates(self);
  const uint32_t cur = CurrentSegment(self);
  TextRange I{InputStart(self), InputLength(self)};
  if (!Check(LengthOf(reading) == b + I.length, __LINE__, "TextLength(inputText) == beforeCandidates + inputRange.length"))
    return;
  // Turns an engine input position into a reading position. After two characters were accepted and
  // removed, InputStart is 2 and nothing stands before the candidates, so the shift is -2 and
  // engine position 5 is reading position 3.
  const int64_t shift = int64_t(b) - int64_t(InputStart(self));
  CopyRunParams params{self, {0, DisplayLength(self)}};
  uint32_t pos = 0;
  if (b > 0) {
    EachRun(reading, {0, b}, base, params);
    pos = b;
  }
  TextRange select{};
  if (count > 0) {
    const RAMReference sa = DisplayCandidates(self);
    if (!Check(Converting(self), __LINE__, "Converting(self)")) return;
    // The current segment must be one of those shown, and the array must reach to the last of
    // them, before it is indexed.
    if (!Check(first < cur && cur <= first + count && first + count <= SegmentArray_BlockNumber(sa), __LINE__,
               "segment < currentSegment && currentSegment <= endSegment && endSegment <= BlockNumber(segmentArray)"))
      return;
    for (uint32_t s = first + 1; s <= first + count; ++s) {
      const InputPieceRange r = InputRangeAt(sa, s);
      if (!Check(r.length != 0, __LINE__, "segmentInputRange.length != 0")) return;
      // Segments have to follow each other without a gap in the engine's input. `I` shrinks from
      // the front, and what remains after the loop is the unconverted rest.
      if (!Check(r.start == I.start, __LINE__, "segmentInputRange.start == inputRange.start")) return;
      if (!Check(r.length <= I.length, __LINE__, "segmentInputRange.length <= inputRange.length")) return;
      I.start += r.length;
      I.length -= r.length;
      const uint32_t c = SegmentCurrentChoiceAt(sa, s);
      TextRange cr{};
      if (Check(c != 0, __LINE__, "choice != 0") && SegmentChoiceTextRangeAt(sa, s, c, &cr)) {
        const RAMReference t = SegmentArray_CandidatesTextAt(sa, s);
        if (!Check(!t.IsNil(), __LINE__, "candidateText != nilObject")) return;
        // Remembers where the current segment lands in the display, so that it can be underlined
        // once all pieces are in place.
        if (s == cur) select = {pos, cr.length};
        EachRun(t, cr, base, params);
        pos += cr.length;
      }
      Check(pos == DisplayLength(self) || params.range.length != 0, __LINE__, "resultRange.start == TextLength(self)");
    }
  } else {
    // Without segments the reading is shown as it is and the target range gets the underline.
    // CancelConversion relies on this branch.
    Check(TargetStart(self) == 0, __LINE__, "targetStart == 0");
    if (!Check(TargetStart(self) + TargetLength(self) <= I.length, __LINE__, "targetStart + targetLength <= inputRange.length"))
      return;
    select = {TargetStart(self), TargetLength(self)};
  }
  if (I.length > 0) {
    I.start = uint32_t(int64_t(I.start) + shift);
    if (!Check(I.start == LengthOf(reading) - I.length, __LINE__,
               "inputRange.start == TextLength(inputText) - inputRange.length"))
      return;
    EachRun(reading, I, base, params);
  }
  // What the first run did not replace of the old display goes: nothing
  // of it is shown any more.
  if (params.range.length != 0) ReplaceDisplayText(self, params.range, nullptr, 0, nilObject);
  SetInsertionPoint(self, DisplayLength(self));
  // The underline comes last because the runs above bring styles of their own.
  MarkDisplayRange(self, select, true);
}

bool SegmentDisplayRange(RAMReference self, RAMReference sa, uint32_t index, TextRange* range) {
  if (!Check(range != nullptr, __LINE__, "range != nil")) return false;
  if (index > SegmentArray_BlockNumber(sa)) return false;
  const uint32_t first = DisplayStart(self);
  if (!Check(first < index && index <= first + DisplayCount(self), __LINE__,
             "segment < index && index <= segment + Field(self, candidatesDisplayLength)"))
    return false;
  // Adds up what the earlier segments show. With nothing ahead and lengths 2, 3 and 1, the third
  // segment is {5, 1}.
  uint32_t start = BeforeCandidates(self);
  for (uint32_t j = first + 1; j < index; ++j) start += ShownLength(sa, j);
  *range = {start, ShownLength(sa, index)};
  // An empty range is still a success. It is expected only for segments whose client choice is one
  // of these two.
  if (range->length == 0) {
    const uint32_t client = SegmentArray_Field(sa, index, 3);
    Check(client == kPMEChoiceDontLearn || client == kPMEChoiceAllWrong, __LINE__,
          "range->length != 0 || ClientChoiceAt(segmentArray, segment) == kPMEChoiceDontLearn || "
          "ClientChoiceAt(segmentArray, segment) == kPMEChoiceAllWrong");
  }
  return true;
}

// Makes a choice current and brings the display in line. An array on display belongs to the
// conversion, and there only the segment's own text is replaced. Any other array is taken as
// belonging to the reading, which makes the choice itself before the display is rebuilt.
bool SelectChoice(RAMReference self, RAMReference sa, uint32_t index, uint32_t choice) {
  if (!Check(IsA(sa, SegmentArray_), __LINE__, "Implements(segmentArray, SegmentArray_)")) return false;
  bool result = false;
  if (Same(sa, DisplayCandidates(self))) {
    if ((choice & kDontLearnChoiceFlag) == 0) {
      if (!Check(Same(sa, TextInputConverter_ConvertedData(Engine(self))), __LINE__,
                 "DirectID(segmentArray) == DirectID(TextInputConvertedData(KKCEngine(self)))"))
        return false;
      TextRange r{};
      // The range must be taken before the choice changes, as it measures the old candidate that
      // is to be replaced.
      if (!SegmentDisplayRange(self, sa, index, &r)) return false;
      if (!Check(choice != 0, __LINE__, "choice != 0")) return false;
      result = SegmentSetCurrentChoiceAt(sa, index, int32_t(choice));
      Check(choice == SegmentCurrentChoiceAt(sa, index), __LINE__, "choice == SegmentCurrentChoiceAt(segmentArray, segment)");
      TextRange cr{};
      if (SegmentChoiceTextRangeAt(sa, index, choice, &cr) && cr.length > 0) {
        const RAMReference t = SegmentArray_CandidatesTextAt(sa, index);
        if (!Check(!t.IsNil(), __LINE__, "candidateText != nilObject")) return result;
        if (!Check(!UnderlinedStyle(self).IsNil(), __LINE__, "selectStyle != nilObject")) return result;
        CopyRunParams params{self, r};
        EachRun(t, cr, UnderlinedStyle(self), params);
      } else {
        // A choice without text removes the segment's characters; its reading stays in place.
        ReplaceDisplayText(self, r, nullptr, 0, nilObject);
      }
      CheckDisplay(self);
    } else {
      // Choices carrying the flag take the inherited path, and the display is not edited here.
      result = Truth(InheritedObjectMethod(InputBuffer_, self.Value(), operation_SelectChoiceAt,
                                           Arguments(sa.Value(), index, choice)));
    }
    // Candidates differ in length, so the insertion point goes to the end rather than keeping a
    // stale offset.
    SetInsertionPoint(self, DisplayLength(self));
    return result;
  }
  result = SelectChoiceAt(Reading(self), sa, index, choice);
  if (result) RedisplayConversion(self);
  return result;
}

void OnCandidateTapped(RAMReference self, uint32_t choice) {
  HideList();
  // A tapped row means something only together with the array and segment the list was built for.
  // A list made stale by a new conversion is refused.
  if (!Check(!ListSegmentArray(self).IsNil(), __LINE__, "listSegmentArray != nilObject")) return;
  if (!Check(ListSegmentIndex(self) != kCandidatesChangedSegment, __LINE__,
             "listSegmentIndex != kCandidatesChangedSegment"))
    return;
  SelectChoiceAt(self, ListSegmentArray(self), ListSegmentIndex(self), choice);
}

// Takes `count` characters off the front of the reading and moves the counters along. The display
// is not touched, so callers have to bring it into line themselves.
void DeleteConsumedReading(RAMReference self, uint32_t count, bool accept) {
  const RAMReference reading = Reading(self);
  const uint32_t L = LengthOf(reading);
  uint32_t s = InputStart(self), l = InputLength(self), b = BeforeCandidates(self);
  Check(b + l == L, __LINE__, "beforeCandidates + inputDisplayLength == inputLength");
  Check(L >= count, __LINE__, "inputLength >= deleteLength");
  count = std::min(count, L);
  {
    FlagsKept kept;
    TextRange range{0, count};
    ObjectMethod(reading.Value(), operation_DeleteTextData, Arguments(&range, accept ? 1u : 0u));
  }
  uint32_t remainder = 0;
  // Text ahead of the candidates is used up first. With 2 characters there, 6 of input and a count
  // of 5, the former drops to 0 and the remaining 3 come off the input, leaving 3.
  if (b >= count) {
    b -= count;
  } else {
    remainder = count - b;
    b = 0;
  }
  SetWord(self, IB_FIELD(beforeCandidates), b);
  if (remainder > 0) {
    // During a conversion the start moves on, because engine positions stay fixed; otherwise it
    // returns to 0. Callers that end a conversion must therefore clear the converting flag before
    // calling this.
    s = Converting(self) ? s + remainder : 0;
    l -= std::min(remainder, l);
    SetHalf(self, IB_FIELD(inputDisplayStart), s);
    SetHalf(self, IB_FIELD(inputDisplayLength), l);
  }
  Check(LengthOf(reading) == b + l, __LINE__, "TextLength(inputText) == beforeCandidates + inputDisplayLength");
}

// Clears the conversion state but not the text or the extent of the input, which callers settle
// afterwards. The panel is told last, so that it finds the state already cleared.
void EndConversionDisplay(RAMReference self) {
  WithdrawConfirmation();
  HideList();
  SetConverting(self, false);
  SetWord(self, IB_FIELD(currentSegment), 0);
  SetHalf(self, IB_FIELD(selectNumber), 0);
  SetRefField(self, IB_FIELD(displayCandidates), nilObject);
  SetHalf(self, IB_FIELD(candidatesDisplayStart), 0);
  SetHalf(self, IB_FIELD(candidatesDisplayLength), 0);
  NotifyPanel();
}

void CheckReadingExtent(RAMReference self) {
  // With no input left there is nothing to compare, and the check is skipped.
  if (InputLength(self) != 0)
    Check(LengthOf(Reading(self)) == InputLength(self) + BeforeCandidates(self), __LINE__,
          "TextLength(inputText) == inputDisplayLength + beforeCandidates");
}

// Characters of the display copied out. Up to kOwnCopyCharacters the copy
// is the command's own; a longer one takes a locked buffer of two bytes a
// character, holding the characters through the memory API in the
// system's byte order, given back when the copy goes. The host calls read
// the host copy beside it.
class DisplayCopy {
 public:
  DisplayCopy(RAMReference display, uint32_t start, uint32_t length) : length_(length), characters_(length) {
    // An empty copy takes no characters and no locked buffer, so the destructor finds nothing to
    // give back.
    if (length == 0) return;
    TextRange range{start, length};
    CopyTextRangeToBuffer(display, &range, characters_.data());
    if (length <= kOwnCopyCharacters) return;
    locked_ = NewLockedBuffer(2 * length);
    for (uint32_t i = 0; i < length; ++i) Board::Store16(locked_ + 2 * i, uint16_t(characters_[i]));
  }
  ~DisplayCopy() {
    if (!locked_.IsNil()) DestroyLockedBuffer(locked_);
  }
  DisplayCopy(const DisplayCopy&) = delete;
  DisplayCopy& operator=(const DisplayCopy&) = delete;
  const char16_t* Characters() const { return characters_.data(); }
  uint32_t Length() const { return length_; }

 private:
  uint32_t length_;
  std::vector<char16_t> characters_;
  Address locked_{};
};

// Sends a part of the display to the current keyboard and then deletes it. Without a keyboard the
// text is deleted all the same. The reading keeps its characters until the caller removes them.
void TypeOut(RAMReference self, const TextRange& r) {
  {
    const DisplayCopy copy(Display(self), r.start, r.length);
    if (Exists(iCurrentKeyboard) && r.length > 0)
      ObjectMethod(iCurrentKeyboard.Value(), operation_TypeOutCharacters, Arguments(r.length, copy.Characters()));
  }
  uint32_t p = InsertionPoint(self);
  // Removing {0, 3} takes an insertion point of 5 to 2, and one within the range to 0.
  if (p >= r.start + r.length)
    p -= r.length;
  else if (p >= r.start)
    p = r.start;
  SetInsertionPoint(self, p);
  ReplaceDisplayText(self, r, nullptr, 0, nilObject);
}

// Ends a conversion by turning the shown candidates into reading text, so that they can be edited,
// instead of typing them out. The display keeps its characters; it is the reading that is changed
// to match them.
void FixCandidatesAndMoveInsertionPoint(RAMReference self) {
  if (!Converting(self)) return;
  CheckDisplay(self);
  const RAMReference engine = Engine(self);
  const RAMReference sa = DisplayCandidates(self);
  if (!Check(Same(sa, TextInputConverter_ConvertedData(engine)), __LINE__,
             "DirectID(segmentArray) == DirectID(TextInputConvertedData(kkcEngine))"))
    return;
  // These are read before EndConversionDisplay sets the segment fields to 0.
  const uint32_t first = DisplayStart(self), last = first + DisplayCount(self), ip = InsertionPoint(self);
  HideList();
  uint32_t consumed = 0, fixedLength = 0;
  // Adds up both measures of each segment, the reading it used and the text it shows, since one is
  // taken from the reading and the other put back.
  for (uint32_t s = first + 1; s <= last; ++s) {
    consumed += SegmentInputLengthAt(sa, s);
    fixedLength += ShownLength(sa, s);
    Check(AcceptCurrentChoiceAt(self, sa, s), __LINE__, "result");
  }
  Check(Truth(ObjectMethod(engine.Value(), operation_PMESleep)), __LINE__, "result");
  EndConversionDisplay(self);
  Check(TargetStart(self) == 0, __LINE__, "Field(self, targetStart) == 0");
  DeleteConsumedReading(self, consumed, true);
  // Stops at 0 when the segments used more of the reading than the target covers.
  uint32_t targetLength = TargetLength(self) - std::min(consumed, TargetLength(self));
  if (!Check(ip >= fixedLength, __LINE__, "insertionPoint >= displayLength")) fixedLength = std::min(fixedLength, ip);
  if (fixedLength > 0) {
    const DisplayCopy copy(Display(self), 0, fixedLength);
    // The candidates take the place of the consumed reading at its front. If 6 characters were
    // consumed and 3 are shown, the reading, the input length and the target all end 3 shorter.
    ReplaceInReading(Reading(self), {0, 0}, copy.Characters(), fixedLength, PlainBaseStyle(self));
    targetLength += fixedLength;
    SetHalf(self, IB_FIELD(inputDisplayLength), InputLength(self) + fixedLength);
  }
  SetTargetLength(self, targetLength);
  SetHalf(self, IB_FIELD(selectNumber), 0);
  CheckReadingExtent(self);
  MarkDisplayRange(self, {0, TargetLength(self)}, true);
  CheckDisplay(self);
  Check(!Converting(self), __LINE__, "fixedAllInput == !Converting(self)");
  // Takes the step to the left for which MoveInsertionPoint had asked; before this the point still
  // stands where the conversion left it.
  PlaceInsertionPoint(self, int64_t(InsertionPoint(self)) - 1);
}

// ---- The conversion commands ----

void ShrinkTargetRange(RAMReference self) {
  if (!Check(!Converting(self), __LINE__, "Converting(self) == false")) return;
  const uint32_t n = TargetLength(self);
  // The target keeps at least one character, so a conversion has something to work on.
  if (n <= 1) return;
  Check(TargetStart(self) == 0, __LINE__, "targetStart == 0");
  CheckDisplay(self);
  SetTargetLength(self, n - 1);
  // The character that drops out loses its underline: going from 4 to 3 unmarks position 3.
  MarkDisplayRange(self, {TargetStart(self) + n - 1, 1}, false);
}

void ExtendTargetRange(RAMReference self) {
  if (!Check(!Converting(self), __LINE__, "Converting(self) == false")) return;
  if (!Check(TargetStart(self) == 0, __LINE__, "targetRange.start == 0")) return;
  const uint32_t p = TargetStart(self) + TargetLength(self);
  if (!Check(p <= DisplayLength(self), __LINE__, "range.start <= textLength")) return;
  // At the end of the display there is nothing to add, and the call has no effect.
  if (p < DisplayLength(self)) {
    MarkDisplayRange(self, {p, 1}, true);
    SetTargetLength(self, TargetLength(self) + 1);
  }
}

// Sends the target to the keyboard unconverted. What is left of the reading becomes the new
// target.
void TypeOutTargetRange(RAMReference self) {
  if (!Check(!Converting(self), __LINE__, "Converting(self) == false")) return;
  const TextRange r{TargetStart(self), TargetLength(self)};
  if (!Check(r.start == 0, __LINE__, "typeOutRange.start == 0")) return;
  CheckDisplay(self);
  HideList();
  NotifyPanel();
  TypeOut(self, r);
  Check(InputStart(self) == 0, __LINE__, "Field(self, inputDisplayStart) == 0");
  Check(InputLength(self) >= r.length, __LINE__, "Field(self, inputDisplayLength) >= typeOutRange.length");
  // TypeOut has shortened only the display, so until this line the two texts differ in length.
  // CheckDisplay must not run between the two.
  DeleteConsumedReading(self, r.length, true);
  CheckReadingExtent(self);
  const uint32_t t = InputLength(self);
  Check(t == LengthOf(Reading(self)), __LINE__, "range.length == TextLength(InputText(self))");
  Check(t == DisplayLength(self), __LINE__, "range.length == TextLength(displayText)");
  SetTargetLength(self, t);
  MarkDisplayRange(self, {0, std::min(t, DisplayLength(self))}, true);
  CheckDisplay(self);
}

// Puts the buffer into the converting state with the first segment current. An empty array leaves
// the state as it was and answers false, but the list is marked stale either way.
bool BeginConversionDisplay(RAMReference self, RAMReference sa) {
  bool result = false;
  if (Check(IsA(sa, SegmentArray_), __LINE__, "Implements(candidates, SegmentArray_)")) {
    const uint32_t n = SegmentArray_BlockNumber(sa) & 0xFFFF;
    if (n != 0) {
      SetConverting(self, true);
      SetWord(self, IB_FIELD(currentSegment), 1);
      SetHalf(self, IB_FIELD(selectNumber), 0);
      SetRefField(self, IB_FIELD(displayCandidates), sa);
      SetHalf(self, IB_FIELD(candidatesDisplayStart), 0);
      SetHalf(self, IB_FIELD(candidatesDisplayLength), n);
      result = true;
    }
  }
  if (!Same(ListSegmentArray(self), DisplayCandidates(self))) HideList();
  // The marker makes ShowCandidateList build the list afresh at its next opening, even for the
  // same array.
  SetWord(self, IB_FIELD(listSegmentIndex), kCandidatesChangedSegment);
  NotifyPanel();
  return result;
}

bool ConvertTargetRange(RAMReference self) {
  const TextRange r{TargetStart(self), TargetLength(self)};
  if (!Check(r.start == 0, __LINE__, "range.start == 0")) return false;
  CheckDisplay(self);
  const RAMReference reading = Reading(self);
  // A target that covers the whole reading is passed as no range at all.
  const RAMReference sa =
      KKCMatchText(self, reading, LengthOf(reading) == r.length ? nullptr : &r, kEveryConversionMode);
  // Without a result nothing has been changed, and the reading stays open for editing.
  if (sa.IsNil()) return false;
  const bool ok = BeginConversionDisplay(self, sa);
  if (ok) {
    // The start has to be in place before the redisplay, which compares it with the first
    // segment's position.
    SetHalf(self, IB_FIELD(inputDisplayStart), r.start);
    Check(InputLength(self) == LengthOf(reading), __LINE__, "Field(self, inputDisplayLength) == TextLength(inputText)");
    FlagsKept kept;
    RedisplayConversion(self);
  }
  return ok;
}

// Changes the current segment's share of the input by delta and shows the result. The segments
// behind it may be divided anew, so their number is taken again from the array.
bool RematchCurrentSegment(RAMReference self, uint32_t index, int32_t delta) {
  // A list for this segment or a later one may no longer fit after the rematch. One for an earlier
  // segment stays.
  if (ListSegmentIndex(self) >= index) {
    HideList();
    SetWord(self, IB_FIELD(listSegmentIndex), 0);
  }
  const RAMReference engine = Engine(self);
  const bool ok = Truth(ObjectMethod(self.Value(), operation_EngineRematchAt,
                                     Arguments(engine.Value(), index, uint32_t(delta))));
  const RAMReference sa = TextInputConverter_ConvertedData(engine);
  if (!Check(Converting(self), __LINE__, "Converting(self)")) return false;
  if (!Check(IsA(sa, SegmentArray_), __LINE__, "Implements(segmentArray, SegmentArray_)")) return false;
  if (!Check(DisplayStart(self) < index, __LINE__, "Field(self, candidatesDisplayStart) < index")) return false;
  if (!Check(SegmentArray_BlockNumber(sa) >= index, __LINE__, "BlockNumber(segmentArray) >= index")) return false;
  Check(CurrentSegment(self) == index, __LINE__, "Field((self), currentSegment) == index");
  // The engine may answer with another array, and the later checks compare the stored one with the
  // engine's.
  if (!Same(DisplayCandidates(self), sa)) SetRefField(self, IB_FIELD(displayCandidates), sa);
  // With one segment already accepted and 4 in the array, 3 remain on display.
  SetHalf(self, IB_FIELD(candidatesDisplayLength), SegmentArray_BlockNumber(sa) - DisplayStart(self));
  SetHalf(self, IB_FIELD(selectNumber), 0);
  if (ok)
    RedisplayConversion(self);
  else
    Sound_Honk();
  return ok;
}

bool ChangeCurrentSegment(RAMReference self, bool extend) {
  const RAMReference sa = DisplayCandidates(self);
  const uint32_t s = CurrentSegment(self);
  if (!Check(0 < s && s <= SegmentArray_BlockNumber(sa), __LINE__, "0 < segment && segment <= BlockNumber(segmentArray)"))
    return false;
  const InputPieceRange r = InputRangeAt(sa, s);
  // A segment of one character cannot shrink and counts as done, without a honk.
  if (!extend) return r.length > 1 ? RematchCurrentSegment(self, s, -1) : true;
  const uint32_t readingLength = LengthOf(TextInputConverter_InputData(Engine(self)));
  // Growing needs input behind the segment. Start 3 and length 2 in an input of 5 leaves none, so
  // nothing is asked of the engine.
  return uint32_t(r.start) + r.length < readingLength ? RematchCurrentSegment(self, s, +1) : true;
}

// Accepts every shown segment or those up to the current one, types out their text and removes
// their reading. The segments that are left stay in conversion.
bool AcceptConversion(RAMReference self, bool all) {
  if (!Check(Converting(self), __LINE__, "Converting(self)")) return true;
  CheckDisplay(self);
  const RAMReference engine = Engine(self);
  const RAMReference sa = DisplayCandidates(self);
  if (!Check(Same(sa, TextInputConverter_ConvertedData(engine)), __LINE__,
             "DirectID(segmentArray) == DirectID(TextInputConvertedData(kkcEngine))"))
    return true;
  // Kept in locals because EndConversionDisplay clears both fields before they are last used.
  const uint32_t start = DisplayStart(self), count = DisplayCount(self);
  const uint32_t end = all ? start + count : CurrentSegment(self);
  if (!Check(end <= start + count, __LINE__, "endSegment <= candidatesDisplayStart + candidatesDisplayLength"))
    return true;
  WithdrawConfirmation();
  HideList();
  uint32_t readingCount = 0, textLength = 0;
  for (uint32_t s = start + 1; s <= end; ++s) {
    readingCount += SegmentInputLengthAt(sa, s);
    textLength += ShownLength(sa, s);
    Check(AcceptCurrentChoiceAt(self, sa, s), __LINE__, "result");
  }
  // With nothing left the engine sleeps and the state is cleared. Otherwise the window onto the
  // array moves: from start 0, count 5 and current segment 2 it goes to start 2, count 3 and
  // current segment 3.
  if (end == start + count) {
    Check(Truth(ObjectMethod(engine.Value(), operation_PMESleep)), __LINE__, "result");
    EndConversionDisplay(self);
  } else {
    SetHalf(self, IB_FIELD(candidatesDisplayLength), count - (end - start));
    SetHalf(self, IB_FIELD(candidatesDisplayStart), end);
    if (CurrentSegment(self) < end + 1) SetWord(self, IB_FIELD(currentSegment), end + 1);
  }
  if (textLength != 0) TypeOut(self, {0, textLength});
  uint32_t t = TargetLength(self);
  Check(TargetStart(self) == 0, __LINE__, "Field(self, targetStart) == 0");
  // Comes after the state change above, since it treats the input start differently once the
  // conversion has ended.
  DeleteConsumedReading(self, readingCount, true);
  t = (t - readingCount) & 0xFFFF;
  // A target that was used up completely grows to all the text that is left, so the next
  // conversion has something to take.
  if (t == 0) t = DisplayLength(self) & 0xFFFF;
  SetTargetLength(self, t);
  SetHalf(self, IB_FIELD(selectNumber), 0);
  CheckReadingExtent(self);
  TextRange range{0, t};
  // While segments remain, the underline belongs to the first of them rather than to the target,
  // whose length counts reading characters.
  if (Converting(self)) {
    const uint32_t index = DisplayStart(self) + 1;
    Check(Same(sa, DisplayCandidates(self)), __LINE__, "segmentArray == Field(self, displayCandidates)");
    Check(t != 0, __LINE__, "targetLength != 0");
    Check(BeforeCandidates(self) == 0, __LINE__, "Field(self, beforeCandidates) == 0");
    Check(DisplayCount(self) != 0, __LINE__, "Field(self, candidatesDisplayLength) != 0");
    Check(SegmentInputLengthAt(sa, index) <= t, __LINE__, "InputLengthAt(self, segmentArray, index) <= targetLength");
    Check(CurrentSegment(self) == index, __LINE__, "Field((self), currentSegment) == index");
    const uint32_t c = SegmentCurrentChoiceAt(sa, index);
    TextRange choiceRange{};
    if (!Check(SegmentChoiceTextRangeAt(sa, index, c, &choiceRange), __LINE__,
               "SegmentChoiceTextRangeAt(segmentArray, index, choice, &choiceRange) != nil"))
      return true;
    // The accepted text is gone from the front, so the next candidate starts at 0.
    range = {0, choiceRange.length};
  }
  MarkDisplayRange(self, range, true);
  CheckDisplay(self);
  return true;
}

// Drops the candidates and shows the reading again. Segments accepted earlier have already left
// the reading and do not come back.
bool CancelConversion(RAMReference self) {
  if (!Check(Converting(self), __LINE__, "Converting(self)")) return true;
  CheckDisplay(self);
  const RAMReference engine = Engine(self);
  const RAMReference converted = TextInputConverter_ConvertedData(engine);
  const uint32_t n = converted.IsNil() ? 0 : SegmentArray_BlockNumber(converted);
  Check(DisplayStart(self) + DisplayCount(self) == n, __LINE__, "index + Field(self, candidatesDisplayLength) == number");
  for (uint32_t s = DisplayStart(self) + 1; s <= n; ++s) {
    // Each segment is first asked not to be learned and then cancelled at the engine. The array is
    // fetched again in each pass instead of being held across the cancelling.
    ObjectMethod(self.Value(), operation_RequestDontLearnChoice,
                 Arguments(TextInputConverter_ConvertedData(engine).Value(), s));
    Check(Truth(ObjectMethod(self.Value(), operation_EngineCancelChoiceAt, Arguments(engine.Value(), s))), __LINE__,
          "result");
  }
  EndConversionDisplay(self);
  // ReplaceReading refuses to edit while this is not 0.
  SetHalf(self, IB_FIELD(inputDisplayStart), 0);
  Check(TargetStart(self) == 0, __LINE__, "Field(self, targetStart) == 0");
  Check(BeforeCandidates(self) == 0, __LINE__, "Field(self, beforeCandidates) == 0");
  // No segments are on display any more, so this shows the plain reading with the target
  // underlined.
  RedisplayConversion(self);
  return true;
}

// ---- The candidates list ----

bool StepChoice(RAMReference holder, RAMReference sa, uint32_t index, bool wrap, bool backward) {
  return backward ? SelectPreviousChoiceAt(holder, sa, index, wrap) : SelectNextChoiceAt(holder, sa, index, wrap);
}

RAMReference ListView() {
  return Exists(iCandidatesListWindow) ? RAMReference(uint32_t(ObjectMethod(iCandidatesListWindow.Value(),
                                                                            operation_FirstSubview)))
                                       : nilObject;
}

// Shows the list for one segment and answers the array it now belongs to, which can differ from
// the one passed in. `holder` answers for the choices: the buffer for a conversion, the reading
// for handwriting.
RAMReference ShowCandidateList(RAMReference self, RAMReference sa, uint32_t index, RAMReference holder, bool rebuild,
                               bool backward) {
  // Another array or segment means that the old list is closed and a new one built. If the list
  // already shows this segment, the request steps to the next or previous choice instead.
  if (!Same(ListSegmentArray(self), sa) || ListSegmentIndex(self) != index) {
    if (ListOnScreen()) {
      HideList();
      SetHalf(self, IB_FIELD(selectNumber), 0);
    }
    rebuild = true;
  } else if (ListOnScreen()) {
    StepChoice(holder, sa, index, true, backward);
  }
  const RAMReference view = ListView();
  if (rebuild) {
    // The result replaces `sa` for everything that follows, including the caller, so the rows, the
    // stored array and the display refer to the same data.
    sa = MakeAllCandidatesAt(holder, sa, index);
    if (Exists(view)) {
      const RAMReference list = RAMReference(uint32_t(ObjectMethod(view.Value(), operation_List)));
      ObjectMethod(holder.Value(), operation_CreateTextListForSelectionAt, Arguments(sa.Value(), index, list.Value()));
    }
    SetRefField(self, IB_FIELD(listSegmentArray), sa);
    SetWord(self, IB_FIELD(listSegmentIndex), index);
  }
  if (!Check(!ListSegmentArray(self).IsNil() && Same(ListSegmentArray(self), sa), __LINE__,
             "DirectID(Field(self, listSegmentArray)) == DirectID(segmentArray)"))
    return sa;
  if (Exists(view)) {
    // Row numbers are choice numbers, so the current choice is the selected row.
    ObjectMethod(view.Value(), operation_SetSelectedRow,
                 Arguments(SegmentCurrentChoiceAt(ListSegmentArray(self), ListSegmentIndex(self))));
    ObjectMethod(view.Value(), operation_ScrollToBeginning);
    ObjectMethod(view.Value(), operation_ShowSelection);
  }
  if (Exists(iCandidatesListWindow) && !ListOnScreen()) Send(iCandidatesListWindow, operation_Show);
  return sa;
}

void OpenCandidateList(RAMReference self, uint32_t index, bool backward) {
  const RAMReference old = DisplayCandidates(self);
  const RAMReference engine = Engine(self);
  uint32_t k = SelectNumber(self);
  const uint32_t current = CurrentSegment(self);
  if (!Check(IsA(engine, TextInputConverter_), __LINE__, "Implements(engine, TextInputConverter_)")) return;
  if (!Check(Same(old, TextInputConverter_ConvertedData(engine)), __LINE__,
             "DirectID(oldArray) == DirectID(TextInputConvertedData(engine))"))
    return;
  // When another segment is opened, the underline moves from the old one to the new and the tap
  // count starts over. Both ranges are worked out with the old array, which the display still
  // shows.
  if (index != current) {
    TextRange r{};
    if (SegmentDisplayRange(self, old, current, &r)) MarkDisplayRange(self, r, false);
    SetWord(self, IB_FIELD(currentSegment), index);
    if (SegmentDisplayRange(self, old, index, &r)) MarkDisplayRange(self, r, true);
    k = 0;
  }
  // A delta of 0 leaves the segment's length as it is. If the rematch fails, the old array stays
  // in use and no rebuild is requested.
  const bool ok = Truth(ObjectMethod(self.Value(), operation_EngineRematchAt, Arguments(engine.Value(), index, 0u)));
  RAMReference sa = ok ? TextInputConverter_ConvertedData(engine) : old;
  sa = ShowCandidateList(self, sa, index, self, ok, backward);
  if (!Same(sa, old)) SetRefField(self, IB_FIELD(displayCandidates), sa);
  // Opening the list directly counts like two taps, so the next tap on the segment goes to the
  // list as well.
  if (k < 2) SetHalf(self, IB_FIELD(selectNumber), 2);
}

void TapOnCurrentSegment(RAMReference self, bool backward) {
  if (!Same(ListSegmentArray(self), DisplayCandidates(self))) HideList();
  const uint32_t s = CurrentSegment(self);
  uint32_t k = SelectNumber(self);
  // The first tap steps to another choice and makes the count 1. The second steps again, reaches 2
  // and opens the list in the same call. A step that fails does not count.
  if (k < 2) {
    const RAMReference sa = TextInputConverter_ConvertedData(Engine(self));
    TextRange range{};
    if (!sa.IsNil() && SegmentDisplayRange(self, sa, s, &range) && StepChoice(self, sa, s, true, backward)) {
      ++k;
      SetHalf(self, IB_FIELD(selectNumber), k);
    }
  }
  if (k >= 2) OpenCandidateList(self, s, backward);
}

// ---- Taps ----

int32_t WidthOf(RAMReference text, RAMReference style) {
  const uint32_t length = LengthOf(text);
  if (length == 0) return 0;
  TextRange all{0, length};
  return TextToTotalWidth(text, &all, style);
}

// The displayed segment whose candidate lies under x (from the content's
// left edge); 0 beyond the last one or at the start of the first.
uint32_t SegmentAtPosition(RAMReference self, int32_t x) {
  const RAMReference plain = PlainBaseStyle(self);
  if (plain.IsNil()) return 0;
  const RAMReference sa = DisplayCandidates(self);
  uint32_t s = DisplayStart(self);
  const uint32_t last = s + DisplayCount(self);
  TextRange before{0, BeforeCandidates(self)};
  int32_t w = before.length == 0 ? 0 : TextToTotalWidth(Display(self), &before, plain);
  // Walks the pieces from the left, taking each width off x. With widths 100 and 80 and x = 150,
  // the first piece leaves 50, which lies within the second, so segment 2 is the answer.
  while (w < x) {
    if (++s > last) break;
    x -= w;
    w = WidthOf(RAMReference(uint32_t(ObjectMethod(self.Value(), operation_CurrentChoiceTextAt, Arguments(sa.Value(), s)))),
                plain);
  }
  // Stopping before the first segment means that the tap fell on the text ahead of the candidates.
  return DisplayStart(self) < s && s <= last ? s : 0;
}

// The reading character (from 1) under x when it came from handwriting.
uint32_t HandwrittenCharacterAt(RAMReference self, int32_t x) {
  const RAMReference reading = Reading(self);
  const uint32_t n = LengthOf(reading);
  const RAMReference plain = PlainBaseStyle(self);
  if (!Check(!plain.IsNil(), __LINE__, "baseStyle != nilObject")) return 0;
  if (!Check(!BoldStyle(self).IsNil(), __LINE__, "boldStyle != nilObject")) return 0;
  RAMReference style = plain;
  uint32_t position = 0;
  int32_t w = 0;
  // The same walk as in SegmentAtPosition, one character at a time and over the reading, so it is
  // meant for use outside a conversion, when the display shows the same characters.
  while (w < x) {
    if (++position > n) break;
    x -= w;
    uint32_t index = 0;
    const bool handwritten =
        !RAMReference(uint32_t(ObjectMethod(reading.Value(), operation_HWRCandidatesAt, Arguments(position, &index))))
             .IsNil();
    style = handwritten ? BoldStyle(self) : plain;
    TextRange one{position - 1, 1};
    w = TextToTotalWidth(reading, &one, style);
  }
  // The style left by the last step belongs to the character under x, so a bold one marks it as
  // handwritten.
  return position <= n && IsBold(style) ? position : 0;
}

// During a conversion a tap opens the list of the segment under it, and a tap elsewhere is
// ignored. Otherwise a handwritten character opens its own candidates, and any other place sets
// the insertion point. The option key reverses the stepping.
void Tap(RAMReference self, RAMReference touch) {
  Dot p{};
  ObjectMethod(touch.Value(), operation_StartPoint, Arguments(&p));
  const bool backward = Truth(ObjectMethod(touch.Value(), operation_StartOptionKey));
  Box content{};
  ObjectMethod(self.Value(), operation_ContentBox, Arguments(&content));
  const int32_t x = p.h - content.left;
  TextSelection selection{};
  bool over = false;
  {
    // The formatter is held only for this block and is given back before anything below changes
    // the text.
    const CheckedOutFormatter formatter(self, true);
    if (formatter) {
      over = TextFormatter_DotOverText(formatter.Formatter(), &p);
      TextFormatter_DotToTextSelection(formatter.Formatter(), kDotToCaret, &p, &selection);
    }
  }
  if (Converting(self)) {
    const uint32_t s = over ? SegmentAtPosition(self, x) : 0;
    if (s != 0) OpenCandidateList(self, s, backward);
    return;
  }
  if (over && x > 0) {
    if (const uint32_t position = HandwrittenCharacterAt(self, x); position != 0) {
      const RAMReference reading = Reading(self);
      uint32_t index = 0;
      const RAMReference sa =
          RAMReference(uint32_t(ObjectMethod(reading.Value(), operation_HWRCandidatesAt, Arguments(position, &index))));
      // The reading is the holder here, so the choice is made in the handwriting data and not in
      // the engine's.
      ShowCandidateList(self, sa, index, reading, true, backward);
      return;
    }
  }
  PlaceInsertionPoint(self, selection.chars.start);
}

// ---- Checks ----

void CheckDisplay(RAMReference self) {
  TextRange input{InputStart(self), InputLength(self)};
  // Starts from the whole reading. Each segment takes its input off the length and adds its shown
  // text to the start: a reading of 6 with one segment of 4 shown as 2 ends at start 2 and length
  // 2, for a display of 4.
  TextRange display{0, BeforeCandidates(self) + InputLength(self)};
  Check(LengthOf(Reading(self)) == display.length, __LINE__, "TextLength(inputText) == displayRange.length");
  const uint32_t length = DisplayLength(self);
  TextRange select{};
  if (DisplayCount(self) != 0) {
    if (!Check(Converting(self), __LINE__, "Converting(self)")) return;
    const RAMReference sa = DisplayCandidates(self);
    const uint32_t first = DisplayStart(self) + 1, last = DisplayStart(self) + DisplayCount(self);
    bool sawCurrent = false;
    for (uint32_t s = first; s <= last; ++s) {
      const InputPieceRange r = InputRangeAt(sa, s);
      const RAMReference text =
          RAMReference(uint32_t(ObjectMethod(self.Value(), operation_CurrentChoiceTextAt, Arguments(sa.Value(), s))));
      if (!Check(r.length != 0, __LINE__, "inputLength != 0")) return;
      // The first segment has to begin where the input on display begins. A gap is skipped so that
      // the walk can go on, but it is reported.
      if (s == first) {
        if (!Check(r.start >= input.start, __LINE__, "inputStartPoint >= inputRange.start")) return;
        const uint32_t skip = r.start - input.start;
        if (!Check(skip <= input.length, __LINE__, "skipInput <= inputRange.length")) return;
        display.start = BeforeCandidates(self) + skip;
        display.length -= std::min(skip, display.length);
        input.start += skip;
        input.length -= skip;
        Check(skip == 0, __LINE__, "skipInput == 0");
        Check(s <= CurrentSegment(self), __LINE__, "segment <= currentSegment");
      }
      if (!Check(r.start == input.start, __LINE__, "inputStartPoint == inputRange.start")) return;
      if (!Check(r.length <= input.length, __LINE__, "inputLength <= inputRange.length")) return;
      input.start += r.length;
      input.length -= r.length;
      if (!Check(display.length >= r.length, __LINE__, "displayRange.length >= inputLength")) return;
      display.length -= r.length;
      const uint32_t shown = LengthOf(text);
      if (s == CurrentSegment(self)) {
        select = {display.start, shown};
        sawCurrent = true;
      }
      display.start += shown;
      if (!Check(display.start <= length, __LINE__, "displayRange.start <= TextLength(displayText)")) return;
    }
    Check(sawCurrent, __LINE__, "segment > currentSegment");
  } else {
    Check(TargetStart(self) == 0, __LINE__, "targetStart == 0");
    Check(TargetStart(self) + TargetLength(self) <= InputLength(self), __LINE__,
          "targetStart + targetLength <= inputRange.length");
    select = {TargetStart(self), TargetLength(self)};
  }
  // Whatever is underlined, a segment or the target, must lie within the display.
  Check(select.start + select.length <= length, __LINE__, "selectRange.start + selectRange.length <= TextLength(displayText)");
  Check(display.start + display.length == length, __LINE__,
        "displayRange.start + displayRange.length == TextLength(displayText)");
}

// ---- Look ----

void Draw(RAMReference self) {
  {
    FlagsKept kept;
    InheritedObjectMethod(InputBuffer_, self.Value(), operation_Draw);
  }
  // OpenInputBuffer sets the border and CloseInputBuffer removes it, so this keeps the caret to an
  // open buffer.
  if (RAMReference(uint32_t(ObjectMethod(self.Value(), operation_Border))).IsNil()) return;
  const RAMReference plain = PlainBaseStyle(self);
  if (plain.IsNil()) return;
  const RAMReference display = Display(self);
  TextRange before{0, InsertionPoint(self)};
  const int32_t w = Exists(display) && before.length > 0 ? TextToTotalWidth(display, &before, plain) : 0;
  Box box{}, second{};
  TextField_TextFormattingBoxes(self, &box, &second);
  Box caret{};
  // The caret is 512 wide and centred on the insertion point: with the box at 1000 and 3000 of
  // text before it, it runs from 3744 to 4256. It also stays 256 inside the box at top and bottom.
  caret.left = box.left + w - 256;
  caret.right = caret.left + 512;
  caret.top = box.top + 256;
  caret.bottom = box.bottom - 256;
  const RAMReference canvas = CurrentCanvas();
  if (Exists(canvas)) ObjectMethod(canvas.Value(), operation_PaintBox, Arguments(CurrentClip().Value(), &caret));
}

// Gives the buffer its open colour and a border; the border also lets Draw paint the caret.
void OpenInputBuffer(RAMReference self) {
  WriteWordField(self, _Viewable_color_fixedOffset_, kOpenInputBufferColor);
  ObjectMethod(self.Value(), operation_SetBorder, Arguments(iBorderBlack2.Value()));
}

void CloseInputBuffer(RAMReference self) {
  // The closed colour comes from the view's alternate colour field, so that field has to hold it.
  WriteWordField(self, _Viewable_color_fixedOffset_, ReadWordField(self, _Viewable_altColor_fixedOffset_));
  ObjectMethod(self.Value(), operation_SetBorder, Arguments(0u));
}

using native_routine_table::A;
using native_routine_table::I;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

ArgumentWord Done() { return 0; }

// Binds each routine name to a function taking the object and its argument words by position.
// Commands without a result answer 0 by way of Done.
const Routine kRoutines[] = {
    {"InputBuffer_AboutToHide",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Withdrawn before the view goes, so that the dialog cannot later fix a conversion in a
       // hidden buffer.
       WithdrawConfirmation();
       return InheritedObjectMethod(InputBuffer_, s, operation_AboutToHide, a);
     }},
    {"InputBuffer_Draw", [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Draw(Ref(s)), Done(); }},
    {"InputBuffer_Tap", [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Tap(Ref(s), Ref(a.words[0])), Done(); }},
    {"InputBuffer_ReplaceTextData",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceTextData(Ref(s), P<const TextRange>(a.words[0]), P<const char16_t>(a.words[1]), W(a.words[2]));
       return Done();
     }},
    {"InputBuffer_AboutToShow",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The styles must exist before the inherited showing, since display edits refuse to work
       // with a nil style.
       MakeDisplayStyles(Ref(s));
       Check(AllStyleMade(Ref(s)), __LINE__, "allStyleMade");
       return InheritedObjectMethod(InputBuffer_, s, operation_AboutToShow, a);
     }},
    {"InputBuffer_SelectChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SelectChoice(Ref(s), Ref(a.words[0]), W(a.words[1]), W(a.words[2]));
     }},
    {"InputBuffer_KKCEngine", [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Engine(Ref(s)).Value(); }},
    {"InputBuffer_SetKKCEngine",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetRefField(Ref(s), IB_FIELD(kKCEngine), Ref(a.words[0]));
       return Done();
     }},
    {"InputBuffer_NthCharacterBeforeInsertionPoint",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return NthCharacterBeforeInsertionPoint(Ref(s), W(a.words[0])); }},
    {"InputBuffer_DeleteCharactersBeforeInsertionPoint",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DeleteCharactersBeforeInsertionPoint(Ref(s), W(a.words[0])), Done();
     }},
    {"InputBuffer_MoveInsertionPoint",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return MoveInsertionPoint(Ref(s), I(a.words[0])), Done(); }},
    {"InputBuffer_InsertHWRCandidate",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InsertHWRCandidate(Ref(s), W(a.words[0]), Ref(a.words[1]), W(a.words[2]), Ref(a.words[3]));
       return Done();
     }},
    {"InputBuffer_FinishConversion", [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FinishConversion(Ref(s)); }},
    {"InputBuffer_ShrinkTargetRange",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ShrinkTargetRange(Ref(s)), Done(); }},
    {"InputBuffer_ExtendTargetRange",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ExtendTargetRange(Ref(s)), Done(); }},
    {"InputBuffer_TypeOutTargetRange",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TypeOutTargetRange(Ref(s)), Done(); }},
    {"InputBuffer_ConvertTargetRange",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ConvertTargetRange(Ref(s)); }},
    {"InputBuffer_ShrinkCurrentSegmentAndRematch",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ChangeCurrentSegment(Ref(s), false); }},
    {"InputBuffer_ExtendCurrentSegmentAndRematch",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ChangeCurrentSegment(Ref(s), true); }},
    {"InputBuffer_AcceptConversion",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return AcceptConversion(Ref(s), Truth(a.words[0])); }},
    {"InputBuffer_CancelConversion",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CancelConversion(Ref(s)); }},
    {"InputBuffer_TapOnCurrentSegment",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TapOnCurrentSegment(Ref(s), Truth(a.words[0])), Done(); }},
    {"InputBuffer_FixCandidatesAndMoveInsertionPoint",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FixCandidatesAndMoveInsertionPoint(Ref(s)), Done(); }},
    {"InputBuffer_OnCandidateTapped",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return OnCandidateTapped(Ref(s), W(a.words[0])), Done(); }},
    {"InputBuffer_CloseInputBuffer",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CloseInputBuffer(Ref(s)), Done(); }},
    {"InputBuffer_OpenInputBuffer",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OpenInputBuffer(Ref(s)), Done(); }},
};

const ImageIndexical kIndexicals[] = {
    {"iInputBuffer", &iInputBuffer},
    {"iCandidatesListWindow", &iCandidatesListWindow},
    {"iBorderBlack2", &iBorderBlack2},
};

}  // namespace

InputBufferState InputBuffer_State(RAMReference b) {
  // The values are matched to the fields of InputBufferState by position, so the order here must
  // follow its declaration.
  return {ListSegmentIndex(b), InsertionPoint(b), TargetStart(b), TargetLength(b), DisplayStart(b), DisplayCount(b),
          InputStart(b), InputLength(b), BeforeCandidates(b), Converting(b), AllStyleMade(b), CurrentSegment(b),
          SelectNumber(b)};
}

// Returns the buffer to an empty reading with no engine and no conversion. It does not hide the
// list or tell the panel.
void InputBuffer_Reinitialize(RAMReference buffer) {
  const RAMReference b = Object_DirectID(buffer);
  // With no data store the display has length 0, which agrees with the new reading.
  TextField_SetDataStore(b, nilObject);
  const RAMReference reading = Object_NewTransient(TextWithHWRCandidates_, 0);
  SetRefField(reading, _TextWithHWRCandidates_baseStyle_fixedOffset_, iBook14);
  SetRefField(b, IB_FIELD(inputText), reading);
  SetRefField(b, IB_FIELD(kKCEngine), nilObject);
  SetRefField(b, IB_FIELD(displayCandidates), nilObject);
  SetRefField(b, IB_FIELD(listSegmentArray), nilObject);
  // Word and halfword fields are cleared in separate loops because each width has its own writer;
  // mixing them could touch a neighbouring field.
  for (uint32_t offset : {uint32_t(IB_FIELD(listSegmentIndex)), uint32_t(IB_FIELD(insertionPoint)),
                          uint32_t(IB_FIELD(beforeCandidates)), uint32_t(IB_FIELD(currentSegment))})
    SetWord(b, offset, 0);
  for (uint32_t offset :
       {uint32_t(IB_FIELD(targetStart)), uint32_t(IB_FIELD(targetLength)), uint32_t(IB_FIELD(candidatesDisplayStart)),
        uint32_t(IB_FIELD(candidatesDisplayLength)), uint32_t(IB_FIELD(inputDisplayStart)),
        uint32_t(IB_FIELD(inputDisplayLength)), uint32_t(IB_FIELD(selectNumber))})
    SetHalf(b, offset, 0);
  SetConverting(b, false);
}

void InputBuffer_CheckDisplay(RAMReference buffer) { CheckDisplay(buffer); }

// Makes the routines and the indexicals known to the object system; callers reach the commands
// above by those names.
void InstallInputBufferRoutines() {
  RegisterRoutines(kRoutines, &InputBufferCode);
  RegisterImageIndexicals(kIndexicals);
}

/*
 * Keeps the tape as one string in a text field and edits it by deleting ranges and appending
 * characters. Number, text, divider and blank lines all pass through PaperTape_AppendLine, which
 * makes room by dropping the oldest line and can then have PaperTape_ShowMinimalTape fit the box
 * to the text. Fitting and dragging move just the top edge of the box. The width in characters is
 * stored when the content size changes, and the divider and number lines are sized from that
 * stored value.
 */
#include "Applications/Calculator/PaperTape.h"

#include <algorithm>

#include "Applications/Calculator/CalculatorAsking.h"
#include "Applications/Calculator/CalculatorCodeWords.h"
#include "Applications/Calculator/CalculatorDisplay.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Numbers/NumberFormatting.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "PaperTape.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kPaperTapeClass == PaperTape_);

namespace {

using namespace calculator_asking;

int32_t Word(RAMReference self, uint32_t offset) { return int32_t(ReadWordField(self, offset)); }
int32_t MaxLines(RAMReference self) { return Word(self, _PaperTape_maxLines_fixedOffset_); }
int32_t EmptyHeight(RAMReference self) { return Word(self, _PaperTape_emptyHeight_fixedOffset_); }

// Runs the method PaperTape inherits for the operation, so that an override here can still use the
// behaviour it replaces.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kPaperTapeClass, self.Value(), operation, arguments));
}

void Delete(RAMReference self, uint32_t start, uint32_t length) {
  const TextRange range{start, length};
  DeleteTextRange(self, &range);
}

// An empty string is skipped, so a blank line consists of nothing but the newline that
// PaperTape_AppendLine puts before it.
void Append(RAMReference self, const std::u16string& characters) {
  if (!characters.empty()) AppendCharacters(self, characters.data(), uint32_t(characters.size()));
}

// Measures the text part's formatting box in "0" characters of its style. The result is stored, so
// it has to be worked out again after the box changes size or the line builders would use the old
// width.
void RecomputeMaxCharsPerLine(RAMReference self) {
  Box format{};
  TextField_TextFormattingBoxes(self, &format, nullptr);
  WriteWordField(self, _PaperTape_maxCharsPerLine_fixedOffset_,
                 uint32_t(MaxZeroCharsInBox(TextField_TextStyleOfPart(self, kTextPart), format)));
}

}  // namespace

// A final newline counts as opening one more, empty line: "12" has one line, while "12\n" has two.
uint32_t TapeLineCount(const std::u16string& text) {
  return text.empty() ? 0 : uint32_t(std::count(text.begin(), text.end(), u'\n')) + 1;
}

int32_t PaperTape_MaxCharsPerLine(RAMReference self) { return Word(self, _PaperTape_maxCharsPerLine_fixedOffset_); }

// Works upward from the bottom edge. With bottom 200, an emptyHeight of 10 and three lines of
// height 12, the top becomes 200 - 10 - 36 = 154. An empty tape keeps just its emptyHeight.
void PaperTape_ShowMinimalTape(RAMReference self) {
  const uint32_t lines = TapeLineCount(CharactersOf(self));
  Box box = ContentBoxOf(self);
  const int32_t height = TextStyle_Height(TextField_TextStyleOfPart(self, kTextPart));
  const int32_t top = box.bottom - EmptyHeight(self) - int32_t(lines) * height;
  if (top == box.top) return;
  box.top = top;
  SetContentBoxOf(self, box);
}

// The newline goes before a new line and not after it, so the text normally ends without one. With
// maxLines 3, adding "d" to "a\nb\nc" first deletes "a\n" and then appends "\n" and "d", giving
// "b\nc\nd". One call drops at most one old line.
void PaperTape_AppendLine(RAMReference self, const std::u16string& line, bool shrink) {
  std::u16string text = CharactersOf(self);
  if (!text.empty()) {
    // Both sides are widened to signed 64 bits so that a negative maxLines compares as negative
    // and not as a huge unsigned number.
    if (int64_t(TapeLineCount(text)) >= int64_t(MaxLines(self))) {
      const size_t newline = text.find(u'\n');
      // The newline goes with the oldest line, or the tape would start with an empty line. A tape
      // of one line has no newline and is cleared whole.
      Delete(self, 0, newline == std::u16string::npos ? uint32_t(text.size()) : uint32_t(newline + 1));
      text = CharactersOf(self);
    }
    // The text was read again after the deletion. If nothing is left, the new line comes first and
    // needs no separator.
    if (!text.empty()) Append(self, u"\n");
  }
  Append(self, line);
  if (shrink) PaperTape_ShowMinimalTape(self);
}

void PaperTape_AppendDividerLine(RAMReference self) {
  // Two thirds of the line's width, rounded down: 20 characters give 40 / 3 = 13 dashes. The lower
  // bound also keeps a negative width from turning into an enormous string length.
  const int32_t dashes = std::clamp(2 * PaperTape_MaxCharsPerLine(self) / 3, 0, kMostDividerDashes);
  PaperTape_AppendLine(self, std::u16string(size_t(dashes), kEmDash), true);
}

void PaperTape_AppendNumberLine(RAMReference self, RAMReference label, double value) {
  const NumberFormatterSettings formatter = DefaultNumberFormatterSettings().value_or(NumberFormatterSettings{});
  // The numeral is given the line's width less four characters, since the label and a space share
  // the line. An empty label still leaves the space in front.
  const std::u16string numeral =
      number_formatter::FormatDouble(formatter, value, PaperTape_MaxCharsPerLine(self) - 4, -1, 1, 0);
  PaperTape_AppendLine(self, CharactersOf(label) + u" " + numeral, true);
}

void PaperTape_AppendTextLine(RAMReference self, RAMReference text) {
  PaperTape_AppendLine(self, CharactersOf(text), true);
}

// Calling this twice in a row adds one blank line, because the first call leaves a final newline
// that the second one sees: "12" becomes "12\n" and stays so. The next line then brings its own
// newline, giving "12\n\n" before its text. The first-operation flag is cleared even when no line
// is added.
void PaperTape_CheckAppendBlankLine(RAMReference self) {
  const std::u16string text = CharactersOf(self);
  if (text.size() >= 2 && text.back() != u'\n') PaperTape_AppendLine(self, u"", false);
  PaperTape_SetFirstOpPrinted(self, false);
}

// The text must be gone before the box is fitted, as the height is worked out from the lines still
// there.
void PaperTape_EraseAll(RAMReference self) {
  Delete(self, 0, HasText_TextLength(self));
  PaperTape_SetFirstOpPrinted(self, false);
  PaperTape_ShowMinimalTape(self);
}

// Removes the last line together with the newline before it, so the text left behind has no loose
// separator. In "12\n+ 3" the search finds the newline at 2 and deletes from there, leaving "12";
// "12\n3\n" also becomes "12". A single line clears the tape.
void PaperTape_EraseLastLine(RAMReference self, bool shrink) {
  const std::u16string text = CharactersOf(self);
  if (!text.empty()) {
    // The last line ends before a final newline.
    const size_t end = text.back() == u'\n' ? text.size() - 1 : text.size();
    // A text of just one newline gives end 0, where end - 1 would wrap round to the largest size.
    const size_t newline = end == 0 ? std::u16string::npos : text.rfind(u'\n', end - 1);
    const size_t start = newline == std::u16string::npos ? 0 : newline;
    Delete(self, uint32_t(start), uint32_t(text.size() - start));
  }
  if (shrink) PaperTape_ShowMinimalTape(self);
}

void PaperTape_SetContentSize(RAMReference self, const Dot& size) {
  Dot now{};
  Send(self, operation_ContentSize, Arguments(HostWord(&now)));
  // An unchanged size skips both the inherited resize and the measuring.
  if (now.h == size.h && now.v == size.v) return;
  Dot wanted = size;
  Inherited(self, operation_SetContentSize, Arguments(HostWord(&wanted)));
  // Has to follow the inherited call, since it measures the box that call has just resized.
  RecomputeMaxCharsPerLine(self);
}

// With the option key down at the start, the press tears off a text coupon. Otherwise it drags the
// top edge of the tape until the touch is done. Self is returned on every path.
RAMReference PaperTape_Press(RAMReference self, RAMReference touch) {
  if (!Exists(touch)) return self;
  if ((Send(touch, operation_StartOptionKey) & 0xFF) != 0) {
    Send(self, operation_TearOffTextCoupon, Arguments(touch.Value(), 0u, 0u));
    return self;
  }
  Dot start{};
  Send(touch, operation_StartPoint, Arguments(HostWord(&start)));
  const Box startBox = ContentBoxOf(self);
  int32_t lastV = start.v;
  for (;;) {
    // Read before the latest point, so the final position is still applied before the loop ends.
    const bool done = (Send(touch, operation_Done) & 0xFF) != 0;
    Dot latest{};
    Send(touch, operation_LatestPoint, Arguments(HostWord(&latest)));
    if (latest.v != lastV) {
      lastV = latest.v;
      Box box = ContentBoxOf(self);
      // Measured from where the press began and not from the last step, so the edge meets the
      // finger again after being held at its limit. From a top of 100, a move from 120 to 90 gives
      // 70. The limit keeps the box at least emptyHeight tall.
      box.top = std::min(startBox.top + (latest.v - start.v), box.bottom - EmptyHeight(self));
      SetContentBoxOf(self, box);
    }
    if (done) break;
    IntrinsicIfEntered(intrinsic_IdleNow);
  }
  return self;
}

bool PaperTape_FirstOpPrinted(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_PaperTape_firstOpPrinted_fixedOffset_)) != 0;
}

void PaperTape_SetFirstOpPrinted(RAMReference self, bool on) {
  WriteBitField(self, TAVEL_BIT_FIELD(_PaperTape_firstOpPrinted_fixedOffset_), on ? 1 : 0);
}

namespace {

using namespace native_routine_table;
using calculator_code_words::ContactMethod;

// In slot order.
const ContactMethod kMethods[] = {
    {operation_MaxLines.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(MaxLines(Ref(s))); }, "PaperTape_MaxLines"},
    {operation_SetMaxLines.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Just stores the limit; lines already on the tape stay until later appends.
       return WriteWordField(Ref(s), _PaperTape_maxLines_fixedOffset_, W(a.words[0])), 0;
     },
     "PaperTape_SetMaxLines"},
    {operation_HandleHotText.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PaperTape_HandleHotText"},
    {operation_Tap.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PaperTape_ShowMinimalTape(Ref(s)), 0; },
     "PaperTape_Tap"},
    {operation_SetContentSize.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PaperTape_SetContentSize(Ref(s), Out<Dot>(a.words[0])), 0;
     },
     "PaperTape_SetContentSize"},
    {operation_Press.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PaperTape_Press(Ref(s), Ref(a.words[0])).Value(); },
     "PaperTape_Press"},
    {operation_AppendDividerLine.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PaperTape_AppendDividerLine(Ref(s)), 0; },
     "PaperTape_AppendDividerLine"},
    {operation_AppendNumberLine.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PaperTape_AppendNumberLine(Ref(s), Ref(a.words[0]), Out<double>(a.words[1])), 0;
     },
     "PaperTape_AppendNumberLine"},
    {operation_AppendTextLine.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PaperTape_AppendTextLine(Ref(s), Ref(a.words[0])), 0; },
     "PaperTape_AppendTextLine"},
    {operation_CheckAppendBlankLine.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PaperTape_CheckAppendBlankLine(Ref(s)), 0; },
     "PaperTape_CheckAppendBlankLine"},
    {operation_EraseAll.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PaperTape_EraseAll(Ref(s)), 0; }, "PaperTape_EraseAll"},
    {operation_EraseLastLine.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the word decides the flag.
       return PaperTape_EraseLastLine(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     },
     "PaperTape_EraseLastLine"},
    {operation_FirstOpPrinted.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PaperTape_FirstOpPrinted(Ref(s)) ? 1 : 0; },
     "PaperTape_FirstOpPrinted"},
    {operation_SetFirstOpPrinted.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PaperTape_SetFirstOpPrinted(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     },
     "PaperTape_SetFirstOpPrinted"},
};

}  // namespace

std::span<const SystemMethod> PaperTapeOperations() {
  // Static storage keeps the table alive after the return, which the returned span depends on.
  static constexpr auto entries = calculator_code_words::MethodEntries(kMethods, calculator_code_words::kPaperTapeFirst);
  return entries;
}

void InstallPaperTapeRoutines() { calculator_code_words::InstallMethods(kMethods, calculator_code_words::kPaperTapeFirst); }

/*
 * Formats a text as a single line and paints short texts in a box, cut off or ellipsed when they
 * are too wide. Reformatting keeps two records, the line and an end marker, and renews the line's
 * width after each edit. The paint functions choose between a quick path, which draws the
 * characters directly, and a slow one, which builds a temporary formatter for styled, aligned or
 * clipped text. Ellipsing works on a temporary copy that is shortened until it fits and then goes
 * down one of the same two paths.
 */
#include "ViewSystem/TextEditing/OneLineFormatter.h"

#include <algorithm>
#include <vector>

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "OneLineFormatter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/LineGeometryCacheEntry.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr uint32_t kStackCharacters = 128;

uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
uint32_t Flags(RAMReference f) { return Ask(f, operation_FormatterFlags); }

// A nil text counts as empty, so callers need no test of their own.
uint32_t LengthOf(RAMReference text) { return text.IsNil() ? 0 : Ask(text, operation_TextLength); }

struct Metrics {
  int32_t ascent = 0, descent = 0;
};
// The style writes ascent and descent through the two host pointers, which are valid only during
// the call.
Metrics MetricsOf(RAMReference style) {
  Metrics m;
  Ask(style, operation_LineMetrics, Arguments(HostWord(&m.ascent), HostWord(&m.descent), 0u));
  return m;
}

// The plain path: the characters drawn in the style from the box's left on
// the baseline that centres the line, under the current clip, with no
// formatter and no clip of its own.
void QuickPaintTextInBox(RAMReference text, const Box& box, RAMReference style) {
  const Metrics m = MetricsOf(style);
  // With a box from 0 to 20, ascent 10 and descent 4, the baseline is (20 + 10 - 4) / 2 = 13; the
  // line then covers 3 to 17, with 3 left over on both sides.
  Dot pen{box.left, (box.top + box.bottom + m.ascent - m.descent) >> 1};
  const uint32_t length = LengthOf(text);
  // The characters are a host buffer handed to the canvas by host pointer,
  // not a record of the system: a long text gets a host buffer of its own.
  char16_t onStack[kStackCharacters];
  std::vector<char16_t> longer;
  char16_t* characters = onStack;
  // A text of exactly 128 characters still fits on the stack.
  if (length > kStackCharacters) {
    longer.resize(length);
    characters = longer.data();
  }
  TextRange range{0, length};
  CopyTextRangeToBuffer(text, &range, characters);
  const RAMReference canvas = CurrentCanvas();
  if (!canvas.IsNil())
    ObjectMethod(canvas.Value(), font_services::kFillTextOperation,
                 Arguments(CurrentClip().Value(), HostWord(characters), range.length, HostWord(&pen), style.Value(),
                           0u));
}

// The formatter's path: a transient copy of the text in a transient
// one-line formatter, centred vertically, drawn clipped to the box.
void SlowPaintTextInBox(RAMReference text, const Box& box, RAMReference style, int16_t alignment) {
  // The copy and the formatter live only for this call, and both are destroyed on the normal way
  // out and on a failure.
  const RAMReference copy = CopyText(text);
  if (copy.IsNil()) return;
  RAMReference formatter;
  RAMReference saved;
  bool clipped = false;
  try {
    const NewTextFormatterParameters parameters{copy.Value(), style.Value(), &box, alignment, 0};
    formatter = Object_NewTransient(ClassNumber(OneLineFormatter_), HostWord(&parameters));
    // 0 selects vertical centring, to match the baseline the quick path computes.
    OneLineFormatter_SetVerticalAlignment(formatter, 0);
    saved = IntersectCurrentClipBox(&box);
    // Set only once the clip has really been narrowed. `saved` starts out nil, so the flag, not
    // the reference, tells the handler whether there is a clip to restore.
    clipped = true;
    Ask(formatter, operation_DrawClipped, Arguments(1u));
  } catch (...) {
    if (clipped) SetCurrentClip(saved);
    if (!formatter.IsNil()) Object_Destroy(formatter);
    Object_Destroy(copy);
    throw;
  }
  SetCurrentClip(saved);
  // The formatter goes before the copy, which is the text it was made for.
  Object_Destroy(formatter);
  Object_Destroy(copy);
}

// A text exactly as wide as the box fits.
bool TextFitsInBox(RAMReference text, int32_t width, RAMReference style) {
  return TextWidthInStyle(text, style) <= width;
}

// The ellipsed copy that fits, or nil when even two characters and the
// ellipsis do not.
RAMReference FittingEllipsedCopy(RAMReference text, int32_t width, RAMReference style) {
  // The caller owns the copy that is returned and must destroy it; in the other cases it is
  // destroyed here.
  const RAMReference copy = CopyText(text);
  if (copy.IsNil()) return copy;
  try {
    uint32_t kept = LengthOf(copy);
    // The ellipsis goes in behind the characters kept, so the deletions below take place just in
    // front of it.
    if (!iEllipsisText.IsNil()) InsertTextRange(copy, kept, iEllipsisText, nullptr);
    while (kept > 2) {
      // Removes the last character kept: "Hello" is tried as "Hell", "Hel" and "He", each followed
      // by the ellipsis. The width is measured anew after every step, so the longest version that
      // fits is returned.
      Ask(copy, kDeleteCharacterAfterOperation, Arguments(kept - 1));
      --kept;
      if (TextFitsInBox(copy, width, style)) return copy;
    }
  } catch (...) {
    Object_Destroy(copy);
    throw;
  }
  Object_Destroy(copy);
  return nilObject;
}

}  // namespace

// Returns false, with the records untouched, while the format is marked invalid; the changed box
// has been filled in even then. The first number is not used. The supplier must already hold the
// edited text, since its present length is what gets measured.
bool OneLineFormatter_Reformat(RAMReference self, uint32_t, uint32_t inserted, uint32_t deleted, Box* changed) {
  // The whole line is always redrawn.
  if (changed != nullptr) Ask(self, operation_TextFormattingBoxes, Arguments(0u, HostWord(changed)));
  if (Flags(self) & kFormatInvalid) return false;
  // Record 0 is the line and record 1 the end marker; both must exist before they are read below.
  if (RecordCount(self) < 2) Ask(self, operation_SetCount, Arguments(2u));
  LineInfo sentinel = RecordAt(self, 1);
  // The end moves by the net change: 10 with 2 inserted and 5 deleted becomes 7. Signed 64-bit
  // arithmetic keeps a net deletion an ordinary subtraction.
  sentinel.startPoint = uint32_t(int64_t(sentinel.startPoint) + int64_t(inserted) - int64_t(deleted));
  WriteRecordAt(self, 1, sentinel);
  const RAMReference supplier(Ask(self, operation_ContentSupplier));
  const RAMReference style(Ask(self, operation_FormatStyle));
  int32_t width = 0;
  const TextRange whole{0, LengthOf(supplier)};
  if (Flags(self) & kCacheLineMeasures) {
    // The whole line measured into the geometry slot, now this line's.
    const RAMReference entry = LineGeometrySlotFor(self, 1);
    LineGeometryCacheEntry_Measure(entry, supplier, &whole, style);
    // The last position is the advance of the whole line, so the text is not measured a second
    // time for its width.
    width = LineGeometryCacheEntry_PositionAt(entry, whole.length);
  } else if (!supplier.IsNil()) {
    width = int32_t(Ask(supplier, kTextToTotalWidthOperation, Arguments(HostWord(&whole), style.Value())));
  }
  // Only the width is replaced; the line's other fields are written back as they were read.
  LineInfo line = RecordAt(self, 0);
  line.opticalWidth = width;
  WriteRecordAt(self, 0, line);
  return true;
}

int32_t OneLineFormatter_VerticalAlignment(RAMReference self) { return (Flags(self) & kCentredVertically) ? 0 : -1; }

// Values other than 0 and -1 leave the flags alone, and the formatter is told only when they
// really change.
void OneLineFormatter_SetVerticalAlignment(RAMReference self, int32_t alignment) {
  const uint32_t flags = Flags(self);
  uint32_t wanted = flags;
  if (alignment == 0) wanted |= kCentredVertically;
  else if (alignment == -1) wanted &= ~kCentredVertically;
  if (wanted != flags) Ask(self, operation_SetFormatterFlags, Arguments(wanted));
}

int32_t OneLineFormatter_LineWidth(RAMReference self) {
  // Has to come first: the width in the record is current only once the format is valid.
  EnsureValidFormat(self);
  return RecordCount(self) == 0 ? 0 : RecordAt(self, 0).opticalWidth;
}

// An empty or nil text is 0 wide without being asked to measure.
int32_t TextWidthInStyle(RAMReference text, RAMReference style) {
  const TextRange whole{0, LengthOf(text)};
  if (whole.length == 0) return 0;
  return int32_t(Ask(text, kTextToTotalWidthOperation, Arguments(HostWord(&whole), style.Value())));
}

// The dot lies on the baseline, at the left, centre or right of the text as the style's alignment
// says.
void PaintText(RAMReference text, const Dot* dot, RAMReference style) {
  if (LengthOf(text) == 0) return;
  const int16_t alignment = int16_t(Ask(style, operation_Alignment));
  const Metrics m = MetricsOf(style);
  // Centring in this box gives the dot's own baseline back: with v = 100, ascent 10 and descent 4
  // the box is 90 to 104, and (194 + 6) / 2 = 100. The right edge is the largest value, so
  // left-aligned text needs no measuring.
  Box box{dot->h, dot->v - m.ascent, 0x7FFFFFFF, dot->v + m.descent};
  if (alignment != kLeftAlignment) {
    const int32_t width = TextWidthInStyle(text, style);
    // For h = 100 and a width of 41, centred text runs from 80 to 121 and right-aligned text from
    // 59 to 100.
    box.left = alignment == kCenterAlignment ? dot->h - (width >> 1) : dot->h - width;
    box.right = box.left + width;
  }
  // The box is already where the alignment wants it, so left alignment is passed on to keep it
  // from being applied twice.
  if (IsStyledText(text)) SlowPaintTextInBox(text, box, style, kLeftAlignment);
  else QuickPaintTextInBox(text, box, style);
}

void PaintTextInBox(RAMReference text, const Box* box, RAMReference style, int16_t alignment) {
  if (LengthOf(text) == 0) return;
  // The quick path neither aligns nor clips, so it is taken only for plain, left-aligned text that
  // fits. The width is tested last, as it costs a measurement.
  if (!IsStyledText(text) && alignment == kLeftAlignment && TextFitsInBox(text, box->right - box->left, style))
    QuickPaintTextInBox(text, *box, style);
  else
    SlowPaintTextInBox(text, *box, style, alignment);
}

void PaintEllipsedTextInBox(RAMReference text, const Box* box, RAMReference style, int16_t alignment) {
  const uint32_t length = LengthOf(text);
  if (length == 0) return;
  const int32_t width = box->right - box->left;
  if (TextFitsInBox(text, width, style)) {
    PaintTextInBox(text, box, style, alignment);
    return;
  }
  // An ellipsed copy keeps at least two characters and drops at least one, so a shorter text is
  // simply cut off at the box.
  if (length < 3) {
    SlowPaintTextInBox(text, *box, style, alignment);
    return;
  }
  const RAMReference fitting = FittingEllipsedCopy(text, width, style);
  // Not even the shortest ellipsed form fits, so the full text is drawn and clipped instead.
  if (fitting.IsNil()) {
    SlowPaintTextInBox(text, *box, style, alignment);
    return;
  }
  try {
    // The copy is known to fit, so the quick path is chosen here without measuring it again.
    if (!IsStyledText(fitting) && alignment == kLeftAlignment) QuickPaintTextInBox(fitting, *box, style);
    else SlowPaintTextInBox(fitting, *box, style, alignment);
  } catch (...) {
    Object_Destroy(fitting);
    throw;
  }
  Object_Destroy(fitting);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(12600 + slot); }

// The order of these rows is the order of the method table below, which refers to them by index.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Reformat.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OneLineFormatter_Reformat(Ref(s), W(a.words[0]), W(a.words[1]), W(a.words[2]), P<Box>(a.words[3]));
     }},
    {operation_VerticalAlignment.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(OneLineFormatter_VerticalAlignment(Ref(s))); }},
    {operation_SetVerticalAlignment.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       OneLineFormatter_SetVerticalAlignment(Ref(s), int32_t(W(a.words[0])));
       return 0;
     }},
    {operation_LineWidth.Value(), Code(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(OneLineFormatter_LineWidth(Ref(s))); }},
};

// These are plain functions on a text: the first word is the text to measure or paint, not a
// formatter.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_TextWidthInStyle.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return uint32_t(TextWidthInStyle(Ref(s), Ref(a.words[0]))); }},
    {intrinsic_PaintText.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PaintText(Ref(s), P<const Dot>(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {intrinsic_PaintTextInBox.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PaintTextInBox(Ref(s), P<const Box>(a.words[0]), Ref(a.words[1]), S(a.words[2]));
       return 0;
     }},
    {intrinsic_PaintEllipsedTextInBox.Value(), Code(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PaintEllipsedTextInBox(Ref(s), P<const Box>(a.words[0]), Ref(a.words[1]), S(a.words[2]));
       return 0;
     }},
};

constexpr SystemMethod Native(size_t i) { return {kOperations[i].number, kNativeMethodKind, kOperations[i].code}; }

// In slot order.
constexpr SystemMethod kMethods[] = {Native(0), Native(1), Native(2), Native(3)};

// Pairs the codes with names by hand, so a routine added to a table above needs its row here under
// the same slot.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"OneLineFormatter_Reformat", Code(0)},
    {"OneLineFormatter_VerticalAlignment", Code(1)},
    {"OneLineFormatter_SetVerticalAlignment", Code(2)},
    {"OneLineFormatter_LineWidth", Code(3)},
    {"OneLineFormatter_TextWidthInStyle", Code(4)},
    {"OneLineFormatter_PaintText", Code(5)},
    {"OneLineFormatter_PaintTextInBox", Code(6)},
    {"OneLineFormatter_PaintEllipsedTextInBox", Code(7)},
};

}  // namespace

std::span<const SystemMethod> OneLineFormatterOperations() { return kMethods; }

// Registers both tables, since the intrinsics too are found by their codes; entering them in the
// intrinsic table is a separate step.
void InstallOneLineFormatterRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterOneLineFormatterIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }

/*
 * Turns a formatter's line records into geometry and back: line boxes, drawing, caret dots, hit
 * tests, selection boxes and outlines. Work that reads the records starts with EnsureValidFormat
 * and then takes its measures from GetFormatParameters, so the two agree. A LineRange counts lines
 * from 0, while Baseline, LineTop, GetLineStart, GetLineStop and the line geometry cache count
 * from 1, which explains the many steps of one. Positions inside a line come from cache entries
 * that are checked out and have to be checked in again, on a throw too. Hit testing goes from dot
 * to line to text offset; selections go back through the caret dots of their two ends. DrawWrapped
 * runs the same drawing through a formatter it keeps between calls.
 */
#include "ViewSystem/TextEditing/TextGeometry.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TextFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/LineGeometryCacheEntry.h"

namespace {

// The answer is one 32-bit word, which callers use as a number, wrap in a RAMReference or cut to
// int16_t.
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

int32_t Baseline(const FormatParameters& p, uint32_t line) {
  return p.firstBaseline + (int32_t(line) - 1) * p.lineHeight;
}

// The lines (from 0) the box touches, after it is cut to the formatting box.
LineRange LinesTouched(RAMReference self, const FormatParameters& p, const Box& box) {
  Box area{};
  // A line height of zero has to leave here, because both divisions below use it.
  if (!SectBox(area, box, p.box) || p.lineHeight == 0) return {0, 0};
  const int32_t top = p.firstBaseline - p.lineAscent;
  // The sentinel is not a line. With no records at all this is -1, which makes last smaller than
  // first and the answer empty.
  const int32_t lines = int32_t(RecordCount(self)) - 1;
  // With a line height of 10 and top at 0, an area from 12 to 25 gives first 1 and last 3, so the
  // range is {1, 2}. A bottom exactly on a line boundary, such as 20, still takes in the line that
  // begins there.
  const int32_t first = std::max(0, (area.top - top) / p.lineHeight);
  const int32_t last = std::min(lines, (area.bottom - top) / p.lineHeight + 1);
  if (first >= last) return {0, 0};
  return {uint32_t(first), uint32_t(last - first)};
}

// State handed through the untyped parameter of the run walk. The pen carries over from one run to
// the next, so a line of several styles continues where the previous run stopped.
struct DrawWalk {
  Dot pen;
  bool draw;
};

// One run of one style, drawn where the pen is, which it moves on.
uint32_t DrawOnePiece(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  auto* walk = static_cast<DrawWalk*>(parameter);
  const RAMReference canvas = CurrentCanvas();
  Dot at = walk->pen;
  // When only walking, or without a canvas, nothing is filled and the pen stays where it was.
  if (walk->draw && !canvas.IsNil())
    ObjectMethod(canvas.Value(), font_services::kFillTextOperation,
                 Arguments(CurrentClip().Value(), HostWord(characters), count, HostWord(&at), style.Value(), 0u));
  walk->pen = at;
  return 0;
}

}  // namespace

int32_t AlignedLineStart(int32_t left, int32_t right, int32_t opticalWidth, int16_t alignment) {
  const uint16_t a = uint16_t(alignment);
  if (a == 0) return left;
  if (a == 2) return left + ((right - left - opticalWidth) >> 1);
  return left + (right - left - opticalWidth);
}

int32_t TextFormatter_FirstBaseline(RAMReference self) { return GetFormatParameters(self).firstBaseline; }

// Cuts the range to the existing lines before asking for its box. With five lines, {3, 10} becomes
// {3, 2} and {7, 1} becomes the empty range {5, 0}. The start is tested first so that the
// subtraction for the length cannot wrap.
void TextFormatter_LineRangeToBox(RAMReference self, const LineRange* range, Box* box) {
  EnsureValidFormat(self);
  const uint32_t lines = RecordCount(self) - 1;
  LineRange clamped = *range;
  if (clamped.start >= lines) clamped = {lines, 0};
  else clamped.length = std::min(clamped.length, lines - clamped.start);
  TextFormatter_UnpinnedLineRangeToBox(self, &clamped, box);
}

void TextFormatter_BoxToLineRange(RAMReference self, const Box* box, LineRange* range) {
  EnsureValidFormat(self);
  *range = LinesTouched(self, GetFormatParameters(self), *box);
}

// Walks the style runs of the lines that show. With draw false it makes the same walk and leaves
// clip and canvas alone; the format is still brought up to date, which DrawWrapped needs for
// measuring.
void TextFormatter_DrawClipped(RAMReference self, bool draw) {
  EnsureValidFormat(self);
  const FormatParameters p = GetFormatParameters(self);
  Box area = p.second;
  if (draw) {
    const RAMReference clip = CurrentClip();
    // A nil clip does not limit the area, so the whole second box is used.
    if (!clip.IsNil() && !SectBox(area, p.second, PathBoundsOf(clip))) return;
  }
  const LineRange lines = LinesTouched(self, p, area);
  if (lines.length == 0) return;
  const RAMReference supplier(uint32_t(Ask(self, operation_ContentSupplier)));
  const RAMReference style(uint32_t(Ask(self, operation_FormatStyle)));
  // This exit has to stay ahead of the clip change below, since it restores nothing.
  if (supplier.IsNil()) return;
  const int16_t alignment = int16_t(Ask(self, operation_FormatAlignment));
  // The clip narrowed to the second box while the lines are drawn.
  const RAMReference saved = draw ? IntersectCurrentClipBox(&p.second) : nilObject;
  try {
    for (uint32_t line = lines.start + 1; line <= lines.start + lines.length; ++line) {
      const LineInfo record = RecordAt(self, line - 1);
      const uint32_t stop = GetLineStop(self, line);
      // A new walk for each line puts the pen back at that line's aligned start and baseline.
      DrawWalk walk{{AlignedLineStart(p.left, p.right, record.opticalWidth, alignment), Baseline(p, line)}, draw};
      // A line without characters has no runs to visit, and the test also keeps the unsigned
      // length from wrapping.
      if (stop > record.startPoint) {
        const TextRange range{record.startPoint, stop - record.startPoint};
        HasText_EachTextRunInRange(supplier, &range, style, DrawOnePiece, &walk);
      }
    }
  } catch (...) {
    if (draw) SetCurrentClip(saved);
    throw;
  }
  if (draw) SetCurrentClip(saved);
}

// Caret and hit-test geometry --------------------------------------------------------------

namespace {

// A formatter made without parameters has no records at all.
bool HasLines(RAMReference self) { return RecordCount(self) >= 2; }
// Leaves out the sentinel. It needs HasLines to hold, because with no records the subtraction
// wraps to a huge count.
uint32_t LineCount(RAMReference self) { return RecordCount(self) - 1; }
uint32_t ClampedLine(RAMReference self, uint32_t line) { return std::clamp<uint32_t>(line, 1, LineCount(self)); }

// The first line reaches up only by the font's ascent, later lines by the line ascent, so the two
// can differ in height above their baselines.
int32_t LineTop(const FormatParameters& p, uint32_t line) {
  return Baseline(p, line) - (line == 1 ? p.fontAscent : p.lineAscent);
}

int16_t FormatAlignment(RAMReference self) { return int16_t(Ask(self, operation_FormatAlignment)); }

// The alignment the caret is placed by: the format style's.
int16_t StyleAlignment(RAMReference self) {
  const RAMReference style(Ask(self, operation_FormatStyle));
  return style.IsNil() ? FormatAlignment(self) : int16_t(Ask(style, operation_Alignment));
}

// Runs `use` on the line's geometry, checked in again on every path.
template <class Use>
auto WithLineGeometry(RAMReference self, uint32_t line, Use use) {
  // The result is worked out before the entry goes back, so use must not answer anything that
  // points into the entry.
  const RAMReference entry = CheckOutLineGeometry(self, line, true);
  try {
    auto result = use(entry);
    CheckInLineGeometry(self, line, entry);
    return result;
  } catch (...) {
    CheckInLineGeometry(self, line, entry);
    throw;
  }
}

// How far h lies beside the line's text (its closing newline left out): 0
// over it.
int32_t HorizontalDistanceFromLine(RAMReference entry, int32_t h, const FormatParameters& p, int16_t alignment) {
  const uint32_t n = LineGeometryCacheEntry_Count(entry);
  // The newline counts as a character of the entry but not as visible text: six characters ending
  // in a newline are measured to position 5.
  const uint32_t visible = n > 0 && (LineGeometryCacheEntry_Flags(entry) & kLineEndsWithNewline) ? n - 1 : n;
  const int32_t start = AlignedLineStart(p.left, p.right, LineGeometryCacheEntry_OpticalWidth(entry), alignment);
  const int32_t end = start + LineGeometryCacheEntry_PositionAt(entry, visible);
  // For text from 10 to 50, an h of 4 gives 6, 57 gives 7 and 30 gives 0.
  if (h < start) return start - h;
  if (h > end) return h - end;
  return 0;
}

// Coordinates count 0x100 to the pixel, so 7 pixels is 0x700. Tests written as less than
// kTolerance + 1 still accept exactly 7 pixels.
constexpr int32_t kTolerance = 0x700;  // 7 pixels
constexpr uint32_t kStackClasses = 128;

// The line a tap beside line L's text means: a neighbour whose text lies
// nearer (vertical plus horizontal distance under 7 pixels; the previous
// line on a tie), else L. The entries of the lines not taken are checked
// in; the one of the line taken is answered.
uint32_t NearestLine(RAMReference self, const FormatParameters& p, const Dot& dot, uint32_t line, int16_t alignment,
                     RAMReference& entry) {
  if (HorizontalDistanceFromLine(entry, dot.h, p, alignment) <= kTolerance) return line;
  // The starting score of INT64_MAX means not considered, so a neighbour that is missing or too
  // far away can never be taken.
  struct Candidate {
    uint32_t line = 0;
    RAMReference entry;
    int64_t score = INT64_MAX;
  } previous, next;
  try {
    // A neighbour is checked out only if its vertical distance alone is within the tolerance,
    // since the horizontal part can only add to it.
    const int64_t belowTop = int64_t(dot.v) - LineTop(p, line);
    if (line >= 2 && belowTop < kTolerance + 1) {
      // The entry is stored before its distance is measured, so if measuring throws, the handler
      // below finds it and checks it in.
      previous = {line - 1, CheckOutLineGeometry(self, line - 1, true), 0};
      previous.score = belowTop + HorizontalDistanceFromLine(previous.entry, dot.h, p, alignment);
    }
    const int64_t aboveNext = int64_t(LineTop(p, line + 1)) - dot.v;
    if (line < LineCount(self) && aboveNext < kTolerance + 1) {
      next = {line + 1, CheckOutLineGeometry(self, line + 1, true), 0};
      next.score = aboveNext + HorizontalDistanceFromLine(next.entry, dot.h, p, alignment);
    }
  } catch (...) {
    CheckInLineGeometry(self, previous.line, previous.entry);
    CheckInLineGeometry(self, next.line, next.entry);
    // The caller's own entry is left checked out here; DotToTextSelection's handler returns it
    // under the unchanged line number.
    throw;
  }
  Candidate* taken = nullptr;
  // A previous line scoring 5 pixels beats a next line scoring 6, and wins at 5 against 5 as well.
  // A score above 7 pixels is not taken.
  if (previous.score < kTolerance + 1 && previous.score <= next.score) taken = &previous;
  else if (next.score < kTolerance + 1) taken = &next;
  if (taken == nullptr) {
    CheckInLineGeometry(self, previous.line, previous.entry);
    CheckInLineGeometry(self, next.line, next.entry);
    return line;
  }
  Candidate& other = taken == &previous ? next : previous;
  CheckInLineGeometry(self, other.line, other.entry);
  CheckInLineGeometry(self, line, entry);
  // The entry and the answered line change together, because the caller later checks in that pair.
  entry = taken->entry;
  return taken->line;
}

// The break classes of the line's characters, on the stack up to 128.
class LineClasses {
 public:
  // Both buffers start zeroed, so an empty range or a nil supplier leaves every class 0. A range
  // of 128 uses the stack buffer, one of 129 the vector.
  LineClasses(RAMReference self, const TextRange& range) {
    if (range.length > kStackClasses) longer_.resize(range.length);
    data_ = range.length > kStackClasses ? longer_.data() : onStack_;
    const RAMReference supplier(Ask(self, operation_ContentSupplier));
    if (range.length == 0 || supplier.IsNil()) return;
    ObjectMethod(supplier.Value(), kTextToWidthsOperation,
                 Arguments(HostWord(&range), Ask(self, operation_FormatStyle), 0u, HostWord(data_)));
  }
  const uint8_t* Data() const { return data_; }

 private:
  uint8_t onStack_[kStackClasses] = {};
  std::vector<uint8_t> longer_;
  // May point into this object's own array, so a copied LineClasses would point at the original's
  // buffer.
  uint8_t* data_;
};

}  // namespace

// The caller names the line as well as the point because a point at a line break can be the end of
// one line or the start of the next. The line counts from 1 and is clamped to the existing ones.
void TextFormatter_TextPointAndLineToDot(RAMReference self, uint32_t point, uint32_t line, Dot* dot) {
  EnsureValidFormat(self);
  const FormatParameters p = GetFormatParameters(self);
  if (!HasLines(self)) {
    *dot = {p.left, p.firstBaseline};
    return;
  }
  line = ClampedLine(self, line);
  const uint32_t start = GetLineStart(self, line);
  const int16_t alignment = StyleAlignment(self);
  dot->h = WithLineGeometry(self, line, [&](RAMReference entry) {
    // A point before the line's start counts as offset 0 instead of wrapping.
    return LineGeometryCacheEntry_TextOffsetToMicrons(entry, point > start ? point - start : 0, p.left, p.right,
                                                      alignment);
  });
  dot->v = Baseline(p, line);
}

// Finds the line from v, perhaps moves to a neighbour, then turns h into a character offset. The
// answer's line counts from 0. A formatter without lines, or a dot well above the text, gives an
// empty range at 0 on the first line.
void TextFormatter_DotToTextSelection(RAMReference self, uint32_t mode, const Dot* dot, TextSelection* selection) {
  EnsureValidFormat(self);
  const FormatParameters p = GetFormatParameters(self);
  *selection = {{0, 0}, {0, 1}};
  if (!HasLines(self)) return;
  const uint32_t lines = LineCount(self);
  // Truncated toward zero: a tap a little above the first line is on it.
  const int64_t index = p.lineHeight <= 0 ? 0 : (int64_t(dot->v) - p.firstBaseline + p.lineAscent) / p.lineHeight;
  // With a first baseline of 20, line ascent 9 and line height 12, v 30 gives 19 / 12 = 1, the
  // second line; v 5 gives -6 / 12 = 0, still the first; v -2 gives -1 and ends here.
  if (index < 0) return;
  // Below the last line the caret goes to the end of the text on that line, whatever h is.
  if (index >= int64_t(lines)) {
    selection->chars.start = GetLineStop(self, lines);
    selection->lines.start = lines - 1;
    return;
  }
  uint32_t line = uint32_t(index) + 1;
  const int16_t alignment = FormatAlignment(self);
  RAMReference entry = CheckOutLineGeometry(self, line, true);
  try {
    // Line mode keeps the line found from v alone. In the other modes both line and entry may now
    // belong to a neighbour, so everything after this has to use the new values.
    if (mode != kDotToLine) line = NearestLine(self, p, *dot, line, alignment, entry);
    const LineRange lineRange{line - 1, 1};
    TextRange text{};
    DoLineRangeToTextRange(self, &lineRange, &text);
    selection->lines.start = line - 1;
    if (mode == kDotToWordStart || mode == kDotToWord) {
      const LineClasses classes(self, {text.start, LineGeometryCacheEntry_Count(entry)});
      const uint32_t start =
          LineGeometryCacheEntry_MicronsToTextOffset(entry, classes.Data(), false, dot->h, p.left, p.right, alignment);
      // The flag asks for the other end of the word. The maximum keeps the length from wrapping if
      // that end came out before the start.
      const uint32_t end = std::max(
          start, LineGeometryCacheEntry_MicronsToTextOffset(entry, classes.Data(), true, dot->h, p.left, p.right,
                                                            alignment));
      // With the line's text at 40 and offsets 3 and 8, kDotToWord gives {43, 5} and
      // kDotToWordStart gives {43, 0}.
      selection->chars = {text.start + start, mode == kDotToWord ? end - start : 0};
    } else {
      selection->chars.start =
          text.start + LineGeometryCacheEntry_MicronsToTextOffset(entry, nullptr, false, dot->h, p.left, p.right,
                                                                  alignment);
    }
  } catch (...) {
    CheckInLineGeometry(self, line, entry);
    throw;
  }
  CheckInLineGeometry(self, line, entry);
}

namespace {

// The dots of the selection's two ends on their lines, and the top of its
// first line and the bottom of its last.
struct SelectionEnds {
  Dot start, end;
  int32_t top, bottom;
  uint32_t firstLine, lastLine;
};

SelectionEnds EndsOf(RAMReference self, const FormatParameters& p, const TextSelection& selection) {
  LineRange lines = selection.lines;
  // An empty line range means the caller gave only characters, so the lines are looked up from
  // them.
  if (lines.length == 0) TextFormatter_TextRangeToLineRange(self, &selection.chars, &lines);
  SelectionEnds ends{};
  ends.firstLine = ClampedLine(self, lines.start + 1);
  // Lines {2, 3} counted from 0 become 3 to 5 counted from 1. The maximum keeps the last line from
  // falling before the first when the range is empty.
  ends.lastLine = std::max(ends.firstLine, ClampedLine(self, lines.start + lines.length));
  TextFormatter_TextPointAndLineToDot(self, selection.chars.start, ends.firstLine, &ends.start);
  TextFormatter_TextPointAndLineToDot(self, selection.chars.start + selection.chars.length, ends.lastLine, &ends.end);
  ends.top = ends.start.v - (ends.firstLine == 1 ? p.fontAscent : p.lineAscent);
  ends.bottom = ends.end.v + p.lineDescent;
  return ends;
}

}  // namespace

void TextFormatter_TextSelectionToBox(RAMReference self, const TextSelection* selection, Box* box) {
  EnsureValidFormat(self);
  const FormatParameters p = GetFormatParameters(self);
  if (!HasLines(self)) {
    *box = {};
    return;
  }
  const SelectionEnds ends = EndsOf(self, p, *selection);
  // Within one line the box runs from caret to caret; over several lines it spans the full
  // formatting width, which TextSelectionToPath narrows to the real shape.
  if (ends.firstLine == ends.lastLine) *box = {ends.start.h, ends.top, ends.end.h, ends.bottom};
  else *box = {p.left, ends.top, p.right, ends.bottom};
}

// Fills the given path, or a new one if it is nil, and answers it.
RAMReference TextFormatter_TextSelectionToPath(RAMReference self, const TextSelection* selection, RAMReference path) {
  if (path.IsNil()) path = NewEmptyPath();
  EnsureValidFormat(self);
  const FormatParameters p = GetFormatParameters(self);
  if (!HasLines(self)) {
    Path_SetEmptyPath(path);
    return path;
  }
  SelectionEnds e = EndsOf(self, p, *selection);
  // A start at the right edge begins the next line; an end at the left
  // edge closes the previous one.
  if (e.start.h >= p.right) {
    // The step to the next baseline is line ascent plus line descent, and the top has to be taken
    // again from the moved dot.
    e.start = {p.left, e.start.v + p.lineAscent + p.lineDescent};
    e.top = e.start.v - p.lineAscent;
  }
  if (e.end.h <= p.left) {
    e.end = {p.right, e.end.v - (p.lineAscent + p.lineDescent)};
    e.bottom = e.end.v + p.lineDescent;
  }
  // Both moves can apply at once. For a selection of just the break between two lines whose
  // baselines are that step apart, the start drops to the second line and the end rises to the
  // first, top and bottom meet, and the path is empty.
  if (e.start.v >= e.end.v) {
    const Box box{e.start.h, e.top, e.end.h, e.bottom};
    if (NotEmptyBox(box)) Path_SetBoxPath(path, &box);
    else Path_SetEmptyPath(path);
    return path;
  }
  const int32_t firstBottom = e.start.v + p.lineDescent, lastTop = e.end.v - p.lineAscent;
  Path_OpenPath(path);
  if (lastTop <= firstBottom && e.end.h <= e.start.h) {
    // Two adjacent lines whose parts do not meet: two boxes.
    const Box first{e.start.h, e.top, p.right, firstBottom}, last{p.left, lastTop, e.end.h, e.bottom};
    Path_AddBox(path, &first);
    Path_AddBox(path, &last);
  } else {
    // The first line from the start, the lines between at full width, the
    // last line to the end.
    const Dot outline[] = {{e.start.h, e.top}, {p.right, e.top},      {p.right, lastTop}, {e.end.h, lastTop},
                           {e.end.h, e.bottom}, {p.left, e.bottom},   {p.left, firstBottom},
                           {e.start.h, firstBottom}};
    constexpr size_t kCorners = std::size(outline);
    // The modulo joins the eighth corner back to the first, which closes the outline.
    for (size_t i = 0; i < kCorners; ++i) Path_AddLine(path, &outline[i], &outline[(i + 1) % kCorners]);
  }
  Path_ClosePath(path);
  return path;
}

// Finds the line nearest the dot, takes the box of that line's text and tests the dot against it.
// The box test is what rejects dots far away, since the hit test answers a line for those too.
bool TextFormatter_DotOverText(RAMReference self, const Dot* dot) {
  EnsureValidFormat(self);
  if (!HasLines(self)) return false;
  TextSelection selection{};
  TextFormatter_DotToTextSelection(self, kDotToCaret, dot, &selection);
  // A length of one line makes TextSelectionToBox measure from caret to caret rather than over the
  // full width.
  TextSelection whole{{}, {selection.lines.start, 1}};
  TextFormatter_LineRangeToTextRange(self, &whole.lines, &whole.chars);
  Box box{};
  TextFormatter_TextSelectionToBox(self, &whole, &box);
  // Negative insets grow the box by 7 pixels on each side.
  InsetBox(box, -kTolerance, -kTolerance);
  return BoxBoundsDot(box, *dot);
}

// Wrapped drawing ------------------------------------------------------------------------------

// The formatter and the scratch text DrawWrapped keeps between calls
// (nil while one is in use, or before the first).
TAVEL_SYSTEM_GLOBAL constinit RAMReference cachedWrappedFormatter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference cachedFormatterText;

namespace {

// Emptying the slot marks the object as in use, so a DrawWrapped started from within another finds
// nil and makes its own.
RAMReference TakeReference(RAMReference& slot) {
  const RAMReference taken = slot;
  slot = nilObject;
  return taken;
}

// Puts the object back in its slot, or destroys it when the slot was
// filled meanwhile.
void GiveBack(RAMReference& slot, RAMReference object) {
  if (object.IsNil()) return;
  // After such a nested call the inner object already fills the slot, so the outer one is
  // destroyed and one is kept.
  if (slot.IsNil()) slot = object;
  else Object_Destroy(object);
}

}  // namespace

// Wraps the text to the box, then draws it or only lays it out, and reports the measured box if
// asked. A null box leaves measured untouched.
void DrawWrapped(RAMReference text, const Box* box, RAMReference style, int16_t alignment, Box* measured, bool draw) {
  if (box == nullptr) return;  // nothing to wrap to
  RAMReference scratch, formatter;
  // Captures by reference, so it returns whatever had been taken when it runs, after success or a
  // throw. The text is emptied and the supplier cleared so that the kept objects hold on to
  // nothing from this call.
  auto giveBack = [&] {
    if (!scratch.IsNil()) ReplaceTextWithCharacters(scratch, nullptr, 0);
    GiveBack(cachedFormatterText, scratch);
    if (!formatter.IsNil()) Ask(formatter, operation_SetContentSupplier, Arguments(0u));
    GiveBack(cachedWrappedFormatter, formatter);
  };
  try {
    RAMReference supplier = text;
    if (!text.IsNil() && Object_IsEphemeral(text)) {
      // An ephemeral text may be recycled while the formatter holds it.
      // Copied into a lasting text: every new text is an ephemeral one.
      scratch = TakeReference(cachedFormatterText);
      if (scratch.IsNil()) scratch = Object_NewTransient(kTextClass, 0);
      ReplaceText(scratch, text);
      supplier = scratch;
    }
    const NewTextFormatterParameters parameters{supplier.Value(), style.Value(), box, alignment, 0};
    formatter = TakeReference(cachedWrappedFormatter);
    if (formatter.IsNil()) formatter = Object_NewTransient(kTextFormatterClassNumber, HostWord(&parameters));
    else SetUpFormatter(formatter, &parameters);
    if (draw) {
      // Limits drawing to the caller's box; DrawClipped narrows the clip further to the
      // formatter's second box and restores this one.
      const RAMReference saved = IntersectCurrentClipBox(box);
      try {
        TextFormatter_DrawClipped(formatter, true);
      } catch (...) {
        SetCurrentClip(saved);
        throw;
      }
      SetCurrentClip(saved);
    } else {
      TextFormatter_DrawClipped(formatter, false);
    }
    if (measured != nullptr) {
      // DrawClipped has just validated the format, so the line count is current. The width is that
      // of the formatting box, not of the longest line; three lines of height 12 measure 36 high.
      const FormatParameters p = GetFormatParameters(formatter);
      const int32_t top = p.firstBaseline - p.fontAscent;
      *measured = {p.left, top, p.right, top + p.lineHeight * int32_t(LineCount(formatter))};
    }
  } catch (...) {
    giveBack();
    throw;
  }
  giveBack();
}

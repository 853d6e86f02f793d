/*
 * Breaks a supplier's text into lines and keeps them as a list of records in the formatter's extra
 * data. N lines take N + 1 records: the last is a sentinel that starts at the text's length, so a
 * line ends where the next record starts. TextFormatter_Format resets the list to one empty line
 * and reformats the whole text as an insertion; an edit calls TextFormatter_Reformat with its
 * range, which rebreaks only the lines the change can reach. The flag kFormatInvalid marks records
 * that must be formatted before use. LineRange counts lines from 0, the functions taking a line
 * number from 1.
 */
#include "ViewSystem/TextEditing/TextFormatter.h"

#include <algorithm>
#include <vector>

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TextFormatter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/TextEditing/LineGeometryCacheEntry.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// TextFormatter_Finalize clears this when it names the formatter that goes away, so no reference
// to a dead one stays here.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentTextFormatter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTextGeometryCache;
// The pool of spill buffers for new line records.
TAVEL_SYSTEM_GLOBAL constinit Address gFormatBuffers[4];
// Entry i tells whether gFormatBuffers[i] is lent out; only the first gNumFormatBuffers entries of
// both arrays count.
TAVEL_SYSTEM_GLOBAL constinit uint8_t gFormatBuffersInUse[4];
TAVEL_SYSTEM_GLOBAL constinit uint32_t gNumFormatBuffers;

namespace {

constexpr uint32_t kFlags = _TextFormatter_formatterFlags_fixedOffset_;
constexpr uint32_t kSupplier = _TextFormatter_contentSupplier_fixedOffset_;
constexpr uint32_t kStyle = _TextFormatter_formatStyle_fixedOffset_;
constexpr uint32_t kBox = _TextFormatter_formatBox_left_fixedOffset_;
constexpr uint32_t kAlignment = _TextFormatter_formatAlignment_fixedOffset_;
constexpr uint32_t kLineHeight = _TextFormatter_lineHeight_fixedOffset_;
constexpr uint32_t kAscent = _TextFormatter_formatAscent_fixedOffset_;
constexpr uint32_t kDescent = _TextFormatter_formatDescent_fixedOffset_;
constexpr uint32_t kMutex = _TextFormatter_mutex_fixedOffset_;

// Has to hold at least the three records GetNextFreeLine counts as free in a new buffer.
constexpr uint32_t kFormatBufferSize = 48;
constexpr uint32_t kChunk = 128;

uint32_t Load(RAMReference f, uint32_t offset) { return Board::Load32(PeekFlavor(f) + offset); }
// Each store opens and closes its own bracket, so an address from an earlier PeekFlavor should not
// be carried across it.
void Store(RAMReference f, uint32_t offset, uint32_t value) {
  Board::Store32(BeginModifyFlavor(f) + offset, value);
  Object_EndModifyFields(f);
}
RAMReference Supplier(RAMReference f) { return RAMReference(Load(f, kSupplier)); }
RAMReference Style(RAMReference f) { return RAMReference(Load(f, kStyle)); }
uint32_t Flags(RAMReference f) { return Load(f, kFlags); }
void SetFlags(RAMReference f, uint32_t flags) { Store(f, kFlags, flags); }
Box FormatBox(RAMReference f) {
  // The box is four words in a row: left, top, right, bottom. SetUpFormatter writes them in the
  // same order.
  const Address a = PeekFlavor(f) + kBox;
  return {int32_t(Board::Load32(a)), int32_t(Board::Load32(a + 4)), int32_t(Board::Load32(a + 8)),
          int32_t(Board::Load32(a + 12))};
}

uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

uint32_t SupplierLength(RAMReference f) {
  const RAMReference supplier = Supplier(f);
  // A formatter without a supplier is treated as one with empty text.
  return supplier.IsNil() ? 0 : Ask(supplier, operation_TextLength);
}

// Record addresses are taken afresh for every access: an allocation may
// move the extra data.
Address RecordAddress(RAMReference f, uint32_t index) { return Object_PeekExtra(f) + index * kLineInfoSize; }
void WriteRecord(RAMReference f, uint32_t index, const LineInfo& record) {
  const Address extra = Object_BeginModifyExtra(f);
  LineInfoView(extra + index * kLineInfoSize).Write(record);
  Object_EndModifyExtra(f);
}

// One empty line: two zeroed records.
void ResetToOneEmptyLine(RAMReference f) {
  // The second record is the sentinel. Both start at 0, so the list now describes a text of length
  // 0: whoever resets it must then reformat the whole text as inserted, with nothing deleted.
  Ask(f, operation_SetCount, Arguments(2u));
  WriteRecord(f, 0, {});
  WriteRecord(f, 1, {});
}

// The widths and break classes of the supplier's text, 128 characters at a
// time; a line that starts inside the chunk measured last reuses it. A
// character's class depends on its neighbours (a space before "?" loses its
// break), so each chunk is measured with one character more on either side
// and the classes do not depend on where a chunk begins.
class Measurer {
 public:
  // The length is taken once, so the text must not change while a Measurer is in use.
  Measurer(RAMReference supplier, RAMReference style, uint32_t length)
      : supplier_(supplier), style_(style), length_(length) {}
  uint32_t Length() const { return length_; }
  int32_t Width(uint32_t i) {
    Reach(i);
    // Indexed from measuredFrom_, not start_: the arrays begin with the extra character before the
    // chunk, if there is one.
    return widths_[i - measuredFrom_];
  }
  uint8_t Class(uint32_t i) {
    Reach(i);
    return classes_[i - measuredFrom_];
  }
  // The widths of the characters from `from` to `to` when the chunk
  // measured last holds them all, else null.
  const int32_t* Widths(uint32_t from, uint32_t to) const {
    // Handing out the array itself spares a copy, but the pointer holds only until the next call
    // that measures another chunk.
    if (count_ == 0 || from < start_ || to > start_ + count_) return nullptr;
    return widths_ + (from - measuredFrom_);
  }

 private:
  void Reach(uint32_t i) {
    // The extra characters on either side do not count as reached: they were measured without a
    // neighbour of their own, so their classes may be wrong. Asking for one of them measures a new
    // chunk that starts there.
    if (i >= start_ && i < start_ + count_) return;
    start_ = i;
    count_ = std::min(kChunk, length_ - i);
    measuredFrom_ = i > 0 ? i - 1 : i;
    const uint32_t to = std::min(length_, i + count_ + 1);
    // For i 128 in a text of 300: the chunk is 128 to 255, measured from 127 up to 257, which
    // makes 130 characters. That fills the arrays of kChunk + 2 exactly.
    TextRange range{measuredFrom_, to - measuredFrom_};
    ObjectMethod(supplier_.Value(), operation_TextToWidths,
                 Arguments(HostWord(&range), style_.Value(), HostWord(widths_), HostWord(classes_)));
  }
  RAMReference supplier_, style_;
  uint32_t length_;
  uint32_t start_ = 0, count_ = 0, measuredFrom_ = 0;
  int32_t widths_[kChunk + 2] = {};
  uint8_t classes_[kChunk + 2] = {};
};

// Why a line ended. The reformat tells only kNewline from the others: after a newline at the end
// of the text an empty last line follows.
enum class LineEnd { kEndOfText, kNewline, kForced, kOverflow };

struct BrokenLine {
  LineInfo record;
  // One past the line's last character, its newline included; the next line starts here.
  uint32_t end = 0;
  LineEnd how = LineEnd::kEndOfText;
};

// Separate from the whitespace bit (c & 1), which BreakLine tests by itself: a class can be a
// break without being whitespace.
bool IsBreak(uint8_t c) { return c >= 0x30 && c <= 0x6F; }

BrokenLine Finish(uint32_t start, uint32_t end, int32_t optical, uint16_t flags, uint32_t firstBreak, LineEnd how) {
  // A line without a break opportunity is one word up to its end.
  const uint32_t backup = start == 0 ? 0 : std::min<uint32_t>((firstBreak == 0 ? end : firstBreak) - start, 0x7FFF);
  return {{start, optical, flags, int16_t(backup)}, end, how};
}

// Breaks one line from `start` to fit `width` units.
BrokenLine BreakLine(Measurer& m, uint32_t start, int32_t width) {
  // lineWidth covers the line up to the last break, running the characters since, and available is
  // the room left after that break. whitespaceRun is the width of the latest run of whitespace,
  // whitespaceNoted what of it ended the line at the last break. Break points are stored as i + 1,
  // so 0 can stand for none.
  int32_t lineWidth = 0, running = 0, whitespaceRun = 0, whitespaceNoted = 0, available = width;
  bool previousWhitespace = false;
  uint32_t breakPoint = 0, firstBreak = 0;
  for (uint32_t i = start;; ++i) {
    // Also the way out for a line that starts at the end of the text: it comes back empty with
    // width 0.
    if (i >= m.Length()) {
      lineWidth += running;
      return Finish(start, m.Length(), lineWidth - (previousWhitespace ? whitespaceRun : 0), 0, firstBreak,
                    LineEnd::kEndOfText);
    }
    const int32_t w = m.Width(i);
    const uint8_t c = m.Class(i);
    const bool whitespace = (c & 1) != 0;
    const bool wasWhitespace = previousWhitespace;
    if (whitespace) {
      if (!previousWhitespace) whitespaceRun = 0;
      whitespaceRun += w;
    }
    previousWhitespace = whitespace;
    running += w;
    // Whitespace never overflows a line; it hangs past the edge and is left out of the optical
    // width. With width 100, letters of 30 and a space of 20 that allows a break, "ab cd" takes 80
    // up to the break and leaves 20. The "c" does not fit, so the line ends at 3 with an optical
    // width of 60.
    if (running > available && !whitespace) {
      if (breakPoint != 0) return Finish(start, breakPoint, lineWidth - whitespaceNoted, 0, firstBreak, LineEnd::kOverflow);
      // Without a break so far, running is the width of the whole line, so taking w off again
      // gives the width before this character.
      if (i > start)  // the character goes to the next line
        return Finish(start, i, running - w - (wasWhitespace ? whitespaceRun : 0), 0, firstBreak, LineEnd::kForced);
      // Even a character wider than the line is taken, so each line moves on by at least one; an
      // empty line here would keep the loop in Rebreak from ending.
      return Finish(start, i + 1, running, 0, firstBreak, LineEnd::kForced);  // alone on its line
    }
    if (IsBreak(c)) {
      lineWidth += running;
      whitespaceNoted = whitespace ? whitespaceRun : 0;
      // Hanging whitespace can use more than the room left, hence the floor of 0.
      available = std::max(0, available - running);
      running = 0;
      breakPoint = i + 1;
      if (firstBreak == 0) firstBreak = i + 1;
      // Class 0x61 is a break and has the whitespace bit set, so the newline's own width is taken
      // off the optical width together with any spaces before it.
      if (c == 0x61)
        return Finish(start, i + 1, lineWidth - whitespaceNoted, kLineEndsWithNewline, firstBreak, LineEnd::kNewline);
    }
  }
}

// Writes the new records: over the old ones while they lie before the end
// marker, else into the line buffer (flushed to the records as room opens),
// each slot taken through GetNextFreeLine.
class RecordWriter {
 public:
  explicit RecordWriter(RAMReference f) : f_(f) {}
  // Gives the buffer back also when an exception leaves the reformat halfway.
  ~RecordWriter() {
    if (!buffer_.bufferPtr.IsNil()) DestroyFormatBuffer(buffer_.bufferPtr);
  }
  // Records from write up to end may be overwritten; those from end on are still read as old
  // lines. Once the two meet, new records go to the buffer.
  uint32_t write = 0;  // the next record to overwrite
  uint32_t end = 0;    // E: the first old record still in use

  void Add(const LineInfo& record) {
    Address base = Object_BeginModifyExtra(f_);
    Address endAt = base + end * kLineInfoSize, writeAt = base + write * kLineInfoSize;
    // An allocation inside ends the bracket and opens it again; one that
    // fails leaves it ended.
    const Address slot = GetNextFreeLine(f_, &base, &endAt, &writeAt, &buffer_);
    LineInfoView(slot).Write(record);
    Object_EndModifyExtra(f_);
    // Worked out from the pointers GetNextFreeLine may have replaced: base and writeAt belong to
    // the same taking, so their difference holds even if the data moved.
    write = (writeAt - base) / kLineInfoSize;
  }
  uint32_t Buffered() const { return buffer_.usedBytes / kLineInfoSize; }
  // The records still buffered, as the list takes them.
  std::vector<uint8_t> BufferedBytes() const {
    // Copied out of the board's memory, because the list operation is handed a host address.
    std::vector<uint8_t> bytes;
    for (uint32_t at = 0; at < buffer_.usedBytes; ++at) bytes.push_back(Board::Load8(buffer_.bufferPtr + at));
    return bytes;
  }

 private:
  RAMReference f_;
  LineBuffer buffer_;
};

void CopyBytes(Address to, Address from, uint32_t count) {
  // Copies upward from the first byte. GetNextFreeLine relies on this when it moves the rest of
  // its buffer down over itself.
  for (uint32_t at = 0; at < count; ++at) Board::Store8(to + at, Board::Load8(from + at));
}

int32_t StyleHeight(RAMReference style) { return style.IsNil() ? 0 : int32_t(Ask(style, operation_Height)); }

struct TallestSearch {
  RAMReference tallest;
  int32_t height = 0;
};

uint32_t KeepTallest(RAMReference style, void* parameters) {
  auto* search = static_cast<TallestSearch*>(parameters);
  const int32_t height = StyleHeight(style);
  // Only a greater height replaces the one held, so the first of several equally tall styles is
  // kept.
  if (search->tallest.IsNil() || height > search->height) search->tallest = style, search->height = height;
  return 0;
}

}  // namespace

// Counts the sentinel too: a text of three lines answers 4.
uint32_t RecordCount(RAMReference formatter) { return FixedList_Count(formatter); }
LineInfo RecordAt(RAMReference formatter, uint32_t index) { return LineInfoView(RecordAddress(formatter, index)).Read(); }
void WriteRecordAt(RAMReference formatter, uint32_t index, const LineInfo& record) { WriteRecord(formatter, index, record); }

// Format buffer pool -------------------------------------------------------------------

Address NewFormatBuffer() {
  // A buffer from the pool comes back with its old contents; the caller counts the bytes used
  // itself.
  for (uint32_t i = 0; i < gNumFormatBuffers; ++i)
    if (!gFormatBuffersInUse[i]) {
      gFormatBuffersInUse[i] = 1;
      return gFormatBuffers[i];
    }
  const Address buffer = NewLockedBufferWithoutReferences(kFormatBufferSize);
  // The first four buffers made join the pool and are kept for good. One made while all four are
  // lent out stays outside it.
  if (gNumFormatBuffers < 4) {
    gFormatBuffers[gNumFormatBuffers] = buffer;
    gFormatBuffersInUse[gNumFormatBuffers++] = 1;
  }
  return buffer;
}

void DestroyFormatBuffer(Address buffer) {
  // A pooled buffer is only marked free again; any other is really destroyed.
  for (uint32_t i = 0; i < gNumFormatBuffers; ++i)
    if (gFormatBuffers[i] == buffer) {
      gFormatBuffersInUse[i] = 0;
      return;
    }
  DestroyLockedBuffer(buffer);
}

void ResetFormatBuffers() {
  // Only the entries are forgotten, the buffers are not destroyed. One still lent out no longer
  // belongs to the pool and is destroyed when it is given back.
  gNumFormatBuffers = 0;
  for (uint32_t i = 0; i < 4; ++i) gFormatBuffers[i] = Address(), gFormatBuffersInUse[i] = 0;
}

uint32_t FormatBuffersInPool() { return gNumFormatBuffers; }

Address GetNextFreeLine(RAMReference formatter, Address* base, Address* end, Address* write, LineBuffer* buffer) {
  // Buffered records go first, as far as they fit before E.
  uint32_t flushed = 0;
  // The buffered records are earlier lines than the one about to be added, so they must reach the
  // list before it to keep the lines in order.
  while (flushed < buffer->usedBytes && *write + kLineInfoSize <= *end) {
    CopyBytes(*write, buffer->bufferPtr + flushed, kLineInfoSize);
    *write += kLineInfoSize;
    flushed += kLineInfoSize;
  }
  if (flushed != 0) {
    CopyBytes(buffer->bufferPtr, buffer->bufferPtr + flushed, buffer->usedBytes - flushed);
    buffer->usedBytes -= flushed;
    buffer->freeBytes += flushed;
  }
  // A slot in place is given only when the buffer is empty; otherwise the new record would land
  // ahead of lines still waiting in the buffer.
  if (buffer->usedBytes == 0 && *write + kLineInfoSize <= *end) {
    const Address slot = *write;
    *write += kLineInfoSize;
    return slot;
  }
  if (buffer->freeBytes < kLineInfoSize) {
    // The extra data may move while memory is allocated: released, and the
    // pointers taken again from their offsets.
    const uint32_t endOffset = *end - *base, writeOffset = *write - *base;
    Object_EndModifyExtra(formatter);
    // The first buffer is counted as three free records. Each later one is made for the bytes in
    // use plus 60 and counted as four more; what was left of the old one was less than a record
    // and is dropped.
    if (buffer->bufferPtr.IsNil()) {
      *buffer = {NewFormatBuffer(), 0, 3 * kLineInfoSize};
    } else {
      const Address larger = NewLockedBufferWithoutReferences(buffer->usedBytes + 60);
      CopyBytes(larger, buffer->bufferPtr, buffer->usedBytes);
      DestroyFormatBuffer(buffer->bufferPtr);
      buffer->bufferPtr = larger;
      buffer->freeBytes = 4 * kLineInfoSize;
    }
    *base = Object_BeginModifyExtra(formatter);
    *end = *base + endOffset;
    *write = *base + writeOffset;
  }
  // The slot holds until the next call: that may flush the buffer, shift it or replace it, so the
  // record has to be written first.
  const Address slot = buffer->bufferPtr + buffer->usedBytes;
  buffer->usedBytes += kLineInfoSize;
  buffer->freeBytes -= kLineInfoSize;
  return slot;
}

// Life cycle ----------------------------------------------------------------------------

uint32_t TextFormatter_InitialExtraSize(void* behest, const NewTextFormatterParameters* parameters) {
  // Answers the size of the extra data a new formatter starts with. With parameters this is a
  // cleared list of two records, the same one empty line that ResetToOneEmptyLine makes; without
  // them there is none.
  if (parameters == nullptr) return 0;
  auto& b = *static_cast<ExtraBehest*>(behest);
  b.extraIsList = 1;
  b.clearExtraList = 1;
  b.clearExtra = 1;
  b.format.numElements = 2;
  return 2 * kLineInfoSize;
}

void TextFormatter_Init(RAMReference self, const NewTextFormatterParameters* parameters) {
  // The inherited Init gets 0 instead of the parameters, which only SetUpFormatter reads.
  InheritedObjectMethod(kTextFormatterClassNumber, self.Value(), operation_Init, Arguments(0u));
  if (parameters != nullptr) SetUpFormatter(self, parameters);
}

void TextFormatter_Finalize(RAMReference self) {
  InheritedObjectMethod(kTextFormatterClassNumber, self.Value(), operation_Finalize);
  if (iCurrentTextFormatter == self) iCurrentTextFormatter = nilObject;
  ReleaseLineGeometry(self);
}

namespace {

// The style aligned as the formatter's lines are: the caret is placed by
// the format style's alignment, the lines drawn and hit-tested by
// formatAlignment, so both come from the one value given.
RAMReference AlignedAs(RAMReference style, int16_t alignment, RAMReference near) {
  // When the alignment fits already, the given reference itself comes back. Otherwise the result
  // is a new reference that the caller has to drop; SetBaseStyle tells the two apart by comparing.
  if (style.IsNil() || int16_t(Ask(style, operation_Alignment)) == alignment) return style;
  // A shared variant near the formatter: one copy, its font kept.
  const RAMReference copy = Object_CopyNear(style, near);
  try {
    Ask(copy, operation_SetAlignment, Arguments(uint32_t(uint16_t(alignment))));
  } catch (...) {
    Object_Destroy(copy);
    throw;
  }
  return Object_MakeSharedNear(copy, near);
}

// The base style, aligned as the formatter aligns its lines, as a shared
// copy near the formatter, unless it equals the one held.
void KeepBaseStyle(RAMReference self, RAMReference style) {
  const RAMReference old = Style(self);
  // An equal style changes nothing, so the copy already held stays and no new one is made.
  if (!old.IsNil() && !style.IsNil() && (Ask(style, operation_IsEqual, Arguments(old.Value())) & 0xFF) != 0) return;
  if (old == style && !old.IsNil()) return;
  // The field is emptied before the old style goes and before the new one is copied: should the
  // copy fail, the formatter holds nil and not a destroyed style.
  Store(self, kStyle, 0);
  if (!old.IsNil()) Object_Destroy(old);
  if (!style.IsNil()) Store(self, kStyle, Object_CopySharedNear(style, self).Value());
}

void SetBaseStyle(RAMReference self, RAMReference given, int16_t alignment) {
  const RAMReference style = AlignedAs(given, alignment, self);
  if (style == given) {
    KeepBaseStyle(self, style);
    return;
  }
  // The aligned variant is this call's own reference: dropped once the
  // formatter holds its copy.
  try {
    KeepBaseStyle(self, style);
  } catch (...) {
    Object_Destroy(style);
    throw;
  }
  Object_Destroy(style);
}

}  // namespace

void SetUpFormatter(RAMReference self, const NewTextFormatterParameters* p) {
  // The format is marked invalid before anything else, so a set-up that fails halfway leaves
  // records that the next use formats. Without a box of its own the formatter asks the supplier
  // each time.
  uint32_t flags = p->cacheLineMeasures ? kFormatInvalid | kCacheLineMeasures : kFormatInvalid;
  if (p->formatBox == nullptr) flags |= kBoxesFromSupplier;
  SetFlags(self, flags);
  Store(self, kSupplier, p->supplier);
  const Box box = p->formatBox ? *p->formatBox : Box{};
  const Address a = BeginModifyFlavor(self) + kBox;
  Board::Store32(a, uint32_t(box.left));
  Board::Store32(a + 4, uint32_t(box.top));
  Board::Store32(a + 8, uint32_t(box.right));
  Board::Store32(a + 12, uint32_t(box.bottom));
  Board::Store16(PeekFlavor(self) + kAlignment, uint16_t(p->alignment));
  Object_EndModifyFields(self);
  SetBaseStyle(self, RAMReference(p->baseStyle), p->alignment);
  TextFormatter_SetTallestStyle(self, Style(self));
  // Made only once: setting the same formatter up again keeps its semaphore.
  if (Load(self, kMutex) == 0) Store(self, kMutex, NewSemaphore(1).Value());
  // Comes last, since formatting reads the supplier, box, style and metrics stored above.
  TextFormatter_Format(self);
}

// Takes the three line metrics from one style for all lines; without a style all are 0.
// TextFormatter_Reformat later compares the stored height with the tallest style to see whether
// every line has to move.
void TextFormatter_SetTallestStyle(RAMReference self, RAMReference style) {
  int32_t ascent = 0, descent = 0, height = 0;
  if (!style.IsNil())
    ObjectMethod(style.Value(), operation_LineMetrics, Arguments(HostWord(&ascent), HostWord(&descent), HostWord(&height)));
  const Address f = BeginModifyFlavor(self);
  Board::Store32(f + kAscent, uint32_t(ascent));
  Board::Store32(f + kDescent, uint32_t(descent));
  Board::Store32(f + kLineHeight, uint32_t(height));
  Object_EndModifyFields(self);
}

RAMReference FindTallestStyle(RAMReference self) {
  TallestSearch search;
  const RAMReference supplier = Supplier(self);
  if (!supplier.IsNil())
    ObjectMethod(supplier.Value(), operation_EachStyle,
                 Arguments(Style(self).Value(), HostWord(&KeepTallest), HostWord(&search)));
  // The base style stands in when there is no supplier or it names no style.
  return search.tallest.IsNil() ? Style(self) : search.tallest;
}

void TextFormatter_TextFormattingBoxes(RAMReference self, Box* box, Box* second) {
  if (Flags(self) & kBoxesFromSupplier) {
    ObjectMethod(Supplier(self).Value(), operation_TextFormattingBoxes, Arguments(HostWord(box), HostWord(second)));
    return;
  }
  const Box formatBox = FormatBox(self);
  // With a box of the formatter's own both answers are the same, and either pointer may be null.
  if (box) *box = formatBox;
  if (second) *second = formatBox;
}

FormatParameters GetFormatParameters(RAMReference self) {
  FormatParameters p;
  const Address f = PeekFlavor(self);
  p.lineHeight = int32_t(Board::Load32(f + kLineHeight));
  p.fontAscent = int32_t(Board::Load32(f + kAscent));
  const int32_t descent = int32_t(Board::Load32(f + kDescent));
  p.lineAscent = p.fontAscent;
  p.lineDescent = descent;
  // A line taller than its font shares the extra height between above and below. Ascent 800,
  // descent 200 and height 1201 leave 201: the descent becomes 300 and the ascent 901, so the odd
  // unit goes above and the two still add up to the height.
  if (p.fontAscent + descent < p.lineHeight) {
    p.lineDescent = descent + ((p.lineHeight - (p.fontAscent + descent)) >> 1);
    p.lineAscent = p.lineHeight - p.lineDescent;
  }
  // Asked through the operation and not by a direct call, so a subclass that answers other boxes
  // is heard.
  ObjectMethod(self.Value(), operation_TextFormattingBoxes, Arguments(HostWord(&p.box), HostWord(&p.second)));
  p.left = p.box.left;
  p.right = p.box.right;
  // 1 sets the first line at the top of the box, which is this class's own answer; 0 centres one
  // line's ascent and descent in the box; any other value sets the baseline one descent above the
  // bottom.
  const int32_t vertical = int32_t(Ask(self, operation_VerticalAlignment));
  if (vertical == 1)
    p.firstBaseline = p.box.top + p.fontAscent;
  else if (vertical == 0)
    p.firstBaseline = p.box.top + p.fontAscent + ((p.box.bottom - p.box.top - (p.fontAscent + descent)) >> 1);
  else
    p.firstBaseline = p.box.bottom - descent;
  return p;
}

void TextFormatter_UnpinnedLineRangeToBox(RAMReference self, const LineRange* range, Box* box) {
  const FormatParameters p = GetFormatParameters(self);
  auto baseline = [&](uint32_t line) { return p.firstBaseline + (int32_t(line) - 1) * p.lineHeight; };
  const uint32_t first = range->start + 1, last = range->start + range->length;
  box->left = p.left;
  box->right = p.right;
  // The first line starts at the font's ascent, as its baseline was placed by it; later lines
  // include their share of the extra height.
  box->top = baseline(first) - (first == 1 ? p.fontAscent : p.lineAscent);
  box->bottom = baseline(last) + p.lineDescent;
}

void TextFormatter_CacheLineMeasures(RAMReference self, bool flag) {
  const uint32_t flags = Flags(self);
  SetFlags(self, flag ? flags | kCacheLineMeasures : flags & ~kCacheLineMeasures);
  // Positions already cached are dropped along with the flag, since later reformats release them
  // only while it is set.
  if (!flag) ReleaseLineGeometry(self);
}

void TextFormatter_InvalidateFormat(RAMReference self, RAMReference style, int16_t alignment) {
  SetBaseStyle(self, style, alignment);
  Board::Store16(BeginModifyFlavor(self) + kAlignment, uint16_t(alignment));
  Object_EndModifyFields(self);
  const uint32_t flags = Flags(self);
  SetFlags(self, flags | kFormatInvalid);
  // If the format was invalid already, its lines are not reset a second time; they are rebuilt at
  // the next use in any case.
  if ((flags & kFormatInvalid) == 0) {
    ReleaseLineGeometry(self);
    ResetToOneEmptyLine(self);
  }
}

void EnsureValidFormat(RAMReference self) {
  // TextFormatter_Lines and TextFormatter_LineRangeToTextRange call this first. The mapping from
  // text to lines does not: it reads the records as they are, so its caller has to see to a valid
  // format.
  if (Flags(self) & kFormatInvalid) Ask(self, operation_Format);
}

void TextFormatter_Format(RAMReference self) {
  ReleaseLineGeometry(self);
  ResetToOneEmptyLine(self);
  // The flag must go before the reformat, which answers false at once while it is set. An empty
  // text counts as no change there, and the one empty line made above stands.
  SetFlags(self, Flags(self) & ~kFormatInvalid);
  Ask(self, operation_Reformat, Arguments(0u, SupplierLength(self), 0u, 0u));
}

uint32_t TextFormatter_Lines(RAMReference self) {
  EnsureValidFormat(self);
  const uint32_t count = RecordCount(self);
  return count == 0 ? 0 : count - 1;
}

uint32_t GetLineStart(RAMReference self, uint32_t line) { return RecordAt(self, line - 1).startPoint; }

uint32_t GetLineStop(RAMReference self, uint32_t line) {
  const uint32_t next = RecordAt(self, line).startPoint;
  return (RecordAt(self, line - 1).flags & kLineEndsWithNewline) ? next - 1 : next;
}

void DoLineRangeToTextRange(RAMReference self, const LineRange* range, TextRange* textRange) {
  // The range is taken as it is, so its lines must exist; TextFormatter_LineRangeToTextRange cuts
  // it to size first. An empty range still answers where its line starts.
  textRange->start = GetLineStart(self, range->start + 1);
  textRange->length = range->length == 0 ? 0 : GetLineStop(self, range->start + range->length) - textRange->start;
}

void TextFormatter_LineRangeToTextRange(RAMReference self, const LineRange* range, TextRange* textRange) {
  EnsureValidFormat(self);
  const uint32_t lines = RecordCount(self) - 1;
  // A range that starts past the last line becomes an empty one at the end of the text.
  if (range->start >= lines) {
    *textRange = {RecordAt(self, lines).startPoint, 0};
    return;
  }
  const LineRange cut{range->start, std::min(range->length, lines - range->start)};
  DoLineRangeToTextRange(self, &cut, textRange);
}

void TextFormatter_TextPointToLineRange(RAMReference self, uint32_t point, LineRange* range) {
  const uint32_t count = RecordCount(self);
  const uint32_t lines = count - 1;
  if (point == 0) {
    *range = {0, 1};
    return;
  }
  if (point >= RecordAt(self, lines).startPoint) {
    *range = {lines - 1, 1};
    return;
  }
  // The line i with start(i) <= point < start(i + 1); the search reads the
  // records in place (nothing it calls can move them).
  const Address records = Object_PeekExtra(self);
  // Holds start(low) <= point < start(high) throughout; the two returns above make it true for 0
  // and the sentinel.
  uint32_t low = 0, high = lines;
  while (high - low > 1) {
    const uint32_t middle = (low + high) / 2;
    if (LineInfoView(records + middle * kLineInfoSize).StartPoint() <= point) low = middle;
    else high = middle;
  }
  const uint32_t i = low;
  // A point where a line was wrapped belongs to both lines, the end of one and the start of the
  // next. With records at 0, 10 and 20, point 10 answers {0, 2} after a wrap but {1, 1} after a
  // newline, and 15 answers {1, 1}.
  if (point == RecordAt(self, i).startPoint && i > 0 && (RecordAt(self, i - 1).flags & kLineEndsWithNewline) == 0)
    *range = {i - 1, 2};
  else
    *range = {i, 1};
}

void TextFormatter_TextRangeToLineRange(RAMReference self, const TextRange* textRange, LineRange* range) {
  LineRange first, last;
  TextFormatter_TextPointToLineRange(self, textRange->start, &first);
  // Of two lines that share the point, a range starts on the later one and, below, ends on the
  // earlier one. With wrapped lines at 0, 10 and 20, the range {10, 10} is therefore just the line
  // with index 1.
  const uint32_t start = first.start + first.length - 1;
  if (textRange->length == 0) {
    *range = {start, 1};
    return;
  }
  TextFormatter_TextPointToLineRange(self, textRange->start + textRange->length, &last);
  *range = {start, last.start - start + 1};
}

// Incremental reformat --------------------------------------------------------------------

namespace {

// One edit as Rebreak sees it: the supplier already holds the new text, while the records still
// describe the old one.
struct ReformatRun {
  RAMReference self;
  uint32_t changeStart, inserted, deleted;
  // Signed and wide, so an edit that removes more than it inserts moves the starts back without
  // wrapping.
  int64_t delta;
  uint32_t newLength;
  uint32_t oldCount;  // records, the sentinel included
  bool cachesLineMeasures;
  // A text field whose lines are not all as wide as the formatting box:
  // each line's box is asked of it, and the lines to the end are rebuilt.
  bool nonRectangular = false;
  Box box{};
};

// The width a line has: the formatting box's, or for a field that is not
// rectangular the width of the box it leaves line `number` (from 1).
int32_t LineWidth(const ReformatRun& run, int32_t width, uint32_t number) {
  if (!run.nonRectangular) return width;
  // A fresh copy for each line, so what the supplier takes off for one line does not narrow the
  // next.
  Box box = run.box;
  ObjectMethod(Supplier(run.self).Value(), operation_LimitFormatBounds,
               Arguments(run.self.Value(), number, HostWord(&box)));
  return std::max(0, box.right - box.left);
}

// Whether the line holds the end of the inserted text (the caret after
// the edit).
bool HoldsInsertionEnd(const ReformatRun& run, const BrokenLine& line) {
  const uint32_t end = run.changeStart + run.inserted;
  // A point at the end of a line belongs to the line after it, except at the end of the text,
  // where no line follows unless this one ended with a newline.
  return line.record.startPoint <= end &&
         (end < line.end || (line.end == run.newLength && line.how != LineEnd::kNewline));
}

// The line's positions into the geometry slot from the widths just
// measured, when the measuring chunk still holds them all.
void CacheMeasuredLine(const ReformatRun& run, const Measurer& m, const BrokenLine& line, uint32_t number) {
  const int32_t* widths = m.Widths(line.record.startPoint, line.end);
  // A line that reaches beyond the chunk stays uncached rather than being measured a second time.
  if (widths == nullptr) return;
  LineGeometryCacheEntry_MeasureFrom(LineGeometrySlotFor(run.self, number), widths,
                                     line.end - line.record.startPoint, &line.record);
}

uint32_t ShiftedStart(const ReformatRun& run, uint32_t index) {
  // Where an old line starts in the new text. This holds only for records behind the change, and
  // only until the reformat has moved the records themselves.
  return uint32_t(int64_t(RecordAt(run.self, index).startPoint) + run.delta);
}

// Rewrites the records from the first line the change can reach; answers
// the first changed line and the last rebuilt one (0-based).
void Rebreak(const ReformatRun& run, int32_t width, RecordWriter& writer, uint32_t& firstChanged,
             uint32_t& lastRebuilt) {
  const RAMReference self = run.self;
  const uint32_t oldSentinel = run.oldCount - 1;
  LineRange at;
  TextFormatter_TextPointToLineRange(self, run.changeStart, &at);
  uint32_t first = at.start;
  const LineInfo firstRecord = RecordAt(self, first);
  // With a first break 4 characters into a line from 10, a change at 12 also rebreaks the line
  // before, as the shorter word may fit there now; a change at 15 does not.
  if (first > 0 && run.changeStart - firstRecord.startPoint < uint32_t(uint16_t(firstRecord.backupPoint))) --first;
  LineRange last;
  TextFormatter_TextPointToLineRange(self, run.changeStart + run.deleted, &last);
  writer.write = first;
  // At least one old record is always given up, the one of the first line rebuilt, but never the
  // sentinel.
  writer.end = std::max(first + 1, std::min(last.start + last.length, oldSentinel));
  Measurer m(Supplier(self), Style(self), run.newLength);
  uint32_t start = RecordAt(self, first).startPoint;
  firstChanged = UINT32_MAX;
  // Starts as true when nothing is to be cached, so the test in the loop is skipped. Otherwise
  // just one line is cached, the one with the caret.
  bool cached = !run.cachesLineMeasures;
  for (;;) {
    // Records still in the buffer are lines as well, so both counts together give the index of the
    // line about to be broken.
    const uint32_t index = writer.write + writer.Buffered();
    const BrokenLine line = BreakLine(m, start, LineWidth(run, width, index + 1));
    if (!cached && HoldsInsertionEnd(run, line)) {
      cached = true;
      CacheMeasuredLine(run, m, line, index + 1);
    }
    // The line before may have been rebuilt only to see whether a word moves up; if it still ends
    // before the change, it does not count as changed.
    if (firstChanged == UINT32_MAX && line.end >= run.changeStart) firstChanged = index;
    writer.Add(line.record);
    lastRebuilt = index;
    while (writer.end < oldSentinel && ShiftedStart(run, writer.end) < line.end) ++writer.end;
    if (line.end >= run.newLength) {
      // The last line: after a newline an empty last line follows (the old
      // one, or a new record); any other last line has none after it.
      const bool oldEmptyLast = writer.end < oldSentinel;
      if (line.how != LineEnd::kNewline) {
        // Gives up all old lines left over; only the sentinel stays, to be moved to the new
        // length.
        writer.end = oldSentinel;
      } else if (!oldEmptyLast) {
        writer.Add({run.newLength, 0, 0, 0});
        lastRebuilt = index + 1;
      }
      break;
    }
    // Say the old lines start at 10 and 20, and 2 characters go in at 15. If the new line from 10
    // ends at 22, the old start 20 + 2 matches it: the text from there on is the same and breaks
    // the same way. A match inside the inserted text would prove nothing. Where each line has its
    // own box, a match is not enough, as a line's width depends on its number.
    if (!run.nonRectangular && writer.end < oldSentinel && ShiftedStart(run, writer.end) == line.end &&
        line.end >= run.changeStart + run.inserted)
      break;  // the old lines from here are the new ones
    start = line.end;
  }
  if (firstChanged == UINT32_MAX) firstChanged = lastRebuilt;
}

}  // namespace

bool TextFormatter_Reformat(RAMReference self, uint32_t changeStart, uint32_t inserted, uint32_t deleted, Box* changed) {
  // False means that nothing was done. An invalid format is left to the next full formatting,
  // which covers this change too.
  if ((Flags(self) & kFormatInvalid) || (inserted == 0 && deleted == 0)) return false;
  // The cached positions of this formatter's lines are stale from here;
  // the line the caret ends on is cached again as it is measured.
  const bool caches = (Flags(self) & kCacheLineMeasures) != 0;
  if (caches) ReleaseLineGeometry(self);
  Box box{}, second{};
  ObjectMethod(self.Value(), operation_TextFormattingBoxes, Arguments(HostWord(&box), HostWord(&second)));
  const int32_t width = box.right - box.left;
  // Without any width no line can be broken: the records stay as they are and the changed box is
  // not written.
  if (width <= 0) return true;
  const RAMReference supplier = Supplier(self);
  // Only a text field is asked for its shape; a supplier of another class counts as rectangular.
  const bool nonRectangular = !supplier.IsNil() && Object_HasObject(supplier.Value()) &&
                              Object_Implements(supplier, kTextFieldClass) &&
                              (ObjectMethod(supplier.Value(), operation_RectangularFormat) & 0xFF) == 0;
  const RAMReference tallest = FindTallestStyle(self);
  const bool tallestChanged = StyleHeight(tallest) != int32_t(Load(self, kLineHeight));
  if (tallestChanged) TextFormatter_SetTallestStyle(self, tallest);
  if (tallestChanged && nonRectangular) {
    // Each line's box depends on where the line lies: all of them again.
    ResetToOneEmptyLine(self);
    // The reset list describes an empty text, so the edit has to be restated as the whole text
    // inserted at 0.
    changeStart = 0, inserted = SupplierLength(self), deleted = 0;
  }

  // Built after a possible reset, since the record count has to be that of the list Rebreak will
  // walk.
  ReformatRun run{self, changeStart, inserted, deleted, int64_t(inserted) - int64_t(deleted), SupplierLength(self),
                  RecordCount(self), caches, nonRectangular, box};
  const uint32_t oldLines = run.oldCount - 1;
  uint32_t firstChanged = 0, lastRebuilt = 0, newLines = 0;
  try {
    // Lives inside the try block, so its buffer has been given back before the handler runs.
    RecordWriter writer(self);
    Rebreak(run, width, writer, firstChanged, lastRebuilt);
    // The old records kept shift with the text; the stale ones between
    // give way to the buffered new ones.
    const Address extra = Object_BeginModifyExtra(self);
    // Starts at the first kept record and includes the sentinel, whose old length plus the delta
    // is the new one. It has to wait until Rebreak is done, which adds the delta itself when it
    // reads these records.
    for (uint32_t i = writer.end; i < run.oldCount; ++i) {
      const LineInfoView record(extra + i * kLineInfoSize);
      record.SetStartPoint(uint32_t(int64_t(record.StartPoint()) + run.delta));
    }
    Object_EndModifyExtra(self);
    const std::vector<uint8_t> buffered = writer.BufferedBytes();
    const uint32_t stale = writer.end - writer.write, added = writer.Buffered();
    // Positions in the list count from 1. Records overwritten in place need nothing more; this
    // call only closes a gap of old ones or makes room for the buffered ones.
    if (stale != 0 || added != 0)
      ObjectMethod(self.Value(), operation_ReplaceElementsAt,
                   Arguments(writer.write + 1, stale, added, HostWord(buffered.data())));
    newLines = RecordCount(self) - 1;
  } catch (...) {
    // The records may be half rewritten: the next use formats afresh.
    SetFlags(self, Flags(self) | kFormatInvalid);
    throw;
  }
  if (changed != nullptr) {
    // A new line height moves every line, so the whole second box counts as changed.
    if (tallestChanged) {
      *changed = second;
    } else {
      // More or fewer lines move all that follow, so the range runs to the last line of the longer
      // layout. From 5 lines down to 4 with the first change at index 2, it is {2, 3} and covers
      // the line that is gone. With the same number it ends at the last line rebuilt.
      const uint32_t end = newLines > oldLines ? newLines : newLines < oldLines ? oldLines : lastRebuilt + 1;
      const LineRange range{firstChanged, end > firstChanged ? end - firstChanged : 1};
      ObjectMethod(self.Value(), operation_UnpinnedLineRangeToBox, Arguments(HostWord(&range), HostWord(changed)));
    }
  }
  return true;
}

// Routines ------------------------------------------------------------------------------

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(12500 + slot); }
// A truth value is read from the low byte only; higher bits of the word do not count.
inline bool B(ArgumentWord word) { return (uint32_t(word) & 0xFF) != 0; }

// Native(i) picks entries of this table by position, so an entry put in the middle shifts those
// behind it and breaks the rows of kMethods. The slot given to Code also has to match the one in
// kRoutineNames.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Stride.Value(), Code(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return kLineInfoSize; }},
    {operation_SetTallestStyle.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_SetTallestStyle(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_UnpinnedLineRangeToBox.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_UnpinnedLineRangeToBox(Ref(s), P<const LineRange>(a.words[0]), P<Box>(a.words[1]));
       return 0;
     }},
    {operation_PurgeableOwner.Value(), Code(3),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iTextGeometryCache.Value(); }},
    {operation_Reformat.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextFormatter_Reformat(Ref(s), W(a.words[0]), W(a.words[1]), W(a.words[2]), P<Box>(a.words[3]));
     }},
    {operation_TextFormattingBoxes.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_TextFormattingBoxes(Ref(s), P<Box>(a.words[0]), P<Box>(a.words[1]));
       return 0;
     }},
    {operation_CacheLineMeasures.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_CacheLineMeasures(Ref(s), B(a.words[0]));
       return 0;
     }},
    {operation_InvalidateFormat.Value(), Code(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_InvalidateFormat(Ref(s), Ref(a.words[0]), S(a.words[1]));
       return 0;
     }},
    {operation_VerticalAlignment.Value(), Code(8), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_TextPointToLineRange.Value(), Code(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_TextPointToLineRange(Ref(s), W(a.words[0]), P<LineRange>(a.words[1]));
       return 0;
     }},
    {operation_LineRangeToTextRange.Value(), Code(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_LineRangeToTextRange(Ref(s), P<const LineRange>(a.words[0]), P<TextRange>(a.words[1]));
       return 0;
     }},
    {operation_Format.Value(), Code(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextFormatter_Format(Ref(s));
       return 0;
     }},
    {operation_TextRangeToLineRange.Value(), Code(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_TextRangeToLineRange(Ref(s), P<const TextRange>(a.words[0]), P<LineRange>(a.words[1]));
       return 0;
     }},
    {operation_Lines.Value(), Code(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextFormatter_Lines(Ref(s)); }},
    {operation_Finalize.Value(), Code(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextFormatter_Finalize(Ref(s));
       return 0;
     }},
    {operation_Init.Value(), Code(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_Init(Ref(s), P<const NewTextFormatterParameters>(a.words[0]));
       return 0;
     }},
};

// The geometry and drawing operations.
constexpr CodeWord GeometryCode(uint32_t slot) { return SystemCode(12620 + slot); }
constexpr GraphicsRoutine kGeometryOperations[] = {
    {operation_DrawClipped.Value(), GeometryCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_DrawClipped(Ref(s), B(a.words[0]));
       return 0;
     }},
    {operation_LineRangeToBox.Value(), GeometryCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_LineRangeToBox(Ref(s), P<const LineRange>(a.words[0]), P<Box>(a.words[1]));
       return 0;
     }},
    {operation_BoxToLineRange.Value(), GeometryCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_BoxToLineRange(Ref(s), P<const Box>(a.words[0]), P<LineRange>(a.words[1]));
       return 0;
     }},
    {operation_FirstBaseline.Value(), GeometryCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(TextFormatter_FirstBaseline(Ref(s))); }},
};

// The caret, hit-test and selection operations and the wrapped drawing.
constexpr CodeWord SelectionCode(uint32_t slot) { return SystemCode(14420 + slot); }
constexpr GraphicsRoutine kSelectionOperations[] = {
    {operation_TextSelectionToPath.Value(), SelectionCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextFormatter_TextSelectionToPath(Ref(s), P<const TextSelection>(a.words[0]), Ref(a.words[1])).Value();
     }},
    {operation_TextSelectionToBox.Value(), SelectionCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_TextSelectionToBox(Ref(s), P<const TextSelection>(a.words[0]), P<Box>(a.words[1]));
       return 0;
     }},
    {operation_DotToTextSelection.Value(), SelectionCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_DotToTextSelection(Ref(s), W(a.words[0]), P<const Dot>(a.words[1]), P<TextSelection>(a.words[2]));
       return 0;
     }},
    {operation_TextPointAndLineToDot.Value(), SelectionCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextFormatter_TextPointAndLineToDot(Ref(s), W(a.words[0]), W(a.words[1]), P<Dot>(a.words[2]));
       return 0;
     }},
    {operation_DotOverText.Value(), SelectionCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextFormatter_DotOverText(Ref(s), P<const Dot>(a.words[0])) ? 1 : 0;
     }},
};

// Kept apart from the instance operations because it ends up in kClassMethods; its routine ignores
// the receiver.
constexpr GraphicsRoutine kClassOperations[] = {
    {operation_InitialExtraSize.Value(), Code(16),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return TextFormatter_InitialExtraSize(P<void>(a.words[0]), P<const NewTextFormatterParameters>(a.words[1]));
     }},
};

constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_FindTallestStyle.Value(), Code(17),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FindTallestStyle(Ref(s)).Value(); }},
    {intrinsic_GetLineStop.Value(), Code(18),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return GetLineStop(Ref(s), W(a.words[0])); }},
    {intrinsic_GetLineStart.Value(), Code(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return GetLineStart(Ref(s), W(a.words[0])); }},
    {intrinsic_DoLineRangeToTextRange.Value(), Code(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DoLineRangeToTextRange(Ref(s), P<const LineRange>(a.words[0]), P<TextRange>(a.words[1]));
       return 0;
     }},
    {intrinsic_EnsureValidFormat.Value(), Code(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       EnsureValidFormat(Ref(s));
       return 0;
     }},
    {intrinsic_DrawWrapped.Value(), SelectionCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DrawWrapped(Ref(s), P<const Box>(a.words[0]), Ref(a.words[1]), S(a.words[2]), P<Box>(a.words[3]), B(a.words[4]));
       return 0;
     }},
    {intrinsic_GetNextFreeLine.Value(), GeometryCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The three addresses and the buffer are passed as pointers, because the routine moves them
       // on for its caller.
       return GetNextFreeLine(Ref(s), P<Address>(a.words[0]), P<Address>(a.words[1]), P<Address>(a.words[2]),
                              P<LineBuffer>(a.words[3]))
           .Value();
     }},
};

// Each field type has two numbers, the even one to read and the odd one to write: type 3 would
// give 6 and 7.
constexpr uint8_t Getter(AutoFieldType type) { return uint8_t(2 * type); }
constexpr uint8_t Setter(AutoFieldType type) { return uint8_t(2 * type + 1); }
constexpr SystemMethod Native(size_t i) { return {kOperations[i].number, kNativeMethodKind, kOperations[i].code}; }
constexpr SystemMethod Geometry(size_t i) {
  return {kGeometryOperations[i].number, kNativeMethodKind, kGeometryOperations[i].code};
}
constexpr SystemMethod Selection(size_t i) {
  return {kSelectionOperations[i].number, kNativeMethodKind, kSelectionOperations[i].code};
}

// The operations in rising order of their numbers, whichever table they come from. The line height
// has a getter but no setter: TextFormatter_SetTallestStyle stores it together with the ascent and
// descent it belongs to.
constexpr SystemMethod kMethods[] = {
    Native(0),   // Stride 0x23
    Native(1),   // SetTallestStyle 0x40
    Native(2),   // UnpinnedLineRangeToBox 0xab
    Native(3),   // PurgeableOwner 0x131
    Native(4),   // Reformat 0x24a
    Geometry(0),  // DrawClipped 0x2b4
    Native(5),   // TextFormattingBoxes 0x2c0
    Native(6),   // CacheLineMeasures 0x2c5
    Native(7),   // InvalidateFormat 0x2c7
    Selection(0),  // TextSelectionToPath 0x2d0
    Native(8),   // VerticalAlignment 0x2d1
    Selection(1),  // TextSelectionToBox 0x2dc
    Native(9),   // TextPointToLineRange 0x2df
    Native(10),  // LineRangeToTextRange 0x2e0
    Native(11),  // Format 0x2e8
    Selection(2),  // DotToTextSelection 0x3a4
    Selection(3),  // TextPointAndLineToDot 0x3a5
    Geometry(1),  // LineRangeToBox 0x3a6
    Native(12),  // TextRangeToLineRange 0x3a7
    Geometry(2),  // BoxToLineRange 0x3a8
    Geometry(3),  // FirstBaseline 0x3a9
    {operation_LineHeight.Value(), Getter(kAutoWord), kLineHeight},
    Selection(4),  // DotOverText 0x848
    {operation_FormatAlignment.Value(), Getter(kAutoHalfword), kAlignment},
    {operation_SetFormatAlignment.Value(), Setter(kAutoHalfword), kAlignment},
    {operation_FormatterFlags.Value(), Getter(kAutoWord), kFlags},
    {operation_SetFormatterFlags.Value(), Setter(kAutoWord), kFlags},
    {operation_FormatStyle.Value(), Getter(kAutoObjectReference), kStyle},
    {operation_SetFormatStyle.Value(), Setter(kAutoObjectReference), kStyle},
    {operation_FormatDescent.Value(), Getter(kAutoWord), kDescent},
    {operation_SetFormatDescent.Value(), Setter(kAutoWord), kDescent},
    {operation_ContentSupplier.Value(), Getter(kAutoObjectReference), kSupplier},
    {operation_SetContentSupplier.Value(), Setter(kAutoObjectReference), kSupplier},
    {operation_FormatAscent.Value(), Getter(kAutoWord), kAscent},
    {operation_SetFormatAscent.Value(), Setter(kAutoWord), kAscent},
    {operation_Mutex.Value(), Getter(kAutoObjectReference), kMutex},
    {operation_SetMutex.Value(), Setter(kAutoObjectReference), kMutex},
    Native(13),  // Lines 0xfb0
    Native(14),  // Finalize 0x10dc
    Native(15),  // Init 0x10de
};

// Demands strictly rising numbers, so an operation entered twice is refused as well as one out of
// place.
constexpr bool InSlotOrder() {
  for (size_t i = 1; i < std::size(kMethods); ++i)
    if (kMethods[i - 1].number >= kMethods[i].number) return false;
  return true;
}
static_assert(InSlotOrder());

constexpr SystemMethod kClassMethods[] = {{kClassOperations[0].number, kNativeMethodKind, kClassOperations[0].code}};

// Pairs each name with the code its routine has in the tables above; the two are tied together by
// the slot number alone, which no check here compares.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"TextFormatter_Stride", Code(0)},
    {"TextFormatter_SetTallestStyle", Code(1)},
    {"TextFormatter_UnpinnedLineRangeToBox", Code(2)},
    {"TextFormatter_PurgeableOwner", Code(3)},
    {"TextFormatter_Reformat", Code(4)},
    {"TextFormatter_TextFormattingBoxes", Code(5)},
    {"TextFormatter_CacheLineMeasures", Code(6)},
    {"TextFormatter_InvalidateFormat", Code(7)},
    {"TextFormatter_VerticalAlignment", Code(8)},
    {"TextFormatter_TextPointToLineRange", Code(9)},
    {"TextFormatter_LineRangeToTextRange", Code(10)},
    {"TextFormatter_Format", Code(11)},
    {"TextFormatter_TextRangeToLineRange", Code(12)},
    {"TextFormatter_Lines", Code(13)},
    {"TextFormatter_Finalize", Code(14)},
    {"TextFormatter_Init", Code(15)},
    {"TextFormatter_InitialExtraSize", Code(16)},
    {"TextFormatter_FindTallestStyle", Code(17)},
    {"TextFormatter_GetLineStop", Code(18)},
    {"TextFormatter_GetLineStart", Code(19)},
    {"TextFormatter_DoLineRangeToTextRange", Code(20)},
    {"TextFormatter_EnsureValidFormat", Code(21)},
    {"TextFormatter_DrawClipped", GeometryCode(0)},
    {"TextFormatter_LineRangeToBox", GeometryCode(1)},
    {"TextFormatter_BoxToLineRange", GeometryCode(2)},
    {"TextFormatter_FirstBaseline", GeometryCode(3)},
    {"TextFormatter_GetNextFreeLine", GeometryCode(4)},
    {"TextFormatter_TextSelectionToPath", SelectionCode(0)},
    {"TextFormatter_TextSelectionToBox", SelectionCode(1)},
    {"TextFormatter_DotToTextSelection", SelectionCode(2)},
    {"TextFormatter_TextPointAndLineToDot", SelectionCode(3)},
    {"TextFormatter_DotOverText", SelectionCode(4)},
    {"TextFormatter_DrawWrapped", SelectionCode(5)},
};

}  // namespace

std::span<const SystemMethod> TextFormatterOperations() { return kMethods; }
std::span<const SystemMethod> TextFormatterClassOperations() { return kClassMethods; }

// Registers the code of every table here, the intrinsics included, and goes on to the line
// geometry cache and the text field, so one call covers all three.
void InstallTextFormatterRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kGeometryOperations);
  RegisterGraphicsRoutines(kSelectionOperations);
  InstallLineGeometryCacheEntryRoutines();
  RegisterGraphicsRoutines(kClassOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  InstallTextFieldRoutines();
}

// Fills the caller's table with the intrinsics; registering their routines is a separate step,
// done by InstallTextFormatterRoutines.
void EnterTextFormatterIntrinsics(IntrinsicTable table) {
  EnterGraphicsIntrinsics(table, kIntrinsics);
  EnterLineGeometryIntrinsics(table);
}

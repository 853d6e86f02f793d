/*
 * Measures one line into an entry, converts between character offsets and horizontal positions
 * with it, and looks after the single slot that keeps the last entry. The measuring functions
 * build the positions in a host buffer and store them as the object's elements; the conversions
 * add them to the line start, which depends on the stored optical width. Checking out moves an
 * entry from the slot, or a freshly measured one, to the caller, and checking in moves it back or
 * destroys it. The tables at the end publish the same functions to the object system under
 * numbered codes.
 */
#include "ViewSystem/TextEditing/LineGeometryCacheEntry.h"

#include <algorithm>
#include <vector>

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "LineGeometryCacheEntry.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/HasTextMeasuring.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The three globals describe one slot and change together. An entry with a nil owner is a spare:
// it matches no formatter, but its object can be measured again for another line.
TAVEL_SYSTEM_GLOBAL constinit RAMReference cachedLineGeometry;
TAVEL_SYSTEM_GLOBAL constinit RAMReference cachedLineGeometryOwner;
TAVEL_SYSTEM_GLOBAL constinit uint32_t cachedLineGeometryNumber;

namespace {

constexpr ClassNumber kEntryClass = LineGeometryCacheEntry_;
constexpr uint32_t kFlags = _LineGeometryCacheEntry_flags_fixedOffset_;
constexpr uint32_t kOpticalWidth = _LineGeometryCacheEntry_opticalWidth_fixedOffset_;
// Positions that fit in 256 bytes are measured into a buffer on the stack.
constexpr uint32_t kStackPositions = 64;

uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

int32_t OpticalWidth(RAMReference self) { return LineGeometryCacheEntry_OpticalWidth(self); }
uint32_t LineFlags(RAMReference self) { return LineGeometryCacheEntry_Flags(self); }

// Stores the positions as the entry's elements.
void StorePositions(RAMReference self, const int32_t* positions, uint32_t count) {
  // The count is set first, so that the elements modified below already number `count`. The
  // address is used only between the begin and end calls.
  Ask(self, operation_SetCount, Arguments(count));
  const Address elements = Object_BeginModifyExtra(self);
  for (uint32_t i = 0; i < count; ++i) Board::Store32(elements + 4 * i, uint32_t(positions[i]));
  Object_EndModifyExtra(self);
}

// A host buffer for n + 1 positions: the stack's when they fit in it.
class Positions {
 public:
  // A count of 64, a line of 63 characters, still uses the stack; 65 goes to the vector. `data_`
  // may point into the object itself, so the object is to be used where it was made and not
  // copied.
  explicit Positions(uint32_t count) {
    if (count > kStackPositions) longer_.resize(count);
    data_ = count > kStackPositions ? longer_.data() : onStack_;
  }
  int32_t* Data() { return data_; }

 private:
  int32_t onStack_[kStackPositions];
  std::vector<int32_t> longer_;
  int32_t* data_;
};

bool CachesLineMeasures(RAMReference formatter) {
  return (Ask(formatter, operation_FormatterFlags) & kCacheLineMeasures) != 0;
}

// Empties the slot and hands the entry, which may be nil, to the caller, who must then put it
// back, pass it on or destroy it.
RAMReference TakeSlot() {
  const RAMReference entry = cachedLineGeometry;
  cachedLineGeometry = cachedLineGeometryOwner = nilObject;
  cachedLineGeometryNumber = 0;
  return entry;
}

}  // namespace

// The elements number one more than the characters. An entry without elements gives 0 instead of
// wrapping round to a huge unsigned count.
uint32_t LineGeometryCacheEntry_Count(RAMReference self) {
  const uint32_t count = FixedList_Count(self);
  return count == 0 ? 0 : count - 1;
}

// The index is not checked here. It may run up to and including Count, where the element is the
// advance of the whole line.
int32_t LineGeometryCacheEntry_PositionAt(RAMReference self, uint32_t index) {
  return int32_t(Board::Load32(Object_PeekExtra(self) + 4 * index));
}

uint32_t LineGeometryCacheEntry_Flags(RAMReference self) { return Board::Load32(PeekFlavor(self) + kFlags); }

int32_t LineGeometryCacheEntry_OpticalWidth(RAMReference self) {
  return int32_t(Board::Load32(PeekFlavor(self) + kOpticalWidth));
}

// The style and text decide the positions; a nil text or an empty range gives all zeros. The flags
// end up 0 and the optical width is the last position, so a caller that has the line's record must
// set both again afterwards.
void LineGeometryCacheEntry_Measure(RAMReference self, RAMReference text, const TextRange* range, RAMReference style) {
  const uint32_t count = range->length + 1;
  Positions positions(count);
  positions.Data()[0] = 0;
  if (range->length != 0 && !text.IsNil())
    ObjectMethod(text.Value(), kTextToOffsetsOperation,
                 Arguments(HostWord(range), style.Value(), 0u, HostWord(positions.Data())));
  else
    std::fill(positions.Data(), positions.Data() + count, 0);
  StorePositions(self, positions.Data(), count);
  LineGeometryCacheEntry_SetLineFlags(self, 0, positions.Data()[count - 1]);
}

// Turns single character widths into running sums: widths 5, 7 and 6 are stored as 0, 5, 12, 18.
// The optical width comes from the line record and need not equal the last sum.
void LineGeometryCacheEntry_MeasureFrom(RAMReference self, const int32_t* widths, uint32_t count, const LineInfo* line) {
  Positions positions(count + 1);
  int32_t* p = positions.Data();
  p[0] = 0;
  for (uint32_t i = 0; i < count; ++i) p[i + 1] = p[i] + widths[i];
  StorePositions(self, p, count + 1);
  LineGeometryCacheEntry_SetLineFlags(self, line->flags, line->opticalWidth);
}

void LineGeometryCacheEntry_SetLineFlags(RAMReference self, uint32_t flags, int32_t opticalWidth) {
  const Address fields = BeginModifyFlavor(self);
  Board::Store32(fields + kFlags, flags);
  Board::Store32(fields + kOpticalWidth, uint32_t(opticalWidth));
  Object_EndModifyFields(self);
}

// An offset past the end is held to the end: offset 9 in a line of 5 characters gives the position
// of boundary 5.
int32_t LineGeometryCacheEntry_TextOffsetToMicrons(RAMReference self, uint32_t offset, int32_t left, int32_t right,
                                                   int16_t alignment) {
  const uint32_t n = LineGeometryCacheEntry_Count(self);
  return AlignedLineStart(left, right, OpticalWidth(self), alignment) +
         LineGeometryCacheEntry_PositionAt(self, std::min(offset, n));
}

namespace {

// Bits of the class byte that each character has; one character may carry several of them.
constexpr uint8_t kWhitespace = 1, kBreakAfter = 4, kBreakBefore = 8;

// The end of the word at the boundary.
uint32_t WordEnd(const uint8_t* classes, uint32_t n, uint32_t at) {
  // At or past the end there is no class byte to read, so this test has to come before the next
  // one.
  if (at >= n) return n;
  // A boundary directly before a space or a break-after character moves just past that one
  // character.
  if (classes[at] & (kWhitespace | kBreakAfter)) return at + 1;
  while (at < n && (classes[at] & (kWhitespace | kBreakAfter)) == 0) ++at;
  // A break-after character belongs to the word it ends, a space does not. From boundary 0, "ab
  // cd" gives 2, while "ab-cd" with the hyphen marked break-after gives 3.
  if (at < n && (classes[at] & kBreakAfter) && (classes[at] & kWhitespace) == 0) ++at;
  return at;
}

// The start of the word at the boundary.
uint32_t WordStart(const uint8_t* classes, uint32_t n, uint32_t at) {
  // Before a space or a break-before character the boundary is already a start and stays where it
  // is.
  if (at < n && (classes[at] & (kWhitespace | kBreakBefore))) return at;
  uint32_t before = std::min(at, n);
  while (before > 0 && (classes[before - 1] & (kWhitespace | kBreakBefore)) == 0) --before;
  if (before == 0) return 0;
  // A space is left out of the word, but a break-before character opens it. From boundary 4, "ab
  // cd" gives 3, while "ab(cd" with the bracket marked break-before gives 2.
  return (classes[before - 1] & kWhitespace) ? before : before - 1;
}

}  // namespace

uint32_t LineGeometryCacheEntry_MicronsToTextOffset(RAMReference self, const uint8_t* classes, bool forward, int32_t h,
                                                    int32_t left, int32_t right, int16_t alignment) {
  const uint32_t n = LineGeometryCacheEntry_Count(self);
  // From here on x is measured from the line's own start, as the stored positions are.
  const int32_t x = h - AlignedLineStart(left, right, OpticalWidth(self), alignment);
  uint32_t at;
  // These two cases also settle an empty line, so the search below runs only with x strictly
  // between the first and last positions, and n at least 1.
  if (x <= 0) {
    at = 0;
  } else if (x >= LineGeometryCacheEntry_PositionAt(self, n)) {
    at = n;
  } else {
    // The last boundary at or left of x, then the nearer of it and the next
    // one; the later on a tie.
    uint32_t low = 0, high = n;
    // Throughout, the position at `low` is at most x and the one at `high` is greater, which
    // relies on positions that never decrease. With 0, 10, 20, 30 and x = 15 the search ends at
    // low 1 and high 2; both are 5 away, so the result is 2.
    while (high - low > 1) {
      const uint32_t middle = (low + high) / 2;
      if (LineGeometryCacheEntry_PositionAt(self, middle) <= x) low = middle;
      else high = middle;
    }
    const int32_t before = x - LineGeometryCacheEntry_PositionAt(self, low);
    const int32_t after = LineGeometryCacheEntry_PositionAt(self, high) - x;
    at = after <= before ? high : low;
  }
  // The class bytes must cover all n characters of the line, indexed from the line's start and not
  // the text's.
  if (classes != nullptr) at = forward ? WordEnd(classes, n, at) : WordStart(classes, n, at);
  // Done after the word step, which can itself move to n. In a line of 6 characters ending in a
  // newline, 6 becomes 5, so the caret stays on this line and not at the start of the next.
  if (at >= n && n > 0 && (LineFlags(self) & kLineEndsWithNewline)) at = n - 1;
  return at;
}

// The cache slot ----------------------------------------------------------------------

RAMReference CheckOutLineGeometry(RAMReference formatter, uint32_t line, bool measure) {
  // On a hit the slot is emptied, so the caller alone holds the entry until it is checked in. A
  // formatter that does not cache measures neither looks in the slot nor takes its object.
  const bool caching = CachesLineMeasures(formatter);
  if (caching && !cachedLineGeometry.IsNil() && cachedLineGeometryOwner == formatter &&
      cachedLineGeometryNumber == line)
    return TakeSlot();
  // No line of the formatter's: nothing to measure.
  if (!measure || line == 0 || line >= RecordCount(formatter)) return nilObject;
  // An entry for another line or formatter is reused as a bare object; measuring replaces its
  // elements, flags and width.
  const RAMReference entry = caching && !cachedLineGeometry.IsNil() ? TakeSlot()
                                                                      : Object_NewTransient(kEntryClass, 0);
  try {
    const LineInfo record = RecordAt(formatter, line - 1);
    const TextRange range{record.startPoint, RecordAt(formatter, line).startPoint - record.startPoint};
    LineGeometryCacheEntry_Measure(entry, RAMReference(Ask(formatter, operation_ContentSupplier)), &range,
                                   RAMReference(Ask(formatter, operation_FormatStyle)));
    // Replaces the zero flags and the plain advance that measuring left with the values the
    // formatter recorded for the line.
    LineGeometryCacheEntry_SetLineFlags(entry, record.flags, record.opticalWidth);
  } catch (...) {
    // The entry is in no slot at this point, so nothing else would destroy it.
    Object_Destroy(entry);
    throw;
  }
  return entry;
}

// The caller gives up the entry here and must not use it as its own afterwards. Formatter and line
// must be those it was measured for, since later check-outs match on them alone.
void CheckInLineGeometry(RAMReference formatter, uint32_t line, RAMReference entry) {
  if (entry.IsNil()) return;
  if (!CachesLineMeasures(formatter)) {
    Object_Destroy(entry);
    return;
  }
  // The slot may have been filled again while the entry was out. The comparison covers an entry
  // that never left the slot, which must not be destroyed and then stored.
  const RAMReference old = TakeSlot();
  if (!old.IsNil() && old != entry) Object_Destroy(old);
  cachedLineGeometry = entry;
  cachedLineGeometryOwner = formatter;
  cachedLineGeometryNumber = line;
}

void ReleaseLineGeometry(RAMReference formatter) {
  // The nil test keeps a nil formatter from matching a slot that has no owner.
  if (cachedLineGeometryOwner != formatter || formatter.IsNil()) return;
  cachedLineGeometryOwner = nilObject;
  cachedLineGeometryNumber = 0;
}

// The entry stays in the slot, which goes on owning it, so the caller neither checks it in nor
// destroys it. It is labelled before it is measured: until the caller measures it, it still holds
// the positions of its former line.
RAMReference LineGeometrySlotFor(RAMReference formatter, uint32_t line) {
  if (cachedLineGeometry.IsNil()) cachedLineGeometry = Object_NewTransient(kEntryClass, 0);
  cachedLineGeometryOwner = formatter;
  cachedLineGeometryNumber = line;
  return cachedLineGeometry;
}

// Routines ------------------------------------------------------------------------------

namespace {

using namespace graphics_routines;

// Each routine has one slot number here, used both in its table and in the list of names; the two
// must agree.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(14400 + slot); }
inline bool B(ArgumentWord word) { return (uint32_t(word) & 0xFF) != 0; }

// Each wrapper unpacks the argument words into typed values. The positions in this table matter,
// because Native picks its rows by index.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Measure.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LineGeometryCacheEntry_Measure(Ref(s), Ref(a.words[0]), P<const TextRange>(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {operation_TextOffsetToMicrons.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(LineGeometryCacheEntry_TextOffsetToMicrons(Ref(s), W(a.words[0]), int32_t(W(a.words[1])),
                                                                  int32_t(W(a.words[2])), S(a.words[3])));
     }},
    {operation_MicronsToTextOffset.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LineGeometryCacheEntry_MicronsToTextOffset(Ref(s), P<const uint8_t>(a.words[0]), B(a.words[1]),
                                                         int32_t(W(a.words[2])), int32_t(W(a.words[3])),
                                                         int32_t(W(a.words[4])), S(a.words[5]));
     }},
    {operation_SetLineFlags.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LineGeometryCacheEntry_SetLineFlags(Ref(s), W(a.words[0]), int32_t(W(a.words[1])));
       return 0;
     }},
    {operation_MeasureFrom.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LineGeometryCacheEntry_MeasureFrom(Ref(s), P<const int32_t>(a.words[0]), W(a.words[1]),
                                          P<const LineInfo>(a.words[2]));
       return 0;
     }},
};

// Here the first word is the formatter, not an entry.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_CheckInLineGeometry.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CheckInLineGeometry(Ref(s), W(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {intrinsic_CheckOutLineGeometry.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CheckOutLineGeometry(Ref(s), W(a.words[0]), B(a.words[1])).Value();
     }},
};

// Takes number and code from the same row, so a method cannot be paired with another routine's
// code.
constexpr SystemMethod Native(size_t i) { return {kOperations[i].number, kNativeMethodKind, kOperations[i].code}; }

// In slot order.
constexpr SystemMethod kMethods[] = {Native(0), Native(1), Native(2), Native(3), Native(4)};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"LineGeometryCacheEntry_Measure", Code(0)},
    {"LineGeometryCacheEntry_TextOffsetToMicrons", Code(1)},
    {"LineGeometryCacheEntry_MicronsToTextOffset", Code(2)},
    {"LineGeometryCacheEntry_SetLineFlags", Code(3)},
    {"LineGeometryCacheEntry_MeasureFrom", Code(4)},
    {"TextFormatter_CheckInLineGeometry", Code(5)},
    {"TextFormatter_CheckOutLineGeometry", Code(6)},
};

}  // namespace

std::span<const SystemMethod> LineGeometryCacheEntryOperations() { return kMethods; }

// Operations and intrinsics are both registered by code; the intrinsics are also entered in their
// own table by the function below.
void InstallLineGeometryCacheEntryRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterLineGeometryIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }

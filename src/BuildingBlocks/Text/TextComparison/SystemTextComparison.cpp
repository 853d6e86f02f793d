/*
 * Compares, searches and classifies texts through a collation table held in the object's sortTable
 * field. An operation that reads the table locks it, builds a TableInfo for its search mask and
 * pulls collation elements from an ElementReader, so comparison, search and letter lookup share
 * one decoding path. The letter bits of an element, shifted down to a small number, form the sort
 * value that indexes the other tables: comparable characters, index texts and contact lists. Table
 * addresses hold only while the lock does, so appending to a text runs unlocked and the info is
 * rebuilt afterwards.
 */
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"

#include <algorithm>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/CollationTable.h"
#include "BuildingBlocks/Text/TextComparison/HasSortText.h"
#include "BuildingBlocks/Text/TextComparison/USCollation.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/World.h"

#define TAVEL_GENERATED_HEADER "SortOrder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SystemTextComparison.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr uint32_t kBufferLength = 256;
constexpr uint32_t kWindowLength = 512;
constexpr char16_t kLineFeed = 0x0A;

// Byte offsets of the fields, as the class definitions lay them out: the
// contact lists' mixin first, then the class's own.
enum Field : uint32_t {
  kAddressListsTitles = _HasContactSortOrder_addressListsTitles_fixedOffset_,
  kDefaultListIndex = _HasContactSortOrder_defaultListIndex_fixedOffset_,
  kLocaleCode = _SystemTextComparison_localeCode_fixedOffset_,
  kSortTable = _SystemTextComparison_sortTable_fixedOffset_,
  kSortValueToTextTable = _SystemTextComparison_sortValueToTextTable_fixedOffset_,
  kSortValueToComparableCharacterTable = _SystemTextComparison_sortValueToComparableCharacterTable_fixedOffset_,
  kSortValueToComparableTextTable = _SystemTextComparison_sortValueToComparableTextTable_fixedOffset_,
  kSortValueToAddressIndexTable = _SystemTextComparison_sortValueToAddressIndexTable_fixedOffset_,
  kNumberOfContactLists = _SystemTextComparison_numberOfContactLists_fixedOffset_,
};
// The mixin's fields lie before the class's own, from the object's first.
static_assert(_SystemTextComparison_fixedOffset_ == _HasContactSortOrder_leafSize_);
// Fields are stored as 32-bit words, so the mixin's and the class's bytes together must come to
// four per word; MakeUSSortOrder relies on this to fill the whole object.
static_assert(_SystemTextComparison_fixedOffset_ + _SystemTextComparison_leafSize_ == 4 * kSystemTextComparisonWords);

// The raw address holds only until the object moves, which is why the helpers below look it up for
// each access instead of keeping it.
Address Fields(RAMReference object) { return Locator::Of(object).DereferenceIfIndirect(); }
uint32_t WordField(RAMReference object, Field field) { return Board::Load32(Fields(object) + field); }
RAMReference ReferenceField(RAMReference object, Field field) {
  uint32_t word = WordField(object, field);
  if (word == 0 || IsUsableReference(word)) return RAMReference(word);
  return MakeROMReferenceUsable(Fields(object) + field, ROMReference(word));
}

// The sort table's extra data, locked for as long as the lock lives.
class LockedTable {
 public:
  // Takes the lock at once, and the destructor gives it back, so each Unlock must be followed by a
  // Lock before the object goes out of scope. Copying is forbidden because two owners would unlock
  // the same extra data twice.
  explicit LockedTable(RAMReference self) : table_(ReferenceField(self, kSortTable)) { Lock(); }
  ~LockedTable() { Object_UnlockReadExtra(table_); }
  LockedTable(const LockedTable&) = delete;
  LockedTable& operator=(const LockedTable&) = delete;
  Address At() const { return address_; }
  // Around work that may move blocks (the table's address may change).
  void Unlock() { Object_UnlockReadExtra(table_); }
  void Lock() {
    address_ = Object_LockReadExtra(table_);
    if constexpr (kSimulatorBuild) {
      if (!validated_) ValidateCollationTable(address_, Object_ExtraSize(table_));
      validated_ = true;
    }
  }

 private:
  RAMReference table_;
  Address address_{};
  bool validated_ = false;
};

TextRange Pinned(const TextRange* range, uint32_t length) {
  // A missing range means the whole text. In a text of 8, start 5 with length 10 becomes {5, 3}
  // and start 20 becomes {8, 0}; comparing the length with what is left after start avoids adding
  // two numbers that could overflow.
  if (range == nullptr) return {0, length};
  uint32_t start = std::min(range->start, length);
  return {start, std::min(range->length, length - start)};
}

// ---- Lines -------------------------------------------------------------------------------------

struct Line {
  TextRange range;
  bool endsWithLineFeed = false;
};

Line LineAt(RAMReference text, uint32_t start, uint32_t length) {
  // The range leaves out the line feed. With "ab", a line feed and "cd", start 0 gives {0, 2} with
  // a line feed and start 3 gives {3, 2} without. A start at the end gives an empty last line,
  // which is also what follows a final line feed.
  if (start >= length) return {{length, 0}, false};
  TextRange rest{start, length - start}, found;
  if (FindCharacter(text, kLineFeed, &rest, &found)) return {{start, found.start - start}, true};
  return {{start, length - start}, false};
}

bool IdenticalLines(RAMReference a, TextRange ra, RAMReference b, TextRange rb) {
  // Exact equality by character code, not by collation: lines that differ just at a weaker level
  // must still reach the element comparison.
  if (ra.length != rb.length) return false;
  char16_t x[kBufferLength], y[kBufferLength];
  for (uint32_t done = 0; done < ra.length; done += kBufferLength) {
    uint32_t n = std::min(kBufferLength, ra.length - done);
    TextRange pa{ra.start + done, n}, pb{rb.start + done, n};
    CopyTextRangeToBuffer(a, &pa, x);
    CopyTextRangeToBuffer(b, &pb, y);
    if (pa.length != n || pb.length != n || !std::equal(x, x + n, y)) return false;
  }
  return true;
}

// Skips the identical leading lines: true with the result when the texts
// are decided by that alone, else false with the two lines to compare.
bool FindRelevantLines(RAMReference a, RAMReference b, TextRange* ra, TextRange* rb, int16_t* result) {
  uint32_t lengthA = HasText_TextLength(a), lengthB = HasText_TextLength(b);
  uint32_t atA = 0, atB = 0;
  for (;;) {
    // Only the first pair of lines that differ is handed on, so whatever follows that pair has no
    // say in the order, even when the pair differs at a weak level.
    Line la = LineAt(a, atA, lengthA), lb = LineAt(b, atB, lengthB);
    if (!IdenticalLines(a, la.range, b, lb.range)) {
      *ra = la.range;
      *rb = lb.range;
      return false;
    }
    // The characters match, so the text whose line ends with a line feed goes on longer and sorts
    // after: "ab" plus a line feed against "ab" gives 1.
    if (la.endsWithLineFeed != lb.endsWithLineFeed) {
      *result = la.endsWithLineFeed ? 1 : -1;
      return true;
    }
    if (!la.endsWithLineFeed) {
      *result = 0;
      return true;
    }
    atA = la.range.start + la.range.length + 1;
    atB = lb.range.start + lb.range.length + 1;
  }
}

// ---- Comparing elements ------------------------------------------------------------------------

int16_t CompareSpecial(RAMReference self, char16_t a, char16_t b) {
  return ResultOf(ObjectMethod(self.Value(), kCompareSpecialRangeCharactersOperation, Arguments(uint32_t(a), uint32_t(b))));
}

// Walks both readers in step. A letter difference answers at once, a weaker difference is
// remembered while the walk goes on, and a difference in ignorables counts only when nothing else
// was found. If '-' is ignorable, "co-op" against "coop" meets '-' and 'o', drops the '-' alone,
// matches the rest and answers plus the ignorable level.
int16_t CompareElements(RAMReference self, const TableInfo& info, ElementReader& a, ElementReader& b) {
  const uint32_t levels = LevelCount(info);
  const int16_t ignorableLevel = int16_t(info.ignorableLevel);
  // Ignorables are told apart by every level down to theirs.
  uint16_t ignorableMask = 0;
  // Limited to 4 because levelMasks has four entries, whatever level the table names.
  for (uint32_t level = 1; level <= std::min<uint32_t>(info.ignorableLevel, 4); ++level)
    ignorableMask |= info.levelMasks[level - 1];
  int16_t result = 0, ignorableResult = 0;
  uint32_t resultLevel = 0;
  CollationElement x, y;
  // An element stays held while the other text skips an ignorable, so the next round reads only
  // the side that was used up.
  bool haveX = false, haveY = false;
  for (;;) {
    if (!haveX && !a.AtEnd()) x = a.Next(), haveX = true;
    if (!haveY && !b.AtEnd()) y = b.Next(), haveY = true;
    // The text that runs out first sorts first, whatever weaker difference was remembered.
    if (!haveX) {
      if (haveY) return -1;
      break;
    }
    if (!haveY) return 1;
    ElementKind kx = KindOfElement(x.value), ky = KindOfElement(y.value);
    if (kx == ElementKind::kReserved || ky == ElementKind::kReserved) {
      haveX = haveY = false;
      continue;
    }
    if (kx == ElementKind::kIgnorable && ky == ElementKind::kIgnorable) {
      haveX = haveY = false;
      uint16_t mx = IgnorableMapping(info, x.value) & ignorableMask, my = IgnorableMapping(info, y.value) & ignorableMask;
      if (ignorableResult == 0 && mx != my) ignorableResult = mx > my ? ignorableLevel : int16_t(-ignorableLevel);
      continue;
    }
    // Only the second text has an ignorable here: it alone is dropped, the first text's element
    // waits, and the text without the ignorable sorts first.
    if (ky == ElementKind::kIgnorable) {
      haveY = false;
      if (ignorableResult == 0) ignorableResult = int16_t(-ignorableLevel);
      continue;
    }
    if (kx == ElementKind::kIgnorable) {
      haveX = false;
      if (ignorableResult == 0) ignorableResult = ignorableLevel;
      continue;
    }
    haveX = haveY = false;
    if (kx == ElementKind::kOrdinary && ky == ElementKind::kOrdinary) {
      if (x.value == y.value) continue;
      // Once a difference is known, weaker levels need no look. After one at level 3, a later pair
      // that differs at level 2 replaces it, and from then on the limit is 2, so further level 3
      // differences are passed over.
      uint32_t limit = resultLevel == 0 ? levels : resultLevel;
      for (uint32_t level = 1; level <= limit; ++level) {
        uint16_t mask = info.levelMasks[level - 1];
        uint16_t mx = x.value & mask, my = y.value & mask;
        if (mx == my) continue;
        int16_t r = int16_t(mx < my ? -int32_t(level) : int32_t(level));
        if (level == 1) return r;
        bool backwards = (info.backwardsMask & mask) != 0;
        // On a backwards level the last difference counts, on the others
        // the first.
        if (level < limit || resultLevel == 0 || backwards) result = r, resultLevel = level;
        break;
      }
      continue;
    }
    // Kinds that differ sort ordinary first, then special, then unmapped; reserved and ignorable
    // elements have been dealt with above.
    if (kx == ElementKind::kOrdinary) return -1;
    if (ky == ElementKind::kOrdinary) return 1;
    if (kx == ElementKind::kSpecial && ky == ElementKind::kSpecial) {
      if (int16_t r = CompareSpecial(self, x.character, y.character)) return r;
      continue;
    }
    if (kx == ElementKind::kSpecial) return -1;
    if (ky == ElementKind::kSpecial) return 1;
    if (x.character != y.character) return x.character < y.character ? -1 : 1;
  }
  if (resultLevel != 0) return result;
  return ignorableResult;
}

// ---- Searching ---------------------------------------------------------------------------------

bool ElementsMatch(const TableInfo& info, CollationElement x, CollationElement y) {
  ElementKind kx = KindOfElement(x.value), ky = KindOfElement(y.value);
  // info.mask has the bits of the ignored similarities removed, so elements that differ only in
  // those bits match. Unmapped and special elements have no bits to compare and must come from the
  // same character.
  if (kx != ky) return false;
  switch (kx) {
    case ElementKind::kOrdinary:
      return (x.value & info.mask) == (y.value & info.mask);
    case ElementKind::kIgnorable:
      return (IgnorableMapping(info, x.value) & info.mask) == (IgnorableMapping(info, y.value) & info.mask);
    default:
      return x.character == y.character;
  }
}

enum SubstringResult { kMatched = 0, kMismatch = 1, kNeedMoreText = 2 };

// Matches the whole pattern from the start of the text's reader; the
// first unit's length is the characters the text's first element took.
SubstringResult CompareSubstrings(ElementReader& text, ElementReader& pattern, const TableInfo& info, bool endOfText,
                                  uint32_t* firstUnitLength) {
  bool firstRead = false;
  for (;;) {
    // The pattern is tested first, so a match needs no text beyond its last element, even at the
    // end of the window.
    if (pattern.AtEnd()) return kMatched;
    CollationElement y = pattern.Next();
    if (KindOfElement(y.value) == ElementKind::kReserved) continue;
    CollationElement x;
    do {
      // A sequence of characters may form one element, so the reader must see a full sequence's
      // length unless the text ends here. With a maximum of 3 and 2 characters left, more text is
      // asked for. Elements pending from an expansion belong to a character already taken and need
      // no more.
      if (!text.ExpansionPending()) {
        if (text.RemainingInBuffer() == 0) return endOfText ? kMismatch : kNeedMoreText;
        if (text.RemainingInBuffer() < info.maximumSequenceLength && !endOfText) return kNeedMoreText;
      }
      x = text.Next();
      // Records the step for the next attempt, before reserved elements are skipped: 2 when the
      // first element took two characters.
      if (!firstRead) *firstUnitLength = text.Consumed(), firstRead = true;
    } while (KindOfElement(x.value) == ElementKind::kReserved);
    if (!ElementsMatch(info, x, y)) return kMismatch;
  }
}

// A buffer of characters on the stack up to its size, else on the heap.
template <uint32_t N>
class CharacterBuffer {
 public:
  explicit CharacterBuffer(uint32_t size) : size_(size) {
    if (size > N) heap_.resize(size);
  }
  char16_t* Data() { return size_ > N ? heap_.data() : stack_; }

 private:
  uint32_t size_;
  char16_t stack_[N];
  std::u16string heap_;
};

// ---- Sort values -------------------------------------------------------------------------------

uint32_t ByteInExtraDataAt(RAMReference object, uint32_t index, uint32_t otherwise) {
  // Index 1 is the first byte, so value 3 reads the byte at offset 2. Index 0, a nil object and an
  // index past the end answer otherwise.
  if (object.IsNil() || index == 0 || index > Object_ExtraSize(object)) return otherwise;
  return Board::Load8(Object_PeekExtra(object) + index - 1);
}
char16_t ComparableCharacter(RAMReference table, uint32_t value) {
  // Counts from 0, unlike the byte table: value 3 reads bytes 6 and 7 and needs 8 bytes. A 0
  // answer means that the value has no single character.
  if (table.IsNil() || 2 * (value + 1) > Object_ExtraSize(table)) return 0;
  return Board::Load16(Object_PeekExtra(table) + 2 * value);
}

// Collects characters and appends them to a text 256 at a time, with the
// table unlocked around each append.
class AppendViaBuffer {
 public:
  AppendViaBuffer(RAMReference text, LockedTable& table, TableInfo& info, uint32_t searchMask)
      : text_(text), table_(table), info_(info), searchMask_(searchMask) {}
  void Append(char16_t c) {
    // Flushes only when another character arrives at a full buffer, so the owner must call Flush
    // once more at the end.
    if (count_ == kBufferLength) Flush();
    buffer_[count_++] = c;
  }
  void Flush() {
    if (count_ == 0) return;
    // Appending may move the table. An element reader halfway through an expansion survives this,
    // because it keeps its place as an offset from the table's start.
    table_.Unlock();
    AppendCharacters(text_, buffer_, count_);
    table_.Lock();
    // The element reader keeps a pointer to the info: refresh it in place.
    info_ = InitTableInfo(table_.At(), searchMask_);
    count_ = 0;
  }

 private:
  RAMReference text_;
  LockedTable& table_;
  TableInfo& info_;
  uint32_t searchMask_;
  char16_t buffer_[kBufferLength];
  uint32_t count_ = 0;
};

}  // namespace

int16_t SystemTextComparison_CompareTextBySortOrder(RAMReference self, RAMReference a, RAMReference b) {
  if (a == b) return 0;
  int16_t result = 0;
  TextRange ra, rb;
  if (!FindRelevantLines(a, b, &ra, &rb, &result)) {
    LockedTable table(self);
    TableInfo info = InitTableInfo(table.At(), 0);
    char16_t x[kBufferLength], y[kBufferLength];
    ElementReader readerA(info, a, ra, x, kBufferLength), readerB(info, b, rb, y, kBufferLength);
    result = CompareElements(self, info, readerA, readerB);
  }
  // 0 is kept for texts with the same characters; lines that differ but whose elements tie
  // throughout fail this check.
  TAVEL_CHECK(result != 0 || IsTextIdentical(a, b));
  return result;
}

// Tries the pattern at one position after another inside a window that slides over the range. The
// character at window[offset] is the text's character at windowStart + offset, and fill and
// moveToStart keep that true. Each attempt decodes from plain buffers, so a retry after a refill
// starts from scratch.
bool SystemTextComparison_FindTextBySearchCriteria(RAMReference self, RAMReference text, RAMReference pattern,
                                                   const TextRange* range, uint32_t searchMask, TextRange* found) {
  if (text.IsNil() || pattern.IsNil()) return false;
  TextRange within = Pinned(range, HasText_TextLength(text));
  uint32_t patternLength = HasText_TextLength(pattern);
  if (patternLength == 0 || within.length == 0) return false;

  CharacterBuffer<kBufferLength> patternBuffer(patternLength);
  TextRange all{0, patternLength};
  CopyTextRangeToBuffer(pattern, &all, patternBuffer.Data());
  patternLength = all.length;
  // At least twice the pattern, so there is room for text spelled with more characters, but no
  // more than the range: a pattern of 300 in a long range gives 600, one of 10 gives 512, and a
  // range of 40 gives 40.
  uint32_t capacity = std::min(within.length, std::max(kWindowLength, 2 * patternLength));
  CharacterBuffer<kWindowLength> windowBuffer(capacity);
  char16_t* window = windowBuffer.Data();

  const uint32_t end = within.start + within.length;
  uint32_t windowStart = within.start, windowLength = 0, readTo = within.start;
  auto fill = [&] {
    TextRange piece{readTo, std::min(capacity - windowLength, end - readTo)};
    CopyTextRangeToBuffer(text, &piece, window + windowLength);
    windowLength += piece.length;
    readTo = piece.length == 0 ? end : readTo + piece.length;
  };
  auto moveToStart = [&](uint32_t offset) {
    std::copy(window + offset, window + windowLength, window);
    windowStart += offset;
    windowLength -= offset;
  };

  LockedTable table(self);
  TableInfo info = InitTableInfo(table.At(), searchMask);
  const bool anchored = (searchMask & kAnchoredSearchBit) != 0;
  fill();
  uint32_t offset = 0;
  for (;;) {
    if (offset >= windowLength) {
      if (readTo >= end) return false;
      moveToStart(offset);
      offset = 0;
      fill();
      continue;
    }
    ElementReader textReader(info, window + offset, windowLength - offset);
    ElementReader patternReader(info, patternBuffer.Data(), patternLength);
    const bool endOfText = readTo >= end;
    uint32_t firstUnit = 0;
    SubstringResult r = CompareSubstrings(textReader, patternReader, info, endOfText, &firstUnit);
    if (r == kNeedMoreText) {
      // The undecided tail moves to the front and the window is topped up; only a longer tail is
      // worth another attempt, which keeps the loop from repeating forever.
      uint32_t before = windowLength - offset;
      moveToStart(offset);
      offset = 0;
      fill();
      if (windowLength > before) continue;
      r = kMismatch;  // the window is full and still too short: no match here
    }
    if (r == kMatched) {
      // The length is what the text's reader took, which can differ from the pattern's length when
      // a sequence or an expansion matched.
      if (found != nullptr) *found = {windowStart + offset, textReader.Consumed()};
      return true;
    }
    if (anchored) return false;
    // Steps over the whole first element, so the next attempt does not begin inside a sequence;
    // firstUnit is 0 when no element was read, and 1 then keeps the search moving.
    offset += std::max(firstUnit, 1u);
  }
}

int16_t SystemTextComparison_CompareSpecialRangeCharacters(RAMReference, char16_t a, char16_t b) {
  return a == b ? 0 : (a < b ? -1 : 1);
}

// Rewrites a text so that only its letters count: each ordinary element is cut down to its letter
// value and spelled by one character or by a line of characters, unmapped and special characters
// pass unchanged, and ignorables disappear. An empty text answers nil, while a text of ignorables
// alone answers the new text with nothing appended.
RAMReference SystemTextComparison_MakeComparableBySortOrder(RAMReference self, RAMReference text) {
  uint32_t length = HasText_TextLength(text);
  if (length == 0) return nilObject;
  RAMReference comparable = NewText();
  RAMReference characters = ReferenceField(self, kSortValueToComparableCharacterTable);
  RAMReference lines = ReferenceField(self, kSortValueToComparableTextTable);
  LockedTable table(self);
  TableInfo info = InitTableInfo(table.At(), kLetterLevelSearchMask);
  // Moves the remaining bits down to a small index. With a mask of 0xFF00, for instance, the shift
  // is 8 and element 0x1234 becomes 0x12.
  const uint32_t shift = MaskShiftCount(info.mask);
  char16_t buffer[kBufferLength];
  ElementReader reader(info, text, {0, length}, buffer, kBufferLength);
  AppendViaBuffer out(comparable, table, info, kLetterLevelSearchMask);
  while (!reader.AtEnd()) {
    CollationElement e = reader.Next();
    switch (KindOfElement(e.value)) {
      case ElementKind::kIgnorable:
      case ElementKind::kReserved:
        break;
      case ElementKind::kUnmapped:
      case ElementKind::kSpecial:
        out.Append(e.character);
        break;
      case ElementKind::kOrdinary: {
        uint32_t value = shift >= 16 ? 0 : uint32_t(e.value & info.mask) >> shift;
        if (value == 0) break;
        if (char16_t c = ComparableCharacter(characters, value)) {
          out.Append(c);
          break;
        }
        TextRange line = lines.IsNil() ? TextRange{} : TextSectionToTextRange(lines, value, false, kLineFeed);
        char16_t spelled[kBufferLength];
        line.length = std::min(line.length, kBufferLength);
        if (line.length != 0) CopyTextRangeToBuffer(lines, &line, spelled);
        for (uint32_t i = 0; i < line.length; ++i) out.Append(spelled[i]);
        break;
      }
    }
  }
  out.Flush();
  return comparable;
}

// Answers the letter value of the text's first element. 0 means that there is no letter to go by:
// an empty text, or one that begins with an ignorable, special, unmapped or reserved element,
// since nothing after the first element is tried.
uint32_t SystemTextComparison_InitialSortValue(RAMReference self, RAMReference text) {
  uint32_t length = HasText_TextLength(text);
  if (length == 0) return 0;
  LockedTable table(self);
  TableInfo info = InitTableInfo(table.At(), kLetterLevelSearchMask);
  char16_t buffer[2];
  ElementReader reader(info, text, {0, length}, buffer, 2);
  if (reader.AtEnd()) return 0;
  CollationElement e = reader.Next();
  uint32_t shift = MaskShiftCount(info.mask);
  if (KindOfElement(e.value) != ElementKind::kOrdinary || shift >= 16) return 0;
  return uint32_t(e.value & info.mask) >> shift;
}

// The value is used as a line number, so the table's lines must follow the order of the sort
// values; 0 has no line.
RAMReference SystemTextComparison_SortValueToText(RAMReference self, uint32_t value) {
  if (value == 0) return nilObject;
  RAMReference lines = ReferenceField(self, kSortValueToTextTable);
  return lines.IsNil() ? nilObject : CopyLine(lines, value);
}

RAMReference SystemTextComparison_InitialAsIndexText(RAMReference self, RAMReference text) {
  return SystemTextComparison_SortValueToText(self, SystemTextComparison_InitialSortValue(self, text));
}

// Same lookup as SystemTextComparison_InitialAsIndexText, but answers the first character of the
// line without creating a text; 0 covers no letter, no table and an empty line.
char16_t SystemTextComparison_InitialIndexCharacter(RAMReference self, RAMReference text) {
  const uint32_t value = SystemTextComparison_InitialSortValue(self, text);
  if (value == 0) return 0;
  const RAMReference lines = ReferenceField(self, kSortValueToTextTable);
  if (lines.IsNil()) return 0;
  const TextRange line = LineToTextRange(lines, value, false);
  return line.length == 0 ? 0 : CharacterAfter(lines, line.start);
}

// The byte for the text's letter value names its contact list. Texts without a letter, and values
// that the table does not reach, go to the default list.
uint32_t SystemTextComparison_ContactListIndex(RAMReference self, RAMReference text) {
  uint32_t value = SystemTextComparison_InitialSortValue(self, text);
  return ByteInExtraDataAt(ReferenceField(self, kSortValueToAddressIndexTable), value,
                           WordField(self, kDefaultListIndex));
}

RAMReference SystemTextComparison_ContactListTitle(RAMReference self, uint32_t index) {
  RAMReference titles = ReferenceField(self, kAddressListsTitles);
  return titles.IsNil() || index == 0 ? nilObject : CopyLine(titles, index);
}

// The count of contact lists is sent before the lists are re-sorted, and only when the order is
// installed into itself.
void SystemTextComparison_InstallInto(RAMReference self, RAMReference target) {
  if (target == self && Object_HasObject(iContactsMasterList.Value()))
    ObjectMethod(iContactsMasterList.Value(), kSetNumberOfComponentListsOperation,
                 Arguments(WordField(self, kNumberOfContactLists)));
  HasSortOrder_InstallInto(self, target);
}

namespace {

RAMReference NewTableObject(const std::vector<uint8_t>& bytes) {
  RAMReference object = Object_NewTransient(kObjectClass, 0);
  Object_AppendBytes(object, bytes.data(), uint32_t(bytes.size()));
  return object;
}
RAMReference NewTextOf(const std::u16string& characters) {
  RAMReference text = Object_NewTransient(kTextClass, 0);
  Text_ReplaceTextData(text, nullptr, characters.data(), uint32_t(characters.size()), nilObject);
  return text;
}

}  // namespace

RAMReference MakeUSSortOrder() {
  // References and plain numbers go in alike as 32-bit words. The comparable text table is left
  // nil, so the comparable character table has to supply the spellings.
  const std::pair<Field, uint32_t> values[] = {
      {kAddressListsTitles, NewTextOf(USAddressListsTitles()).Value()},
      {kDefaultListIndex, kUSDefaultListIndex},
      {kLocaleCode, NewTextOf(u"USA").Value()},
      {kSortTable, NewTableObject(USCollationTable()).Value()},
      {kSortValueToTextTable, NewTextOf(USSortValueToText()).Value()},
      {kSortValueToComparableCharacterTable, NewTableObject(USSortValueToComparableCharacterTable()).Value()},
      {kSortValueToComparableTextTable, 0},
      {kSortValueToAddressIndexTable, NewTableObject(USSortValueToAddressIndexTable()).Value()},
      {kNumberOfContactLists, kUSNumberOfContactLists},
  };
  // A field added to the class without a value here stops the build.
  static_assert(std::size(values) == kSystemTextComparisonWords);
  RAMReference order = Object_NewTransient(kSystemTextComparisonClass, 0);
  Object_BeginModifyMultiple(order);
  for (const auto& [field, value] : values) Board::Store32(Fields(order) + field, value);
  Object_EndModifyMultiple(order);
  iDefaultSortOrder = iDefaultSearchCriteria = order;
  return order;
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(5420) + slot; }

// The index here is the slot given to Code, so the order must agree with the name and operation
// tables. 9 and 10 have no operation and are entered as intrinsics instead; 11 has no name.
const NativeRoutine kRoutines[] = {
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {  // 0
      SystemTextComparison_InstallInto(Ref(s), Ref(a.words[0]));
      return 0;
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {  // 1
      return SignedResult(SystemTextComparison_CompareTextBySortOrder(Ref(s), Ref(a.words[0]), Ref(a.words[1])));
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {  // 2
      return SystemTextComparison_MakeComparableBySortOrder(Ref(s), Ref(a.words[0])).Value();
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {  // 3
      return SystemTextComparison_ContactListTitle(Ref(s), W(a.words[0])).Value();
    },
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WordField(Ref(s), kDefaultListIndex); },  // 4
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {  // 5
      return SystemTextComparison_FindTextBySearchCriteria(Ref(s), Ref(a.words[0]), Ref(a.words[1]),
                                                           HostPointer<const TextRange*>(a.words[2]), W(a.words[3]),
                                                           HostPointer<TextRange*>(a.words[4]));
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {  // 6
      return SignedResult(
          SystemTextComparison_CompareSpecialRangeCharacters(Ref(s), char16_t(W(a.words[0])), char16_t(W(a.words[1]))));
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {  // 7
      return SystemTextComparison_ContactListIndex(Ref(s), Ref(a.words[0]));
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {  // 8
      return SystemTextComparison_InitialAsIndexText(Ref(s), Ref(a.words[0])).Value();
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {  // 9
      return SystemTextComparison_InitialSortValue(Ref(s), Ref(a.words[0]));
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {  // 10
      return SystemTextComparison_SortValueToText(Ref(s), W(a.words[0])).Value();
    },
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReferenceField(Ref(s), kLocaleCode).Value(); },  // 11
};

// The names the system image binds its methods by; the contact lists'
// methods are the mixin's, which only this class carries.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"SystemTextComparison_InstallInto", Code(0)},
    {"SystemTextComparison_CompareTextBySortOrder", Code(1)},
    {"SystemTextComparison_MakeComparableBySortOrder", Code(2)},
    {"HasContactSortOrder_ContactListTitle", Code(3)},
    {"HasContactSortOrder_DefaultListIndex", Code(4)},
    {"SystemTextComparison_FindTextBySearchCriteria", Code(5)},
    {"SystemTextComparison_CompareSpecialRangeCharacters", Code(6)},
    {"SystemTextComparison_ContactListIndex", Code(7)},
    {"SystemTextComparison_InitialAsIndexText", Code(8)},
    {"SystemTextComparison_InitialSortValue", Code(9)},
    {"SystemTextComparison_SortValueToText", Code(10)},
};

// By number, with what the class inherits.
const SystemMethod kOperations[] = {
    {kInstallIntoOperation.Value(), kNativeMethodKind, Code(0)},
    {kLocaleCodeOperation.Value(), kNativeMethodKind, Code(11)},
    {kIsTextSimilarBySortOrderOperation.Value(), kNativeMethodKind, SortOrderCode(0)},
    {kCompareTextBySortOrderOperation.Value(), kNativeMethodKind, Code(1)},
    {kMakeComparableBySortOrderOperation.Value(), kNativeMethodKind, Code(2)},
    {kContactListTitleOperation.Value(), kNativeMethodKind, Code(3)},
    {kDefaultListIndexOperation.Value(), kNativeMethodKind, Code(4)},
    {kFindTextBySearchCriteriaOperation.Value(), kNativeMethodKind, Code(5)},
    {kCompareSpecialRangeCharactersOperation.Value(), kNativeMethodKind, Code(6)},
    {kContactListIndexOperation.Value(), kNativeMethodKind, Code(7)},
    {kInitialAsIndexTextOperation.Value(), kNativeMethodKind, Code(8)},
};

}  // namespace

std::span<const SystemMethod> SystemTextComparisonOperations() { return kOperations; }

void InstallSystemTextComparisonRoutines() {
  // The operations table points at SortOrderCode(0), so the shared sort order routines are
  // registered along with these.
  InstallSortOrderRoutines();
  InstallHasSortTextRoutines();
  for (uint32_t i = 0; i < std::size(kRoutines); ++i) NativeCodeTable::RegisterSystemRoutine(Code(i), kRoutines[i]);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterSystemTextComparisonIntrinsics(IntrinsicTable table) {
  if (table.IsNil()) return;
  auto enter = [&](IntrinsicNumber number, CodeWord code) {
    // A table too short for a number is left alone, so the intrinsic is skipped rather than
    // written past the end.
    if (number.Value() <= table.Count()) table.SetEntry(number.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
  };
  enter(kInitialSortValueIntrinsic, Code(9));
  enter(kSortValueToTextIntrinsic, Code(10));
}

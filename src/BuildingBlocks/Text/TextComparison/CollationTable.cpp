/*
 * Reads a collation table in board memory and turns characters into collation elements.
 * InitTableInfo gathers the header into a TableInfo, which the lookups and ElementReader then work
 * from. For each element the reader maps a character through the ranges, follows any
 * multi-character sequence, and hands out an expansion one element per call. Next does not refill
 * the buffer itself; AtEnd does, so it has to be called before each Next.
 */
#include "BuildingBlocks/Text/TextComparison/CollationTable.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

uint16_t Word(Address table, uint32_t offset) { return Board::Load16(table + offset); }

constexpr uint16_t kEndOfContinuations = 0xFFFF;

// The high byte tells these three kinds apart and the low byte is an index into the matching
// offset list: 0xFD03 is expansion 3, whose offset is the word at byte 6 of the expansions.
bool IsSequenceStart(uint16_t value) { return value >= 0xFF00; }
bool IsContinuation(uint16_t value) { return value >= 0xFE00 && value < 0xFF00; }
bool IsExpansion(uint16_t value) { return value >= 0xFD00 && value < 0xFE00; }

}  // namespace

// The tests run upwards and each relies on the ones before it: 0xF100 fails the first and is
// reserved by the second.
ElementKind KindOfElement(uint16_t value) {
  if (value < 0xF000) return ElementKind::kOrdinary;
  if (value < 0xF800) return ElementKind::kReserved;
  if (value < 0xFC00) return ElementKind::kIgnorable;
  if (value == kSpecialRangeElement) return ElementKind::kSpecial;
  return ElementKind::kUnmapped;
}

// The position of the lowest set bit, so 0x0F00 gives 8; an empty mask gives 16.
uint32_t MaskShiftCount(uint16_t mask) {
  uint32_t shift = 0;
  while (shift < 16 && (mask & (1u << shift)) == 0) ++shift;
  return shift;
}

TableInfo InitTableInfo(Address table, uint32_t searchMask) {
  TableInfo info;
  info.table = table;
  for (uint32_t i = 0; i < 4; ++i) info.levelMasks[i] = Word(table, 2 + 2 * i);
  // Each set bit of searchMask removes the bits of one mask word: a searchMask of 5 applies the
  // words at offsets 10 and 14.
  for (uint32_t bit = 0; bit < 8; ++bit)
    if (searchMask & (1u << bit)) info.mask &= uint16_t(~Word(table, 10 + 2 * bit));
  info.backwardsMask = Word(table, 26);
  info.ignorableLevel = Word(table, 28);
  // At least 1, since AtEnd asks for this many characters; with 0 the buffer would never be filled
  // and the text would seem empty.
  info.maximumSequenceLength = std::max<uint16_t>(1, Word(table, 30));
  info.rangeCount = Word(table, 32);
  info.ranges = table + Word(table, 34);
  info.characters = table + Word(table, 36);
  info.expansions = table + Word(table, 38);
  info.continuations = table + Word(table, 40);
  info.ignorables = table + Word(table, 42);
  return info;
}

// The highest level with a mask decides, even if a lower one has none; with no masks at all the
// answer is 4.
uint32_t LevelCount(const TableInfo& info) {
  for (uint32_t level = 4; level > 0; --level)
    if (info.levelMasks[level - 1] != 0) return level;
  return 4;
}

uint16_t CharacterValue(const TableInfo& info, char16_t c) {
  for (uint32_t i = 0; i < info.rangeCount; ++i) {
    Address range = info.ranges + 6 * i;
    // The first range ending at or after the character decides, so the ranges must ascend; a
    // character in a gap before that range is unmapped.
    if (Board::Load16(range + 2) < c) continue;
    uint16_t start = Board::Load16(range);
    if (c < start) return info.unmappedValue;
    uint16_t subTable = Board::Load16(range + 4);
    if (subTable == kSpecialRangeSubTable) return info.specialRangeCharacterValue;
    // The sub-table is a word index for the range's first character: with range 0x61 to 0x7A and
    // sub-table 10, 0x63 reads word 12, at byte 24.
    return Board::Load16(info.characters + 2 * (uint32_t(subTable) + (c - start)));
  }
  return info.unmappedValue;
}

uint16_t IgnorableMapping(const TableInfo& info, uint16_t element) {
  return Board::Load16(info.ignorables + 2 * (element & 0xFF));
}

// A failed check is reported and the rest still run, so one call shows every mismatch; only a
// table shorter than its header stops at once, as its words cannot be read.
bool ValidateCollationTable(Address table, uint32_t size) {
  bool valid = true;
  auto check = [&](bool holds, const char* text) {
    if (holds) return;
    ReportFailedCheck(__FILE__, __LINE__, text);
    valid = false;
  };
  if (size < kCollationTableHeaderSize) {
    check(false, "tableSize >= sizeof(SystemTextComparisonTable)");
    return false;
  }
  uint16_t rangeCount = Word(table, 32), rangeOffset = Word(table, 34), characterOffset = Word(table, 36),
           expansionOffset = Word(table, 38);
  check(Word(table, 0) == 0, "table->format == 0");
  check(rangeOffset == kCollationTableHeaderSize, "table->rangeTableOffset == sizeof(SystemTextComparisonTable)");
  check(characterOffset == rangeOffset + 6u * rangeCount,
        "table->characterTableOffset == table->rangeTableOffset + rangeCount * sizeof(RangeEntry)");
  uint32_t covered = 0;
  // Entries that would run past the table's size are not read. A range from 0x20 to 0x7E adds 95
  // characters, or 190 bytes of character table; special ranges have no sub-table and add none.
  for (uint32_t i = 0; i < rangeCount && rangeOffset + 6u * (i + 1) <= size; ++i) {
    Address range = table + rangeOffset + 6 * i;
    if (Board::Load16(range + 4) != kSpecialRangeSubTable)
      covered += uint32_t(Board::Load16(range + 2) - Board::Load16(range)) + 1;
  }
  check(expansionOffset == characterOffset + 2 * covered,
        "table->expansionTableOffset == table->characterTableOffset + 2 * charactersInSubTables");
  for (uint32_t offset = 34; offset <= 42; offset += 2) check(Word(table, offset) <= size, "offset <= tableSize");
  return valid;
}

// ---- ElementReader ----------------------------------------------------------------------------

ElementReader::ElementReader(const TableInfo& info, RAMReference text, TextRange range, char16_t* buffer,
                             uint32_t capacity)
    : info_(&info),
      text_(text),
      readIntoBuffer_(range.start),
      end_(range.start + range.length),
      buffer_(buffer),
      nextCharacter_(buffer),
      capacity_(capacity) {}

// The characters are read in place, not copied, so they must outlive the reader.
ElementReader::ElementReader(const TableInfo& info, const char16_t* characters, uint32_t count)
    : info_(&info), buffer_(nullptr), nextCharacter_(characters), remainingInBuffer_(count) {}

void ElementReader::EnsureSufficientTextInBuffer(uint32_t minimum) {
  if (remainingInBuffer_ >= minimum || !MoreText()) return;
  // The unread tail moves to the front before the free room is filled, so a sequence split across
  // two pieces is seen whole.
  std::copy(nextCharacter_, nextCharacter_ + remainingInBuffer_, buffer_);
  nextCharacter_ = buffer_;
  TextRange piece{readIntoBuffer_, std::min(capacity_ - remainingInBuffer_, end_ - readIntoBuffer_)};
  CopyTextRangeToBuffer(text_, &piece, buffer_ + remainingInBuffer_);
  // A text shorter than it said ends here.
  if (piece.length == 0) end_ = readIntoBuffer_;
  readIntoBuffer_ += piece.length;
  remainingInBuffer_ += piece.length;
}

bool ElementReader::AtEnd() {
  // Elements of an expansion may still be due after the last character has been read.
  if (expansionLength_ != 0) return false;
  EnsureSufficientTextInBuffer(info_->maximumSequenceLength);
  return remainingInBuffer_ == 0;
}

char16_t ElementReader::ReadCharacter() {
  // The value returned at the end equals the end mark of a continuation list, which FollowSequence
  // excludes from matching, so a sequence cut off by the end takes the list's fallback.
  if (remainingInBuffer_ == 0) return 0xFFFF;
  --remainingInBuffer_;
  ++consumed_;
  return *nextCharacter_++;
}

// Each list holds pairs of character and value, closed by 0xFFFF with the fallback value. If "c"
// starts a sequence whose list has "h", "ch" yields one value, while "ca" takes the fallback and
// "a" is read again.
uint16_t ElementReader::FollowSequence(uint16_t value) {
  const char16_t* rememberedCharacter = nextCharacter_;
  uint32_t rememberedRemaining = remainingInBuffer_, rememberedConsumed = consumed_;
  while (IsSequenceStart(value) || IsContinuation(value)) {
    if (IsSequenceStart(value)) {
      // A value found along the way may itself start a sequence; the return point then moves here,
      // and characters before it are not given back.
      rememberedCharacter = nextCharacter_;
      rememberedRemaining = remainingInBuffer_;
      rememberedConsumed = consumed_;
    }
    Address list = info_->continuations + Board::Load16(info_->continuations + 2 * (value & 0xFF));
    char16_t next = ReadCharacter();
    for (;; list += 4) {
      uint16_t character = Board::Load16(list);
      if (character == next && character != kEndOfContinuations) {
        value = Board::Load16(list + 2);
        currentCharacter_ = next;
        break;
      }
      if (character == kEndOfContinuations) {
        value = Board::Load16(list + 2);
        // The characters read after the sequence start are read again.
        nextCharacter_ = rememberedCharacter;
        remainingInBuffer_ = rememberedRemaining;
        // The count goes back too, so it covers just the characters the element used.
        consumed_ = rememberedConsumed;
        break;
      }
    }
  }
  return value;
}

CollationElement ElementReader::Next() {
  if (expansionLength_ == 0) {
    char16_t c = ReadCharacter();
    currentCharacter_ = c;
    uint16_t value = FollowSequence(CharacterValue(*info_, c));
    if (!IsExpansion(value)) return {value, currentCharacter_};
    Address entry = info_->expansions + Board::Load16(info_->expansions + 2 * (value & 0xFF));
    // An entry is a count followed by that many elements. With a count of 2, this call returns the
    // first and leaves 1, and the next call returns the second without reading a character.
    expansionLength_ = Board::Load16(entry);
    expansionOffset_ = entry + 2 - info_->table;
    if (expansionLength_ == 0) return {uint16_t(0xF000), currentCharacter_};  // an empty expansion is skipped
  }
  uint16_t value = Board::Load16(info_->table + expansionOffset_);
  expansionOffset_ += 2;
  --expansionLength_;
  return {value, currentCharacter_};
}

// The table of a table-driven collation (the extra data of a
// SystemTextComparison's sortTable), read in place: 16-bit words most
// significant byte first, offsets in bytes from the start of the table.
//
//   0 format (0)            2 levelMasks[4]          10 similarityMasks[8]
//  26 backwardsMask        28 ignorableLevel         30 maximumSequenceLength
//  32 rangeCount           34 rangeTableOffset (44)  36 characterTableOffset
//  38 expansionTableOffset 40 continuationTableOffset 42 ignorableTableOffset
//
// Ranges (6 bytes each, sorted by end): start, end (inclusive), index of
// the range's first value in the character table (0xFFFF: a special range,
// compared by code). Values: below 0xF000 a collation element, 0xF000 to
// 0xF7FF reserved, 0xF800 to 0xFBFF ignorable (low byte: its mapping in the
// ignorable table), 0xFC00 unmapped, 0xFC01 special, 0xFDxx an expansion,
// 0xFExx a sequence continuation, 0xFFxx a sequence start (low byte: the
// expansion's or continuation list's index).
#pragma once

#include <cstdint>

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kCollationTableHeaderSize = 44;
inline constexpr uint16_t kUnmappedElement = 0xFC00;
inline constexpr uint16_t kSpecialRangeElement = 0xFC01;
inline constexpr uint16_t kSpecialRangeSubTable = 0xFFFF;
// The search mask that removes every similarity, so that only letters count.
inline constexpr uint32_t kLetterLevelSearchMask = 0x0F000FFF;
inline constexpr uint32_t kAnchoredSearchBit = 0x1000;

enum class ElementKind { kOrdinary, kReserved, kIgnorable, kUnmapped, kSpecial };
ElementKind KindOfElement(uint16_t value);

// The working view of a table, for one search mask.
struct TableInfo {
  Address table{};
  uint16_t levelMasks[4] = {};
  uint16_t backwardsMask = 0;
  uint16_t ignorableLevel = 0;
  uint16_t maximumSequenceLength = 1;
  uint16_t rangeCount = 0;
  Address ranges{}, characters{}, expansions{}, continuations{}, ignorables{};
  uint16_t unmappedValue = kUnmappedElement;
  uint16_t specialRangeCharacterValue = kSpecialRangeElement;
  uint16_t mask = 0xFFFF;
};

// The number of trailing zero bits (16 for 0).
uint32_t MaskShiftCount(uint16_t mask);
// The working mask is 0xFFFF less similarityMasks[i] for each bit i (0 to
// 7) of the search mask.
TableInfo InitTableInfo(Address table, uint32_t searchMask);
// The index of the last non-zero level mask (4 when all are zero).
uint32_t LevelCount(const TableInfo& info);
// The character's value: 0xFC00 outside every range, 0xFC01 in a special one.
uint16_t CharacterValue(const TableInfo& info, char16_t c);
uint16_t IgnorableMapping(const TableInfo& info, uint16_t element);
// Checks the header against the table's size (size bytes at table); each
// failed check is reported with its own text. False when one failed.
bool ValidateCollationTable(Address table, uint32_t size);

// One element read, with the character it came from.
struct CollationElement {
  uint16_t value = 0;
  char16_t character = 0;
};

// Reads a range of a text as collation elements through a buffer, refilled
// from the text as it is used up (the string and expansion info of one
// text being walked). A reader without a text walks the characters that
// the buffer already holds.
class ElementReader {
 public:
  ElementReader(const TableInfo& info, RAMReference text, TextRange range, char16_t* buffer, uint32_t capacity);
  ElementReader(const TableInfo& info, const char16_t* characters, uint32_t count);

  // No element left (refilling the buffer first when it runs low).
  bool AtEnd();
  CollationElement Next();
  // Characters consumed so far.
  uint32_t Consumed() const { return consumed_; }
  // Elements of the last character still to come.
  bool ExpansionPending() const { return expansionLength_ != 0; }
  uint32_t RemainingInBuffer() const { return remainingInBuffer_; }
  bool MoreText() const { return !text_.IsNil() && readIntoBuffer_ < end_; }

 private:
  void EnsureSufficientTextInBuffer(uint32_t minimum);
  char16_t ReadCharacter();
  uint16_t FollowSequence(uint16_t value);

  const TableInfo* info_;
  RAMReference text_;
  uint32_t readIntoBuffer_ = 0, end_ = 0;
  char16_t* buffer_;
  const char16_t* nextCharacter_;
  uint32_t capacity_ = 0, remainingInBuffer_ = 0, consumed_ = 0;
  char16_t currentCharacter_ = 0;
  // From the table's start: the table may move between elements.
  uint32_t expansionOffset_ = 0;
  uint32_t expansionLength_ = 0;
};

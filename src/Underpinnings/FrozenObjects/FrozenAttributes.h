// Reading the frame of a frozen stream: its header words and the sequence
// of attributes, and the entries of the tables that precede the heaps.
// Each reader checks what the sender could get wrong and gives up through
// FlattenerDecodingAbort; what the entries mean to the receiving world is
// the Flattener's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/FrozenObjects/FrozenInput.h"

enum class FrozenStreamKind : uint8_t { objectList, package };

// The two tag words (when withHeader) and the version word.
void ReadFrozenStreamHeader(FrozenInput& input, FrozenStreamKind kind, bool withHeader);

// The attributes a stream carries, one operation per tag; unknown tags are
// skipped by their length before a handler sees them.
class FrozenAttributeHandler {
 public:
  virtual ~FrozenAttributeHandler() = default;
  virtual void Attribute(FrozenInput& input, FrozenAttributeHeader header) = 0;
};

// Reads header words until the all-zero one. Tags 1 to 8, 10 and 11 go to
// the handler; tag 0 with other bits set is nothing; tags 9 and 12 to 15
// are skipped by their length (a length of 0 fails).
void ReadFrozenAttributes(FrozenInput& input, FrozenAttributeHandler& handler);

// One import table entry; false at the word that ends the table.
struct FrozenImportEntry {
  DynamicInterchangeKind kind = dkNone;
  std::string cliqueName;
  std::string packageName;
  uint32_t first = 0;
  uint32_t indexInClique = 0;
  uint32_t count = 0;
};
bool ReadFrozenImportEntry(FrozenInput& input, FrozenImportEntry& entry);

// One defined component table entry; false at the word that ends the table.
struct FrozenDefinedEntry {
  DynamicInterchangeKind kind = dkNone;
  uint32_t first = 0;
  uint32_t count = 0;
};
bool ReadFrozenDefinedEntry(FrozenInput& input, FrozenDefinedEntry& entry);

// One pair of a range-structured addressing table; false at a first
// reference of 0.
struct FrozenReferenceRange {
  uint32_t first = 0;
  uint32_t count = 0;
};
bool ReadFrozenReferenceRange(FrozenInput& input, FrozenReferenceRange& range);

// The abbreviation after a class number of the abbreviated classes table:
// the count byte and the format nibbles as stored (the count byte first),
// the padding consumed. Fails when a nibble is not a word format.
std::vector<uint8_t> ReadFrozenAbbreviation(FrozenInput& input, uint32_t senderClass);

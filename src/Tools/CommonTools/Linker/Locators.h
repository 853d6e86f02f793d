// The locator records of the image and the one count that numbers them.
// Every record takes the next index, empty ones included; the count only
// grows during a link.
//
// System image records are two words in the web's byte order: the flags
// and class word (read and write hitch, the three mark bits, generation and
// kind), then the block pointer, the indexical's value or the unattached
// kind. A package has no locator records, only frozen placeholder words,
// which are big-endian whatever the heap's byte order.
#pragma once

#include <cstdint>

class ByteWeb;
struct ByteWebPosition;

// Generation 3, kind 7 (fast-dispatched ROM, slow), class in bits 0 to 19.
constexpr uint32_t kItemLocatorBits = 0xF7E00000;
// Generation 3, kind 5 (indirect, slow).
constexpr uint32_t kIndexicalLocatorBits = 0xF5E00000;
// Generation 0, kind 4 (unattached, slow); word 1 holds unattached kind 0, free.
constexpr uint32_t kEmptyLocatorBits = 0xC4E00000;
// Frozen words: kind in bits 30 and 31, generation 3 in bits 28 and 29.
constexpr uint32_t kFrozenDeletedLocatorWord = 0x70000001;  // unattached, deleted
constexpr uint32_t kFrozenIndirectLocatorWord = 0xF0000000;

// The index the next locator record takes.
uint32_t nextLocatorIndex();
// Takes the next index (and answers it).
uint32_t takeLocatorIndex();
// Back to 0, as a link starts.
void resetLocatorCounter();

// The record of an item with a block: word 1 is 0 until the block pointer
// is patched. Records the record's position; answers its index.
uint32_t writeLocator(ByteWeb& web, ByteWebPosition& position, uint32_t classNumber);
// The record of an indexical; word 1 is its value, patched later.
uint32_t writeIndexicalLocator(ByteWeb& web, ByteWebPosition& position);
// A free record that fills a gap.
void writeEmptyLocator(ByteWeb& web);

// A package heap's placeholder of a deleted entry: one big-endian word.
void writeFrozenDeletedLocator(ByteWeb& web);
// A package heap's indirect entry: the big-endian header word, then the
// value word (0 until patched) in the web's byte order.
void writeFrozenIndirectLocator(ByteWeb& web);

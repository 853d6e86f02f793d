// The bytes of a card's card data, as arithmetic over byte spans: the three
// item headers, the header a store chooses, the optional object header in
// front, and the walk that finds where each stored item's data and objects
// lie. The card's own code (CardData.h) reads and writes these bytes in the
// card's extra data through the memory API; nothing here touches memory.
//
// Card data follows the extra list (its entries are not part of these
// bytes). When it holds objects it starts 00 00 and the 16-bit total object
// count; those objects are the last entries of the extra list, in item
// order. Each item is a header and its data:
//   short   1 byte:  bit 7 the skip (0 or 1), bits 6-0 the data size (0x80 is never short)
//   medium  5 bytes: 80, object count (below FF), skip, data size (16 bits)
//   long   10 bytes: 80 FF, object count (24 bits), skip, data size (32 bits)
// All numbers big-endian. An item belongs to the form item whose index (from
// 1) is the running index plus its skip; the index then moves past it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace card_data {

inline constexpr uint32_t kObjectHeaderSize = 4;
inline constexpr uint32_t kShortHeaderSize = 1;
inline constexpr uint32_t kMediumHeaderSize = 5;
inline constexpr uint32_t kLongHeaderSize = 10;
inline constexpr uint32_t kMaxHeaderSize = kLongHeaderSize;
// The most card-data objects the 16-bit total can count, and the most
// items the filled-item set of an extraction covers.
inline constexpr uint32_t kMaxTotalObjects = 0xFFFF;
inline constexpr uint32_t kMaxFormItems = 255;

struct ItemHeader {
  uint32_t skip = 0;
  uint32_t objectCount = 0;
  uint32_t dataSize = 0;
};

// The size of the header a store writes for the item: 1 byte for fewer
// than 0x80 data bytes, no objects and a skip below 2; 10 for more than
// 0xFFFF bytes; 5 while the skip is below 0x100 and the objects below 0xFF;
// 10 otherwise.
uint32_t ChosenHeaderSize(const ItemHeader& header);
// Writes the chosen header into `out` and answers its size. A skip above
// 0xFF or an object count above 0xFFFFFF cannot be written: 0.
uint32_t WriteItemHeader(const ItemHeader& header, std::span<uint8_t, kMaxHeaderSize> out);
// Reads the header at the start of `bytes`; answers its size, or 0 when the
// bytes end inside it.
uint32_t ReadItemHeader(std::span<const uint8_t> bytes, ItemHeader* header);

// Where one stored item lies: the form-item index it belongs to, its
// objects (positions counted from the first card-data object) and its data
// (offsets into the card-data bytes).
struct StoredItem {
  uint32_t index = 0;
  uint32_t firstObject = 0;
  uint32_t objectCount = 0;
  uint32_t dataOffset = 0;
  uint32_t dataSize = 0;
};

struct Layout {
  // The card-data objects: the last `totalObjects` entries of the extra list.
  uint32_t totalObjects = 0;
  std::vector<StoredItem> items;
  // False when the walk stopped at an item that did not fit (its header,
  // data or objects ran past what the card holds), or the object header
  // counted more objects than the extra list has entries.
  bool complete = true;
};

// The items of card data `bytes` behind an extra list of `listEntries`
// entries. Cards come from other devices and packages, so nothing stored is
// trusted: every item is bounded by the bytes left and its objects by the
// card-data objects left, and the walk ends at the first item that does not
// fit.
Layout ReadLayout(std::span<const uint8_t> bytes, uint32_t listEntries);

// One form item's contents to store, by form-item order: an item with
// neither objects nor data is not stored, only counted in the next skip.
struct ItemContents {
  uint32_t objectCount = 0;
  std::vector<uint8_t> data;
};
// The card-data bytes of the items, the object header first when any item
// has objects. A header holds a skip of at most 0xFF: a run of more empty
// items is bridged by empty placeholders (80 00 FF 00 00, an item of no
// data 255 items on, which only empties an item that was empty), so that
// every later item is still found at its index. Empty for no contents, and
// for more than kMaxTotalObjects objects in all (the caller refuses those).
std::vector<uint8_t> Encode(std::span<const ItemContents> items);

}  // namespace card_data

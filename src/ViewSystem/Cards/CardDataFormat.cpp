/*
 * Turns item contents into card-data bytes and finds the items in such bytes again. Encode chooses
 * and writes a header per stored item; ReadLayout reads them back while keeping a running index
 * and a running object position. Both sides must agree on the marks and on how the index moves, or
 * contents land in the wrong form item.
 */
#include "ViewSystem/Cards/CardDataFormat.h"

namespace card_data {

namespace {

constexpr uint8_t kExtendedMark = 0x80;
constexpr uint8_t kLongMark = 0xFF;
constexpr uint32_t kMaxSkip = 0xFF;
constexpr uint32_t kMaxLongObjects = 0xFFFFFF;

uint32_t Read16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Read24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) << 24 | Read24(p + 1); }
void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
void Put24(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 16);
  Put16(p + 1, v);
}
void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  Put24(p + 1, v);
}

void Append(std::vector<uint8_t>& bytes, const ItemHeader& header) {
  uint8_t buffer[kMaxHeaderSize];
  // A header that cannot be written has size 0, and then nothing is appended.
  const uint32_t size = WriteItemHeader(header, std::span<uint8_t, kMaxHeaderSize>(buffer));
  bytes.insert(bytes.end(), buffer, buffer + size);
}

}  // namespace

uint32_t ChosenHeaderSize(const ItemHeader& header) {
  if (header.dataSize < 0x80 && header.objectCount == 0 && header.skip < 2) return kShortHeaderSize;
  // Tested before the medium form, whose size field has only 16 bits: 0x10000 bytes need the long
  // header even with no objects.
  if (header.dataSize > 0xFFFF) return kLongHeaderSize;
  if (header.skip < 0x100 && header.objectCount < 0xFF) return kMediumHeaderSize;
  return kLongHeaderSize;
}

uint32_t WriteItemHeader(const ItemHeader& header, std::span<uint8_t, kMaxHeaderSize> out) {
  if (header.skip > kMaxSkip || header.objectCount > kMaxLongObjects) return 0;
  uint8_t* p = out.data();
  switch (ChosenHeaderSize(header)) {
    case kShortHeaderSize:
      // Skip 1 with 5 data bytes gives 0x85. Skip 1 with no data would give 0x80, the extended
      // mark; Encode does not ask for that, as its empty headers all have skip 255.
      p[0] = uint8_t((header.skip << 7) | header.dataSize);
      return kShortHeaderSize;
    case kMediumHeaderSize:
      p[0] = kExtendedMark;
      // The count is below 0xFF here, so this byte cannot be mistaken for the long mark.
      p[1] = uint8_t(header.objectCount);
      p[2] = uint8_t(header.skip);
      Put16(p + 3, header.dataSize);
      return kMediumHeaderSize;
    default:
      p[0] = kExtendedMark;
      p[1] = kLongMark;
      Put24(p + 2, header.objectCount);
      p[5] = uint8_t(header.skip);
      Put32(p + 6, header.dataSize);
      return kLongHeaderSize;
  }
}

uint32_t ReadItemHeader(std::span<const uint8_t> bytes, ItemHeader* header) {
  if (bytes.empty()) return 0;
  const uint8_t* p = bytes.data();
  if (p[0] != kExtendedMark) {
    *header = {.skip = uint32_t(p[0] >> 7), .objectCount = 0, .dataSize = uint32_t(p[0] & 0x7F)};
    return kShortHeaderSize;
  }
  // The size is tested before the second byte is read; a lone 0x80 falls through to the medium
  // test and answers 0.
  if (bytes.size() >= 2 && p[1] == kLongMark) {
    if (bytes.size() < kLongHeaderSize) return 0;
    *header = {.skip = p[5], .objectCount = Read24(p + 2), .dataSize = Read32(p + 6)};
    return kLongHeaderSize;
  }
  if (bytes.size() < kMediumHeaderSize) return 0;
  *header = {.skip = p[2], .objectCount = p[1], .dataSize = Read16(p + 3)};
  return kMediumHeaderSize;
}

Layout ReadLayout(std::span<const uint8_t> bytes, uint32_t listEntries) {
  Layout layout;
  uint32_t at = 0;
  if (bytes.empty()) return layout;
  // Encode never starts an item with 0, which would mean skip 0 and no data, so a leading 0 marks
  // the object header.
  if (bytes[0] == 0) {
    if (bytes.size() < kObjectHeaderSize) {
      layout.complete = false;
      return layout;
    }
    layout.totalObjects = Read16(bytes.data() + 2);
    at = kObjectHeaderSize;
    if (layout.totalObjects > listEntries) {
      // Objects the extra list does not hold: none is handed out.
      layout.totalObjects = 0;
      layout.complete = false;
      return layout;
    }
  }
  const uint64_t size = bytes.size();
  uint32_t index = 1, object = 0;
  while (at < size) {
    ItemHeader header;
    const uint32_t headerSize = ReadItemHeader(bytes.subspan(at), &header);
    // The order matters: a non-zero header size fits in the bytes left, so the subtraction after
    // it cannot wrap. Items found before a misfit stay in the layout.
    if (headerSize == 0 || header.dataSize > size - at - headerSize ||
        header.objectCount > layout.totalObjects - object) {
      layout.complete = false;
      break;
    }
    // Skips 0 and 2 give the indexes 1 and 4: after the first item the index is 2, and the skip
    // passes over 2 and 3.
    index += header.skip;
    at += headerSize;
    layout.items.push_back({.index = index,
                            .firstObject = object,
                            .objectCount = header.objectCount,
                            .dataOffset = at,
                            .dataSize = header.dataSize});
    at += header.dataSize;
    object += header.objectCount;
    ++index;
  }
  return layout;
}

std::vector<uint8_t> Encode(std::span<const ItemContents> items) {
  std::vector<uint8_t> bytes;
  uint32_t total = 0;
  for (const ItemContents& item : items) {
    total += item.objectCount;
    if (total > kMaxTotalObjects) return bytes;
  }
  if (total != 0) bytes = {0, 0, uint8_t(total >> 8), uint8_t(total)};
  uint32_t skip = 0;
  for (const ItemContents& item : items) {
    if (item.objectCount == 0 && item.data.empty()) {
      ++skip;
      continue;
    }
    // A placeholder uses up 256 positions, the 255 skipped and its own. After 300 empty items one
    // is written at index 256 and 44 remain, so the next item is read at 257 + 44 = 301.
    for (; skip > kMaxSkip; skip -= kMaxSkip + 1) Append(bytes, {.skip = kMaxSkip});
    Append(bytes, {.skip = skip, .objectCount = item.objectCount, .dataSize = uint32_t(item.data.size())});
    bytes.insert(bytes.end(), item.data.begin(), item.data.end());
    skip = 0;
  }
  // Empty items at the end leave no bytes; their count is just dropped.
  return bytes;
}

}  // namespace card_data

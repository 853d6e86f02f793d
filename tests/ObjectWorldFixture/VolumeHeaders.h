// Volume image headers written for tests through the record views: a table
// of the attributes given, their records laid out after it in tag order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeAttributeTable.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

struct TestVolumeAttribute {
  uint16_t tag;
  // The record's words: for a counted record the count first; for the
  // version record one word, required in its high half.
  std::vector<uint32_t> words;
};

// Writes the table at `image` and each record after it; answers the end of
// the last record.
inline Address WriteTestVolumeHeader(Address image, std::initializer_list<TestVolumeAttribute> attributes) {
  VolumeAttributeTable table(image);
  table.SetAttributeCount(uint16_t(attributes.size()));
  Address record = image + VolumeAttributeTable::Size(uint32_t(attributes.size()));
  uint32_t index = 0;
  for (const TestVolumeAttribute& attribute : attributes) {
    table.SetTag(index, attribute.tag);
    table.SetRecordOffset(index++, record - image);
    for (uint32_t word : attribute.words) {
      Board::Store32(record, word);
      record += 4;
    }
  }
  return record;
}

// A heap-information record: the count, then the fields given.
inline TestVolumeAttribute TestHeapInfo(uint32_t count, std::initializer_list<uint32_t> fields) {
  TestVolumeAttribute attribute{vaHeapInfo, {count}};
  attribute.words.insert(attribute.words.end(), fields);
  return attribute;
}

inline TestVolumeAttribute TestVersion(uint16_t required, uint16_t offered) {
  return {vaVersion, {uint32_t(required) << 16 | offered}};
}

// A header at `image` with only a heap-information record that gives the
// relocation: both reference bases `base`, the size given. Answers the image,
// so that a proxy can be built on it in one expression.
inline Address WriteTestRelocationHeader(Address image, uint32_t base, uint32_t size) {
  WriteTestVolumeHeader(image, {TestHeapInfo(7, {0, 0, 0, 0, base, base, size})});
  return image;
}

// A new RAM volume's header at `image`, as if it had been written while the
// volume lay at `recordedBase`: all four bases that base (the fields' roots
// are the caller's, in that base's addresses).
inline void WriteTestRAMVolumeHeader(Address image, uint32_t size, Address recordedBase,
                                     const RAMVolumeHeaderFields& fields) {
  WriteRAMVolumeHeader(image, size, fields);
  VolumeHeapInfo info(SimpleVolumeProxy(image, false).GetAttribute(vaHeapInfo));
  info.SetInternalBase1(recordedBase);
  info.SetInternalBase2(recordedBase);
  info.SetReferenceBase1(recordedBase);
  info.SetReferenceBase2(recordedBase);
}

// The table at the start of every volume image, big-endian:
//   +0       n, the number of attributes (16 bits)
//   +2       n tags (16 bits each), strictly ascending
//   +2 + 2n  two bytes of padding when n is even
//   +A       n record offsets (32 bits each) from the image's first byte,
//            in the order of the tags, where A = (2n + 4) with its two low
//            bits cleared
// Every record is word aligned. The version record is one word without a
// count; the others are counted word arrays (LimitedArray.h).
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/DataStructures/VolumeLayoutNumbers.h"

// The attribute tags.
enum VolumeAttribute : uint16_t {
  vaVersion = 1,
  vaHeapInfo = 16,
  vaVolumeRoots = 17,
  vaROMLinkage = 18,
  vaVolumeShutdownState = 19,
};

struct VolumeVersion {
  uint16_t required = 0;
  uint16_t offered = 0;

  bool Accepted() const { return required <= kVolumeFormatVersion && offered >= kVolumeFormatVersion; }
};

// The version record: +0 required, +2 offered.
class VolumeVersionRecord : public RecordView {
 public:
  static constexpr RecordField<uint16_t> requiredOffset{0};
  static constexpr RecordField<uint16_t> offeredOffset{2};
  static constexpr uint32_t size = 4;

  using RecordView::RecordView;

  uint16_t Required() const { return Halfword(requiredOffset); }
  uint16_t Offered() const { return Halfword(offeredOffset); }
  VolumeVersion Version() const { return {Required(), Offered()}; }
  void SetVersion(VolumeVersion version) const {
    SetHalfword(requiredOffset, version.required);
    SetHalfword(offeredOffset, version.offered);
  }
};

static_assert(RecordFieldsFit(VolumeVersionRecord::size, VolumeVersionRecord::requiredOffset,
                              VolumeVersionRecord::offeredOffset) &&
              VolumeVersionRecord::offeredOffset.End() == VolumeVersionRecord::size);

// The table itself, over the image's first byte.
class VolumeAttributeTable : public RecordView {
 public:
  static constexpr RecordField<uint16_t> countOffset{0};
  static constexpr RecordField<uint16_t> tagsOffset{2};

  // Where the offsets begin, and the table's whole length, for n attributes.
  static constexpr uint32_t OffsetsOffset(uint32_t n) { return (2 * n + 4) & ~3u; }
  static constexpr uint32_t Size(uint32_t n) { return OffsetsOffset(n) + 4 * n; }

  using RecordView::RecordView;

  uint32_t AttributeCount() const { return Halfword(countOffset); }
  uint16_t Tag(uint32_t index) const { return Halfword(tagsOffset + 2 * index); }
  uint32_t RecordOffset(uint32_t index) const { return Word(OffsetsOffset(AttributeCount()) + 4 * index); }
  Address TagsAddress() const { return address_ + tagsOffset; }
  Address OffsetsAddress() const { return address_ + OffsetsOffset(AttributeCount()); }

  // Writing a table: the count first (it places the offsets; the padding
  // bytes, when there are any, are cleared), then each tag and offset.
  void SetAttributeCount(uint16_t n) const {
    SetHalfword(countOffset, n);
    if (n % 2 == 0) SetHalfword(tagsOffset + 2 * n, 0);
  }
  void SetTag(uint32_t index, uint16_t tag) const { SetHalfword(tagsOffset + 2 * index, tag); }
  void SetRecordOffset(uint32_t index, uint32_t offset) const {
    SetWord(OffsetsOffset(AttributeCount()) + 4 * index, offset);
  }
};

// A table of one attribute: the count, its tag, padding, its offset.
static_assert(RecordFieldsFit(VolumeAttributeTable::Size(1), VolumeAttributeTable::countOffset,
                              VolumeAttributeTable::tagsOffset,
                              RecordField<uint32_t>{VolumeAttributeTable::OffsetsOffset(1)}) &&
              VolumeAttributeTable::Size(1) == 8);
static_assert(VolumeAttributeTable::OffsetsOffset(5) == 12 && VolumeAttributeTable::OffsetsOffset(4) == 12 &&
              VolumeAttributeTable::OffsetsOffset(3) == 8);

/*
 * Converts between 32-bit values and the bytes a list stores for its elements. Adding, replacing
 * and finding lay the value out as bytes and send the list an element operation with their
 * address, while reading asks for the count and then loads straight from the element storage. The
 * early functions send nothing to the list: they work out a checked byte offset within the object
 * and read or write that word through the volume.
 */
#include "Underpinnings/Kernel/TypedListAccess.h"

#include <array>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"

namespace {

// A value as the list stores it: its low `width` bytes, most significant first.
struct StoredValue {
  std::array<uint8_t, 4> bytes{};
  // Width may be at most 4, the size of the array. For 0x12345678 with width 2, the shifts are 8
  // and 0, giving 0x56 then 0x78.
  StoredValue(uint32_t value, uint32_t width) {
    for (uint32_t i = 0; i < width; ++i) bytes[i] = uint8_t(value >> (8 * (width - 1 - i)));
  }
  const uint8_t* Data() const { return bytes.data(); }
};

uint32_t Send(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(self.Value(), operation, arguments));
}

// Any width other than 1 or 2 loads a full word.
uint32_t LoadValue(Address at, uint32_t width) {
  switch (width) {
    case 1:
      return Board::Load8(at);
    case 2:
      return Board::Load16(at);
    default:
      return Board::Load32(at);
  }
}

}  // namespace

uint32_t ListValueAt(RAMReference self, uint32_t index, uint32_t width) {
  // Index 0 wraps to the largest value and so fails the same test.
  if (index - 1 >= Send(self, kCountOperation)) return 0;
  Address elements = Object_PeekExtraList(self);
  if (elements.IsNil()) return 0;
  // The stride decides where the element starts, width only how much is loaded: index 3 with
  // stride 4 loads from byte 8.
  return LoadValue(elements + (index - 1) * FixedListStride(self), width);
}

uint32_t ListComponentAt(RAMReference self, uint32_t index, IntrinsicNumber makeUsable) {
  uint32_t stored = ListValueAt(self, index, 4);
  // An index outside the list reads as 0 and returns here too, so the intrinsic never runs for a
  // missing element.
  if ((stored & 0x80000000u) == 0) return stored;
  return uint32_t(Intrinsic(makeUsable, self.Value(), Arguments(stored)));
}

void AddListValueAt(RAMReference self, uint32_t index, uint32_t value, uint32_t width) {
  StoredValue stored(value, width);
  // The address is that of a local, good only until this call returns.
  Send(self, kAddElementAtOperation, Arguments(index, stored.Data()));
}

void AddListValueLast(RAMReference self, uint32_t value, uint32_t width) {
  StoredValue stored(value, width);
  Send(self, kAddElementLastOperation, Arguments(stored.Data()));
}

void ReplaceListValueAt(RAMReference self, uint32_t index, uint32_t value, uint32_t width) {
  StoredValue stored(value, width);
  Send(self, kReplaceElementAtOperation, Arguments(index, stored.Data()));
}

uint32_t FindListValue(RAMReference self, uint32_t value, uint32_t width) {
  StoredValue stored(value, width);
  return Send(self, kFindElementOperation, Arguments(stored.Data()));
}

void ReportComponentFindNotImplemented() {
  // In other builds the body is empty and FindComponent simply searches.
  if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "not yet implemented");
}

namespace {

// The byte offset of word `index` of the list in the object's fields, when
// the index lies within the count and the word within the object; else 0.
uint32_t EarlyListWordOffset(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index) {
  ObjectExtraListFormat format;
  EarlyExtraListFormat(volume, list, fixedSize, format);
  if (index == 0 || index > format.numElements) return 0;
  // A damaged count must not lead past the object.
  uint64_t offset = uint64_t(fixedSize) + 4 * uint64_t(index);
  // With fixedSize 8, index 2 gives offset 16, so the object must hold at least 20 bytes. The
  // 64-bit sum cannot wrap for a huge index.
  if (offset + 4 > EarlyObjectSize(volume, list)) return 0;
  return uint32_t(offset);
}

}  // namespace

uint32_t EarlyListWordAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index) {
  uint32_t offset = EarlyListWordOffset(volume, list, fixedSize, index);
  // Offset 0 can stand for failure because a valid index, at least 1, puts the word at byte 4 or
  // later.
  return offset == 0 ? 0 : volume.EarlyReadWordField(list, offset);
}

void EarlyReplaceExistingListWordAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index,
                                    uint32_t value) {
  uint32_t offset = EarlyListWordOffset(volume, list, fixedSize, index);
  if (offset != 0) volume.EarlyWriteWordField(list, offset, value);
}

void EarlyReplaceExistingDerivedListWordAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize,
                                           uint32_t index, uint32_t value) {
  // The bounds are those of the plain replacement; only the volume's write call differs.
  uint32_t offset = EarlyListWordOffset(volume, list, fixedSize, index);
  if (offset != 0) volume.EarlyStoreDerivedWordField(list, offset, value);
}

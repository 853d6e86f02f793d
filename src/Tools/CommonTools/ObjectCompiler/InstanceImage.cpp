/*
 * Collects an instance's bytes in separate buffers while its values arrive in any order, and joins
 * them at the end. Fixed fields are overwritten in place, while list elements and extra data grow
 * on their own, so one part can lengthen without moving another. A reference is kept as a zero
 * word plus a fix-up holding its offset within its part. finishInto lays the parts out as fixed
 * fields, list header, elements and extra data, and turns the fix-ups into references of the
 * object.
 */
#include "Tools/CommonTools/ObjectCompiler/InstanceImage.h"

#include <algorithm>

#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"

namespace {

constexpr uint32_t kListHeaderBytes = 4;

// The highest byte goes first: width 2 and value 0x0102 shift by 8, then by 0, giving 01 02.
void appendBigEndian(std::vector<uint8_t>& bytes, uint32_t width, uint32_t value) {
  for (uint32_t i = width; i-- > 0;) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool InstanceImage::storeField(uint32_t bitOffset, uint32_t bits, uint32_t value) {
  // Whole bytes only: a width of 1 bit would give 0 here and store nothing, which is why single
  // bits go through storeBit.
  uint32_t width = bits / 8;
  uint64_t at = bitOffset / 8;
  if (at + width > fixed.size()) return false;
  for (uint32_t i = 0; i < width; ++i) fixed[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
  return true;
}

bool InstanceImage::storeBit(uint32_t bitOffset, bool value) {
  uint32_t at = bitOffset / 8;
  if (at >= fixed.size()) return false;
  // Bit offset 10 is byte 1 with mask 0x80 >> 2 = 0x20.
  auto mask = static_cast<uint8_t>(0x80 >> (bitOffset % 8));
  fixed[at] = value ? static_cast<uint8_t>(fixed[at] | mask) : static_cast<uint8_t>(fixed[at] & ~mask);
  return true;
}

bool InstanceImage::storeFieldBytes(uint32_t bitOffset, const uint8_t* bytes, uint32_t length) {
  uint64_t at = bitOffset / 8;
  if (at + length > fixed.size()) return false;
  for (uint32_t i = 0; i < length; ++i) fixed[at + i] = bytes[i];
  return true;
}

bool InstanceImage::referenceField(uint32_t bitOffset, ItemReference target, bool subview) {
  // Storing the zero also checks the range, so no fix-up is recorded for a place outside the
  // fields. A null target leaves just the zero word.
  if (!storeField(bitOffset, 32, 0)) return false;
  if (target.item) fixups.push_back({Part::fixedFields, bitOffset / 8, target, subview});
  return true;
}

// Counts one element per call whatever its length; even an element of no bytes starts the list,
// and with it the header.
void InstanceImage::startElement() {
  listStarted = true;
  ++elements;
}

void InstanceImage::appendElement(uint32_t bytes, uint32_t value) {
  startElement();
  appendBigEndian(list, bytes, value);
}

void InstanceImage::appendElementBytes(const uint8_t* bytes, uint32_t length) {
  startElement();
  list.insert(list.end(), bytes, bytes + length);
}

void InstanceImage::referenceElement(ItemReference target, bool subview) {
  startElement();
  // Taken before the zero word is appended, so that it points at the word's first byte.
  uint32_t offset = static_cast<uint32_t>(list.size());
  appendBigEndian(list, 4, 0);
  if (target.item) fixups.push_back({Part::listElements, offset, target, subview});
}

bool InstanceImage::rewriteElement(uint32_t offset, uint32_t width, uint32_t value) {
  // The sum is made in 64 bits, since in 32 bits a large offset could wrap round and pass the
  // test.
  if (static_cast<uint64_t>(offset) + width > list.size()) return false;
  for (uint32_t i = 0; i < width; ++i) list[offset + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
  return true;
}

void InstanceImage::appendExtra(const uint8_t* bytes, uint32_t length) { extra.insert(extra.end(), bytes, bytes + length); }

void InstanceImage::insertExtra(uint32_t offset, const uint8_t* bytes, uint32_t length) {
  // An offset past the end is moved back to it, so the bytes are appended.
  if (offset > extra.size()) offset = static_cast<uint32_t>(extra.size());
  extra.insert(extra.begin() + offset, bytes, bytes + length);
}

bool InstanceImage::rewriteExtra(uint32_t offset, uint32_t width, uint32_t value) {
  if (static_cast<uint64_t>(offset) + width > extra.size()) return false;
  for (uint32_t i = 0; i < width; ++i) extra[offset + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
  return true;
}

uint32_t InstanceImage::fixedWord(uint32_t offset) const {
  if (static_cast<uint64_t>(offset) + 4 > fixed.size()) return 0;
  return uint32_t{fixed[offset]} << 24 | uint32_t{fixed[offset + 1]} << 16 | uint32_t{fixed[offset + 2]} << 8 |
         fixed[offset + 3];
}

uint32_t InstanceImage::fixedValue(uint32_t bitOffset, uint32_t bits) const {
  const uint64_t at = bitOffset / 8;
  if (bits == 1) return at < fixed.size() && (fixed[at] & (0x80 >> (bitOffset % 8))) ? 1 : 0;
  const uint32_t width = bits / 8;
  if (at + width > fixed.size()) return 0;
  uint32_t value = 0;
  for (uint32_t i = 0; i < width; ++i) value = value << 8 | fixed[at + i];
  return value;
}

void InstanceImage::finishInto(DefinedObjectDescriptor* object, uint32_t listHeader) {
  std::vector<uint8_t> data = fixed;
  // With 8 fixed bytes the elements start at 12, so an element reference at list offset 4 ends up
  // at 16.
  uint32_t listStart = static_cast<uint32_t>(data.size()) + kListHeaderBytes;
  if (listStarted) {
    appendBigEndian(data, 4, listHeader);
    data.insert(data.end(), list.begin(), list.end());
    // Set only for a list; extra data alone does not set it here.
    object->objectFlags |= kUsesExtraWords;
  }
  data.insert(data.end(), extra.begin(), extra.end());
  object->setFieldWords(data.data(), static_cast<uint32_t>(data.size()));
  // List offsets become offsets into the joined data here, before the sort, which compares fix-ups
  // of both parts.
  for (Fixup& fixup : fixups)
    if (fixup.part == Part::listElements) fixup.offset += listStart;
  // Readers of the references walk them with the words, in ascending order.
  std::stable_sort(fixups.begin(), fixups.end(), [](const Fixup& a, const Fixup& b) { return a.offset < b.offset; });
  for (const Fixup& fixup : fixups) {
    // The stored flag bit of a reference marks a value that names a subview.
    object->references.append(new ObjectReference(fixup.offset, fixup.target, fixup.subview));
  }
  fixups.clear();
}

// The bytes of an instance being built, in three parts that are joined when
// it is finished: the fixed fields (the class's fixed length, zero-filled),
// the extra list (a header word and the elements, present once an element
// is stored) and the other extra data. Fix-ups record the words that refer
// to other items; those of list elements are placed when the parts are
// joined.
#pragma once

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Shared/ItemReference.h"

class DefinedObjectDescriptor;

class InstanceImage {
 public:
  explicit InstanceImage(uint32_t fixedLength) : fixed(fixedLength, 0) {}

  uint32_t fixedLength() const { return static_cast<uint32_t>(fixed.size()); }
  // Big-endian at the bit offset's byte; widths of 8, 16 and 32 bits.
  // False when the place lies outside the fixed fields.
  bool storeField(uint32_t bitOffset, uint32_t bits, uint32_t value);
  // One bit: bit 7 of its byte for offset 0, counting down.
  bool storeBit(uint32_t bitOffset, bool value);
  bool storeFieldBytes(uint32_t bitOffset, const uint8_t* bytes, uint32_t length);
  // A zero word in a field and its fix-up.
  bool referenceField(uint32_t bitOffset, ItemReference target, bool subview);

  bool hasList() const { return listStarted; }
  uint32_t elementCount() const { return elements; }
  // A list element of 1, 2 or 4 bytes, big-endian.
  void appendElement(uint32_t bytes, uint32_t value);
  void appendElementBytes(const uint8_t* bytes, uint32_t length);
  // A zero word among the elements and its fix-up.
  void referenceElement(ItemReference target, bool subview);
  uint32_t elementBytes() const { return static_cast<uint32_t>(list.size()); }
  // Rewrites stored element bytes, big-endian, at their offset among the
  // elements; false when they lie beyond them.
  bool rewriteElement(uint32_t offset, uint32_t width, uint32_t value);

  void appendExtra(const uint8_t* bytes, uint32_t length);
  uint32_t extraLength() const { return static_cast<uint32_t>(extra.size()); }
  void insertExtra(uint32_t offset, const uint8_t* bytes, uint32_t length);
  // Rewrites extra bytes, big-endian; false when they lie beyond them.
  bool rewriteExtra(uint32_t offset, uint32_t width, uint32_t value);
  // The fixed fields' big-endian word at the byte offset (0 beyond them).
  uint32_t fixedWord(uint32_t offset) const;
  // A stored field of 1, 8, 16 or 32 bits at the bit offset, as storeField
  // and storeBit place it (0 beyond the fixed fields).
  uint32_t fixedValue(uint32_t bitOffset, uint32_t bits) const;

  // Hands the joined bytes and the fix-ups to the object; the list header
  // is the word given.
  void finishInto(DefinedObjectDescriptor* object, uint32_t listHeader);

 private:
  enum class Part { fixedFields, listElements };
  struct Fixup {
    Part part;
    uint32_t offset;
    ItemReference target;
    bool subview;
  };

  void startElement();

  std::vector<uint8_t> fixed;
  std::vector<uint8_t> list;
  std::vector<uint8_t> extra;
  std::vector<Fixup> fixups;
  bool listStarted = false;
  uint32_t elements = 0;
};

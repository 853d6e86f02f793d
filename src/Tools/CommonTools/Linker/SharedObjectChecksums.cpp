/*
 * Computes a checksum over a graph of objects and marks the ownership of such a graph. Both entry
 * points grow a walk list while going through it by index; an object's virtual number is its place
 * in that list and also the sign that it is already there. computeCRC numbers the whole graph
 * before ObjectChecksum reads any data, because a reference may name an object that is reached
 * later. The numbers must be 0 before a walk, and each finished walk sets them back to 0.
 */
#include "Tools/CommonTools/Linker/SharedObjectChecksums.h"

#include <cstdint>
#include <vector>

#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/Crc32.h"
#include "Tools/CommonTools/Shared/FieldsIterator.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

using WalkList = std::vector<LinkedObject*>;

// The object record a value names; none for a value of another kind.
LinkedObject* objectOf(const ItemReference& value) {
  if (value.kind != kObjectTarget || !value.item) return nullptr;
  return static_cast<ObjectDescriptor*>(value.item)->asLinkedObject();
}

void addNumberedItem(LinkedObject* item, WalkList& walk) {
  if (!item || item->virtualNumber != 0) return;
  walk.push_back(item);
  // Taken after the push, so the first object gets 1 and 0 keeps the meaning "not reached".
  item->virtualNumber = static_cast<uint32_t>(walk.size());
}

void addReferencedItems(LinkedObject& object, WalkList& walk) {
  forEachItem(object.references, [&](ObjectReference* value) { addNumberedItem(objectOf(value->target), walk); });
}

void clearVirtualNumbers(const WalkList& walk) {
  for (LinkedObject* each : walk) each->virtualNumber = 0;
}

// The checksum register over one object's data.
class ObjectChecksum {
 public:
  ObjectChecksum(uint32_t& crc, LinkedObject& object) : crc(crc), object(object) {}

  // The order of the parts matters, since each moves consumed on and the next starts there.
  // Whatever the fixed and list parts leave unread enters as stored, without regard to byte order.
  void add() {
    for (uint32_t i = 0; i < object.textLength(); ++i) addValue(object.text[i], 2);
    addFixedPart();
    if (object.extraIsList()) addListPart();
    if (consumed < object.dataLength) addStored(object.dataLength - consumed);
  }

 private:
  bool bigEndian() const { return (object.objectFlags & kDataIsBigEndian) != 0; }
  bool holds(uint32_t bytes) const { return consumed + bytes <= object.dataLength; }

  // The next bytes read as a number in the object's byte order.
  uint64_t read(uint32_t bytes) const {
    uint64_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i) {
      // Picks the most significant byte first: the stored bytes 34 12 of a little-endian object
      // are read at offsets 1 and 0 and give 0x1234.
      uint32_t at = bigEndian() ? i : bytes - 1 - i;
      value = value << 8 | object.data[consumed + at];
    }
    return value;
  }

  // Takes at most 8 bytes, the size of the buffer.
  void addValue(uint64_t value, uint32_t bytes) {
    uint8_t bigEndianBytes[8];
    for (uint32_t i = 0; i < bytes; ++i) bigEndianBytes[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    crc = updateCrc32(bigEndianBytes, bytes, crc);
  }
  void addNumber(uint32_t bytes) {
    addValue(read(bytes), bytes);
    consumed += bytes;
  }
  void addStored(uint32_t bytes) {
    crc = updateCrc32(object.data + consumed, bytes, crc);
    consumed += bytes;
  }

  // The virtual number of the object that the value at this offset names.
  uint32_t referenceAt(uint32_t offset) const {
    // Stays 0 when no reference lies at the offset or when it names something other than an object
    // with a record.
    uint32_t number = 0;
    forEachItem(object.references, [&](ObjectReference* value) {
      if (value->offset == offset)
        if (LinkedObject* target = objectOf(value->target)) number = target->virtualNumber;
    });
    return number;
  }

  // One word by its format; the words of a doubleword's second half and
  // of pointers and numbers of the running system take no part.
  void addWord(uint32_t format) {
    // A word that no longer fits is not consumed, so add takes its bytes as stored.
    if (!holds(4)) return;
    switch (format) {
      case kUnstructuredBytes:
        addStored(4);
        return;
      case kTwoHalfwords:
        addNumber(2);
        addNumber(2);
        return;
      case kHalfwordFirst:
        addNumber(2);
        addStored(2);
        return;
      case kHalfwordSecond:
        addStored(2);
        addNumber(2);
        return;
      case kIntegerWord:
        addNumber(4);
        return;
      case kDoublewordFirstHalf:
        // The eight bytes are read as one number because the order of the halves depends on the
        // byte order. The flag then lets the format of the second half pass without consuming four
        // bytes more.
        if (holds(8)) {
          addNumber(8);
          skippedSecondHalf = true;
        } else {
          addNumber(4);
        }
        return;
      case kStrongObject:
      case kWeakObject:
        addValue(referenceAt(consumed), 4);
        consumed += 4;
        return;
      default:
        if (format >= kDoublewordSecondHalf && format <= kIntrinsicNumberWord) {
          if (format == kDoublewordSecondHalf && skippedSecondHalf) {
            skippedSecondHalf = false;
            return;
          }
          // Stepped over without entering the checksum, yet consumed, so that the words after it
          // are read at their right offsets.
          consumed += 4;
          return;
        }
        reportError("internal error: should never get word type %d", static_cast<int>(format));
        consumed += 4;
    }
  }

  void addFixedPart() {
    DefinedClassDescriptor* instanceClass = definitionOf(object.objectClass);
    // Without a class definition there are no word formats, and the data is left to the later
    // parts.
    if (!instanceClass) return;
    FieldsIterator formats(instanceClass);
    for (uint32_t format; (format = formats.next()) != kEndSentinel && holds(4);) addWord(format);
  }

  void addListPart() {
    if (!holds(4)) return;
    // read only looks; addNumber then enters the same word and moves past it. A header of
    // 0x04000003 gives type 4 and count 3.
    uint32_t header = static_cast<uint32_t>(read(4));
    addNumber(4);
    uint32_t type = header >> 24 & 15;
    uint32_t count = header & 0xFFFFFF;
    // Elements of type 0 are left for add to take as stored bytes.
    if (type == 0) return;
    if (type == kTwoHalfwords) {
      for (uint32_t i = 0; i < count && holds(2); ++i) addNumber(2);
      return;
    }
    if (type == kIntegerWord || (type >= kStrongPointer && type <= kWeakObject)) {
      // Going through addWord makes references in a list enter as virtual numbers, just as in the
      // fixed part.
      for (uint32_t i = 0; i < count && holds(4); ++i) addWord(type);
      return;
    }
    reportError(
        "internal error: tried to compute CRC of list with unknown "
        "element type");
  }

  // The caller's register, which runs on from object to object.
  uint32_t& crc;
  LinkedObject& object;
  uint32_t consumed = 0;
  bool skippedSecondHalf = false;
};

}  // namespace

uint32_t computeCRC(LinkedObject& root) {
  uint32_t crc = 0xFFFFFFFF;
  if (root.virtualNumber != 0) {
    reportError(
        "internal error: called computeCRC but virtual numbers were "
        "not zeroed");
    return crc;
  }
  WalkList walk;
  addNumberedItem(&root, walk);
  // By index, because the walk grows during the loop and iterators would not survive that.
  for (size_t i = 0; i < walk.size(); ++i) addReferencedItems(*walk[i], walk);
  for (LinkedObject* object : walk) ObjectChecksum(crc, *object).add();
  clearVirtualNumbers(walk);
  return crc == 0 ? 1 : crc;
}

void checkSharedObjectOwnership(LinkedObject& root) {
  WalkList walk;
  // The root itself is not entered, so it is marked only if a reference leads back to it.
  addReferencedItems(root, walk);
  for (size_t i = 0; i < walk.size(); ++i) {
    LinkedObject* entry = walk[i];
    // An object that shares members is neither marked nor followed further, but it stays in the
    // walk so that its number is cleared.
    if (entry->objectFlags & kObjectSharesMembers) continue;
    if (entry->ownedBySharedObject)
      reportError(
          "%s %s in package %s is owned by two different shared "
          "objects (one is %s %s)",
          entry->className(), entry->displayName(), entry->packageName(), root.className(), root.displayName());
    // This mark outlasts the walk; it is how a later call for another root notices an object that
    // both reach.
    entry->ownedBySharedObject = true;
    addReferencedItems(*entry, walk);
  }
  clearVirtualNumbers(walk);
}

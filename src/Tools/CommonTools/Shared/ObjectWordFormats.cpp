/*
 * Steps through an object's data by word format and pairs the words with the object's references.
 * The class's fields supply the formats of the first words; the descriptor word after them gives
 * the format and number of the extra elements. Both walkers count words as they go, so that the
 * count at the end of the class words is the index of the descriptor.
 */
#include "Tools/CommonTools/Shared/ObjectWordFormats.h"

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ItemReference.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {
DefinedClassDescriptor* classOf(DefinedObjectDescriptor* object) { return definitionOf(object->objectClass); }
}  // namespace

uint32_t extraWordsDescriptor(const DefinedObjectDescriptor* object, uint32_t wordIndex) {
  // The product is taken in 64 bits: in 32 bits, index 0x40000000 would wrap to offset 0 and pass
  // the length test.
  uint64_t offset = uint64_t{wordIndex} * 4;
  if (offset + 4 > object->dataLength) return 0;
  const uint8_t* b = object->data + offset;
  if (object->objectFlags & kDataIsBigEndian)
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  return (uint32_t{b[3]} << 24) | (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | b[0];
}

void ObjectWordFormats::start(DefinedObjectDescriptor* item) {
  object = item;
  fields.start(classOf(item));
  phase = Phase::classWords;
  wordIndex = 0;
  extraFormat = extraLeft = 0;
}

uint32_t ObjectWordFormats::next() {
  if (phase == Phase::classWords) {
    uint32_t format = fields.next();
    if (format != kEndSentinel) {
      ++wordIndex;
      return format;
    }
    phase = Phase::done;
    if (!(object->objectFlags & kUsesExtraWords)) return kEndSentinel;
    // With three class words, wordIndex is 3 here and the descriptor lies at byte 12. Bits 24 to
    // 27 hold the format and the low 24 bits the count: 0x0D000002 means two elements of format
    // 13.
    uint32_t descriptor = extraWordsDescriptor(object, wordIndex++);
    extraFormat = (descriptor >> 24) & 15;
    extraLeft = descriptor & 0xFFFFFF;
    if (extraFormat == kDoublewordFirstHalf) {
      // Damaged object data: doublewords cannot be extra elements.
      reportError("internal error: extraWordsFormat != firstWordOfDoublewordWord");
    } else if (extraFormat != 0) {
      phase = Phase::extraWords;
    }
    // The descriptor is itself an integer word of the data, so it is reported as one whatever
    // elements follow, even when it could not be read.
    return kIntegerWord;
  }
  if (phase == Phase::extraWords && extraLeft > 0) {
    ++wordIndex;
    // Halfword elements are counted singly but packed two to a word: a count of 5 gives two full
    // words and then a first halfword.
    if (extraFormat == kTwoHalfwords) {
      if (extraLeft == 1) {
        extraLeft = 0;
        return kHalfwordFirst;
      }
      extraLeft -= 2;
      return kTwoHalfwords;
    }
    --extraLeft;
    return extraFormat;
  }
  // The phase stays done, so further calls keep returning the sentinel.
  phase = Phase::done;
  return kEndSentinel;
}

ObjectReferenceIterator::ObjectReferenceIterator(DefinedObjectDescriptor* object) : references(object->references) {}

ObjectReference* ObjectReferenceIterator::next() {
  while (ObjectReference* reference = references.next())
    if (reference->target.kind == kObjectTarget) return reference;
  return nullptr;
}

StrongObjectReferenceIterator::StrongObjectReferenceIterator(DefinedObjectDescriptor* item)
    : object(item), references(item->references), fields(classOf(item)) {}

// Advances the class words and the references side by side, each forward only, so references must
// be in ascending order of offset. A later call resumes at the word after the last match.
ObjectReference* StrongObjectReferenceIterator::next() {
  if (ended) return nullptr;
  if (wordIndex == kAllRemaining) {
    while (ObjectReference* reference = references.next())
      if (reference->target.kind == kObjectTarget) return reference;
    ended = true;
    return nullptr;
  }
  for (uint32_t format; (format = fields.next()) != kEndSentinel;) {
    uint32_t offset = wordIndex++ * 4;
    if (format != kStrongObject) continue;
    while (!references.atEnd() && references.current()->offset < offset) references.next();
    // The reference may be null once the list is used up, and a strong-object word may have no
    // reference at its offset; either way the walk goes on to the next word.
    ObjectReference* reference = references.current();
    if (reference && reference->offset == offset && reference->target.kind == kObjectTarget) {
      references.next();
      return reference;
    }
  }
  // The class words are used up, so wordIndex is now the descriptor's index. For index 3, the
  // elements start at byte (3 + 1) * 4 = 16.
  uint32_t descriptor = (object->objectFlags & kUsesExtraWords) ? extraWordsDescriptor(object, wordIndex) : 0;
  if (((descriptor >> 24) & 15) == kStrongObject) {
    // The extra elements start after the descriptor word; references that
    // sit in the class's words were counted by their formats above.
    uint32_t firstElement = (wordIndex + 1) * 4;
    while (!references.atEnd() && references.current()->offset < firstElement) references.next();
    wordIndex = kAllRemaining;
    // This recurses once at most, since kAllRemaining sends the call into the branch above.
    return next();
  }
  ended = true;
  return nullptr;
}

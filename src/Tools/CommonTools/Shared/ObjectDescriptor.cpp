/*
 * Carries an object between its stored record and linked items. Reading leaves the class, package
 * and source file as positions, which resolve turns into pointers; until then those pointers are
 * null in an object read from a record. The field order of readReferencePart must match that of
 * emitReferencePart. A definition adds text, data words, references and methods of its own, and
 * its references and methods follow the object through resolve, include and undefined-item
 * reporting. The data bytes travel unchanged, with a flag telling their byte order, and
 * swapFieldWords converts them and that flag together.
 */
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"

#include <cstring>

#include "Tools/CommonTools/Shared/BitsAndBytes.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/EmitContext.h"
#include "Tools/CommonTools/Shared/ItemIncluder.h"
#include "Tools/CommonTools/Shared/ItemResolver.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/ObjectWordFormats.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/ReferenceList.h"
#include "Tools/CommonTools/Shared/SourceFileItem.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint32_t kObjectReferenceBytes = 13;

// The count leaves out the closing 0 unit, which is added here: 3 units give an array of 4. An
// empty text becomes null rather than an array holding just the 0.
uint16_t* copyUnits(const uint16_t* units, uint32_t count) {
  if (count == 0) return nullptr;
  uint16_t* copy = new uint16_t[count + 1];
  std::memcpy(copy, units, count * sizeof(uint16_t));
  copy[count] = 0;
  return copy;
}

// Null counts as an empty text, so callers need no test of their own.
uint32_t unitCount(const uint16_t* units) {
  uint32_t count = 0;
  if (units)
    while (units[count]) ++count;
  return count;
}

// Stored object flags: bit 7 flag 0, bit 6 flag 1, bit 5 flag 2.
uint8_t storedObjectFlags(uint8_t flags) {
  // Flags 5 (bits 0 and 2) are stored as 0x80 | 0x20 = 0xA0. Bits above bit 2 are dropped, so a
  // new flag needs a place here and in the inverse below.
  return static_cast<uint8_t>(((flags & 1) << 7) | ((flags & 2) << 5) | ((flags & 4) << 3));
}
uint8_t objectFlagsFromStored(uint8_t stored) {
  // The masks are applied after the shift, so unused low bits of the stored byte are ignored: 0xA0
  // gives 1 | 0 | 4 = 5.
  return static_cast<uint8_t>(((stored >> 7) & 1) | ((stored >> 5) & 2) | ((stored >> 3) & 4));
}

}  // namespace

ObjectDescriptor::ObjectDescriptor(PackageDescriptor* package, ClassDescriptor* objectClass, const char* tag)
    : objectClass(objectClass), package(package) {
  setName(tag);
}

ObjectDescriptor::ObjectDescriptor(uint32_t index, RecordCursor& record, bool withSourceFile) : NumberedItem(index) {
  readReferencePart(record, withSourceFile);
}

// Starts after the kind word, which the caller must have consumed already.
void ObjectDescriptor::readReferencePart(RecordCursor& record, bool withSourceFile) {
  readNameAndNumber(record);
  classPosition = record.readWord();
  packagePosition = record.readWord();
  if (withSourceFile) sourceFilePosition = record.readWord();
}

const char* ObjectDescriptor::packageName() const { return package ? package->getName() : nullptr; }
// A missing class gives an empty string here, whereas a missing package gives null in packageName.
const char* ObjectDescriptor::className() const { return objectClass ? objectClass->displayName() : ""; }

void ObjectDescriptor::reportUndefinedMembers() { reportUndefinedItem(objectClass); }

uint32_t ObjectDescriptor::classNumber() const { return objectClass ? objectClass->getNumber() : 0; }

void ObjectDescriptor::emitReferencePart(const EmitContext& context, ByteWeb& web, uint32_t kind, bool withSourceFile) {
  web.emitWord(kind);
  NumberedItem::emit(context, web);
  emitReference(web, objectClass);
  emitReference(web, package);
  if (withSourceFile) emitReference(web, sourceFile);
}

void ObjectDescriptor::emit(const EmitContext& context, ByteWeb& web) { emitReferencePart(context, web, 1, true); }

// Each item is looked up from its present pointer and its stored position. The positions are then
// zeroed, so a second call passes 0 along with the pointers already set.
void ObjectDescriptor::resolve(ItemResolver& resolver) {
  objectClass = resolver.resolveClass(objectClass, classPosition);
  package = resolver.resolvePackage(package, packagePosition);
  sourceFile = resolver.resolveSourceFile(sourceFile, sourceFilePosition);
  classPosition = packagePosition = sourceFilePosition = 0;
}

void ObjectDescriptor::include(ItemIncluder& includer) {
  includer.includePackage(package);
  includer.includeClass(objectClass);
  // A definition leaves its source file out; an object that is merely referred to brings it in.
  if (!asDefinedObjectDescriptor()) includer.includeSourceFile(sourceFile);
}

DefinedObjectDescriptor::DefinedObjectDescriptor(PackageDescriptor* package, ClassDescriptor* objectClass,
                                                 const char* tag, const uint16_t* units, const uint8_t* bytes,
                                                 uint32_t length, bool usesExtraWords)
    : ObjectDescriptor(package, objectClass, tag) {
  // Text and data are both copied, so the caller keeps ownership of the arrays it passed.
  setText(units);
  setFieldWords(bytes, length);
  DefinedClassDescriptor* definition = definitionOf(objectClass);
  // The data is taken to be big-endian. With extra words and a class whose definition shares
  // members, the flags become 1 | 2 | 4 = 7.
  objectFlags = static_cast<uint8_t>((usesExtraWords ? kUsesExtraWords : 0) |
                                     (definition && (definition->flagsB & kSharesMembers) ? kObjectSharesMembers : 0) |
                                     kDataIsBigEndian);
}

// The base is built empty because read takes in the reference part itself. During this constructor
// the virtual makeReference and makeMethod calls reach this class's versions, so a subclass with
// its own versions must start from the readLater constructor and call read from its own
// constructor or later.
DefinedObjectDescriptor::DefinedObjectDescriptor(uint32_t index, RecordCursor& record)
    : ObjectDescriptor(index, readLater) {
  read(record);
}

void DefinedObjectDescriptor::read(RecordCursor& record) {
  readReferencePart(record, false);
  uint32_t units = readCount(record, 2);
  text = units ? new uint16_t[units + 1] : nullptr;
  for (uint32_t i = 0; i < units; ++i) text[i] = record.readHalfword();
  if (text) text[units] = 0;
  uint32_t length = record.readWord();
  const uint8_t* bytes = record.readBytes(length);
  // When no bytes come back the length is set to 0 as well, so dataLength never promises data that
  // is not held.
  setFieldWords(bytes, bytes ? length : 0);
  objectFlags = objectFlagsFromStored(record.readByte());
  uint32_t count = readCount(record, kObjectReferenceBytes);
  // The list keeps the record's order. StrongObjectReferenceIterator moves through it in one
  // forward pass and so relies on ascending offsets.
  for (uint32_t i = 0; i < count; ++i) references.append(makeReference(record));
  count = readCount(record, kMethodRecordBytes);
  // The list is made just for a nonzero count; the other methods take null to mean no methods.
  if (count) {
    methods = new List<MethodDescriptor*>;
    for (uint32_t i = 0; i < count; ++i) methods->append(makeMethod(record));
  }
}

DefinedObjectDescriptor::~DefinedObjectDescriptor() {
  delete[] text;
  delete[] data;
  destroyElements(references);
  // The method list is itself on the heap, so its elements go first and then the list; the
  // references list is a member and needs just its elements destroyed.
  if (methods) destroyElements(*methods);
  delete methods;
}

ObjectReference* DefinedObjectDescriptor::makeReference(RecordCursor& record) { return new ObjectReference(record); }
MethodDescriptor* DefinedObjectDescriptor::makeMethod(RecordCursor& record) { return new MethodDescriptor(record); }

void DefinedObjectDescriptor::setText(const uint16_t* units) {
  // The copy is made before the old text is deleted, so the object's own text may be passed in.
  uint16_t* copy = copyUnits(units, unitCount(units));
  delete[] text;
  text = copy;
}

// A length of 0 drops the data and leaves bytes unread, so bytes may then be null. The byte-order
// flag is not touched: a caller that passes words in another order must set it too.
void DefinedObjectDescriptor::setFieldWords(const uint8_t* bytes, uint32_t length) {
  uint8_t* copy = nullptr;
  if (length) {
    copy = new uint8_t[length];
    std::memcpy(copy, bytes, length);
  }
  delete[] data;
  data = copy;
  dataLength = length;
}

uint32_t DefinedObjectDescriptor::textLength() const { return unitCount(text); }

void DefinedObjectDescriptor::emit(const EmitContext& context, ByteWeb& web) {
  uint32_t kind = recordKind();
  // An object that is not in the defined state, or a run that writes references only, gets the
  // short record of kind 1, with none of the definition's contents.
  if (kind != 2) {
    emitReferencePart(context, web, 1, true);
    return;
  }
  emitReferencePart(context, web, 2, context.keepSourceFiles);
  // A null text counts 0 units, so the loop below does not touch the pointer.
  uint32_t units = textLength();
  web.emitWord(units);
  for (uint32_t i = 0; i < units; ++i) web.emitHalfword(text[i]);
  web.emitWord(dataLength);
  if (dataLength) web.emitBytes(data, dataLength);
  // The flags include the byte order of the data just written, without which a reader could not
  // interpret the words.
  web.emitByte(storedObjectFlags(objectFlags));
  web.emitWord(references.count());
  ListIterator<ObjectReference*> eachReference(references);
  while (!eachReference.atEnd()) eachReference.next()->emit(web);
  // A missing list is still written as a count of 0, because read expects that word.
  web.emitWord(methods ? methods->count() : 0);
  if (!methods) return;
  ListIterator<MethodDescriptor*> eachMethod(*methods);
  while (!eachMethod.atEnd()) eachMethod.next()->emit(web);
}

void DefinedObjectDescriptor::reportUndefinedMembers() {
  ObjectDescriptor::reportUndefinedMembers();
  ListIterator<ObjectReference*> eachReference(references);
  while (!eachReference.atEnd()) reportUndefinedItem(eachReference.next()->target.declaredItem());
  if (!methods) return;
  ListIterator<MethodDescriptor*> eachMethod(*methods);
  while (!eachMethod.atEnd()) reportUndefinedItem(eachMethod.next()->implementation);
}

void DefinedObjectDescriptor::resolve(ItemResolver& resolver) {
  // The base must go first: it sets objectClass, from which the owner handed to the methods is
  // taken below.
  ObjectDescriptor::resolve(resolver);
  ListIterator<ObjectReference*> eachReference(references);
  while (!eachReference.atEnd()) eachReference.next()->target.resolve(resolver);
  if (!methods) return;
  DefinedClassDescriptor* owner = definitionOf(objectClass);
  ListIterator<MethodDescriptor*> eachMethod(*methods);
  while (!eachMethod.atEnd()) eachMethod.next()->resolve(resolver, owner);
}

void DefinedObjectDescriptor::include(ItemIncluder& includer) {
  ObjectDescriptor::include(includer);
  // The package and class are brought in whatever the state; the targets and methods matter only
  // for an object that is written with its contents.
  if (getState() != kDefined) return;
  ListIterator<ObjectReference*> eachReference(references);
  while (!eachReference.atEnd()) eachReference.next()->target.include(includer);
  if (!methods) return;
  ListIterator<MethodDescriptor*> eachMethod(*methods);
  while (!eachMethod.atEnd()) eachMethod.next()->include(includer);
}

bool DefinedObjectDescriptor::refersToObjects() {
  ObjectReferenceIterator each(this);
  // The first reference to an object settles the answer, so the rest of the list is not walked.
  return each.next() != nullptr;
}

bool DefinedObjectDescriptor::swapFieldWords() {
  ObjectWordFormats formats;
  formats.start(this);
  uint32_t offset = 0;
  // Each format stands for one 4-byte word, so offset must advance for skipped words too. The
  // iterator decodes the extra-words descriptor before returning its format, hence before the word
  // is swapped here.
  for (uint32_t format; (format = formats.next()) != kEndSentinel; offset += 4) {
    // The comparison keeps the unsigned subtraction from wrapping once offset has passed the end.
    // With 10 bytes of data, offset 8 leaves 2: enough for a first halfword, too little for a
    // whole word.
    uint64_t left = offset < dataLength ? dataLength - offset : 0;
    const char* refusal = nullptr;
    switch (format) {
      case kTwoHalfwords:
        if (left < 4) refusal = "internal error: halfword goes past end of object";
        else {
          // The two halfwords keep their places and each is swapped alone: 12 34 56 78 becomes 34
          // 12 78 56, whereas an integer word would become 78 56 34 12.
          swapHalfwordBytes(data + offset);
          swapHalfwordBytes(data + offset + 2);
        }
        break;
      case kHalfwordFirst:
        if (left < 2) refusal = "internal error: halfword goes past end of object";
        else swapHalfwordBytes(data + offset);
        break;
      case kHalfwordSecond:
        if (left < 4) refusal = "internal error: halfword goes past end of object";
        else swapHalfwordBytes(data + offset + 2);
        break;
      case kIntegerWord:
      case kStrongPointer:
      case kWeakPointer:
        if (left < 4) refusal = "internal error: word goes past end of object";
        else swapWordBytes(data + offset);
        break;
      // All eight bytes are swapped at the first half, since the halves also trade places. The
      // second half arrives as a format of its own and must then be left alone.
      case kDoublewordFirstHalf:
        if (left < 8) refusal = "internal error: doubleword goes past end of object";
        else swapDoublewordBytes(data + offset);
        break;
      case kUnstructuredBytes:
      case kDoublewordSecondHalf:
      case kClassNumberWord:
      case kOperationNumberWord:
      case kClassOperationNumberWord:
      case kIntrinsicNumberWord:
      case kStrongObject:
      case kWeakObject: break;
      default: refusal = "internal error: unknown word format";
    }
    if (refusal) {
      // The data and the class disagree: the words are left as they are,
      // and so is the byte order they are in.
      reportError("%s", refusal);
      return false;
    }
  }
  // The flag changes after the last word, because the iterator consults it to read the descriptor
  // in the order the data had at the start.
  objectFlags ^= kDataIsBigEndian;
  return true;
}

/*
 * Writes an object's block in two passes. emitBlock copies the data and reserves a word at each
 * fix-up, and patchReferences later fills those words by the kind of their targets. The passes are
 * tied together by fixupPositions, which follows the order of the references, so that list must
 * not change between them.
 */
#include "Tools/CommonTools/Linker/LinkedObject.h"

#include <cstring>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

void LinkedObject::emit(const EmitContext& context, ByteWeb& web) {
  if (!hasLocator()) {
    DefinedObjectDescriptor::emit(context, web);
    return;
  }
  uint32_t number = getNumber();
  setNumber(locatorIndex);
  DefinedObjectDescriptor::emit(context, web);
  setNumber(number);
}

MethodDescriptor* LinkedObject::makeMethod(RecordCursor& record) { return new LinkedMethod(record); }

// The library's walk over the fix-ups reads the object only.
bool LinkedObject::hasReferences() const { return const_cast<LinkedObject*>(this)->refersToObjects(); }

uint32_t LinkedObject::sharingState() const {
  // The object's own flag wins: an object that shares its members answers 1 even when a shared
  // object also holds it.
  if (objectFlags & kObjectSharesMembers) return 1;
  return ownedBySharedObject ? 2 : 0;
}

bool LinkedObject::isTracked() const {
  DefinedClassDescriptor* definition = definitionOf(objectClass);
  return definition && definition->tracksMemoryManagerMoves;
}

uint32_t LinkedObject::emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) {
  uint32_t length = emitBlockHeader(segment, web, context);
  ByteWebPosition start;
  web.markPosition(start);
  // One empty position for each fix-up, so emitting again drops the places noted before.
  fixupPositions.assign(references.count(), ByteWebPosition{});
  uint32_t copied = 0;
  // Copies the words up to the end, never past the object's data: a
  // fix-up beyond it shows in the length check.
  auto copyUpTo = [&](uint32_t end) {
    uint32_t last = end < dataLength ? end : dataLength;
    if (last > copied) web.emitBytes(data + copied, last - copied);
  };
  size_t i = 0;
  // With 20 bytes of data and fix-ups at 4 and 12, this copies bytes 0 to 4, reserves a word,
  // copies 8 to 12 and reserves another; the call after the loop copies 16 to 20. The four data
  // bytes under a fix-up are never written.
  forEachItem(references, [&](ObjectReference* fixup) {
    // Fix-ups must come in ascending order without overlapping. After one at 8, copied is 12, so a
    // next offset of 8 or 10 stops the linker, while 12 is accepted.
    if (fixup->offset < copied) fatalError("fixupOffset >= offset");
    copyUpTo(fixup->offset);
    web.reserveWord(fixupPositions[i++]);
    copied = fixup->offset + 4;
  });
  copyUpTo(length);
  checkWrittenLength(web, start, length, "object");
  return length;
}

void LinkedObject::patchReferences(LinkerSegment& segment) {
  HeapDescriptor::patchReferences(segment);
  if (!segment.currentWeb) return;
  ByteWeb& web = *segment.currentWeb;
  size_t i = 0;
  forEachItem(references, [&](ObjectReference* fixup) {
    // With no position left for a fix-up, as when emitBlock has not run, there is no word to
    // patch.
    if (i >= fixupPositions.size()) return;
    const ByteWebPosition& word = fixupPositions[i++];
    const ItemReference& value = fixup->target;
    switch (value.kind) {
      case kObjectTarget:
      case kPackageTarget:
      case kPatchTarget:
        segment.writeHeapReference(word, asHeapLocatorDescriptor(&value), 0, 0);
        return;
      case kClassTarget:
        // Classes and operations are referred to by number, not by place in the heap, and a nil
        // one is written as 0.
        web.patchWord(word, value.item ? static_cast<ClassDescriptor*>(value.item)->getNumber() : 0);
        return;
      case kOperationTarget:
        web.patchWord(word, value.item ? static_cast<OperationDescriptor*>(value.item)->getNumber() : 0);
        return;
      case kIndexicalTarget: {
        auto* indexical = static_cast<IndexicalDescriptor*>(value.item);
        // In a package, another package's indexical is named by its number. In the system image,
        // and within one package, the reference goes to the indexical's own locator.
        if (indexical && !linkSettings().buildingSystem && std::strcmp(indexical->packageName(), packageName()) != 0)
          segment.writeROMReference(word, indexical->getNumber(), 0);
        else
          segment.writeHeapReference(word, asHeapLocatorDescriptor(&value), 0, 0);
        return;
      }
      default:
        fatalError("false");
    }
  });
}

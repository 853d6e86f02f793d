/*
 * Writes a linker-made object in two passes. While the contents are emitted, emitReferenceSlot
 * reserves words and notes their targets; patchReferences later fills them in, so it has to come
 * after emitBlock.
 */
#include "Tools/CommonTools/Linker/SpecialObject.h"

#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"

SpecialObject::SpecialObject(LinkedPackage* owner, RequiredClass objectClass, const char* name, bool isList)
    : LinkedObject(owner, requiredClass(objectClass), name), owner(owner) {
  if (isList) objectFlags |= kUsesExtraWords;
}

SpecialObject::SpecialObject(LinkedPackage* owner, const char* name)
    : LinkedObject(owner, nullptr, name), owner(owner) {}

uint32_t SpecialObject::emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) {
  uint32_t length = emitBlockHeader(segment, web, context);
  // Otherwise slots of an earlier emission would be patched as well.
  slots.clear();
  emitContents(segment, web);
  return length;
}

void SpecialObject::emitReferenceSlot(ByteWeb& web, HeapLocatorDescriptor* target) {
  // The slot goes in first because its position is filled in where it lies in the vector.
  slots.push_back({ByteWebPosition{}, target});
  web.reserveWord(slots.back().position);
}

void SpecialObject::patchReferences(LinkerSegment& segment) {
  LinkedObject::patchReferences(segment);
  for (const ReferenceSlot& slot : slots) segment.writeHeapReference(slot.position, slot.target, 0, 0);
}

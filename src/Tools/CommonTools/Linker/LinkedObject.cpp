#include "Tools/CommonTools/Linker/LinkedObject.h"

#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"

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
  if (objectFlags & kObjectSharesMembers) return 1;
  return ownedBySharedObject ? 2 : 0;
}

bool LinkedObject::isTracked() const {
  DefinedClassDescriptor* definition = definitionOf(objectClass);
  return definition && definition->tracksMemoryManagerMoves;
}

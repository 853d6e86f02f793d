/*
 * Writes three reference slots and a count, the 16 bytes announced by blockLength; a package
 * without objects gets a null reference and the count 0.
 */
#include "Tools/CommonTools/Linker/StaticObjectNameDictionaryObject.h"

#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"

void StaticObjectNameDictionaryObject::emitContents(LinkerSegment&, ByteWeb& web) {
  emitReferenceSlot(web, lookupTable);
  emitReferenceSlot(web, textHeap);
  emitReferenceSlot(web, owner->objects.empty() ? nullptr : owner->objects.front());
  web.emitWord(static_cast<uint32_t>(owner->objects.size()));
}
